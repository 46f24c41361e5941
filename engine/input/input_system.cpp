/*
 * Turns SDL events into input state that holds for one frame: keys, mouse, touches, controllers,
 * raw joysticks, typed text and acceleration. Events come in at once through HandleEvent or wait
 * in a queue for PollInput, and both ways end in Apply. Before that, EnsureFrame notices a new
 * frame number and has Advance clear what lasted one frame, so events of the same frame add up.
 * GetAxis combines the stored states through the mapping. touches_ and tracks_ describe the same
 * fingers index by index and must change together.
 */
#include "engine/input/input_system.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/log.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"

namespace vk::engine {

// Holds whole SDL_Event copies. Swapping the two vectors, rather than copying, also lets both keep
// their capacity from frame to frame.
struct InputSystem::EventQueue {
  std::vector<SDL_Event> queued;
  std::vector<SDL_Event> applying;
};

namespace {

// The mouse acting as a finger (when the mapping asks) is tracked under this touch device id, which no
// real device has. The platform's own touches made from the mouse (device -1) are ignored.
constexpr int64_t kMouseTouchDevice = INT64_MIN;
// Raw joysticks number their controls in a byte.
constexpr size_t kMaxRawControls = 256;

// The 16-bit range is lopsided: -32768 / 32767 is slightly below -1, so it is clamped, while 32767
// gives exactly 1.
float NormalizeAxis(int16_t value) { return std::max(-1.0f, static_cast<float>(value) / 32767.0f); }

// Stretches what lies outside the dead zone over the full range, so the value does not jump at its
// edge. With a dead zone of 0.2, an input of 0.2 gives 0, 0.6 gives (0.6 - 0.2) / 0.8 = 0.5 and 1
// gives 1. `deadZone` must be below 1.
float ApplyDeadZone(float value, float deadZone, bool invert) {
  if (invert) value = -value;
  float magnitude = std::fabs(value);
  if (magnitude <= deadZone) return 0.0f;
  float scaled = std::min(1.0f, (magnitude - deadZone) / (1.0f - deadZone));
  return value < 0.0f ? -scaled : scaled;
}

// Keeps the reading farthest from 0; the earlier one wins a tie.
void KeepStrongest(float& best, float value) {
  if (std::fabs(value) > std::fabs(best)) best = value;
}

// SDL numbers the middle button before the right one; here right is 1 and middle is 2. For -1 the
// caller updates the mouse position and ignores the button.
int MouseButtonIndex(uint8_t button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return 0;
    case SDL_BUTTON_RIGHT: return 1;
    case SDL_BUTTON_MIDDLE: return 2;
    case SDL_BUTTON_X1: return 3;
    case SDL_BUTTON_X2: return 4;
    default: return -1;
  }
}

// New slots hold default values. The reference is good only until the vector grows again. Callers
// pass SDL's one-byte control numbers, which limits the size to 256.
template <class T>
T& Grow(std::vector<T>& values, size_t index) {
  if (index >= values.size()) values.resize(index + 1);
  return values[index];
}

}  // namespace

// Only the change from released to held sets `down`, so a repeated press is not a new one. A press
// and release within one frame leave `down` and `up` set and `held` false, so a quick tap can
// still be seen.
void InputSystem::ButtonState::Press() {
  if (!held) down = true;
  held = true;
}

// Releasing something that is not held leaves `up` alone, which lets ReleaseEverything call this
// on all keys and buttons.
void InputSystem::ButtonState::Release() {
  if (held) up = true;
  held = false;
}

InputSystem::InputSystem() : InputSystem(InputMapping::Defaults(), Options{}) {}

