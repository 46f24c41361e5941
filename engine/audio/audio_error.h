#pragma once

#include <stdexcept>

namespace vk::engine {

// A sound file that cannot be read, or an audio device that cannot be opened.
class AudioError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace vk::engine
