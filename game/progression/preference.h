#pragma once
// The player's gameplay and presentation settings. Each lives in memory as a field (read by the rest of
// the game) and in a stored cell; every save writes its cell at once. Graphics quality and screen
// resolution are stored by their option screens directly and are not part of Preference.

#include <cstdint>

namespace vk::game {

class Preference {
 public:
  enum class Blur : uint8_t { Disabled = 0, Weak = 1, Strong = 2 };
  enum class Camera : uint8_t { Behind = 0, Bumper = 1 };
  enum class CarGhost : uint8_t { Disabled = 0, Your = 1, Fastest = 2, Silver = 3, Gold = 4, Platinum = 5 };
  enum class Control : uint8_t {
    Recommend = 0,
    Simple = 1,
    Arrows = 2,
    Wheel = 3,
    Accelerometer = 4,
    Joystick = 5,
    Keyboard = 6,
    SteeringWheel = 7,
  };
  enum class MeasureUnit : uint8_t { KM = 0, Mile = 1 };
  enum class Music : uint8_t { Disabled = 0, Enabled = 1 };
  enum class Physics : uint8_t { Simple = 0, Advanced = 1 };
  // The braking-assistance option has no stored value: its screen always shows Disabled.
  enum class BrakingAssistance : uint8_t { Disabled = 0, Enabled = 1 };

  // The settings, with their values for a player who never stored any.
  static inline Blur blur = Blur::Disabled;
  static inline Camera camera = Camera::Behind;
  static inline CarGhost carGhost = CarGhost::Silver;
  static inline Control control = Control::Arrows;
  static inline bool fpsLimit = false;
  static inline MeasureUnit measureUnit = MeasureUnit::KM;
  static inline Music music = Music::Enabled;
  static inline Physics physics = Physics::Simple;

  // First start: miles for an English system language, then Load.
  static void CreateProfile(bool systemLanguageIsEnglish);
  // Every later start: reads all eight fields from their cells. A stored value that is no member of its
  // enumeration (a damaged cell) gives the default and is reported in the log; the cell is left as it is.
  static void Load();

  static void Save(Blur value);
  static void Save(Camera value);
  static void Save(CarGhost value);
  static void Save(Control value);
  static void Save(MeasureUnit value);
  static void Save(Music value);
  static void Save(Physics value);
  static void SaveFPSLimit(bool value);

  // Frames per second of a race: 30 with the limit on, else 60.
  static int FPSLimit() { return fpsLimit ? 30 : 60; }
  static bool IsTouchControl() {
    return control != Control::Joystick && control != Control::Keyboard && control != Control::SteeringWheel;
  }

  // Back to the never-stored values (tests).
  static void Reset();
};

}  // namespace vk::game
