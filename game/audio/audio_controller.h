#pragma once
// The race's hold on the car's sound: the pause menu pauses it and the return to the race resumes it.

namespace vk::game {

class CarAudio;

class AudioController {
 public:
  // The car audio must outlive the controller (both live with the race scene).
  explicit AudioController(CarAudio& carAudio) : carAudio(&carAudio) {}
  void Pause();
  void UnPause();

 private:
  CarAudio* carAudio;
};

}  // namespace vk::game
