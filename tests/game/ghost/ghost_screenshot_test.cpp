// The ghost on screen: `vellimorsk race` in a window under a virtual display (Mesa's software
// renderer). Each picture is compared with the same frame of the same run without a ghost (the ghost
// touches nothing, so everything else is the same), which leaves the ghost's pixels alone.
// - The platinum ghost of map 0's first downhill section drives ahead of the autopilot: it shows above
//   the player's car, apart from it.
// - A ghost parked beside a car standing at the start is faint, and once it has moved a few metres off
//   it is drawn clearly stronger: it fades out as it comes close; even then the ground behind it shows
//   through.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/platform/file_system.h"
#include "engine/render/texture.h"
#include "game/ghost/ghost_file.h"
#include "tests/engine/platform/run_program.h"
#include "tests/engine/platform/temp_folder.h"

namespace vk::game {
namespace {

using engine::Color;
using engine::Vector3;
namespace fs = std::filesystem;

constexpr int kWidth = 800;
constexpr int kHeight = 450;
constexpr const char* kMapName = "Map01DA";  // map 0, downhill, section A

float Luminance(Color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }

// The pixels where two pictures of the same frame differ: where the ghost is.
struct Region {
  struct Pixel {
    int x, y;
    float with, without;  // luminance with and without the ghost
    float change;         // largest channel difference
  };
  std::vector<Pixel> pixels;
  int left = kWidth, right = -1, bottom = kHeight, top = -1;  // y grows upward

  // With VK_KEEP_PICTURES naming a folder, the pictures and the changed pixels (as `name`-change.png)
  // are kept there to look at.
  static Region Between(const engine::Texture& with, const engine::Texture& without, const std::string& name) {
    Region r;
    std::vector<uint8_t> mask(static_cast<size_t>(with.Width() * with.Height()) * 4, 0);
    for (int y = 0; y < with.Height(); ++y) {
      for (int x = 0; x < with.Width(); ++x) {
        Color a = with.GetPixel(x, y), b = without.GetPixel(x, y);
        float change = std::max({std::fabs(a.r - b.r), std::fabs(a.g - b.g), std::fabs(a.b - b.b)});
        if (change < 0.04f) continue;
        uint8_t* m = &mask[static_cast<size_t>(y * with.Width() + x) * 4];
        m[0] = static_cast<uint8_t>(std::min(255.0f, change * 4.0f * 255.0f));
        m[3] = 255;
        r.pixels.push_back({x, y, Luminance(a), Luminance(b), change});
      }
    }
    r.KeepAroundMedian();
    if (const char* keep = std::getenv("VK_KEEP_PICTURES")) {
      engine::Texture::WritePng(fs::path(keep) / (name + "-change.png"), with.Width(), with.Height(), mask.data());
      with.SavePng(fs::path(keep) / (name + "-with.png"));
      without.SavePng(fs::path(keep) / (name + "-without.png"));
    }
    return r;
  }
  // Only the car: the mini-map's marker of the ghost changes a few pixels far from it.
  void KeepAroundMedian() {
    if (pixels.empty()) return;
    std::vector<int> xs, ys;
    for (const Pixel& p : pixels) {
      xs.push_back(p.x);
      ys.push_back(p.y);
    }
    std::nth_element(xs.begin(), xs.begin() + static_cast<ptrdiff_t>(xs.size() / 2), xs.end());
    std::nth_element(ys.begin(), ys.begin() + static_cast<ptrdiff_t>(ys.size() / 2), ys.end());
    const int mx = xs[xs.size() / 2], my = ys[ys.size() / 2];
    std::erase_if(pixels, [&](const Pixel& p) { return std::abs(p.x - mx) > kWidth / 6 || std::abs(p.y - my) > kHeight / 4; });
    for (const Pixel& p : pixels) {
      left = std::min(left, p.x);
      right = std::max(right, p.x);
      bottom = std::min(bottom, p.y);
      top = std::max(top, p.y);
    }
  }
  float MeanChange() const {
    double sum = 0;
    for (const Pixel& p : pixels) sum += p.change;
    return pixels.empty() ? 0.0f : static_cast<float>(sum / static_cast<double>(pixels.size()));
  }
  // How much of the picture without the ghost is left in the picture with it: the slope of the
  // luminance with the ghost over the luminance without, fitted over the ghost's pixels. An opaque car
  // gives about 0 (its own colours, whatever lies behind), an invisible one 1. It says something only
  // where the ground behind the ghost varies: `spread` is the spread of that ground's luminance.
  float ShowThrough(float& spread) const {
    double n = static_cast<double>(pixels.size()), sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (const Pixel& p : pixels) {
      sx += p.without;
      sy += p.with;
      sxx += p.without * p.without;
      sxy += p.without * p.with;
    }
    double vx = sxx - sx * sx / n, cxy = sxy - sx * sy / n;
    spread = vx > 0 ? static_cast<float>(std::sqrt(vx / n)) : 0.0f;
    return vx > 0 ? static_cast<float>(cxy / vx) : 0.0f;
  }
};

class GhostScreenshot : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* bin = std::getenv("VK_BINARY_DIR");
    ASSERT_NE(bin, nullptr) << "run through ctest";
    game = (fs::path(bin) / "vellimorsk").string();
    realPacked = fs::path(bin) / "share" / "vellimorsk";
    ASSERT_TRUE(fs::exists(realPacked / "CarGhost" / "BuildIn" / (std::string(kMapName) + ".bin")))
        << "the build made no built-in ghosts";
  }

