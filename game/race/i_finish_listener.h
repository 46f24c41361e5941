#pragma once
// What the finish trigger tells: the race controller implements it and registers itself in Library at
// "Go", so the map scenes need not know the controller's type.

namespace vk::game {

class IFinishListener {
 public:
  virtual ~IFinishListener() = default;
  // Called each time something enters the finish; every call after the first is ignored by the listener.
  virtual void FinishRace() = 0;
};

}  // namespace vk::game
