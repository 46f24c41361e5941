/*
 * Turns a server's answer, or the abandonment of a request, into the callbacks its caller set. The
 * default error handler goes through ShowToast, which looks up the shared toast function when a
 * message arrives, so SetToast also serves requests made earlier.
 */
#include "game/online/request.h"

#include "engine/core/log.h"
#include "game/online/response.h"

namespace vk::game {

namespace {

Request::ErrorHandler DefaultErrorHandler() {
  return [](const std::string& message) { Request::ShowToast(message); };
}

}  // namespace

Request::Request() : onError(DefaultErrorHandler()) {}

Request::Request(ErrorHandler handler) : onError(std::move(handler)) {}

Request::Request(StatusOpener opener) : openConnectionStatus(std::move(opener)), onError(DefaultErrorHandler()) {}

Request::Request(StatusOpener opener, ErrorHandler handler)
    : openConnectionStatus(std::move(opener)), onError(std::move(handler)) {}

void Request::Complete(std::string_view text) {
  // "\nWrong password" reports "Wrong password". An empty payload counts as a success.
  if (!text.empty() && text.front() == '\n') {
    if (onFail) onFail();
    if (onError) onError(std::string(text.substr(1)));
    return;
  }
  if (onComplete) onComplete(Response(std::string(text)));
}

void Request::Abort() {
  // Set first, so that the callbacks already see it.
  aborted = true;
  if (onFail) onFail();
  if (onAbort) onAbort();
}

void Request::SetToast(std::function<void(const std::string&)> show) { toast = std::move(show); }

void Request::ShowToast(const std::string& text) {
  if (toast)
    toast(text);
  else
    engine::Log::Warning("Server message (no toast is wired): ", text);
}

}  // namespace vk::game
