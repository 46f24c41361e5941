/*
 * Holds a material's named values and drawing state, builds the sky materials and evaluates their
 * gradient on the CPU. Lookups do not insert missing names, so reading leaves a material
 * unchanged.
 */
#include "engine/render/material.h"

#include <cmath>

namespace vk::engine {

Material::Material(std::string name, Shader shader) : name_(std::move(name)), shader_(shader) {
  if (shader == Shader::Particle) SetMode(RenderMode::Transparent);
}

Color Material::GetColor(const std::string& name) const {
  auto it = colors_.find(name);
  if (it != colors_.end()) return it->second;
  // Emission is added to the lit colour, so an unset one must be black to change nothing.
  return name == "_EmissionColor" ? Color::Black() : Color::White();
}

int Material::GetInt(const std::string& name) const {
  auto it = ints_.find(name);
  return it != ints_.end() ? it->second : 0;
}

float Material::GetFloat(const std::string& name, float fallback) const {
  auto it = floats_.find(name);
  return it != floats_.end() ? it->second : fallback;
}

// Overwrites depth writing and queue, so call SetZWrite and SetRenderQueue after this, not before.
void Material::SetMode(RenderMode mode) {
  mode_ = mode;
  zWrite_ = mode == RenderMode::Opaque;
  renderQueue_ = mode == RenderMode::Opaque ? 2000 : 3000;
}

std::shared_ptr<Material> Material::CreateDaySky(Color top, Color horizon, Color ground) {
  auto sky = std::make_shared<Material>("DaySky", Shader::Sky);
  sky->SetColor("_TopColor", top);
  sky->SetColor("_HorizonColor", horizon);
  sky->SetColor("_GroundColor", ground);
  sky->SetFloat("_Exponent", 0.5f);
  return sky;
}

std::shared_ptr<Material> Material::CreateNightSky() {
  auto sky = CreateDaySky(Color(0.01f, 0.015f, 0.05f), Color(0.04f, 0.06f, 0.12f), Color(0.02f, 0.02f, 0.03f));
  sky->SetName("NightSky");
  sky->EnableKeyword(kStars);
  return sky;
}

Color SkyShading::Evaluate(const Material& sky, Vector3 direction) {
  // Keep in step with the sky fragment shader in shader_sources.cpp.
  Vector3 d = direction.Normalized();
  Color horizon = sky.GetColor("_HorizonColor");
  float exponent = sky.GetFloat("_Exponent", 0.5f);
  Color c;
  // The split keeps the base of pow from being negative, which would give NaN for a fractional
  // exponent. With exponent 0.5, a height of 0.25 lies halfway between horizon and top colour.
  if (d.y >= 0.0f) {
    c = Color::Lerp(horizon, sky.GetColor("_TopColor"), std::pow(d.y, exponent));
  } else {
    c = Color::Lerp(horizon, sky.GetColor("_GroundColor"), std::pow(-d.y, exponent));
  }
  c.a = 1.0f;
  return c;
}

}  // namespace vk::engine
