#pragma once
// One server request as its caller sees it: the callbacks, and whether it was abandoned. A request ends
// in exactly one of:
//   success                 onComplete(response)
//   server-reported error   onFail, then onError(message)
//   abandonment             onFail, then onAbort
// Callbacks run on the main thread, from the request's routine; any of them may be left empty.

#include <functional>
#include <string>
#include <string_view>

#include "engine/scene/weak_handle.h"
#include "game/online/i_connection_controller.h"

namespace vk::game {

class Response;

class Request {
 public:
  // Opens the status display when the request starts (a loading window) and hands it back.
  using StatusOpener = std::function<engine::WeakHandle<IConnectionController>()>;
  using ErrorHandler = std::function<void(const std::string& message)>;

  // Without a status display; a server-reported error is shown as a toast.
  Request();
  explicit Request(ErrorHandler onError);
  explicit Request(StatusOpener openConnectionStatus);
  Request(StatusOpener openConnectionStatus, ErrorHandler onError);

  StatusOpener openConnectionStatus;
  bool aborted = false;
  std::function<void(const Response&)> onComplete;
  ErrorHandler onError;
  std::function<void()> onFail;
  std::function<void()> onAbort;

  // Delivers a payload: one starting with a line feed is a server-reported error (the rest is its
  // message), anything else a success.
  void Complete(std::string_view text);
  // Marks the request abandoned, then calls onFail and onAbort.
  void Abort();

  // Where the default error handler puts texts: the UI's toasts once they are wired; until then the log.
  static void SetToast(std::function<void(const std::string&)> show);
  static void ShowToast(const std::string& text);

 private:
  static inline std::function<void(const std::string&)> toast;
};

}  // namespace vk::game
