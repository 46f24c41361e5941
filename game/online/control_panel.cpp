/*
 * Builds a fresh list of the four header fields in a fixed order; the caller chooses just the
 * value of serverAction.
 */
#include "game/online/control_panel.h"

#include "game/config/app_controller.h"

namespace vk::game {

WebServer::Arguments ControlPanel::GetHeader(const std::string& serverAction) {
  WebServer::Arguments header;
  header.Add("min_version", AppController::serverVersion)
      .Add("game", AppController::gameName)
      .Add("platform", platform)
      .Add("serverAction", serverAction);
  return header;
}

}  // namespace vk::game