// previous_ takes the old current_ in the initializer list, before the body replaces it; the
// destructor needs that value to put the earlier system back.
InputSystem::InputSystem(InputMapping mapping, Options options)
    : previous_(current_), mapping_(std::move(mapping)), options_(options), events_(std::make_unique<EventQueue>()) {
  current_ = this;
  touches_.reserve(10);
  tracks_.reserve(10);
  // Without openDevices no SDL subsystem is started and device-added events are ignored, since
  // platformOpened_ is not set. Other events still work, and ConnectDevice can add devices that
  // have no handle.
  if (!options_.openDevices) return;
  // Game controllers bring the joystick and event subsystems with them.
  if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
    Log::Warning("no game controllers or joysticks: ", SDL_GetError());
  } else {
    platformOpened_ = true;
  }
  if (SDL_InitSubSystem(SDL_INIT_SENSOR) == 0) {
    for (int i = 0; i < SDL_NumSensors() && sensor_ == nullptr; ++i) {
      if (SDL_SensorGetDeviceType(i) == SDL_SENSOR_ACCEL) sensor_ = SDL_SensorOpen(i);
    }
    // SDL counts starts and quits of a subsystem, so each success needs one quit: here when no
    // accelerometer was opened, otherwise in the destructor.
    if (sensor_ == nullptr) SDL_QuitSubSystem(SDL_INIT_SENSOR);
  }
  // Devices connected before the start are announced by device-added events that the window delivers.
}

// Devices are closed before the subsystem they belong to is quit. A null handle marks a device
// added by ConnectDevice, which has nothing to close.
InputSystem::~InputSystem() {
  for (Device& device : devices_) {
    if (device.handle == nullptr) continue;
    if (device.gamepad) {
      SDL_GameControllerClose(static_cast<SDL_GameController*>(device.handle));
    } else {
      SDL_JoystickClose(static_cast<SDL_Joystick*>(device.handle));
    }
  }
  if (sensor_ != nullptr) {
    SDL_SensorClose(static_cast<SDL_Sensor*>(sensor_));
    SDL_QuitSubSystem(SDL_INIT_SENSOR);
  }
  if (platformOpened_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  // Systems are expected to nest, with the later one destroyed first, because previous_ is a plain
  // pointer to the earlier one.
  if (current_ == this) current_ = previous_;
}

// EnsureFrame runs even when nothing is queued; otherwise last frame's `down` and `up` would
// remain through a frame without events.
void InputSystem::PollInput() {
  EnsureFrame();
  if (events_->queued.empty()) return;
  // Handlers may queue more; those wait for the frame after.
  events_->applying.swap(events_->queued);
  for (const SDL_Event& event : events_->applying) Apply(PlatformEvent(&event));
  events_->applying.clear();
}

int InputSystem::TouchDeviceCount() { return SDL_GetNumTouchDevices(); }

void InputSystem::HandleEvent(const PlatformEvent& event) {
  EnsureFrame();
  Apply(event);
}

// Copies the event, so the sender's may go away before PollInput. Typed text sits in an array
// inside SDL_Event and is copied with it.
void InputSystem::QueueEvent(const PlatformEvent& event) {
  events_->queued.push_back(*static_cast<const SDL_Event*>(event.Native()));
}

// Advance runs once per new frame number, however many events arrive in that frame. It also runs
// only once when several frames have passed since the last call.
void InputSystem::EnsureFrame() {
  int64_t frame = Time::FrameCount();
  if (frame == frame_) return;
  frame_ = frame;
  Advance();
}

// `held` is left alone because it lasts until the release. The edges, the typed text and the touch
// movement belong to a single frame.
void InputSystem::Advance() {
  auto clear = [](ButtonState& state) { state.down = state.up = false; };
  std::for_each(keys_.begin(), keys_.end(), clear);
  std::for_each(mouseButtons_.begin(), mouseButtons_.end(), clear);
  for (Device& device : devices_) {
    std::for_each(device.gamepadButtons.begin(), device.gamepadButtons.end(), clear);
    std::for_each(device.buttons.begin(), device.buttons.end(), clear);
  }
  inputString_.clear();

  // Packs the surviving touches to the front of both vectors with the same index, which keeps each
  // touch paired with its track.
  size_t kept = 0;
  for (size_t i = 0; i < touches_.size(); ++i) {
    Touch touch = touches_[i];
    TouchTrack track = tracks_[i];
    // This end was already visible for a frame. A tap that goes down and up in frame 10 shows
    // Began in 10, Ended in 11 through endPending, and is dropped here in 12.
    if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled) continue;
    if (track.endPending) {
      touch.phase = track.cancel ? TouchPhase::Canceled : TouchPhase::Ended;
      track.endPending = false;
    } else {
      touch.phase = TouchPhase::Stationary;
    }
    // Also right for a pending end: the lift's movement was already added in the frame the touch
    // began.
    touch.deltaPosition = Vector2::Zero();
    touches_[kept] = touch;
    tracks_[kept] = track;
    ++kept;
  }
  touches_.resize(kept);
  tracks_.resize(kept);
}

