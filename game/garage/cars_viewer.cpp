/*
 * Runs a window that pages through a list of cars and prices the shown one. SetCars only stores
 * the list and the index; opening or resuming attaches the stage and calls ShowCar, which puts the
 * car on the stage and goes on to Refresh for stats and price. Refresh passes the price through
 * SetPrice, and the concrete window hears of it in OnUpdatePrice and then OnCarShown. `cars`,
 * `carId` and `priceInfo` are the state these steps share. SetScreens has to come before opening
 * if the stage, toasts and dialogs are to appear; without it the texts still work.
 */
#include "game/garage/cars_viewer.h"

#include <algorithm>
#include <charconv>
#include <system_error>

#include "engine/render/render_texture.h"
#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_element.h"
#include "game/garage/car_deal.h"
#include "game/garage/car_stage.h"
#include "game/garage/garage_screens.h"
#include "game/race/info.h"
#include "game/ui/confirm_dialog.h"
#include "game/ui/event_controller.h"
#include "game/ui/styled_button.h"
#include "game/ui/ui_style.h"
#include "game/ui/windows_controller.h"

namespace vk::game {

using engine::TextAnchor;
using engine::Vector2;

namespace {

// A float in its shortest plain form: 87.5, 70, 66.6.
std::string ShortFloat(float value) {
  char text[32];
  // to_chars ignores the locale, so the decimal mark stays a point, and it writes no terminating
  // zero, which is why the string is built from the range `text` to `end`.
  auto [end, error] = std::to_chars(text, text + sizeof text, value);
  return error == std::errc() ? std::string(text, end) : std::string("0");
}

std::string Upper(std::string text) {
  // toupper is undefined for negative values other than EOF, so a plain char goes through unsigned
  // char first. The work is byte by byte and fits single-byte letters.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

engine::RectTransform& LeftBar(engine::Transform& parent, const std::string& name, Vector2 size, Vector2 leftCentre,
                               engine::Color color) {
  engine::GameObject& o = engine::UiElement::Create(name, &parent);
  auto* rt = o.GetComponent<engine::RectTransform>();
  rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  // The pivot sits on the left edge, so a change of width moves only the right end. Refresh relies
  // on this when it resizes the stat bars.
  rt->SetPivot({0.0f, 0.5f});
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(leftCentre);
  engine::Image& image = o.AddComponent<engine::Image>(color);
  image.SetSprite(UiSprites::Rounded());
  image.SetType(engine::Image::Type::Sliced);
  image.SetRaycastTarget(false);
  return *rt;
}

}  // namespace

engine::Color CarsViewer::PriceColor(bool enough) {
  // Affordable gives (0.45, 0.9, 0.45), too dear gives (0.9, 0.45, 0.45).
  float e = enough ? 1.0f : 0.0f;
  // (0.4 + 0.4 (1 - e), 0.4 + 0.4 e, 0.4), lifted a little for the dark panels.
  return engine::Color(0.45f + 0.45f * (1.0f - e), 0.45f + 0.45f * e, 0.45f, 1.0f);
}

// Null when the list is empty. The pointer leads into `cars`, so it must not be kept across a call
// of SetCars.
const CarInfo* CarsViewer::Car() const {
  if (carId < 0 || static_cast<size_t>(carId) >= cars.size()) return nullptr;
  return &cars[static_cast<size_t>(carId)];
}

// Positions on the root count from the centre of the canvas, so -960 is the left edge and 540 the
// top; the back button's centre, for example, lands at (-868, 448).
void CarsViewer::OnCreate() {
  engine::Transform& root = transform();
  // Title and back button, top left.
  StyledButton& back = UiStyle::IconButton(root, "Back", UiIcon::ChevronLeft, UiStyle::kButtonHeight,
                                           {-960.0f + 48.0f + 44.0f, 540.0f - 48.0f - 44.0f});
  back.OnClick().AddListener([this] { Quit(); });
  UiStyle::Label(root, "Title", Title(), UiTextSize::Title, {900.0f, 90.0f}, {-960.0f + 160.0f + 450.0f, 540.0f - 92.0f},
                 TextAnchor::MiddleLeft, UiColors::Text, true);
  subtitleText = &UiStyle::Label(root, "Direction", "", UiTextSize::Body, {900.0f, 44.0f},
                                 {-960.0f + 162.0f + 450.0f, 540.0f - 160.0f}, TextAnchor::MiddleLeft, UiColors::TextMuted);

  // The picker under the car.
  const float pickerX = -960.0f + (1920.0f - panelWidth - 40.0f) * 0.5f;
  // `pickerX` is the middle of the space left of the panel: -960 + (1920 - 640 - 40) / 2 = -340.
  // `pickerY` comes to -448, as far from the bottom edge as the back button is from the top.
  const float pickerY = -540.0f + 48.0f + 44.0f;
  StyledButton& previous = UiStyle::IconButton(root, "PreviousCar", UiIcon::ChevronLeft, UiStyle::kButtonHeight,
                                               {pickerX - 150.0f, pickerY});
  StyledButton& next = UiStyle::IconButton(root, "NextCar", UiIcon::ChevronRight, UiStyle::kButtonHeight,
                                           {pickerX + 150.0f, pickerY});
  previous.OnClick().AddListener([this] { ShowPrevious(); });
  next.OnClick().AddListener([this] { ShowNext(); });
  counterText = &UiStyle::Label(root, "Counter", "0/0", UiTextSize::Heading, {200.0f, 60.0f}, {pickerX, pickerY},
                                TextAnchor::MiddleCenter, UiColors::Text, true);

  // The car panel on the right.
  engine::GameObject& panel = UiStyle::Panel(root, "CarPanel", {panelWidth, panelHeight},
                                             {960.0f - 40.0f - panelWidth * 0.5f, 0.0f});
  engine::Transform& p = panel.transform();
  const float inner = panelWidth - 2.0f * UiStyle::kPadding;
  const float left = -panelWidth * 0.5f + UiStyle::kPadding;
  // `y` is the top edge of the next row. A row of height h is centred at y - h / 2, then `y` drops
  // by more than h to leave a gap: the name is 80 high and takes 90. Changing a row's height means
  // changing both numbers.
  float y = panelHeight * 0.5f - UiStyle::kPadding;
  nameText = &UiStyle::Label(p, "CarName", "", UiTextSize::Title, {inner, 80.0f}, {0.0f, y - 40.0f},
                             TextAnchor::MiddleLeft, UiColors::Text, true);
  y -= 90.0f;
  weaknessText = &UiStyle::Label(p, "Weakness", "", UiTextSize::Body, {inner, 80.0f}, {0.0f, y - 40.0f},
                                 TextAnchor::UpperLeft, UiColors::TextMuted);
  y -= 90.0f;
  ptsText = &UiStyle::Label(p, "Pts", "", UiTextSize::Heading, {inner, 56.0f}, {0.0f, y - 28.0f},
                            TextAnchor::MiddleLeft, UiColors::Gold, true);
  y -= 76.0f;
  const char* statNames[3] = {"Top speed", "Acceleration", "Handling"};
  for (size_t i = 0; i < 3; ++i) {
    UiStyle::Label(p, std::string("StatName") + std::to_string(i), statNames[i], UiTextSize::Caption, {inner, 34.0f},
                   {0.0f, y - 17.0f}, TextAnchor::MiddleLeft, UiColors::TextMuted);
    y -= 40.0f;
    LeftBar(p, std::string("StatTrack") + std::to_string(i), {barLength, 32.0f}, {left, y - 16.0f}, UiColors::Secondary);
    // The fill shares the track's left edge and height and starts with no width. Refresh widens
    // it, up to the 512 at which it covers the track exactly.
    bars[i] = &LeftBar(p, std::string("Stat") + std::to_string(i), {0.0f, 32.0f}, {left, y - 16.0f}, UiColors::Accent);
    y -= 52.0f;
  }
  y -= 8.0f;
  // The price card: what the next step costs, and the cash beside it.
  engine::GameObject& card = UiStyle::Card(p, "PriceCard", {inner, 132.0f}, {0.0f, y - 66.0f});
  engine::Transform& c = card.transform();
  const float cardInner = inner - 2.0f * UiStyle::kSpacing;
  priceInfo.caption = &UiStyle::Label(c, "PriceCaption", "PRICE", UiTextSize::Caption, {cardInner * 0.5f, 34.0f},
                                      {-cardInner * 0.25f, 30.0f}, TextAnchor::MiddleLeft, UiColors::TextMuted);
  priceInfo.priceText = &UiStyle::Label(c, "Price", "", UiTextSize::Heading, {cardInner * 0.6f, 56.0f},
                                        {-cardInner * 0.2f, -18.0f}, TextAnchor::MiddleLeft, UiColors::Text, true);
  UiStyle::Label(c, "CashCaption", "CASH", UiTextSize::Caption, {cardInner * 0.5f, 34.0f}, {cardInner * 0.25f, 30.0f},
                 TextAnchor::MiddleRight, UiColors::TextMuted);
  priceInfo.cashText = &UiStyle::Label(c, "Cash", "", UiTextSize::Heading, {cardInner * 0.5f, 56.0f},
                                       {cardInner * 0.25f, -18.0f}, TextAnchor::MiddleRight, UiColors::Text, true);
  y -= 132.0f + UiStyle::kSpacing;
  // Runs last, so the texts and bars above exist when the concrete window adds its buttons; `y` is
  // the first free top edge under the price card.
  BuildButtons(p, y);
}

StyledButton& CarsViewer::PanelButton(engine::Transform& panel, const std::string& name, const std::string& label,
                                      float x, float top, float width, UiButtonKind kind, UiIcon icon) {
  return UiStyle::Button(panel, name, label, {width, UiStyle::kButtonHeight}, {x, top - UiStyle::kButtonHeight * 0.5f},
                         kind, icon);
}

void CarsViewer::AttachStage() {
  if (screens_ == nullptr) return;
  CarStage& stage = screens_->Stage();
  // Only the first call adds a view. Later ones point the existing view and its viewer at the
  // current stage, so repeated opening does not stack pictures.
  if (view == nullptr) {
    view = &stage.AddView(transform());
  } else {
    view->SetTexture(stage.Picture());
    if (auto* viewer = view->gameObject().GetComponent<CarViewer>()) viewer->stage = stage.HandleAs<CarStage>();
  }
}

void CarsViewer::OnOpen() {
  AttachStage();
  if (subtitleText != nullptr) {
    // The first letter stays as stored and the rest is lowered, so a name "DRIFT" would read
    // "Drift cars". The name must not be empty, as substr(1) throws on an empty string.
    std::string d = Info::mapTypesNames[static_cast<size_t>(Info::mapType)];
    std::string lower = d.substr(1);
    for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    subtitleText->SetText(d.substr(0, 1) + lower + " cars");
  }
  UpdateCash();
  if (paintButton != nullptr) EventController::SetBeginningImage(&paintButton->gameObject());
  // Forgets the price of the previous opening. ShowCar sets a new one when there is a car; with an
  // empty list it stays at -1 and UpdateCash reports no affordability.
  priceInfo.Price = -1;
  ShowCar(carId);
}

void CarsViewer::OnResume() {
  // The stage is attached before ShowCar puts a car on it.
  AttachStage();
  UpdateCash();
  // Back from the workshop or a dialog: the car and its paint as stored now.
  ShowCar(carId);
}

void CarsViewer::OnClose() {
  if (screens_ != nullptr) screens_->WindowClosed();
}

void CarsViewer::SetCars(std::vector<CarInfo> list, std::string_view selectedId) {
  // The old strings go here, before the search below, so `selectedId` must not view an id held in
  // the current `cars`.
  cars = std::move(list);
  carId = 0;
  for (size_t i = 0; i < cars.size(); ++i) {
    // Without a match, or with an empty id, index 0 stands. The loop does not stop at a match, so
    // of several equal ids the last one wins.
    if (!selectedId.empty() && cars[i].id == selectedId) carId = static_cast<int>(i);
  }
}

void CarsViewer::ShowCar(int index) {
  // An empty list ends here, before Refresh, so OnCarShown is not called. StageIfUp may return
  // null and is tested, so clearing does not depend on a stage being up.
  if (cars.empty()) {
    carId = 0;
    if (counterText != nullptr) counterText->SetText("0/0");
    if (screens_ != nullptr && screens_->StageIfUp() != nullptr) screens_->StageIfUp()->Clear();
    return;
  }
  // With five cars, index 9 becomes 4 and -1 becomes 0. The list must not be empty here, since
  // clamp is undefined when its upper bound is below its lower one.
  carId = std::clamp(index, 0, static_cast<int>(cars.size()) - 1);
  const CarInfo& car = cars[static_cast<size_t>(carId)];
  if (screens_ != nullptr) screens_->Stage().Show(car);
  if (counterText != nullptr) counterText->SetText(std::to_string(carId + 1) + "/" + std::to_string(cars.size()));
  if (nameText != nullptr) nameText->SetText(car.name);
  Refresh();
}

void CarsViewer::Refresh() {
  const CarInfo* car = Car();
  if (car == nullptr) return;
  const CarInfo::UIStats& stats = CarDeal::CurrentUIStats(*car);
  const float values[3] = {stats.maxSpeed, stats.acceleration, stats.handling};
  for (size_t i = 0; i < 3; ++i) {
    // A stat of 0.75 gives a width of 384; one above 1 stops at 512, so the bar cannot run past
    // its track.
    if (bars[i] != nullptr) bars[i]->SetSizeDelta({std::clamp(values[i], 0.0f, 1.0f) * barLength, 32.0f});
  }
  if (ptsText != nullptr) {
    ptsText->SetText(Info::mapTypesNames[static_cast<size_t>(car->mapType)] + " PTS: " + ShortFloat(stats.pts));
  }
  if (weaknessText != nullptr) {
    weaknessText->SetText("TIER " + std::to_string(CarDeal::Tier(*car)) + "\n" + Upper(ToString(car->weakness)));
  }
  // The price goes first, so OnUpdatePrice has already run when OnCarShown is called, and a window
  // that sets its buttons in both has the last word in OnCarShown.
  SetPrice(CarDeal::CurrentPrice(*car));
  OnCarShown();
}

void CarsViewer::UpdateCash() {
  if (priceInfo.cashText != nullptr) priceInfo.cashText->SetText(CarDeal::PriceText(Progress::Cash()));
  // A price of -1 means no car has been priced, and there is nothing to compare with the cash. The
  // colour of the price text is left to SetPrice, so the callers here follow up with ShowCar or
  // Refresh.
  if (priceInfo.Price >= 0) OnUpdatePrice(Progress::HasEnough(priceInfo.Price));
}

void CarsViewer::SetPrice(int32_t price) {
  // Stored before OnUpdatePrice is called, so an override that reads `priceInfo` finds the new
  // price.
  priceInfo.Price = price;
  bool enough = Progress::HasEnough(price);
  if (priceInfo.priceText != nullptr) {
    priceInfo.priceText->SetText(CarDeal::PriceText(price));
    priceInfo.priceText->SetColor(PriceColor(enough));
  }
  OnUpdatePrice(enough);
}

void CarsViewer::AfterTransaction() {
  // This still compares the new cash with the price from before the transaction; Refresh then
  // reads the current price and reports again. OnUpdatePrice therefore has to cope with being
  // called twice in a row.
  UpdateCash();
  Refresh();
}

void CarsViewer::ShowRefusal(const std::string& reason) const {
  if (screens_ != nullptr) screens_->ShowToast(reason);
}

void CarsViewer::AskConfirmation(const std::string& title, const std::string& description,
                                 std::function<void()> onConfirm) {
  // Without screens the question is dropped and `onConfirm` does not run, so nothing is bought
  // unasked.
  if (screens_ == nullptr) return;
  auto& dialog = screens_->Windows().Create<ConfirmDialog>(screens_->ConfirmTemplate());
  dialog.SetAction({title, description, std::move(onConfirm), [] {}});
}

void CarsViewer::ConfirmUpgradeCar() {
  const CarInfo* shown = Car();
  if (shown == nullptr) return;
  // A copy, because the answer comes later: the callback below keeps its own car even if the list
  // has been replaced by then.
  CarInfo car = *shown;
  if (CarDeal::Refusal(CarDeal::Action::Upgrade, car) != nullptr) {
    // A car already known to be refused skips the question, and Upgrade is called for the wording
    // of its reason. This counts on Upgrade turning down whatever Refusal turns down.
    ShowRefusal(CarDeal::Upgrade(car).reason);
    return;
  }
  AskConfirmation("Upgrade", "Do you want to upgrade this car for " + PlainAmount(priceInfo.Price), [this, car] {
    CarDeal::Outcome done = CarDeal::Upgrade(car);
    // Upgrade decides again when the player confirms, so the result is tested here too. The window
    // is redrawn after either outcome. The callback holds `this`, so the window must still exist
    // when it runs.
    if (!done.done) ShowRefusal(done.reason);
    AfterTransaction();
  });
}

void CarsViewer::OpenWorkshop() {
  const CarInfo* car = Car();
  if (car == nullptr) return;
  // A callable set in this static hook takes precedence over the screens, and with it the workshop
  // opens even when `screens_` is null.
  if (GarageScreens::showWorkshop) {
    GarageScreens::showWorkshop(*car);
  } else if (screens_ != nullptr) {
    screens_->OpenWorkshop(*car);
  }
}

}  // namespace vk::game
