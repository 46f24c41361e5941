#pragma once
// The car's sound: one looping engine clip whose pitch follows the motor (idle, a ramp within each gear, a
// coasting fall-off and a top-speed note), plus extra sources for the drift squeal, the speed chime, the
// turbo whistle and blow-off and the gear change. The car hands it the motor's sound state once per
// physics step (Play(sound)); nothing in that step allocates.
//
// The car's knocks come from its own contacts: the component sits on the car's body, so a wall hit starts
// the impact (louder the faster the car goes into the wall) and a wall touched step after step scrapes
// until the car comes free. The road under the wheels makes no sound.
//
// Order of one step (Play(sound)): store the sound, tick the sound controllers, choose the clip by the
// sound's type (gears or slowing down through a delayed choice while a pedal is held, the coasting ramp
// while none is), move the pitch toward the clip's pitch, remember the sound.

#include <array>
#include <memory>
#include <vector>

#include "engine/core/vector2.h"
#include "engine/physics/collision_listener.h"
#include "engine/scene/component.h"
#include "game/car/i_car_audio.h"
#include "game/car/motor_sound.h"

namespace vk::engine {
class AudioClip;
class AudioSource;
}  // namespace vk::engine

namespace vk::game {

class CarInfo;
class CarPhysics;

class CarAudio : public engine::Component, public ICarAudio, public engine::ICollisionListener {
 public:
  // What the car's sound reads of the car: the pedals, and the speed for its knocks.
  class IPedals {
   public:
    virtual ~IPedals() = default;
    virtual bool GasPressed() const = 0;
    virtual bool BrakePressed() const = 0;
    virtual float Speed() const = 0;  // km/h along the car's forward axis
  };

  // A source of the engine pitch, asked once per step while its clip is current.
  class IPitch {
   public:
    virtual ~IPitch() = default;
    virtual void OnBegin() = 0;
    virtual float GetPitchValue() = 0;
  };

  class Clip {
   public:
    explicit Clip(std::unique_ptr<IPitch> pitch) : pitch(std::move(pitch)) {}
    void Begin() { pitch->OnBegin(); }
    float GetPitchValue() { return pitch->GetPitchValue(); }
    IPitch& Pitch() const { return *pitch; }

   private:
    std::unique_ptr<IPitch> pitch;
  };

  // The ramp of the current gear (capped at the third entry) at the sound's progress within it.
  class GearPitch : public IPitch {
   public:
    // At least three ramps.
    GearPitch(const CarAudio& audio, std::vector<engine::Vector2> pitches);
    void OnBegin() override {}
    float GetPitchValue() override;

   private:
    const CarAudio* audio;
    std::vector<engine::Vector2> pitches;
  };

  // A ramp from Pitch().x to Pitch().y over `duration` seconds of physics steps; OnEnd runs when it is over.
  class TimeBasedPitch : public IPitch {
   public:
    explicit TimeBasedPitch(float duration) : duration(duration) {}
    virtual engine::Vector2 Pitch() const = 0;
    void OnBegin() override = 0;
    virtual void OnEnd() {}
    float GetPitchValue() override;
    void SetProgress(float progress) { passedTime = duration * progress; }
    float PassedTime() const { return passedTime; }

   protected:
    float duration;
    float passedTime = 0.0f;  // seconds
  };

  // A cycling list of ramps, one after the other, back to the first after the last.
  class MultiFramePitch : public TimeBasedPitch {
   public:
    MultiFramePitch(std::vector<engine::Vector2> pitches, float duration);
    engine::Vector2 Pitch() const override { return pitches[current]; }
    void OnBegin() override {}
    void OnEnd() override { current = (current + 1) % pitches.size(); }
    size_t Current() const { return current; }

   private:
    std::vector<engine::Vector2> pitches;
    size_t current = 0;
  };

  class ClipEndCondition {
   public:
    ClipEndCondition(CarAudio& audio, Clip& nextClip) : audio(&audio), nextClip(&nextClip) {}
    void End();

   private:
    CarAudio* audio;
    Clip* nextClip;
  };

  // One ramp that starts where its pitch equals the pitch being heard; its end condition runs at the end.
  class SimplePitch : public TimeBasedPitch {
   public:
    SimplePitch(CarAudio& audio, float x, float y, float duration, std::unique_ptr<ClipEndCondition> endCondition);
    engine::Vector2 Pitch() const override { return {x, y}; }
    void OnBegin() override;
    void OnEnd() override;

   private:
    CarAudio* audio;
    float x;
    float y;
    std::unique_ptr<ClipEndCondition> endCondition;
  };

  enum class Action { PlayGears, PlaySlowingDown };