// The pointer leads into devices_ and is good only until a device is added or removed.
InputSystem::Device* InputSystem::FindDevice(int32_t id) {
  for (Device& device : devices_) {
    if (device.id == id) return &device;
  }
  return nullptr;
}

// Adds a device without a platform handle. Its raw axes and buttons are not filled in here; Grow
// makes room for them as events name them. An id already present is ignored.
void InputSystem::ConnectDevice(int32_t instanceId, bool gamepad) {
  if (FindDevice(instanceId) != nullptr) return;
  Device device;
  device.id = instanceId;
  device.gamepad = gamepad;
  devices_.push_back(std::move(device));
}

// An unknown id does nothing, which matters because SDL announces a controller's removal both as a
// joystick and as a controller. Erasing moves later devices down one place, so the joystick
// numbers taken by JoystickButtonState shift too.
void InputSystem::DisconnectDevice(int32_t instanceId) {
  for (auto it = devices_.begin(); it != devices_.end(); ++it) {
    if (it->id != instanceId) continue;
    if (it->handle != nullptr) {
      if (it->gamepad) {
        SDL_GameControllerClose(static_cast<SDL_GameController*>(it->handle));
      } else {
        SDL_JoystickClose(static_cast<SDL_Joystick*>(it->handle));
      }
    }
    devices_.erase(it);
    return;
  }
}

// The device index is just a position in SDL's current list, while later events carry the instance
// id, so the id is what gets stored. A controller is announced twice, as joystick and as
// controller, and the id check opens it once.
void InputSystem::OpenPlatformDevice(int deviceIndex) {
  SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(deviceIndex);
  if (id < 0 || FindDevice(id) != nullptr) return;
  // Wheels stay raw joysticks even when the platform knows a controller layout for them: their pedals
  // are read as raw axes.
  bool gamepad = SDL_IsGameController(deviceIndex) == SDL_TRUE &&
                 SDL_JoystickGetDeviceType(deviceIndex) != SDL_JOYSTICK_TYPE_WHEEL;
  Device device;
  device.id = id;
  device.gamepad = gamepad;
  SDL_Joystick* joystick = nullptr;
  if (gamepad) {
    SDL_GameController* controller = SDL_GameControllerOpen(deviceIndex);
    if (controller == nullptr) {
      Log::Warning("cannot open game controller ", deviceIndex, ": ", SDL_GetError());
      return;
    }
    device.handle = controller;
    // This joystick belongs to the controller and goes away with it, so the controller is the
    // handle that is kept and closed.
    joystick = SDL_GameControllerGetJoystick(controller);
    for (size_t a = 0; a < device.gamepadAxes.size(); ++a) {
      device.gamepadAxes[a] = NormalizeAxis(SDL_GameControllerGetAxis(controller, static_cast<SDL_GameControllerAxis>(a)));
    }
    for (size_t b = 0; b < device.gamepadButtons.size(); ++b) {
      // Sets `held` without `down`: a button already pressed when the device connects is not
      // reported as a new press.
      device.gamepadButtons[b].held =
          SDL_GameControllerGetButton(controller, static_cast<SDL_GameControllerButton>(b)) != 0;
    }
    Log::Info("game controller connected: ", SDL_GameControllerName(controller));
  } else {
    joystick = SDL_JoystickOpen(deviceIndex);
    if (joystick == nullptr) {
      Log::Warning("cannot open joystick ", deviceIndex, ": ", SDL_GetError());
      return;
    }
    device.handle = joystick;
    Log::Info("joystick connected: ", SDL_JoystickName(joystick));
  }
  // Pedals rest at one end of their range; read where they are now rather than wait for a movement.
  int axes = std::min<int>(SDL_JoystickNumAxes(joystick), kMaxRawControls);
  for (int a = 0; a < axes; ++a) device.axes.push_back(NormalizeAxis(SDL_JoystickGetAxis(joystick, a)));
  int buttons = std::min<int>(SDL_JoystickNumButtons(joystick), kMaxRawControls);
  for (int b = 0; b < buttons; ++b) {
    ButtonState state;
    state.held = SDL_JoystickGetButton(joystick, b) != 0;
    device.buttons.push_back(state);
  }
  // The device is added only once it has been opened and read, so the early returns above leave no
  // half-made entry behind.
  devices_.push_back(std::move(device));
}

