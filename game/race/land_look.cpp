/*
 * Writes a land's look into the global render settings, replacing sky, ambient light and fog
 * together; a night land takes mostly fixed values, a day land those of its own record.
 */
#include "game/race/land_look.h"

#include "engine/render/material.h"
#include "engine/render/render_settings.h"

namespace vk::game {

void LandLook::Apply(const LandInfo& land) {
  using engine::RenderSettings;
  RenderSettings::SetFog(true);
  RenderSettings::SetAmbientLight(land.sky.ambient);
  // At night only the ambient colour set above comes from the record. The return keeps the day
  // values below from overwriting these.
  if (land.night) {
    RenderSettings::SetSkybox(engine::Material::CreateNightSky());
    RenderSettings::SetAmbientIntensity(0.5f);
    RenderSettings::SetFogColor(engine::Color(0, 0, 0, 1));
    RenderSettings::SetFogStartDistance(0.0f);
    RenderSettings::SetFogEndDistance(nightFogEnd);
    return;
  }
  RenderSettings::SetSkybox(engine::Material::CreateDaySky(land.sky.top, land.sky.horizon, land.sky.ground));
  RenderSettings::SetAmbientIntensity(1.0f);
  RenderSettings::SetFogColor(land.fog.color);
  RenderSettings::SetFogStartDistance(static_cast<float>(land.fog.distance[0]));
  RenderSettings::SetFogEndDistance(static_cast<float>(land.fog.distance[1]));
}

}  // namespace vk::game