  static constexpr float clipDuration = 1.536f;  // seconds per idle and top-speed ramp
  static constexpr float slowDuration = 18.0f;   // seconds of the coasting ramp
  static constexpr int switchDelay = 5;          // steps beyond which a new choice is taken
  static constexpr int clipTypes = 5;
  // Contacts steeper than this (the normal's height) are walls, as for the car's scraping.
  static constexpr float wallNormalY = 0.95f;
  static constexpr float impactSpeed = 6.0f;       // km/h into the wall below which a touch is no knock
  static constexpr float fullImpactSpeed = 60.0f;  // km/h into the wall for the loudest knock
  static constexpr float impactGap = 0.25f;        // seconds before another knock can sound

  CarAudio();
  ~CarAudio() override;

  // The car audio of the race being set up, for the pitch sources and sound controllers.
  static CarAudio* Current() { return current_; }

  // The clips of the extra sounds, by AudioClipType; unset ones are read from the sound bank by Begin
  // (drift, speed_chime, turbo, turbo_end, gear_change).
  void SetClip(AudioClipType type, std::shared_ptr<engine::AudioClip> clip);
  // Race set-up after the car's own: reads the engine clip and pitch tables of the car, starts the engine
  // clip at idle. The pedals are the car's (or a test's); they must outlive this component.
  void Begin(const CarInfo& info, const CarPhysics& car);
  void Begin(const CarInfo& info, const IPedals& pedals);

  void Play(Clip& clip, float lerp, float volume);
  void Play(Clip& clip) { Play(clip, 1.0f, 1.0f); }
  void PlayGears();
  void PlaySlowingDown();

  // ICarAudio
  void Play(const MotorSound& sound) override;
  void Play(AudioClipType type, bool loop) override;
  void TryPlay(AudioClipType type, bool loop) override;
  void Stop(AudioClipType type) override;
  void SetPitch(AudioClipType type, float pitch) override;
  void Stop() override;
  void AddSoundController(std::unique_ptr<SoundController> controller) override;

  // The extra source of that type, made on first use; the loop flag of later calls is ignored.
  engine::AudioSource& GetAudioSource(AudioClipType type, bool loop);
  // The extra source, or null before its first use.
  engine::AudioSource* FindAudioSource(AudioClipType type) const;
  engine::AudioSource& MainSource() const { return *audioSource; }

  // ICollisionListener: the car's body touching the world.
  void OnCollisionEnter(const engine::Collision& collision) override;
  void OnCollisionStay(const engine::Collision& collision) override;
  // The knock and the scrape's sources, or null before their first use.
  engine::AudioSource* ImpactSource() const { return impactSource; }
  engine::AudioSource* ScrapeSource() const { return scrapeSource; }

  // Pauses and resumes the engine clip and every extra sound still playing (the race pause).
  void Pause();
  void UnPause();

  float CurrentPitch() const { return currentPitch; }
  const MotorSound& CurrentSound() const { return sound; }
  const Clip* CurrentClip() const { return currentClip; }
  Clip& Idle() { return *idle; }
  Clip& VMax() { return *v_max; }
  Clip& Gears() { return *gears; }
  Clip& SlowingDown() { return *slowingDown; }
  Action LastAction() const { return lastAction; }
  float Lerp() const { return lerp; }

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  // Adapts the car's pedals.
  class CarPedals : public IPedals {
   public:
    explicit CarPedals(const CarPhysics& car) : car(&car) {}
    bool GasPressed() const override;
    bool BrakePressed() const override;
    float Speed() const override;

   private:
    const CarPhysics* car;
  };

  // The wall among the contacts, or null: the steepest one.
  static const engine::ContactPoint* Wall(const engine::Collision& collision);
  engine::AudioSource& MakeSource(const char* name, const std::shared_ptr<engine::AudioClip>& clip, bool loop);
  void UpdateScrape();

  void PlayDelayed(Action action);
  void Run(Action action);
  static bool IsSlowingDown(const MotorSound& older, const MotorSound& newer);

  static inline CarAudio* current_ = nullptr;

  std::array<std::shared_ptr<engine::AudioClip>, clipTypes> audioClips;
  engine::AudioSource* audioSource = nullptr;
  Clip* currentClip = nullptr;
  std::unique_ptr<Clip> idle, v_max, gears, slowingDown;
  MotorSound sound;
  float currentPitch = 1.0f;
  std::vector<std::unique_ptr<SoundController>> soundControllers;
  std::array<engine::AudioSource*, clipTypes> audioSources{};
  std::array<bool, clipTypes> pausedSources{};
  Action lastAction = Action::PlayGears;
  MotorSound oldSound{MotorSound::Type::V_Max, -1, -1.0f};
  int delay = 0;
  float lerp = 1.0f;
  const IPedals* pedals = nullptr;
  std::unique_ptr<CarPedals> carPedals;
  std::shared_ptr<engine::AudioClip> impactClip, scrapeClip;
  engine::AudioSource* impactSource = nullptr;
  engine::AudioSource* scrapeSource = nullptr;
  double lastImpact = -1.0;     // physics seconds of the last knock
  bool wallTouched = false;     // a wall was touched in the step just simulated
  bool scrapePaused = false;
};

}  // namespace vk::game