// Covers keys, mouse buttons and touches; controller and joystick states are left as they are.
void InputSystem::ReleaseEverything() {
  for (ButtonState& key : keys_) key.Release();
  for (ButtonState& button : mouseButtons_) button.Release();
  for (size_t i = 0; i < touches_.size(); ++i) {
    Touch& touch = touches_[i];
    if (touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled || tracks_[i].endPending) continue;
    // Overwriting Began now would hide that the touch ever started. The cancel is noted instead,
    // and Advance reports Canceled in the next frame.
    if (touch.phase == TouchPhase::Began) {
      tracks_[i].endPending = true;
      tracks_[i].cancel = true;
    } else {
      touch.phase = TouchPhase::Canceled;
    }
  }
}

// Scales window coordinates to pixels and flips y, as SDL counts from the top. In an 800x600
// window with 1600x1200 pixels and a screen height of 1200, (100, 50) becomes (200, 1200 - 100) =
// (200, 1100). Without video or a known window the scale stays 1.
Vector2 InputSystem::WindowToPixels(float x, float y, uint32_t windowId) const {
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  // On high-density screens the window's coordinates are smaller than its drawable pixels.
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
    if (SDL_Window* window = SDL_GetWindowFromID(windowId)) {
      int w = 0, h = 0, pw = 0, ph = 0;
      SDL_GetWindowSize(window, &w, &h);
      SDL_GL_GetDrawableSize(window, &pw, &ph);
      if (w > 0 && h > 0 && pw > 0 && ph > 0) {
        scaleX = static_cast<float>(pw) / static_cast<float>(w);
        scaleY = static_cast<float>(ph) / static_cast<float>(h);
      }
    }
  }
  return {x * scaleX, static_cast<float>(Screen::Height()) - y * scaleY};
}

