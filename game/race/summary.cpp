/*
 * Builds the result window as a template and fills a live copy of it after a race. Copying carries
 * over the widget pointers, RemapReferences redirects them to the copy's own widgets, and Awake
 * connects the button. OnCreate then has the run judged, which also stores the progress, and
 * writes the outcome into the labels. End passes the experience from before the race to the
 * controller.
 */
#include "game/race/summary.h"

#include <string>

#include "engine/scene/clone_map.h"
#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_element.h"
#include "game/race/stock.h"
#include "game/config/trace_writer.h"
#include "game/progression/award.h"
#include "game/race/controller.h"
#include "game/race/info.h"
#include "game/race/library.h"
#include "game/race/race_sprites.h"
#include "game/race/timer.h"
#include "game/ui/styled_button.h"
#include "game/ui/ui_style.h"

namespace vk::game {

using engine::Vector2;

// The copied pointers still aim at the source's widgets until RemapReferences runs. The result is
// left at its defaults because it belongs to one run, so a new widget field must be added both
// here and in RemapReferences.
Summary::Summary(const Summary& other)
    : Behaviour(other),
      medalImage(other.medalImage),
      medalText(other.medalText),
      timeText(other.timeText),
      recordText(other.recordText),
      awardsText(other.awardsText),
      awardValues(other.awardValues),
      medalTimes(other.medalTimes),
      totalText(other.totalText),
      titleText(other.titleText),
      endButton(other.endButton) {}

engine::Template Summary::BuildTemplate() {
  engine::Template t("Summary");
  engine::GameObject& root = t.Root();
  root.AddComponent<engine::RectTransform>().Stretch();
  engine::GameObject& cover = UiStyle::Stretched(root.transform(), "Cover");
  cover.AddComponent<engine::Image>(engine::Color(0.016f, 0.024f, 0.043f, 0.55f));
  constexpr Vector2 kSize{1240.0f, 760.0f};
  engine::GameObject& panel = UiStyle::Panel(root.transform(), "Panel", kSize);
  Summary& summary = root.AddComponent<Summary>();
  engine::Transform& p = panel.transform();
  summary.titleText = &UiStyle::Label(p, "Title", "", UiTextSize::Heading, {1100.0f, 60.0f}, {0.0f, 316.0f},
                                      engine::TextAnchor::MiddleCenter, UiColors::TextMuted, true);
  // Left: the medal of this run and its name.
  engine::GameObject& medal = engine::UiElement::Create("Medal", &p, {0.5f, 0.5f}, {300.0f, 300.0f}, {-360.0f, 84.0f});
  summary.medalImage = &medal.AddComponent<engine::Image>();
  summary.medalImage->SetSprite(RaceSprites::Medal(0));
  summary.medalText = &UiStyle::Label(p, "MedalName", "", UiTextSize::Heading, {420.0f, 60.0f}, {-360.0f, -100.0f},
                                      engine::TextAnchor::MiddleCenter, UiColors::Text, true);
  // The medal times in two rows of two.
  for (size_t i = 0; i < summary.medalTimes.size(); ++i) {
    // Even indices go left and odd ones right, with the first two on the upper row: index 0 lands
    // at (-495, -158) and index 3 at (-225, -198).
    Vector2 at{-360.0f + (i % 2 == 0 ? -135.0f : 135.0f), i < 2 ? -158.0f : -198.0f};
    summary.medalTimes[i] = &UiStyle::Label(p, std::string("MedalTime") + std::to_string(i), "", UiTextSize::Caption,
                                            {260.0f, 36.0f}, at, engine::TextAnchor::MiddleCenter, UiColors::TextMuted, true);
    // A line wider than its 260 units runs on instead of wrapping into the row below.
    summary.medalTimes[i]->SetHorizontalOverflow(engine::Text::HorizontalWrapMode::Overflow);
  }
  // Right: the time, the record line, the awards.
  UiStyle::Label(p, "TimeCaption", "TIME", UiTextSize::Caption, {560.0f, 36.0f}, {250.0f, 240.0f},
                 engine::TextAnchor::MiddleLeft, UiColors::TextMuted, true);
  summary.timeText = &UiStyle::Label(p, "Time", "", UiTextSize::Hero, {560.0f, 120.0f}, {250.0f, 165.0f},
                                     engine::TextAnchor::MiddleLeft, UiColors::Text, true);
  summary.recordText = &UiStyle::Label(p, "Record", "", UiTextSize::Heading, {560.0f, 56.0f}, {250.0f, 80.0f},
                                       engine::TextAnchor::MiddleLeft, UiColors::Gold, true);
  summary.awardsText = &UiStyle::Label(p, "Awards", "", UiTextSize::Body, {560.0f, 200.0f}, {250.0f, -70.0f},
                                       engine::TextAnchor::UpperLeft, UiColors::Text);
  // Shares the rectangle and text size of the award names, so line n of one stands level with line
  // n of the other; keep the two in step.
  summary.awardValues = &UiStyle::Label(p, "AwardValues", "", UiTextSize::Body, {560.0f, 200.0f}, {250.0f, -70.0f},
                                        engine::TextAnchor::UpperRight, UiColors::Text, true);
  summary.totalText = &UiStyle::Label(p, "Total", "", UiTextSize::Heading, {560.0f, 56.0f}, {250.0f, -200.0f},
                                      engine::TextAnchor::MiddleLeft, UiColors::Accent, true);
  // Measured up from the panel's lower edge at -380: the padding, then half the button's height to
  // reach its centre.
  summary.endButton = &UiStyle::Button(p, "End", "Continue", {440.0f, UiStyle::kButtonHeight},
                                       {0.0f, -kSize.y * 0.5f + UiStyle::kPadding + UiStyle::kButtonHeight * 0.5f},
                                       UiButtonKind::Primary, UiIcon::ChevronRight);
  return t;
}

// A pointer missed here would leave the window writing to the template's widget instead of its
// own.
void Summary::RemapReferences(const engine::CloneMap& map) {
  medalImage = map.Remap(medalImage);
  medalText = map.Remap(medalText);
  timeText = map.Remap(timeText);
  recordText = map.Remap(recordText);
  awardsText = map.Remap(awardsText);
  awardValues = map.Remap(awardValues);
  for (engine::Text*& t : medalTimes) t = map.Remap(t);
  totalText = map.Remap(totalText);
  titleText = map.Remap(titleText);
  endButton = map.Remap(endButton);
}

void Summary::Awake() {
  // The listener captures this instance, so it is attached on the live window; in BuildTemplate it
  // would hold the template's Summary.
  if (endButton != nullptr) endButton->OnClick().AddListener([this] { End(); });
}

void Summary::OnCreate() {
  float seconds = 0.0f;
  if (Library::controller != nullptr && Library::controller->timer != nullptr) {
    seconds = Library::controller->timer->GetTimeInSeconds();
  }
  // Judge grants awards, sets medals and records and pays out, so a second call would change the
  // progress again. It must also come before the award loop below, which reads the list it fills.
  result = SummaryJudgement::Judge(seconds, Info::Section().times, saveGhost, newHighscoreAudio);
  if (Library::controller != nullptr) Library::controller->summary = result;

  if (titleText != nullptr) {
    std::string title = Library::stock != nullptr ? Library::stock->SelectedMap().name + "  \xc2\xb7  " : std::string();
    title += std::string() + Info::mapTypesNames[static_cast<size_t>(Info::mapType)] + "  \xc2\xb7  ";
    // Section 3 is the full route and has no letter.
    title += Info::mapSection == 3 ? std::string("FULL ROUTE") : std::string("SECTION ") + MapInfo::SectionLetter(Info::mapSection);
    titleText->SetText(title);
  }
  if (medalImage != nullptr) medalImage->SetSprite(RaceSprites::Medal(result.medalImage));
  if (medalText != nullptr) {
    medalText->SetText(RaceSprites::MedalName(result.medalImage));
    // Image 0 stands for no medal, so its caption is muted rather than given a medal colour.
    medalText->SetColor(result.medalImage == 0 ? UiColors::TextMuted : RaceSprites::MedalColor(result.medalImage));
  }
  if (timeText != nullptr) timeText->SetText(result.timeText);
  if (recordText != nullptr) {
    // On a new record the text is already a complete message; otherwise it is only the stored time
    // and needs the caption.
    recordText->SetText(result.newRecord ? result.recordText : "Record  " + result.recordText);
    recordText->SetColor(result.newRecord ? UiColors::Gold : UiColors::TextMuted);
  }
  // Each award adds exactly one line to both strings, which keeps names and amounts paired.
  std::string names, values;
  int32_t total = 0;
  for (const Award& award : Award::Awards()) {
    names += award.text;
    names += '\n';
    values += '+';
    values += std::to_string(award.value);
    values += " $\n";
    total += award.value;
  }
  if (awardsText != nullptr) awardsText->SetText(names);
  if (awardValues != nullptr) awardValues->SetText(values);
  const auto& times = Info::Section().times;
  for (size_t i = 0; i < medalTimes.size(); ++i) {
    if (medalTimes[i] == nullptr) continue;
    int medal = static_cast<int>(i) + 1;
    // The lit rows show what this run met, not what the player holds: a silver run has image 2 and
    // lights indices 0 and 1, even if gold was won earlier.
    bool met = static_cast<int>(i) < result.medalImage;
    std::string line = RaceSprites::MedalName(medal);
    line += "  ";
    // A medal time of zero or less is shown as dashes.
    line += times[i] > 0 ? Timer::ConvertScoreToMinutes(times[i]) : std::string("--:--.--");
    medalTimes[i]->SetText(line);
    engine::Color unmet = UiColors::TextMuted;
    unmet.a = 0.45f;
    medalTimes[i]->SetColor(met ? RaceSprites::MedalColor(medal) : unmet);
  }
  if (totalText != nullptr) {
    // Joined by hand: GCC 12 warns falsely (-Wrestrict) on "+" + std::string.
    std::string line = "+";
    // The same sum is printed as cash and as experience: awards of 500 and 200 give "+700 $   +700
    // XP".
    line += std::to_string(total);
    line += " $   +";
    line += std::to_string(total);
    line += " XP";
    totalText->SetText(line);
  }
  TraceWriter::Write("summary", {{"score", result.score}, {"medalImage", result.medalImage},
                                 {"newRecord", result.newRecord}, {"recordText", result.recordText},
                                 {"ghostSaved", result.ghostSaved}});
}

void Summary::End() {
  // Judge took this experience before granting the awards, so the account window can start from
  // the old value. Without a controller the button does nothing.
  if (Library::controller != nullptr) Library::controller->EndSummary(result.exp);
}

}  // namespace vk::game
