#include "game/race/finish_point.h"

#include "engine/core/log.h"
#include "game/race/i_finish_listener.h"
#include "game/race/library.h"

namespace vk::game {

void FinishPoint::OnTriggerEnter(engine::Collider&) {
  // Before "Go" nothing is listening: the car cannot reach the finish then, but a ghost or a test might.
  if (Library::finish == nullptr) {
    engine::Log::Info("finish reached with no race controller listening");
    return;
  }
  Library::finish->FinishRace();
}

}  // namespace vk::game
