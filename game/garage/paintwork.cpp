/*
 * Carries colours between a car's saved list and the materials, matched by index in both
 * directions.
 */
#include "game/garage/paintwork.h"

#include "engine/render/material.h"

namespace vk::game {

std::string Paintwork::PrimaryName() const {
  return materials.empty() || materials[0] == nullptr ? std::string() : materials[0]->Name();
}

void Paintwork::Set(const std::vector<Color>& colors) {
  // Stops at the shorter list: two colours on three materials leave the third as it was.
  for (size_t i = 0; i < colors.size() && i < materials.size(); ++i) {
    const Color& c = colors[i];
    materials[i]->SetColor(engine::Color::FromBytes(c.r, c.g, c.b, c.a));
  }
}

std::vector<Paintwork::Color> Paintwork::GetColorsSave(const std::vector<Color>& colors, bool& changed) const {
  changed = false;
  // The result has the length of materials. With three materials, one saved colour gives two
  // entries read from materials and sets `changed`; five saved colours lose the last two and leave
  // it false.
  std::vector<Color> out(materials.size());
  for (size_t i = 0; i < materials.size(); ++i) {
    if (i < colors.size()) {
      out[i] = colors[i];
      continue;
    }
    engine::Color c = materials[i]->GetColor();
    out[i] = {engine::Color::ToByte(c.r), engine::Color::ToByte(c.g), engine::Color::ToByte(c.b),
              engine::Color::ToByte(c.a)};
    changed = true;
  }
  return out;
}

}  // namespace vk::game