// Touches that have ended or are about to are skipped, so a finger put down again in the same
// frame gets a new touch and does not revive the old one.
int InputSystem::FindTouch(int64_t device, int64_t finger) const {
  for (size_t i = 0; i < touches_.size(); ++i) {
    const TouchTrack& track = tracks_[i];
    TouchPhase phase = touches_[i].phase;
    if (track.device == device && track.finger == finger && !track.endPending && phase != TouchPhase::Ended &&
        phase != TouchPhase::Canceled) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

void InputSystem::TouchDown(int64_t device, int64_t finger, Vector2 position) {
  if (FindTouch(device, finger) >= 0) TouchUp(device, finger, position);  // a lost lift: end the old one
  // Takes the smallest free number: with 0 and 2 in use, the new touch gets 1. Touches that ended
  // this frame still count as using theirs, so two touches in one frame never share a number.
  int id = 0;
  while (std::any_of(touches_.begin(), touches_.end(), [id](const Touch& t) { return t.fingerId == id; })) ++id;
  touches_.push_back({id, position, Vector2::Zero(), TouchPhase::Began});
  tracks_.push_back({device, finger, false, false});
}

// An unknown finger is ignored. With touch simulation on, this is what happens to mouse movement
// while the primary button is up.
void InputSystem::TouchMove(int64_t device, int64_t finger, Vector2 position) {
  int i = FindTouch(device, finger);
  if (i < 0) return;
  Touch& touch = touches_[static_cast<size_t>(i)];
  // Adds up over the frame: moves from x 10 to 14 and then to 20 give a delta of 10. A touch that
  // began this frame moves too but keeps its Began phase.
  touch.deltaPosition += position - touch.position;
  touch.position = position;
  if (touch.phase == TouchPhase::Stationary) touch.phase = TouchPhase::Moved;
}

void InputSystem::TouchUp(int64_t device, int64_t finger, Vector2 position) {
  int i = FindTouch(device, finger);
  if (i < 0) return;
  Touch& touch = touches_[static_cast<size_t>(i)];
  touch.deltaPosition += position - touch.position;
  touch.position = position;
  // A touch has one phase per frame, so a lift in the frame it began waits for Advance; otherwise
  // Began would never be seen.
  if (touch.phase == TouchPhase::Began) {
    tracks_[static_cast<size_t>(i)].endPending = true;
  } else {
    touch.phase = TouchPhase::Ended;
  }
}

void InputSystem::Apply(const PlatformEvent& platformEvent) {
  const SDL_Event& event = *static_cast<const SDL_Event*>(platformEvent.Native());
  switch (event.type) {
    case SDL_KEYDOWN: {
      SDL_Scancode code = event.key.keysym.scancode;
      // SDL does not deliver Backspace and Enter as text input, so they are added by hand. This
      // comes before the repeat check: holding Backspace keeps deleting text, but the key itself
      // counts as pressed once.
      if (code == SDL_SCANCODE_BACKSPACE) inputString_ += '\b';
      if (code == SDL_SCANCODE_RETURN || code == SDL_SCANCODE_KP_ENTER) inputString_ += '\n';
      if (event.key.repeat != 0) break;
      KeyCode key = KeyCodeFromScancode(code);
      if (key != KeyCode::None) keys_[static_cast<size_t>(key)].Press();
      break;
    }
    case SDL_KEYUP: {
      KeyCode key = KeyCodeFromScancode(event.key.keysym.scancode);
      if (key != KeyCode::None) keys_[static_cast<size_t>(key)].Release();
      break;
    }
    case SDL_TEXTINPUT:
      inputString_ += event.text.text;
      break;
    case SDL_MOUSEMOTION:
      mousePosition_ = WindowToPixels(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y),
                                      event.motion.windowID);
      // SDL also makes mouse events from real fingers and marks them with this id. Without the
      // check one finger would be tracked as two touches.
      if (mapping_.SimulateTouchWithMouse() && event.motion.which != SDL_TOUCH_MOUSEID) {
        TouchMove(kMouseTouchDevice, 0, mousePosition_);
      }
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // The position is set before the button, so the simulated touch starts and ends where the
      // click happened.
      mousePosition_ = WindowToPixels(static_cast<float>(event.button.x), static_cast<float>(event.button.y),
                                      event.button.windowID);
      int index = MouseButtonIndex(event.button.button);
      if (index < 0) break;
      bool pressed = event.type == SDL_MOUSEBUTTONDOWN;
      if (pressed) {
        mouseButtons_[static_cast<size_t>(index)].Press();
      } else {
        mouseButtons_[static_cast<size_t>(index)].Release();
      }
      if (index == 0 && mapping_.SimulateTouchWithMouse() && event.button.which != SDL_TOUCH_MOUSEID) {
        if (pressed) {
          TouchDown(kMouseTouchDevice, 0, mousePosition_);
        } else {
          TouchUp(kMouseTouchDevice, 0, mousePosition_);
        }
      }
      break;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // The platform may also turn mouse clicks into touches; the mapping's own simulation replaces that.
      if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
      // SDL gives finger positions as fractions from the top-left corner. On a 1000x800 screen,
      // (0.25, 0.25) becomes (250, 600).
      Vector2 position(event.tfinger.x * static_cast<float>(Screen::Width()),
                       (1.0f - event.tfinger.y) * static_cast<float>(Screen::Height()));
      if (event.type == SDL_FINGERDOWN) {
        TouchDown(event.tfinger.touchId, event.tfinger.fingerId, position);
      } else if (event.type == SDL_FINGERMOTION) {
        TouchMove(event.tfinger.touchId, event.tfinger.fingerId, position);
      } else {
        TouchUp(event.tfinger.touchId, event.tfinger.fingerId, position);
      }
      break;
    }
    // For added devices `which` is a device index, for removed ones an instance id, so the two
    // cases call different methods. The joystick and controller forms of the event lay out `which`
    // alike, so jdevice serves for both.
    case SDL_JOYDEVICEADDED:
    case SDL_CONTROLLERDEVICEADDED:
      if (platformOpened_) OpenPlatformDevice(event.jdevice.which);
      break;
    case SDL_JOYDEVICEREMOVED:
    case SDL_CONTROLLERDEVICEREMOVED:
      DisconnectDevice(event.jdevice.which);
      break;
    case SDL_CONTROLLERAXISMOTION:
      // A control number beyond the stored controller axes is dropped, whereas the raw joystick
      // cases below grow their lists to fit it.
      if (Device* device = FindDevice(event.caxis.which); device && device->gamepad &&
                                                            event.caxis.axis < device->gamepadAxes.size()) {
        device->gamepadAxes[event.caxis.axis] = NormalizeAxis(event.caxis.value);
      }
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      if (Device* device = FindDevice(event.cbutton.which); device && device->gamepad &&
                                                              event.cbutton.button < device->gamepadButtons.size()) {
        ButtonState& state = device->gamepadButtons[event.cbutton.button];
        if (event.type == SDL_CONTROLLERBUTTONDOWN) {
          state.Press();
        } else {
          state.Release();
        }
      }
      break;
    case SDL_JOYAXISMOTION:
      if (Device* device = FindDevice(event.jaxis.which)) Grow(device->axes, event.jaxis.axis) = NormalizeAxis(event.jaxis.value);
      break;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
      if (Device* device = FindDevice(event.jbutton.which)) {
        ButtonState& state = Grow(device->buttons, event.jbutton.button);
        if (event.type == SDL_JOYBUTTONDOWN) {
          state.Press();
        } else {
          state.Release();
        }
      }
      break;
    case SDL_SENSORUPDATE: {
      // Only the accelerometer is opened, so every sensor reading is one of its.
      DisplayOrientation orientation = DisplayOrientation::Portrait;
      if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        switch (SDL_GetDisplayOrientation(0)) {
          case SDL_ORIENTATION_PORTRAIT_FLIPPED: orientation = DisplayOrientation::PortraitFlipped; break;
          case SDL_ORIENTATION_LANDSCAPE: orientation = DisplayOrientation::Landscape; break;
          case SDL_ORIENTATION_LANDSCAPE_FLIPPED: orientation = DisplayOrientation::LandscapeFlipped; break;
          default: break;
        }
      }
      acceleration_ = AccelerationOnScreen({event.sensor.data[0], event.sensor.data[1], event.sensor.data[2]},
                                           orientation);
      break;
    }
    case SDL_WINDOWEVENT:
      // Keys and fingers lifted while another window has the focus are never reported: let them go now.
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) ReleaseEverything();
      break;
    case SDL_APP_WILLENTERBACKGROUND:
      ReleaseEverything();
      break;
    default:
      break;
  }
}

