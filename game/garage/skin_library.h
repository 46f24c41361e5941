#pragma once
// The skins of every car, loaded once and kept for the process: skins and their paint materials are
// shared assets, so the garage, the race and the ghost show the same paint without copying.
//
// A skin's model is read from the packed folder's car_models/<model>.glb with its settings from
// car_models/<model>.json (pop-up lamp angle, bonnet camera). A missing model file gives a plain stand-in
// (logged), so a race can still be driven.

#include <filesystem>
#include <string>

namespace vk::game {

class CarInfo;
class Skin;

class SkinLibrary {
 public:
  // The skin in use: the car's first skin.
  static Skin& CurrentSkin(const CarInfo& info);
  // Skin `index` of the car's record (throws std::out_of_range past the last).
  static Skin& Get(const CarInfo& info, size_t index);
  // Where model files are read from (default: the packed folder's "car_models").
  static void SetFolder(std::filesystem::path folder);
  static std::filesystem::path Folder();
  // Forgets every loaded skin, so the next use reads its model again.
  static void Clear();
  // Forgets the skins and the folder: a fresh process's library (the composition root, on unwiring).
  static void Reset();
};

}  // namespace vk::game
