// Pictures in memory and in PNG files.

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

#include "engine/platform/file_system.h"
#include "engine/render/texture.h"
#include "tests/engine/platform/temp_folder.h"

namespace vk::engine {
namespace {

TEST(TextureTest, PngFilesKeepPixelsAndTheBottomRowFirstOrder) {
  Texture t(3, 2, Color::Black());
  t.SetPixel(0, 0, Color::Red());              // bottom left
  t.SetPixel(2, 1, Color(0, 1, 0, 0.5f));      // top right, half transparent
  testing::TempFolder folder;
  t.SavePng(folder.Path() / "t.png");
  auto back = Texture::LoadFromFile(folder.Path() / "t.png");
  ASSERT_EQ(back->Width(), 3);
  ASSERT_EQ(back->Height(), 2);
  EXPECT_EQ(back->Pixels(), t.Pixels());
  EXPECT_EQ(back->GetPixel(0, 0), Color::Red());
  EXPECT_EQ(back->GetPixel(99, -5), back->GetPixel(2, 0)) << "coordinates outside are clamped";
}

TEST(TextureTest, DamagedOrMissingPicturesGiveClearErrors) {
  testing::TempFolder folder;
  Texture t(4, 4, Color::White());
  t.SavePng(folder.Path() / "good.png");
  std::vector<uint8_t> bytes = FileSystem::ReadBytes(folder.Path() / "good.png");
  bytes.resize(bytes.size() / 2);  // cut in half
  FileSystem::WriteBytesAtomically(folder.Path() / "cut.png", bytes);
  FileSystem::WriteTextAtomically(folder.Path() / "text.png", "this is not a picture");
  for (const char* name : {"cut.png", "text.png", "missing.png"}) {
    try {
      Texture::LoadFromFile(folder.Path() / name);
      ADD_FAILURE() << name << " was accepted";
    } catch (const TextureError& e) {
      EXPECT_NE(std::string(e.what()).find(name), std::string::npos) << e.what();
    }
  }
  // A header that claims a huge picture is refused before anything is decoded (before, the decoder
  // asked for gigabytes first). The size sits in the IHDR chunk, bytes 16 to 23, big-endian.
  for (const auto& [width, height, says] : {std::tuple{16385u, 1u, "per side"}, std::tuple{16384u, 8192u, "in all"}}) {
    std::vector<uint8_t> huge = FileSystem::ReadBytes(folder.Path() / "good.png");
    for (int i = 0; i < 4; ++i) {
      huge[static_cast<size_t>(16 + i)] = static_cast<uint8_t>(width >> (24 - 8 * i));
      huge[static_cast<size_t>(20 + i)] = static_cast<uint8_t>(height >> (24 - 8 * i));
    }
    try {
      Texture::LoadFromMemory(huge.data(), huge.size(), "huge.png");
      ADD_FAILURE() << width << " x " << height << " was accepted";
    } catch (const TextureError& e) {
      EXPECT_NE(std::string(e.what()).find(says), std::string::npos) << e.what();
    }
  }
  // A chunk claiming more bytes than the file holds is refused before the decoder reserves room for
  // it (before, a length near 1 GiB had it ask for 2 GiB). The first chunk after IHDR starts at 33.
  {
    std::vector<uint8_t> claims = FileSystem::ReadBytes(folder.Path() / "good.png");
    claims[33] = 0x3f;
    try {
      Texture::LoadFromMemory(claims.data(), claims.size(), "claims.png");
      ADD_FAILURE() << "a chunk past the end was accepted";
    } catch (const TextureError& e) {
      EXPECT_NE(std::string(e.what()).find("cut short"), std::string::npos) << e.what();
    }
  }
  // Other formats the decoder knows are refused before it reads them: its PNM reader leaked a
  // picture of no pixels and overflowed on damaged sizes (found by fuzzing).
  for (const std::string& other : {std::string("P5"), std::string("P5\n99999999999 1\n255\n"), std::string("BM")}) {
    try {
      Texture::LoadFromMemory(reinterpret_cast<const uint8_t*>(other.data()), other.size(), "other.pgm");
      ADD_FAILURE() << other << " was accepted";
    } catch (const TextureError& e) {
      EXPECT_NE(std::string(e.what()).find("not a PNG"), std::string::npos) << e.what();
    }
  }
  EXPECT_THROW(Texture(0, 4), TextureError);
  EXPECT_THROW(Texture(4, Texture::kMaxSize + 1), TextureError);
}

TEST(TextureTest, AFailedSaveKeepsTheEarlierFile) {
  testing::TempFolder folder;
  std::filesystem::path file = folder.Path() / "shot.png";
  Texture(2, 2, Color::Blue()).SavePng(file);
  std::vector<uint8_t> before = FileSystem::ReadBytes(file);
  // A folder where the temporary file should go cannot be written: the target's folder is replaced by
  // a path through a regular file.
  EXPECT_THROW(Texture(2, 2, Color::Red()).SavePng(file / "inside.png"), TextureError);
  EXPECT_EQ(FileSystem::ReadBytes(file), before);
}

}  // namespace
}  // namespace vk::engine