// Turns the device's axes to match the screen, then changes sign and unit to multiples of gravity.
// Upright at rest in portrait, (0, 9.80665, 0) becomes (0, -1, 0). In landscape, (9.80665, 0, 0)
// is first turned to (0, 9.80665, 0) and gives the same result.
Vector3 InputSystem::AccelerationOnScreen(Vector3 reading, DisplayOrientation orientation) {
  Vector3 screen;
  switch (orientation) {
    case DisplayOrientation::Portrait: screen = {reading.x, reading.y, reading.z}; break;
    case DisplayOrientation::PortraitFlipped: screen = {-reading.x, -reading.y, reading.z}; break;
    // Turned a quarter to the left: the device's right edge is the screen's top.
    case DisplayOrientation::Landscape: screen = {-reading.y, reading.x, reading.z}; break;
    case DisplayOrientation::LandscapeFlipped: screen = {reading.y, -reading.x, reading.z}; break;
  }
  // The platform reports the push of the ground (up at rest); the game reads the pull of gravity.
  return screen * (-1.0f / SDL_STANDARD_GRAVITY);
}

// A key outside the table gets a shared default state, so callers need no range check of their
// own.
const InputSystem::ButtonState& InputSystem::Key(KeyCode key) const {
  static const ButtonState none;
  size_t index = static_cast<size_t>(key);
  return index < keys_.size() ? keys_[index] : none;
}

const InputSystem::ButtonState& InputSystem::MouseButton(int button) const {
  static const ButtonState none;
  return button >= 0 && static_cast<size_t>(button) < mouseButtons_.size() ? mouseButtons_[static_cast<size_t>(button)]
                                                                           : none;
}

// `joystick` is a position in devices_ and counts controllers along with raw joysticks.
const InputSystem::ButtonState& InputSystem::JoystickButtonState(int joystick, int button) const {
  static const ButtonState none;
  if (joystick < 0 || static_cast<size_t>(joystick) >= devices_.size() || button < 0) return none;
  const Device& device = devices_[static_cast<size_t>(joystick)];
  return static_cast<size_t>(button) < device.buttons.size() ? device.buttons[static_cast<size_t>(button)] : none;
}

