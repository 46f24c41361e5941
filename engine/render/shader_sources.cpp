#include "engine/render/shader_sources.h"

namespace vk::engine::shader_sources {

// Meshes, trails and particles. Lighting: ambient + sun (with its shadow) + point or spot lights;
// emission is added after lighting; linear fog by view depth comes last. The sources have no #version
// line: the pipeline puts "#version 330 core" and the variant's defines before them:
//   SHADOW_TAPS   0 no sun shadows, 1 one filtered tap, 4 four filtered taps (a 3 x 3 texel tent)
//   MAX_LIGHTS    point and spot lights per pixel, 0..4
//   VERTEX_SUN    the sun's diffuse term per vertex (Gouraud) instead of per pixel
//   SIMPLE        ambient and sun per vertex only, no shadows, lights or fog (minimap views)
//   FOG_ONLY      only the fog's colour, for opaque things wholly beyond the fog's end, which is all
//                 that the full shading of them would show
// The fog factor is affine in the position, so it is computed per vertex and only clamped per pixel.
const char* const kSurfaceVertex = R"(
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec2 a_uv;
layout(location = 3) in vec4 a_color;
uniform mat4 u_model;
uniform mat3 u_normalMatrix;
uniform mat4 u_view;
uniform mat4 u_viewProj;
uniform mat4 u_shadowMatrix;
uniform vec3 u_sunDirection;
uniform vec2 u_fogRange;
out vec3 v_world;
out vec3 v_normal;
out vec2 v_uv;
out vec4 v_color;
out float v_fog;
out vec3 v_shadow;
out vec2 v_sun;
void main() {
  vec4 world = u_model * vec4(a_position, 1.0);
#ifdef FOG_ONLY
  gl_Position = u_viewProj * world;
  return;
#endif
  v_world = world.xyz;
  v_normal = u_normalMatrix * a_normal;
  v_uv = a_uv;
  v_color = a_color;
  v_fog = (u_fogRange.y - (u_view * world).z) / (u_fogRange.y - u_fogRange.x);
  // The sun's view is orthographic: no division per pixel.
  v_shadow = (u_shadowMatrix * world).xyz;
#if defined(VERTEX_SUN) || defined(SIMPLE)
  vec3 n = normalize(v_normal);
  v_sun = vec2(max(dot(n, -u_sunDirection), 0.0), max(dot(-n, -u_sunDirection), 0.0));
#else
  v_sun = vec2(0.0);
#endif
  gl_Position = u_viewProj * world;
}
)";

const char* const kSurfaceFragment = R"(
in vec3 v_world;
in vec3 v_normal;
in vec2 v_uv;
in vec4 v_color;
in float v_fog;
in vec3 v_shadow;
in vec2 v_sun;
uniform vec4 u_color;
uniform sampler2D u_mainTex;
uniform int u_hasTexture;
uniform int u_lit;
uniform int u_emission;
uniform vec3 u_emissionColor;
uniform vec3 u_ambient;
uniform int u_hasSun;
uniform vec3 u_sunDirection;
uniform vec3 u_sunColor;
uniform int u_shadows;
uniform float u_shadowStrength;
uniform float u_shadowTexel;
uniform sampler2DShadow u_shadowMap;
uniform int u_lightCount;
uniform vec4 u_lightPosition[4];
uniform vec4 u_lightColor[4];
uniform vec4 u_lightDirection[4];
uniform int u_fog;
uniform vec3 u_fogColor;
out vec4 o_color;

#if SHADOW_TAPS > 0 && !defined(SIMPLE)
float SunShadow() {
  vec3 p = v_shadow;
  if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
  float compare = p.z - 0.0015;
#if SHADOW_TAPS == 1
  return texture(u_shadowMap, vec3(p.xy, compare));
#else
  // Each filtered tap weighs 2 x 2 texels; four of them half a texel apart weigh 3 x 3 as a tent.
  float h = 0.5 * u_shadowTexel;
  return 0.25 * (texture(u_shadowMap, vec3(p.xy + vec2(-h, -h), compare)) +
                 texture(u_shadowMap, vec3(p.xy + vec2(h, -h), compare)) +
                 texture(u_shadowMap, vec3(p.xy + vec2(-h, h), compare)) +
                 texture(u_shadowMap, vec3(p.xy + vec2(h, h), compare)));
#endif
}
#endif

