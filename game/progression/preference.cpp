/*
 * Keeps the player's settings in memory and in step with their storage cells. Load fills the
 * fields from storage, passing each enumeration through ReadEnum so that a number without a member
 * never reaches the game. Each Save overload writes the field and its cell together, whereas Reset
 * touches the fields alone.
 */
#include "game/progression/preference.h"

#include "engine/core/log.h"
#include "game/persistence/storage.h"

namespace vk::game {
namespace {

// Reads a byte cell as an enumeration whose members run from 0 to `last`; the default when the cell
// was never written (with `useIsSet`), or it reads 0 (without) or when it holds no member.
template <class E>
E ReadEnum(ByteCell cell, E last, E defaultValue, bool useIsSet, const char* name) {
  // Without useIsSet, an unwritten cell yields the member numbered 0, and defaultValue serves only
  // for numbers out of range.
  uint8_t raw = useIsSet ? Storage::Get(cell, static_cast<uint8_t>(defaultValue)) : Storage::Get(cell);
  // A member added after `last` is rejected here until the call in Load names it as the new last.
  if (raw > static_cast<uint8_t>(last)) {
    engine::Log::Warning("Preference: the stored ", name, " setting ", static_cast<int>(raw),
                         " is not an option; using the default");
    return defaultValue;
  }
  return static_cast<E>(raw);
}

}  // namespace

void Preference::CreateProfile(bool systemLanguageIsEnglish) {
  // Must come before Load, which overwrites measureUnit from its cell. For other languages the
  // cell is left as it was.
  if (systemLanguageIsEnglish) Save(MeasureUnit::Mile);
  Load();
}

// A rejected number is not corrected in storage, so the warning returns on each load until that
// setting is saved.
void Preference::Load() {
  blur = ReadEnum(ByteCell::Blur, Blur::Strong, Blur::Disabled, true, "blur");
  camera = ReadEnum(ByteCell::Camera, Camera::Bumper, Camera::Behind, false, "camera");
  carGhost = ReadEnum(ByteCell::CarGhost, CarGhost::Platinum, CarGhost::Silver, true, "ghost");
  control = ReadEnum(ByteCell::Control, Control::SteeringWheel, Control::Arrows, true, "control");
  fpsLimit = Storage::Get(BoolCell::FPSLimit);
  measureUnit = ReadEnum(ByteCell::MeasureUnit, MeasureUnit::Mile, MeasureUnit::KM, false, "measure unit");
  music = ReadEnum(ByteCell::Music, Music::Enabled, Music::Enabled, true, "music");
  physics = ReadEnum(ByteCell::Physics, Physics::Advanced, Physics::Simple, false, "physics");
}

void Preference::Save(Blur value) {
  blur = value;
  Storage::Set(ByteCell::Blur, value);
}

void Preference::Save(Camera value) {
  camera = value;
  Storage::Set(ByteCell::Camera, value);
}

void Preference::Save(CarGhost value) {
  carGhost = value;
  Storage::Set(ByteCell::CarGhost, value);
}

void Preference::Save(Control value) {
  control = value;
  Storage::Set(ByteCell::Control, value);
}

void Preference::Save(MeasureUnit value) {
  measureUnit = value;
  Storage::Set(ByteCell::MeasureUnit, value);
}

void Preference::Save(Music value) {
  music = value;
  Storage::Set(ByteCell::Music, value);
}

void Preference::Save(Physics value) {
  physics = value;
  Storage::Set(ByteCell::Physics, value);
}

void Preference::SaveFPSLimit(bool value) {
  fpsLimit = value;
  Storage::Set(BoolCell::FPSLimit, value);
}

// Stored choices survive this, and a later Load brings them back.
void Preference::Reset() {
  blur = Blur::Disabled;
  camera = Camera::Behind;
  carGhost = CarGhost::Silver;
  control = Control::Arrows;
  fpsLimit = false;
  measureUnit = MeasureUnit::KM;
  music = Music::Enabled;
  physics = Physics::Simple;
}

}  // namespace vk::game
