/*
 * Turns the motor state of each physics step into the pitch and volume of one engine source, and
 * plays knocks, scrapes and other car sounds on sources of their own. Awake finds the engine
 * source and Begin builds the pitch ramps, so both must come before the per-step Play, which picks
 * a ramp, asks it for a pitch and glides currentPitch towards it. Collision callbacks leave a flag
 * that the next step turns into the scrape. Pause notes which extra sources were sounding, so that
 * UnPause resumes just those.
 */
#include "game/audio/car_audio.h"

#include <cassert>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/log.h"
#include "engine/core/math_utils.h"
#include "engine/core/time.h"
#include "engine/physics/collision.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/audio/sound_bank.h"
#include "game/car/car_info.h"
#include "game/car/car_physics.h"
#include "game/config/engine.h"

namespace vk::game {
namespace {

// Indexed by the numeric value of AudioClipType, like kSourceNames below, so both lists must keep
// the order of that enum.
constexpr std::array<const char*, CarAudio::clipTypes> kClipNames = {"drift", "speed_chime", "turbo", "turbo_end",
                                                                     "gear_change"};
constexpr std::array<const char*, CarAudio::clipTypes> kSourceNames = {"Drift", "SpeedChime", "Turbo", "TurboEnd",
                                                                       "Gear"};

size_t Index(ICarAudio::AudioClipType type) { return static_cast<size_t>(type); }

}  // namespace

// ------------------------------------------------------------------------------------------ pitch sources

CarAudio::GearPitch::GearPitch(const CarAudio& audio, std::vector<engine::Vector2> pitches_)
    : audio(&audio), pitches(std::move(pitches_)) {
  // GetPitchValue indexes entries 0 to 2, so a shorter table would be read past its end.
  assert(pitches.size() >= 3 && "the gear pitch table needs three ramps");
}

float CarAudio::GearPitch::GetPitchValue() {
  const MotorSound& sound = audio->CurrentSound();
  // Gears outside the table share its end ramps: clipId 4 reads pitches[2] and -1 reads
  // pitches[0].
  size_t c = static_cast<size_t>(std::clamp(sound.clipId, 0, 2));
  return engine::Mathf::Lerp(pitches[c].x, pitches[c].y, sound.progress);
}

// Each call moves the ramp on by one fixed step, so it is to be asked once a step. The end is
// noticed on the call after duration is passed: time restarts and OnEnd runs before Pitch is read,
// so OnEnd may already have switched the audio to another clip when this returns.
float CarAudio::TimeBasedPitch::GetPitchValue() {
  if (passedTime > duration) {
    passedTime = 0.0f;
    OnEnd();
  }
  passedTime += Engine::fixedDeltaTime;
  engine::Vector2 pitch = Pitch();
  return engine::Mathf::Lerp(pitch.x, pitch.y, passedTime / duration);
}

CarAudio::MultiFramePitch::MultiFramePitch(std::vector<engine::Vector2> pitches_, float duration)
    : TimeBasedPitch(duration), pitches(std::move(pitches_)) {
  assert(!pitches.empty() && "a cycling pitch needs one ramp");
}

CarAudio::SimplePitch::SimplePitch(CarAudio& audio, float x, float y, float duration,
                                   std::unique_ptr<ClipEndCondition> endCondition)
    : TimeBasedPitch(duration), audio(&audio), x(x), y(y), endCondition(std::move(endCondition)) {}

void CarAudio::SimplePitch::OnBegin() {
  // Start the ramp where it meets the pitch being heard, so coasting never jumps.
  passedTime = x != y ? duration * (x - audio->CurrentPitch()) / (x - y) : 0.0f;
}

void CarAudio::SimplePitch::OnEnd() {
  // Without an end condition the ramp simply repeats, as the caller has already set its time back
  // to zero.
  if (endCondition) endCondition->End();
}

void CarAudio::ClipEndCondition::End() { audio->Play(*nextClip, 1.0f, 1.0f); }

bool CarAudio::CarPedals::GasPressed() const { return car->GasPressed(); }
bool CarAudio::CarPedals::BrakePressed() const { return car->BrakePressed(); }
float CarAudio::CarPedals::Speed() const { return car->Speed(); }

// ------------------------------------------------------------------------------------------------ set-up

CarAudio::CarAudio() = default;

CarAudio::~CarAudio() {
  // Another car audio may have taken over current_ in its own Begin; that one must stay.
  if (current_ == this) current_ = nullptr;
}

void CarAudio::Awake() {
  audioSource = gameObject().GetComponent<engine::AudioSource>();
  if (audioSource == nullptr) audioSource = &gameObject().AddComponent<engine::AudioSource>();
}

void CarAudio::OnDestroy() {
  if (current_ == this) current_ = nullptr;
}

// A clip set before Begin is kept, because Begin fills only empty slots. One set later also
// reaches the source if that has been made.
void CarAudio::SetClip(AudioClipType type, std::shared_ptr<engine::AudioClip> clip) {
  audioClips[Index(type)] = std::move(clip);
  if (engine::AudioSource* source = audioSources[Index(type)]) source->SetClip(audioClips[Index(type)]);
}

void CarAudio::Begin(const CarInfo& info, const CarPhysics& car) {
  // The second Begin stores only a pointer, so the adapter is kept in a member to live as long as
  // it is used.
  carPedals = std::make_unique<CarPedals>(car);
  Begin(info, *carPedals);
}

void CarAudio::Begin(const CarInfo& info, const IPedals& pedalsOfCar) {
  current_ = this;
  pedals = &pedalsOfCar;
  for (size_t i = 0; i < audioClips.size(); ++i) {
    if (!audioClips[i]) audioClips[i] = SoundBank::Get(kClipNames[i]);
  }
  impactClip = SoundBank::Get("impact");
  scrapeClip = SoundBank::Get("scrape");
  idle = std::make_unique<Clip>(std::make_unique<MultiFramePitch>(info.sound.idle, clipDuration));
  v_max = std::make_unique<Clip>(std::make_unique<MultiFramePitch>(info.sound.vmax, clipDuration));
  gears = std::make_unique<Clip>(std::make_unique<GearPitch>(*this, info.sound.gears));
  // The coasting ramp hands over to idle when it ends and holds a reference to it, so idle must be
  // built first.
  slowingDown = std::make_unique<Clip>(std::make_unique<SimplePitch>(
      *this, info.sound.slow.x, info.sound.slow.y, slowDuration, std::make_unique<ClipEndCondition>(*this, *idle)));
  // The earlier clips are gone by now. Clearing the pointer makes the Play at the end treat idle
  // as a new clip and begin it.
  currentClip = nullptr;
  lastAction = Action::PlayGears;
  // A gear of -1 is below every real one, so the first step in gear never counts as slowing down.
  oldSound = MotorSound(MotorSound::Type::V_Max, -1, -1.0f);
  delay = 0;
  if (std::shared_ptr<engine::AudioClip> clip = SoundBank::Get(info.sound.clip)) {
    audioSource->SetClip(std::move(clip));
  } else {
    engine::Log::Warning("car ", info.id, " has no engine sound ", info.sound.clip);
  }
  audioSource->SetLoop(true);
  // The countdown runs no physics step: the engine idles at its first idle pitch until "Go".
  currentPitch = info.sound.idle.front().x;
  audioSource->SetPitch(currentPitch);
  audioSource->Play();
  Play(*idle, 1.0f, 1.0f);
}

// ------------------------------------------------------------------------------------------- engine clip

void CarAudio::Play(Clip& clip, float lerp_, float volume) {
  lerp = lerp_;
  audioSource->SetVolume(volume);
  // Asking again for the current clip updates only glide and volume. Beginning it every step would
  // hold its ramp at the start.
  if (&clip != currentClip) {
    currentClip = &clip;
    clip.Begin();
  }
}

void CarAudio::PlayGears() { Play(*gears, 1.0f, 1.0f); }

// The gear ramp again, but with a slow glide and a little quieter: the pitch falls softly while braking.
void CarAudio::PlaySlowingDown() { Play(*gears, 0.1f, 0.8f); }

// Slowing means the same or a lower gear with less progress. Shifting up from gear 0 at 0.9 to
// gear 1 at 0.1 fails the first test. Shifting down from gear 2 at 0.1 to gear 1 at 0.9 fails the
// second, a single-step flicker that PlayDelayed absorbs.
bool CarAudio::IsSlowingDown(const MotorSound& older, const MotorSound& newer) {
  return older.clipId >= newer.clipId && newer.progress < older.progress;
}

void CarAudio::Run(Action action) {
  if (action == Action::PlayGears) {
    PlayGears();
  } else {
    PlaySlowingDown();
  }
}

void CarAudio::PlayDelayed(Action action) {
  // Six steps in a row must ask for the other sound before it is taken; single-step flickers of the speed
  // keep the one that plays.
  if (action != lastAction) {
    ++delay;
    if (delay > switchDelay) {
      delay = 0;
      lastAction = action;
    }
  } else {
    delay = 0;
  }
  // Runs even when nothing changed, since this also brings the gear clip back after idling or
  // coasting.
  Run(lastAction);
}

void CarAudio::Play(const MotorSound& newSound) {
  if (currentClip == nullptr) return;  // before Begin
  sound = newSound;
  UpdateScrape();
  for (const std::unique_ptr<SoundController>& controller : soundControllers) controller->Tick();
  switch (sound.type) {
    case MotorSound::Type::V_Max: Play(*v_max, 1.0f, 1.0f); break;
    case MotorSound::Type::Idle: Play(*idle, 1.0f, 1.0f); break;
    case MotorSound::Type::Gears:
      if (pedals->GasPressed() || pedals->BrakePressed()) {
        PlayDelayed(IsSlowingDown(oldSound, sound) ? Action::PlaySlowingDown : Action::PlayGears);
      } else if (currentClip != idle.get()) {
        // Once the coasting ramp has handed over to idle, idle stays; without the check the ramp
        // would begin again on the next step.
        Play(*slowingDown, 1.0f, 1.0f);
      }
      break;
  }
  Clip* asked = currentClip;
  float target = currentClip->GetPitchValue();
  // A ramp that ended hands over to its next clip inside GetPitchValue; its own last value would be the
  // ramp's start for one step, an audible spike, so the next clip's pitch is taken instead.
  if (currentClip != asked) target = currentClip->GetPitchValue();
  // With a lerp of 1 the pitch takes the target at once. With the 0.1 of braking, a fall from 1.0
  // towards 0.5 goes 0.95, 0.905 and so on.
  currentPitch = engine::Mathf::Lerp(currentPitch, target, lerp);
  audioSource->SetPitch(currentPitch);
  // Kept for every motor type, so IsSlowingDown compares with the step just before.
  oldSound = sound;
}

// ---------------------------------------------------------------------------------------- extra sources

engine::AudioSource* CarAudio::FindAudioSource(AudioClipType type) const { return audioSources[Index(type)]; }

engine::AudioSource& CarAudio::MakeSource(const char* name, const std::shared_ptr<engine::AudioClip>& clip, bool loop) {
  // A sibling of the engine source with its volume; the pitch is its own (1 unless the turbo sets it).
  engine::GameObject& object =
      engine::GameObject::Create(gameObject().Name() + " " + name, gameObject().transform().Parent());
  engine::AudioSource& source = object.AddComponent<engine::AudioSource>();
  source.SetVolume(1.0f);
  source.SetClip(clip);
  source.SetLoop(loop);
  return source;
}

// Sources are made on first use. The loop flag counts only on the call that makes one; later calls
// get the source as it is.
engine::AudioSource& CarAudio::GetAudioSource(AudioClipType type, bool loop) {
  size_t i = Index(type);
  if (audioSources[i] == nullptr) audioSources[i] = &MakeSource(kSourceNames[i], audioClips[i], loop);
  return *audioSources[i];
}

// ------------------------------------------------------------------------------------------------ knocks

const engine::ContactPoint* CarAudio::Wall(const engine::Collision& collision) {
  const engine::ContactPoint* wall = nullptr;
  for (const engine::ContactPoint& contact : collision.contacts) {
    // Of the contacts steep enough to be a wall, the one with the lowest normal.y wins; level
    // ground, with a normal.y near 1, is passed over. The result points into the collision's
    // contacts and lasts no longer than they do.
    if (contact.normal.y < wallNormalY && (wall == nullptr || contact.normal.y < wall->normal.y)) wall = &contact;
  }
  return wall;
}

void CarAudio::OnCollisionEnter(const engine::Collision& collision) {
  if (pedals == nullptr) return;
  const engine::ContactPoint* wall = Wall(collision);
  if (wall == nullptr) return;
  // Only the part of the speed that goes into the wall: a glancing touch knocks softly.
  engine::Vector3 forward = gameObject().transform().Forward() * (pedals->Speed() < 0.0f ? -1.0f : 1.0f);
  // At speed 100 a head-on hit gives 100, a normal at 60 degrees to the travel gives 50, and
  // moving away gives 0. The direction is flipped in reverse, so backing into a wall counts too.
  float into = std::abs(pedals->Speed()) * std::max(0.0f, -engine::Vector3::Dot(forward, wall->normal));
  double now = engine::Time::FixedTime();
  // Rejected touches leave lastImpact alone, so the gap runs from the last knock played. A
  // negative lastImpact skips the gap test.
  if (into < impactSpeed || (lastImpact >= 0.0 && now - lastImpact < impactGap)) return;
  lastImpact = now;
  if (impactSource == nullptr) impactSource = &MakeSource("Impact", impactClip, false);
  // At half of fullImpactSpeed the volume is 0.5 and the pitch 1.0; from the full speed up they
  // stay at 1.0 and 0.9.
  impactSource->SetVolume(std::clamp(into / fullImpactSpeed, 0.25f, 1.0f));
  // Harder knocks are a little deeper.
  impactSource->SetPitch(1.1f - 0.2f * std::clamp(into / fullImpactSpeed, 0.0f, 1.0f));
  impactSource->Play();
}

void CarAudio::OnCollisionStay(const engine::Collision& collision) {
  // Only ever sets the flag, so a later collision without a wall in the same step cannot undo it;
  // UpdateScrape clears it.
  if (Wall(collision) != nullptr) wallTouched = true;
}

void CarAudio::UpdateScrape() {
  // Contacts of the last simulated step arrived after its car step; this step decides on them.
  bool scraping = wallTouched && std::abs(pedals->Speed()) > impactSpeed;
  wallTouched = false;
  if (scraping) {
    if (scrapeSource == nullptr) scrapeSource = &MakeSource("Scrape", scrapeClip, true);
    // Speed counts up to 120: at 60 the volume is 0.6 and the pitch 1.05, at 120 and above 0.9 and
    // 1.3.
    float speed = std::min(std::abs(pedals->Speed()), 120.0f);
    scrapeSource->SetVolume(0.3f + 0.6f * speed / 120.0f);
    scrapeSource->SetPitch(0.8f + 0.5f * speed / 120.0f);
    if (!scrapeSource->IsPlaying() && !scrapeSource->IsPaused()) scrapeSource->Play();
  } else if (scrapeSource != nullptr && scrapeSource->IsPlaying()) {
    scrapeSource->Stop();
  }
}

void CarAudio::Play(AudioClipType type, bool loop) {
  engine::AudioSource& source = GetAudioSource(type, loop);
  // A sound started afresh no longer waits for UnPause to resume it.
  pausedSources[Index(type)] = false;
  source.Play();
}

void CarAudio::TryPlay(AudioClipType type, bool loop) {
  engine::AudioSource& source = GetAudioSource(type, loop);
  // Leaves a sounding or paused source alone, so a caller may ask every step.
  if (!source.IsPlaying() && !source.IsPaused()) source.Play();
}

void CarAudio::Stop(AudioClipType type) {
  if (engine::AudioSource* source = audioSources[Index(type)]) {
    // Otherwise UnPause would resume a sound that was stopped during the pause.
    pausedSources[Index(type)] = false;
    source->Stop();
  }
}

// Setting a pitch may be what makes the source, so the loop flag is chosen here: only the turbo
// loops.
void CarAudio::SetPitch(AudioClipType type, float pitch) { GetAudioSource(type, type == AudioClipType::Turbo).SetPitch(pitch); }

void CarAudio::Stop() { audioSource->Stop(); }

void CarAudio::AddSoundController(std::unique_ptr<SoundController> controller) {
  // Attached before it joins the list, so Tick never runs on a controller without its audio.
  controller->Attach(*this);
  soundControllers.push_back(std::move(controller));
}

void CarAudio::Pause() {
  audioSource->Pause();
  if (scrapeSource != nullptr && scrapeSource->IsPlaying()) {
    scrapeSource->Pause();
    scrapePaused = true;
  }
  // The loops of the car (a squeal, the whistle, the chime) would otherwise sound on under the pause menu.
  for (size_t i = 0; i < audioSources.size(); ++i) {
    // Only sources that sound are marked, and marks are never cleared here, so a second Pause in a
    // row loses none.
    if (audioSources[i] != nullptr && audioSources[i]->IsPlaying()) {
      audioSources[i]->Pause();
      pausedSources[i] = true;
    }
  }
}

void CarAudio::UnPause() {
  audioSource->Resume();
  if (scrapePaused) {
    // The flag is set only where scrapeSource exists, so no null check is needed; the same holds
    // for the marked sources below.
    scrapeSource->Resume();
    scrapePaused = false;
  }
  for (size_t i = 0; i < audioSources.size(); ++i) {
    if (pausedSources[i]) {
      audioSources[i]->Resume();
      pausedSources[i] = false;
    }
  }
}

}  // namespace vk::game