  // Runs one windowed race until `quitFrame`, writing the frames asked for; the trace goes to
  // `<name>.jsonl`, frame F to `<name>-F.png`.
  void Race(const std::string& name, const std::vector<std::string>& driving, const fs::path& packed,
            const std::vector<int>& frames, int quitFrame) {
    const fs::path script = folder.Path() / (name + ".script.jsonl");
    std::ofstream(script) << "{\"frame\": " << quitFrame << ", \"quit\": true}\n";
    std::string size = std::to_string(kWidth) + "x" + std::to_string(kHeight);
    std::vector<std::string> args = {"env",
                                     "VK_WINDOW_SIZE=" + size,
                                     "XDG_DATA_HOME=" + (folder.Path() / (name + ".data")).string(),
                                     "XDG_CONFIG_HOME=" + (folder.Path() / (name + ".config")).string(),
                                     "VK_DATA_DIR=" + packed.string(),
                                     "VK_PACKED_DIR=" + packed.string(),
                                     "LIBGL_ALWAYS_SOFTWARE=1",
                                     "xvfb-run",
                                     "-a",
                                     "-s",
                                     "-screen 0 " + size + "x24",
                                     game,
                                     "race",
                                     "--map",
                                     "0",
                                     "--direction",
                                     "downhill",
                                     "--section",
                                     "A",
                                     "--script",
                                     script.string(),
                                     "--trace",
                                     (folder.Path() / (name + ".jsonl")).string()};
    args.insert(args.end(), driving.begin(), driving.end());
    for (int f : frames) {
      args.push_back("--screenshot-at");
      args.push_back(std::to_string(f) + ":" + Shot(name, f).string());
    }
    ASSERT_EQ(engine::testing::RunProgram(args), 0) << name;
  }

  fs::path Shot(const std::string& name, int frame) const {
    return folder.Path() / (name + "-" + std::to_string(frame) + ".png");
  }
  std::shared_ptr<engine::Texture> Load(const std::string& name, int frame) const {
    return fs::exists(Shot(name, frame)) ? engine::Texture::LoadFromFile(Shot(name, frame)) : nullptr;
  }
  // The last step event of the trace at or before `frame`.
  nlohmann::json StepAt(const std::string& name, int frame) const {
    nlohmann::json found;
    std::istringstream lines(engine::FileSystem::ReadText(folder.Path() / (name + ".jsonl")));
    for (std::string line; std::getline(lines, line);) {
      nlohmann::json e = nlohmann::json::parse(line);
      if (e["event"] == "step" && e["frame"].get<int>() <= frame) found = e;
    }
    return found;
  }

  // A packed folder that is the build's own but for the built-in ghost of map 0's downhill section A.
  fs::path PackedWithGhost(const GhostFile& ghost) {
    const fs::path packed = folder.Path() / "packed";
    fs::create_directories(packed);
    for (const auto& entry : fs::directory_iterator(realPacked)) {
      if (entry.path().filename() != "CarGhost") fs::create_directory_symlink(entry.path(), packed / entry.path().filename());
    }
    const fs::path file = packed / (GhostFile::GetFileName(true, kMapName) + ".bin");
    fs::create_directories(file.parent_path());
    engine::FileSystem::WriteBytesAtomically(file, ghost.ToBytes());
    return packed;
  }

  std::string game;
  fs::path realPacked;
  engine::testing::TempFolder folder;
};