void main() {
#ifdef FOG_ONLY
  o_color = vec4(u_fogColor, 1.0);
  return;
#endif
  vec4 albedo = u_color * v_color;
  if (u_hasTexture == 1) albedo *= texture(u_mainTex, v_uv);
  vec3 rgb = albedo.rgb;
  if (u_lit == 1) {
    vec3 light = u_ambient;
#ifdef SIMPLE
    if (u_hasSun == 1) light += u_sunColor * (gl_FrontFacing ? v_sun.x : v_sun.y);
#else
    vec3 n = normalize(v_normal);
    if (!gl_FrontFacing) n = -n;
    if (u_hasSun == 1) {
#ifdef VERTEX_SUN
      float ndl = gl_FrontFacing ? v_sun.x : v_sun.y;
#else
      float ndl = max(dot(n, -u_sunDirection), 0.0);
#endif
#if SHADOW_TAPS > 0
      float shadow = (u_shadows == 1 && ndl > 0.0) ? SunShadow() : 1.0;
      light += u_sunColor * ndl * mix(1.0, shadow, u_shadowStrength);
#else
      light += u_sunColor * ndl;
#endif
    }
#if MAX_LIGHTS > 0
    for (int i = 0; i < u_lightCount && i < MAX_LIGHTS; ++i) {
      vec3 toLight = u_lightPosition[i].xyz - v_world;
      float d = length(toLight);
      vec3 l = toLight / max(d, 1e-4);
      float fade = clamp(1.0 - d / u_lightPosition[i].w, 0.0, 1.0);
      fade *= fade;
      if (u_lightDirection[i].w > -1.5) {
        float c = dot(-l, u_lightDirection[i].xyz);
        fade *= smoothstep(u_lightDirection[i].w, u_lightDirection[i].w + 0.05, c);
      }
      light += u_lightColor[i].rgb * max(dot(n, l), 0.0) * fade;
    }
#endif
#endif
    rgb *= light;
  }
  if (u_emission == 1) rgb += u_emissionColor;
#ifndef SIMPLE
  if (u_fog == 1) rgb = mix(u_fogColor, rgb, clamp(v_fog, 0.0, 1.0));
#endif
  o_color = vec4(rgb, albedo.a);
}
)";

// Reads only location 0, the same slot as the position in kSurfaceVertex, so one mesh layout
// serves both passes. u_model must be the matrix used for the surface pass, or shadows drift away
// from their casters.
const char* const kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 a_position;
uniform mat4 u_lightViewProj;
uniform mat4 u_model;
void main() { gl_Position = u_lightViewProj * u_model * vec4(a_position, 1.0); }
)";

// Empty because the depth is written without any fragment output. Textures and alpha play no part,
// so a see-through surface drawn with it casts a solid shadow.
const char* const kDepthFragment = R"(#version 330 core
void main() {}
)";

// One triangle covering the screen at the far plane; the view direction comes from the inverse
// view-projection. It is drawn after opaque things with the depth test on, so only pixels that nothing
// covers run the sky's shading.
// The far point of each pixel's ray is linear in the screen position before its division, so the
// vertices compute it and each pixel only divides.
const char* const kSkyVertex = R"(#version 330 core
uniform mat4 u_inverseViewProj;
noperspective out vec4 v_far;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
  v_far = u_inverseViewProj * vec4(p, 1.0, 1.0);
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// Keep in step with SkyShading::Evaluate in material.cpp.
const char* const kSkyFragment = R"(#version 330 core
noperspective in vec4 v_far;
uniform vec3 u_eye;
uniform vec3 u_top;
uniform vec3 u_horizon;
uniform vec3 u_ground;
uniform float u_exponent;
uniform int u_stars;
out vec4 o_color;
void main() {
  vec3 d = normalize(v_far.xyz / v_far.w - u_eye);
  vec3 c = d.y >= 0.0 ? mix(u_horizon, u_top, pow(d.y, u_exponent)) : mix(u_horizon, u_ground, pow(-d.y, u_exponent));
  if (u_stars == 1 && d.y > 0.05) {
    vec3 cell = floor(d * 240.0);
    float h = fract(sin(dot(cell, vec3(12.9898, 78.233, 37.719))) * 43758.5453);
    if (h > 0.9975) c += vec3(0.85) * (h - 0.9975) / 0.0025;
  }
  o_color = vec4(c, 1.0);
}
)";

// Positions reach clip space through u_projection alone, at z 0, so stacking among elements has to
// come from draw order rather than from depth.
const char* const kUiVertex = R"(#version 330 core
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_projection;
out vec2 v_uv;
out vec4 v_color;
void main() {
  v_uv = a_uv;
  v_color = a_color;
  gl_Position = u_projection * vec4(a_position, 0.0, 1.0);
}
)";

// Unlike the surface shader this has no switch for untextured drawing: a plain colour batch comes
// out unchanged only with a white texture bound.
const char* const kUiFragment = R"(#version 330 core
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
out vec4 o_color;
void main() { o_color = texture(u_texture, v_uv) * v_color; }
)";

// Vertex ids 0, 1 and 2 give p = (0,0), (2,0) and (0,2), hence corners (-1,-1), (3,-1) and (-1,3).
// That one triangle covers the whole screen, and v_uv runs from 0 to 1 across the visible part.
const char* const kBlitVertex = R"(#version 330 core
out vec2 v_uv;
void main() {
  vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
  v_uv = p;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// The source's own alpha is dropped; u_alpha becomes the output alpha, which has an effect on the
// colour only while blending is on.
const char* const kBlitFragment = R"(#version 330 core
in vec2 v_uv;
uniform sampler2D u_texture;
uniform float u_alpha;
out vec4 o_color;
void main() { o_color = vec4(texture(u_texture, v_uv).rgb, u_alpha); }
)";

// A picture of the same size as the viewport, pixel for pixel: one fetch, no filtering (frame blending,
// and presenting a view drawn at full size).
const char* const kCopyFragment = R"(#version 330 core
uniform sampler2D u_texture;
uniform float u_alpha;
uniform ivec2 u_origin;
out vec4 o_color;
void main() { o_color = vec4(texelFetch(u_texture, ivec2(gl_FragCoord.xy) - u_origin, 0).rgb, u_alpha); }
)";

}  // namespace vk::engine::shader_sources
