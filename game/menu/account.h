#pragma once
// The account and level window (MainMenu::Account): the player's name, level and experience bar. At the
// end of a race it opens over the pause menu and plays the race's awards into the bar one by one (half
// a second of bar, half a second of pause each), with the level-up animation and sound when a level is
// crossed; its continue posts the section's record to the highscores for a signed-in player. In the
// main menu it offers the highscore table and signing out instead.
//
// Destroyable: every opening is a fresh instance, so the award playback always starts at the first.

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "engine/core/routine.h"
#include "engine/scene/template.h"
#include "game/progression/exp.h"
#include "game/menu/main_menu.h"
#include "game/race/i_account_window.h"
#include "game/ui/window.h"

namespace vk::engine {
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace vk::engine

namespace vk::game {

class StyledButton;


class MainMenu::Account : public engine::Behaviour<MainMenu::Account, MainMenu::Window>, public IAccountWindow {
 public:
  static constexpr float barSeconds = 0.5f;
  static constexpr float pauseSeconds = 0.5f;

  Account() = default;
  Account(const Account& other);

  static engine::Template BuildTemplate();

  std::string_view TypeName() const override { return "MainMenu.Account"; }
  uint32_t Attributes() const override { return Destroyable; }

  void ShowAccount(bool mapEnd, const Exp& exp, UI* display) override;
  // Buttons.
  void Continue();
  void LoadHighscore();
  void Logout();
  // Removes the award lines and stops the playback at its next step.
  void HideAccount();

  // Played on a level-up; empty without a sound player.
  static inline std::function<void()> newLevelAudio;
  // Posts the record of the current section (map id, time) for a signed-in player; the composition root
  // points it at the highscore service.
  static inline std::function<void(int32_t mapId, int32_t time)> postHighscore;

  const Exp& ShownExp() const { return exp; }
  int AwardId() const { return awardId; }
  int Lines() const;
  bool Loop() const { return loop; }

  engine::GameObject* gameContainer = nullptr;
  engine::GameObject* menuContainer = nullptr;
  engine::Image* expBar = nullptr;
  engine::Text* accountLevel = nullptr;
  engine::Text* accountName = nullptr;
  engine::Text* expText = nullptr;
  engine::Transform* awardsContainer = nullptr;
  StyledButton* continueButton = nullptr;
  StyledButton* highscoreButton = nullptr;
  StyledButton* logoutButton = nullptr;
  // The main menu's part: what the player has gathered so far.
  engine::Text* cashText = nullptr;
  engine::Text* medalsText = nullptr;
  engine::Text* roadsText = nullptr;  // sections with a record, of all

  void RemapReferences(const engine::CloneMap& map) override;

 protected:
  void Awake() override;
  void OnClose() override;

 private:
  engine::Routine Awards(int amount);
  engine::Routine LevelUp();
  void AddLine(const std::string& title, int32_t value);
  void ShowBar(float progress);
  void ShowStats();

  Exp exp{0};
  int awardId = 0;
  bool loop = true;
  bool mapEnd = false;
  UI* ui = nullptr;
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);  // the routine runs on the display, not here
};

}  // namespace vk::game
