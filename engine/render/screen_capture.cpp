/*
 * Queues screenshot requests and serves them together from one read of the window's back buffer.
 * ProcessPending has to run after the frame is drawn and before the buffers are swapped, while the
 * context is current.
 */
#include "engine/render/screen_capture.h"

#include <epoxy/gl.h>

#include "engine/core/log.h"
#include "engine/render/graphics_device.h"

namespace vk::engine {

void ScreenCapture::CaptureScreenshot(std::filesystem::path path, Done done) {
  pending_.push_back({std::move(path), std::move(done)});
}

std::shared_ptr<Texture> ScreenCapture::ReadScreen(int width, int height) {
  if (!GraphicsDevice::HasContext() || width < 1 || height < 1) return nullptr;
  auto texture = std::make_shared<Texture>(width, height);
  texture->SetName("ScreenCapture");
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, texture->MutablePixels().data());
  // The window has no alpha worth keeping: a capture is opaque.
  auto& pixels = texture->MutablePixels();
  // Alpha is the fourth byte of each pixel, hence 3, 7, 11 and so on.
  for (size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
  texture->Apply();
  return texture;
}

void ScreenCapture::ProcessPending(int width, int height) {
  if (pending_.empty()) return;
  // The queue is emptied before callbacks run, so a capture requested inside one waits for the
  // next call.
  std::vector<Request> requests = std::move(pending_);
  pending_.clear();
  std::shared_ptr<Texture> picture = ReadScreen(width, height);
  for (auto& r : requests) {
    std::string error;
    if (!picture) {
      error = "no picture to capture";
    } else {
      try {
        picture->SavePng(r.path);
      } catch (const TextureError& e) {
        // A failed save is reported to its own request, and the others still go ahead.
        error = e.what();
      }
    }
    if (!error.empty()) Log::Error("screen capture failed: ", error);
    if (r.done) r.done(error);
  }
}

}  // namespace vk::engine
