/*
 * Translates between key codes, their names and platform scancodes, using one table generated from
 * the same macro list as the enum. Names are found by index or by a linear scan, scancodes through
 * an array built on first use.
 */
#include "engine/input/key_code.h"

#include <SDL2/SDL_scancode.h>

#include <array>

namespace vk::engine {
namespace {

struct KeyEntry {
  KeyCode key;
  std::string_view name;
  SDL_Scancode scancode;
};

constexpr KeyEntry kKeys[] = {
#define VK_KEY_ENTRY(name, scancode) {KeyCode::name, #name, SDL_SCANCODE_##scancode},
    VK_KEY_CODES(VK_KEY_ENTRY)
#undef VK_KEY_ENTRY
};

static_assert(std::size(kKeys) + 1 == static_cast<size_t>(KeyCode::Count), "every key has one entry");

std::array<KeyCode, SDL_NUM_SCANCODES> BuildScancodeTable() {
  std::array<KeyCode, SDL_NUM_SCANCODES> table{};
  table.fill(KeyCode::None);
  for (const KeyEntry& entry : kKeys) table[entry.scancode] = entry.key;
  return table;
}

}  // namespace

std::string_view KeyCodeName(KeyCode key) {
  size_t index = static_cast<size_t>(key);
  if (index == 0 || index >= static_cast<size_t>(KeyCode::Count)) return "None";
  // None is 0 and has no entry, so a key's entry sits one below its value: A is 1 and is read from
  // kKeys[0].
  return kKeys[index - 1].name;
}

std::optional<KeyCode> KeyCodeFromName(std::string_view name) {
  for (const KeyEntry& entry : kKeys) {
    if (entry.name == name) return entry.key;
  }
  return std::nullopt;
}

KeyCode KeyCodeFromScancode(int scancode) {
  static const std::array<KeyCode, SDL_NUM_SCANCODES> table = BuildScancodeTable();
  if (scancode < 0 || scancode >= SDL_NUM_SCANCODES) return KeyCode::None;
  return table[static_cast<size_t>(scancode)];
}

}  // namespace vk::engine
