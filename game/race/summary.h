#pragma once
// The window after the finish of a race that is not a free ride: it judges the run once, when it is
// made (SummaryJudgement), then shows the medal of this run, the race time, the record line and the
// awards, and under the medal the section's four medal times, lit in their colours where this run met them.
// Its end button leads on to the account window (Controller::EndSummary).

#include <array>
#include <functional>
#include <string_view>

#include "engine/scene/template.h"
#include "game/race/summary_judgement.h"
#include "game/ui/window.h"

namespace vk::engine {
class GameObject;
class Image;
class Text;
}  // namespace vk::engine

namespace vk::game {

class StyledButton;

class Summary : public engine::Behaviour<Summary, Window> {
 public:
  Summary() = default;
  Summary(const Summary& other);

  static engine::Template BuildTemplate();

  std::string_view TypeName() const override { return "Summary"; }

  static int32_t CutScore(int32_t score) { return SummaryJudgement::CutScore(score); }
  bool ReceiveMedal(bool has, int32_t requirement) const {
    return SummaryJudgement::ReceiveMedal(has, requirement, result.cutScore);
  }
  // The end button.
  void End();

  // Saves the run's recording as the own ghost; false when there is none (no ghost recorder yet).
  static inline std::function<bool()> saveGhost;
  // Plays the new-record clip; empty without a sound player.
  static inline std::function<void()> newHighscoreAudio;

  const SummaryJudgement::Result& Result() const { return result; }

  engine::Image* medalImage = nullptr;
  engine::Text* medalText = nullptr;
  engine::Text* timeText = nullptr;
  engine::Text* recordText = nullptr;
  engine::Text* awardsText = nullptr;
  engine::Text* awardValues = nullptr;  // the awards' cash, right-aligned beside their names
  std::array<engine::Text*, 4> medalTimes{};  // bronze, silver, gold, platinum
  engine::Text* totalText = nullptr;
  engine::Text* titleText = nullptr;
  StyledButton* endButton = nullptr;

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void Awake() override;
  void OnCreate() override;

 private:
  SummaryJudgement::Result result;
};

}  // namespace vk::game
