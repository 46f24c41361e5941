#pragma once
// The screen side of a running request: a loading window or the connection corner of a screen.
// A request reaches its controller through a weak handle, so a screen that closes while a request runs
// is simply no longer told anything.

#include <string>

namespace vk::game {

class IConnectionController {
 public:
  virtual ~IConnectionController() = default;

  virtual void CloseConnectionStatus() = 0;
  virtual void ThrowConnectionError(const std::string& error) = 0;
  // progress: 0 to 1.
  virtual void UpdateConnectionStatus(float progress) = 0;

  // The loading window's text: "Loading 50%" (percent rounded half to even).
  static std::string LoadingText(float progress);
};

}  // namespace vk::game
