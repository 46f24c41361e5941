#pragma once
// Internal to engine/render: GLSL 3.30 sources of the built-in shaders.

namespace vk::engine::shader_sources {

extern const char* const kSurfaceVertex;
extern const char* const kSurfaceFragment;
extern const char* const kDepthVertex;
extern const char* const kDepthFragment;
extern const char* const kSkyVertex;
extern const char* const kSkyFragment;
extern const char* const kUiVertex;
extern const char* const kUiFragment;
extern const char* const kBlitVertex;
extern const char* const kBlitFragment;
extern const char* const kCopyFragment;

}  // namespace vk::engine::shader_sources
