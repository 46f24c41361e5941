#pragma once
// The game's fixed numbers. Every other module reads them from here and never repeats them.

#include <cstdint>

#include "engine/core/time.h"

namespace vk::game {

struct Engine {
  // Player level and rewards.
  struct Account {
    static constexpr int maxLevel = 200;
    // The requirement of a level is this times the current level multiplier: level 1 -> 2 needs 2080.
    static constexpr int requiredExp = 2000;
    // Starting level multiplier; it grows by this factor with each level.
    static constexpr float expMultiplier = 1.04f;
    static constexpr uint8_t dailyRewards = 3;
    // Factor on a race reward when the raced section is the full route.
    static constexpr int fullMapExpMultilier = 4;
  };

  // Race clock.
  struct Time {
    static constexpr float decimals = 1000.0f;       // race times are whole milliseconds
    static constexpr float visibleDecimals = 100.0f;  // the clock shows hundredths
    static constexpr float hiddenDecimals = 10.0f;    // milliseconds to hundredths for medal comparisons
  };

  struct Car {
    static constexpr int tuningLevels = 3;
    struct Wheel {
      // Base step per physics step by which the assisted steering moves the wheels toward the input.
      static constexpr float rotatingSpeed = 0.018f;
      // Lower end of the assisted steering's speed factor.
      static constexpr float lowSpeedMultiplier = 0.05f;
      // Factor on the assisted steering step while steering back across the centre.
      static constexpr float counterMultiplier = 2.0f;
    };
  };

  struct Highscore {
    // Rows of a table as a constant only; the table screen shows 10.
    static constexpr uint8_t rowsAmount = 50;
  };

  struct Map {
    static constexpr uint8_t amount = 21;
    static constexpr uint8_t sectionAmount = 4;  // A, B, C and the full route (index 3)
    static constexpr uint8_t typeAmount = 2;     // Downhill 0, Hillclimb 1
    static constexpr uint8_t amountPerLand = 3;
    // Section slots per map over both directions: number = map * 8 + direction * 4 + section + 1.
    static constexpr uint8_t amountInMap = 8;
  };

  static constexpr uint8_t appVersion = 0;
  static constexpr float fixedDeltaTime = engine::Time::kDefaultFixedDeltaTime;
  static constexpr int fps = static_cast<int>(1.0f / fixedDeltaTime + 0.5f);  // physics steps per second
  static constexpr float timeScale = 1.0f;
  static constexpr float timeMultiplier = 1.0f;
  static constexpr float realSecondsPerFrame = 0.02f;
  static constexpr float timeScaleGhost = 1.0f;
  // World scale; the driving model applies a step's movement by this factor.
  static constexpr float scale = 0.5f;
  static constexpr int carsAmount = 7;
  static constexpr int maxColorVariants = 10;
  static constexpr int maxSkin = 4;
  static constexpr int medalsAmount = 4;

  // Medal time factors: [direction 0 Downhill, 1 Hillclimb][medal 0 bronze .. 3 platinum].
  static constexpr float medalsMultiplier[2][4] = {
      {1.25f, 1.15f, 1.07f, 1.0f},
      {1.2f, 1.1f, 1.05f, 1.0f},
  };
};

}  // namespace vk::game