// Gives one binding's current value. Where several devices can feed it, the strongest reading
// wins, so an idle second controller does not pull an active one back to 0.
float InputSystem::Evaluate(const AxisBinding& binding) const {
  using Kind = AxisBinding::Kind;
  // Opposite controls held together cancel out: 1 - 1 = 0. With only the negative one held the
  // result is -1.
  auto pair = [&binding](auto held) {
    float value = binding.positive != AxisBinding::kNone && held(binding.positive) ? 1.0f : 0.0f;
    if (binding.negative != AxisBinding::kNone && held(binding.negative)) value -= 1.0f;
    return value;
  };
  float best = 0.0f;
  switch (binding.kind) {
    case Kind::Key:
      return pair([this](int key) { return Key(static_cast<KeyCode>(key)).held; });
    case Kind::GamepadButton:
      for (const Device& device : devices_) {
        if (!device.gamepad) continue;
        KeepStrongest(best, pair([&device](int b) {
          return static_cast<size_t>(b) < device.gamepadButtons.size() && device.gamepadButtons[static_cast<size_t>(b)].held;
        }));
      }
      return best;
    case Kind::GamepadAxis:
      for (const Device& device : devices_) {
        // The cast also handles a negative axis number: it becomes a huge size_t, fails the size
        // test and is skipped.
        if (!device.gamepad || static_cast<size_t>(binding.axis) >= device.gamepadAxes.size()) continue;
        KeepStrongest(best, ApplyDeadZone(device.gamepadAxes[static_cast<size_t>(binding.axis)], binding.deadZone,
                                          binding.invert));
      }
      return best;
    // Controllers also report themselves as raw joysticks; only true raw devices feed raw bindings, so a
    // controller's triggers never press a wheel's pedals.
    case Kind::JoystickButton:
      for (const Device& device : devices_) {
        if (device.gamepad) continue;
        KeepStrongest(best, pair([&device](int b) {
          return static_cast<size_t>(b) < device.buttons.size() && device.buttons[static_cast<size_t>(b)].held;
        }));
      }
      return best;
    case Kind::JoystickAxis:
      for (const Device& device : devices_) {
        if (device.gamepad || static_cast<size_t>(binding.axis) >= device.axes.size()) continue;
        KeepStrongest(best, ApplyDeadZone(device.axes[static_cast<size_t>(binding.axis)], binding.deadZone,
                                          binding.invert));
      }
      return best;
  }
  return 0.0f;
}

float InputSystem::GetAxis(std::string_view name) const {
  const InputMapping::Axis* axis = mapping_.FindAxis(name);
  if (axis == nullptr) {
    // Callers may ask for the same axis every frame, so each unknown name is remembered and logged
    // once.
    if (std::find(unknownAxes_.begin(), unknownAxes_.end(), name) == unknownAxes_.end()) {
      unknownAxes_.emplace_back(name);
      Log::Error("input axis \"", name, "\" is not in the input mapping; it reads 0");
    }
    return 0.0f;
  }
  float best = 0.0f;
  for (const AxisBinding& binding : axis->bindings) KeepStrongest(best, Evaluate(binding));
  // A scripted value competes with the devices and does not replace them: 0.5 loses to a held
  // key's 1, and -1 only ties with it and loses as well. It has no effect on a name missing from
  // the mapping, which returned above.
  for (const auto& [scripted, value] : scriptedAxes_) {
    if (scripted == name) KeepStrongest(best, value);
  }
  return best;
}

// The value stays until it is set again, as Advance does not clear it; a script lets go of an axis
// by setting 0.
void InputSystem::SetScriptedAxis(std::string_view name, float value) {
  for (auto& entry : scriptedAxes_) {
    if (entry.first == name) {
      entry.second = value;
      return;
    }
  }
  scriptedAxes_.emplace_back(std::string(name), value);
}

// The wish is remembered even while video is not running, but SDL is told only when it is.
void InputSystem::SetCursorVisible(bool visible) {
  cursorVisible_ = visible;
  if (SDL_WasInit(SDL_INIT_VIDEO) != 0) SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE);
}

}  // namespace vk::engine
