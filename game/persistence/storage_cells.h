#pragma once
// The stored cells. The number of each member is part of its preference key, so the numbering is fixed;
// members that nothing reads or writes keep their numbers.

#include <cstdint>

namespace vk::game {

enum class BoolCell : int32_t {
  OnlineProgress = 0,     // reserved
  Desynchornization = 1,  // reserved
  VideoTutorialShown = 2,
  FPSLimit = 3,
};

enum class ByteCell : int32_t {
  LeftDailyRewards = 0,
  Camera = 1,
  CarGhost = 2,
  Control = 3,
  Music = 4,
  MeasureUnit = 5,
  Blur = 6,
  AppVersion = 7,
  QualitySettings = 8,
  ScreenResolution = 9,
  Physics = 10,
};

enum class IntCell : int32_t {
  RunId = 0,
  Cash = 1,
  Exp = 2,
};

enum class StringCell : int32_t {
  CarCustomisation = 0,  // reserved
  OwnedSkins = 1,        // reserved
  Progress = 2,
  LastPlayed = 3,
  GhostTime = 4,  // reserved
  Cars = 5,
};

}  // namespace vk::game
