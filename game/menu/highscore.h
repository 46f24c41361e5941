#pragma once
// The highscore table of the selected section for the player's physics mode: ten rows fetched from the
// game's server each time the window opens (posting the player's record in the same request when signed
// in and driven), the player's own row in the selection colour. In the main menu it follows the
// sections window or the account window; in the race it follows the account window and has its own
// return button. A shown table writes
//   {"event":"highscoreTable","mapId":ID,"rows":N,"own":PLACE}   (own: 0 when the player is not in it)

#include <array>
#include <string>
#include <string_view>

#include "engine/core/routine.h"
#include "engine/scene/template.h"
#include "game/menu/main_menu.h"

namespace vk::engine {
class Image;
class Text;
}  // namespace vk::engine

namespace vk::game {

class Response;
class StyledButton;

class TableRowScore {
 public:
  engine::Text* place = nullptr;
  engine::Text* name = nullptr;
  engine::Text* time = nullptr;
  engine::Image* background = nullptr;  // the row itself
};

class MainMenu::Highscore : public engine::Behaviour<MainMenu::Highscore, MainMenu::Window> {
 public:
  static constexpr int rows = 10;

  Highscore() = default;
  Highscore(const Highscore& other) : Behaviour(other) {}
  std::string_view TypeName() const override { return "MainMenu.Highscore"; }

  // The window of the menu scene, under `windows`.
  static Highscore& Build(engine::Transform& windows);
  // The race's copy is made from this.
  static const engine::Template& Template();

  // The request's completion: makes the rows the first time, then fills them.
  void Show(const Response& response);
  void Write(const Response& response);

  // The line over an empty table.
  static constexpr const char* noTimes = "No times on this section yet";
  static constexpr const char* unreachable = "The highscores cannot be reached right now";

  bool highscoreTableLoaded = false;
  engine::Text* status = nullptr;
  engine::Transform* container = nullptr;
  StyledButton* returnField = nullptr;
  engine::Text* heading = nullptr;
  std::array<TableRowScore, rows> table;

 protected:
  void OnCreate() override;
  void OnOpen() override;

 private:
  void BuildFace();
  void Fetch();
  engine::Routine FetchWhenOpen();
  void ShowStatus(const std::string& text);
  void MakeRows();
  bool built_ = false;
};

}  // namespace vk::game
