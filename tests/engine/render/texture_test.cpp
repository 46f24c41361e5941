// Pictures in memory and in PNG files.

#include <gtest/gtest.h>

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
