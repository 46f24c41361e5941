#pragma once
// How a surface is drawn: a shader, its colours, texture, numbers and keywords, and how it blends.
// Materials are shared assets (std::shared_ptr): changing one changes every renderer that uses it, which
// is how a car's paint reaches the garage and the race alike.
//
// Shaders:
//   Standard  lit by the sun, the ambient light and up to four more lights, with sun shadows and fog.
//             "_Color" tints the texture and vertex colours; with the keyword "_EMISSION" the colour
//             "_EmissionColor" is added after lighting (lamps, lit brake lights).
//   Unlit     "_Color" x texture x vertex colour, fogged; no lighting.
//   Sky       the background of cameras that clear to the sky: a vertical gradient from "_GroundColor"
//             below the horizon through "_HorizonColor" to "_TopColor" at the zenith, shaped by
//             "_Exponent"; the keyword "_STARS" adds a night sky's stars.
//   Particle  like Unlit, for trails and smoke: vertex colour alpha fades them.

#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/core/vector3.h"
#include "engine/render/color.h"
#include "engine/render/texture.h"

namespace vk::engine {

class Material {
 public:
  enum class Shader { Standard, Unlit, Sky, Particle };
  enum class RenderMode { Opaque, Transparent };
  enum class CullMode { Back, Off };

  static constexpr const char* kEmission = "_EMISSION";
  static constexpr const char* kStars = "_STARS";

  explicit Material(std::string name = "Material", Shader shader = Shader::Standard);
  Material(const Material&) = default;
  Material& operator=(const Material&) = default;

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  Shader GetShader() const { return shader_; }
  void SetShader(Shader shader) { shader_ = shader; }

  // The main colour ("_Color").
  Color GetColor() const { return GetColor("_Color"); }
  void SetColor(Color color) { SetColor("_Color", color); }
  // Named colours; a missing one reads white, except "_EmissionColor" which reads black.
  Color GetColor(const std::string& name) const;
  void SetColor(const std::string& name, Color color) { colors_[name] = color; }
  bool HasColor(const std::string& name) const { return colors_.count(name) != 0; }

  // Named numbers; missing ones read 0.
  int GetInt(const std::string& name) const;
  void SetInt(const std::string& name, int value) { ints_[name] = value; }
  bool HasInt(const std::string& name) const { return ints_.count(name) != 0; }
  float GetFloat(const std::string& name, float fallback = 0.0f) const;
  void SetFloat(const std::string& name, float value) { floats_[name] = value; }

  const std::shared_ptr<Texture>& MainTexture() const { return mainTexture_; }
  void SetMainTexture(std::shared_ptr<Texture> texture) { mainTexture_ = std::move(texture); }

  void EnableKeyword(const std::string& keyword) { keywords_.insert(keyword); }
  void DisableKeyword(const std::string& keyword) { keywords_.erase(keyword); }
  bool IsKeywordEnabled(const std::string& keyword) const { return keywords_.count(keyword) != 0; }
  const std::set<std::string>& Keywords() const { return keywords_; }

  // Opaque writes depth and draws first; Transparent blends by alpha, drawn far to near after the opaque
  // pass, and by default does not write depth (the ghost car turns it on to hide its own inner faces).
  RenderMode Mode() const { return mode_; }
  void SetMode(RenderMode mode);
  bool ZWrite() const { return zWrite_; }
  void SetZWrite(bool on) { zWrite_ = on; }
  CullMode Cull() const { return cull_; }
  void SetCull(CullMode cull) { cull_ = cull; }
  // Draw order: lower first; 2000 opaque, 3000 transparent unless set.
  int RenderQueue() const { return renderQueue_; }
  void SetRenderQueue(int queue) { renderQueue_ = queue; }

  // Sky materials.
  static std::shared_ptr<Material> CreateDaySky(Color top, Color horizon, Color ground);
  static std::shared_ptr<Material> CreateNightSky();

 private:
  std::string name_;
  Shader shader_;
  std::map<std::string, Color> colors_;
  std::map<std::string, int> ints_;
  std::map<std::string, float> floats_;
  std::set<std::string> keywords_;
  std::shared_ptr<Texture> mainTexture_;
  RenderMode mode_ = RenderMode::Opaque;
  bool zWrite_ = true;
  CullMode cull_ = CullMode::Back;
  int renderQueue_ = 2000;
};

// The sky gradient evaluated on the CPU exactly as the sky shader does on the GPU (without stars), so
// tools and checks can tell what colour the sky has in a direction.
class SkyShading {
 public:
  static Color Evaluate(const Material& sky, Vector3 direction);
};

}  // namespace vk::engine
