/*
 * Backs a texture with GPU objects that cameras can draw into: a colour texture and a depth buffer
 * joined in one framebuffer. Nothing is built until GpuName is first asked for with a context;
 * Framebuffer and ReadPixels both go through it. Binding a framebuffer here is temporary, and the
 * caller's binding is put back.
 */
#include "engine/render/render_texture.h"

#include "engine/core/log.h"
#include "engine/render/texture_gpu.h"

namespace vk::engine {

RenderTexture::RenderTexture(int width, int height) : Texture(width, height, false) { name_ = "RenderTexture"; }

RenderTexture::~RenderTexture() = default;

void RenderTexture::Create() const {
  gpu_ = std::make_unique<Gpu>();
  gpu_->generation = GraphicsDevice::Generation();
  glGenTextures(1, &gpu_->name);
  glBindTexture(GL_TEXTURE_2D, gpu_->name);
  // The null data only reserves storage, so the contents are undefined until something clears or
  // draws.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width_, height_, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  ApplySampling();
  glGenRenderbuffers(1, &gpu_->depth);
  glBindRenderbuffer(GL_RENDERBUFFER, gpu_->depth);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width_, height_);
  // Creation can happen in the middle of a frame, so the framebuffer in use is remembered and
  // bound again at the end.
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glGenFramebuffers(1, &gpu_->framebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, gpu_->framebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, gpu_->name, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, gpu_->depth);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    Log::Error("render texture '", name_, "' (", width_, "x", height_, ") cannot be drawn into");
  }
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  gpu_->version = version_;
}

unsigned RenderTexture::GpuName() const {
  if (!GraphicsDevice::HasContext()) return 0;
  // Objects made in a context that is gone cannot be used, so a new set is built, without the
  // earlier picture.
  if (!gpu_ || !GraphicsDevice::Owns(gpu_->generation)) Create();
  if (gpu_->sampling != samplingVersion_) {
    glBindTexture(GL_TEXTURE_2D, gpu_->name);
    ApplySampling();
  }
  return gpu_->name;
}

unsigned RenderTexture::Framebuffer() const {
  // A non-zero name also means gpu_ is filled in, which makes the next line valid.
  if (GpuName() == 0) return 0;
  return gpu_->framebuffer;
}

bool RenderTexture::ReadPixels() {
  unsigned fb = Framebuffer();
  if (fb == 0) return false;
  pixels_.resize(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 4);
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glBindFramebuffer(GL_FRAMEBUFFER, fb);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, pixels_.data());
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  return true;
}

}  // namespace vk::engine