TEST_F(GhostScreenshot, ThePlatinumGhostDrivesAheadOfTheCarApartFromIt) {
  constexpr int kFrame = 215;  // about 1.5 s after "Go", its text gone: the ghost some 20 m ahead
  const std::vector<std::string> autopilot = {"--driver", "autopilot"};
  std::vector<std::string> withGhost = autopilot, without = autopilot;
  withGhost.insert(withGhost.end(), {"--ghost", "platinum"});
  without.insert(without.end(), {"--ghost", "disabled"});
  Race("platinum", withGhost, realPacked, {kFrame}, kFrame + 5);
  Race("alone", without, realPacked, {kFrame}, kFrame + 5);
  auto a = Load("platinum", kFrame), b = Load("alone", kFrame);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  ASSERT_EQ(a->Width(), kWidth);
  // The same drive with and without the ghost: the car is where it was.
  EXPECT_EQ(StepAt("platinum", kFrame)["car"], StepAt("alone", kFrame)["car"]);
  EXPECT_EQ(StepAt("platinum", kFrame)["ghostAlpha"], 1.0);

  Region ghost = Region::Between(*a, *b, "platinum");
  ASSERT_GT(ghost.pixels.size(), 150u) << "no ghost on the screen";
  // The player's car fills the lower middle of the picture (the chase camera looks over it); the ghost
  // is further up the road, above it, and small.
  EXPECT_GT(ghost.bottom, kHeight * 2 / 5) << "the ghost overlaps the player's car";
  EXPECT_LT(ghost.right - ghost.left, kWidth / 5);
}

TEST_F(GhostScreenshot, AGhostBesideTheCarFadesAndFurtherOffStillShowsTheGroundThroughIt) {
  // The car stands at the start (nobody drives). The ghost stands 2.2 m to its right, then moves to
  // 4 m right and 9 m ahead. At "Go" the model shows sample 6 or 7; each sample lasts 10 steps.
  GhostFile built = GhostFile::FromBytes(engine::FileSystem::ReadBytes(
      realPacked / (GhostFile::GetFileName(true, kMapName) + ".bin")));
  ASSERT_GE(built.route.size(), 2u);
  const GhostData start = built.route.front();
  const engine::Quaternion rotation = start.Rotation();
  const Vector3 forward = rotation * Vector3(0.0f, 0.0f, 1.0f), right = rotation * Vector3(1.0f, 0.0f, 0.0f);
  const Vector3 near = start.Position() + right * 2.2f, far = start.Position() + right * 4.0f + forward * 9.0f;
  GhostFile parked = built;
  parked.route.clear();
  for (int i = 0; i < 40; ++i) {
    float t = std::clamp((static_cast<float>(i) - 14.0f) / 4.0f, 0.0f, 1.0f);
    parked.route.push_back(GhostData(near + (far - near) * t, rotation, 0.0f));
  }
  const fs::path packed = PackedWithGhost(parked);
  constexpr int kNear = 200, kFar = 300;  // samples about 12 and 20
  // The keyboard's driver, who presses nothing: no touch buttons over the picture.
  Race("parked", {"--driver", "keyboard", "--ghost", "platinum"}, packed, {kNear, kFar}, kFar + 5);
  Race("empty", {"--driver", "keyboard", "--ghost", "disabled"}, packed, {kNear, kFar}, kFar + 5);
  auto nearShot = Load("parked", kNear), farShot = Load("parked", kFar);
  auto nearEmpty = Load("empty", kNear), farEmpty = Load("empty", kFar);
  ASSERT_TRUE(nearShot && farShot && nearEmpty && farEmpty);
  const double nearAlpha = StepAt("parked", kNear)["ghostAlpha"].get<double>();
  const double farAlpha = StepAt("parked", kFar)["ghostAlpha"].get<double>();
  EXPECT_NEAR(nearAlpha, 2.2 / 5.0, 0.05);
  EXPECT_EQ(farAlpha, 1.0);

  Region nearGhost = Region::Between(*nearShot, *nearEmpty, "near"), farGhost = Region::Between(*farShot, *farEmpty, "far");
  ASSERT_GT(nearGhost.pixels.size(), 150u) << "the close ghost vanished altogether";
  ASSERT_GT(farGhost.pixels.size(), 150u);
  // Beside the car: to the right of the middle of the picture, where the car stands.
  EXPECT_GT(nearGhost.left, kWidth / 2);
  // The same car drawn fainter: each of its pixels changes the picture less.
  EXPECT_LT(nearGhost.MeanChange(), farGhost.MeanChange() * 0.75f)
      << "near " << nearGhost.MeanChange() << ", far " << farGhost.MeanChange();
  // Even unfaded the ghost lets the ground behind it (road, its edge line and the verge) show through.
  float spread = 0.0f;
  float through = farGhost.ShowThrough(spread);
  ASSERT_GT(spread, 0.04f) << "the ground behind the ghost is too even to tell";
  EXPECT_GT(through, 0.2f) << "the ghost hides what lies behind it: it is drawn opaque";
  std::printf("unfaded ghost: %.2f of the ground shows through (ground spread %.2f)\n", through, spread);
  EXPECT_LT(through, 0.95f) << "the ghost barely shows";
}

}  // namespace
}  // namespace vk::game
