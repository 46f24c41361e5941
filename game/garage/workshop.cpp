/*
 * Builds the paint window and runs a preview on a working copy of the car's record. SetCar loads
 * the copy, a pick changes it and repaints the car's shared skin, and ConfirmPay hands it to
 * CarDeal together with the price. A pick leaves the stored record alone, so OnClose can undo a
 * preview by painting from that record. SetScreens has to come first for the turntable, palette
 * and dialog to work; without it those steps are skipped.
 */
#include "game/garage/workshop.h"

#include "engine/render/render_texture.h"
#include "engine/scene/game_object.h"
#include "engine/ui/raw_image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/garage/car_deal.h"
#include "game/garage/car_stage.h"
#include "game/garage/cars_viewer.h"
#include "game/garage/color_palette.h"
#include "game/garage/garage_screens.h"
#include "game/garage/skin.h"
#include "game/garage/skin_library.h"
#include "game/ui/confirm_dialog.h"
#include "game/ui/event_controller.h"
#include "game/ui/styled_button.h"
#include "game/ui/ui_style.h"
#include "game/ui/windows_controller.h"

namespace vk::game {

using engine::TextAnchor;
using engine::Vector2;

// The template holds just the stretched root. OnCreate builds the widgets for each instance, which
// is why the copy constructor in the header carries over none of the widget pointers.
engine::Template Workshop::BuildTemplate() {
  engine::Template t("Workshop");
  t.Root().AddComponent<engine::RectTransform>().Stretch();
  t.Root().AddComponent<Workshop>();
  return t;
}

// Positions are offsets from the centre of a 1920 by 1080 layout, so -960 is the left edge and 540
// the top. Inside the panel, y is the top of the next block: a block is centred half its height
// below y, then y drops by the height plus a gap. A slot row of 104 sits at y - 52 and moves y
// down by 120.
void Workshop::OnCreate() {
  engine::Transform& root = transform();
  StyledButton& back = UiStyle::IconButton(root, "Back", UiIcon::ChevronLeft, UiStyle::kButtonHeight,
                                           {-960.0f + 48.0f + 44.0f, 540.0f - 48.0f - 44.0f});
  back.OnClick().AddListener([this] { Quit(); });
  UiStyle::Label(root, "Title", "WORKSHOP", UiTextSize::Title, {900.0f, 90.0f}, {-960.0f + 160.0f + 450.0f, 540.0f - 92.0f},
                 TextAnchor::MiddleLeft, UiColors::Text, true);
  UiStyle::Label(root, "Hint", "Pick a swatch, then its new colour", UiTextSize::Body, {900.0f, 44.0f},
                 {-960.0f + 162.0f + 450.0f, 540.0f - 160.0f}, TextAnchor::MiddleLeft, UiColors::TextMuted);

  const float width = CarsViewer::panelWidth;
  const float height = CarsViewer::panelHeight;
  engine::GameObject& panel = UiStyle::Panel(root, "PaintPanel", {width, height}, {960.0f - 40.0f - width * 0.5f, 0.0f});
  engine::Transform& p = panel.transform();
  const float inner = width - 2.0f * UiStyle::kPadding;
  float y = height * 0.5f - UiStyle::kPadding;
  nameText = &UiStyle::Label(p, "CarName", "", UiTextSize::Title, {inner, 80.0f}, {0.0f, y - 40.0f},
                             TextAnchor::MiddleLeft, UiColors::Text, true);
  y -= 80.0f + UiStyle::kSpacing;
  const char* slotNames[holderCount] = {"Body", "Second colour", "Third colour", "Fourth colour"};
  for (size_t i = 0; i < holderCount; ++i) {
    engine::GameObject& row = UiStyle::Card(p, "Slot" + std::to_string(i), {inner, 104.0f}, {0.0f, y - 52.0f});
    engine::Transform& r = row.transform();
    UiStyle::Label(r, "Name", slotNames[i], UiTextSize::Body, {inner * 0.5f, 50.0f}, {-inner * 0.25f + 12.0f, 0.0f},
                   TextAnchor::MiddleLeft, UiColors::Text);
    ColorCell& swatch = ColorCell::Build(r, "Swatch", {220.0f, 68.0f}, {inner * 0.5f - 134.0f, 0.0f},
                                         engine::Color::White());
    // Captured by value, so each swatch keeps its own slot number after the loop has moved on.
    auto slot = static_cast<uint8_t>(i);
    swatch.onClick = [this, slot](ColorCell&) { OpenColorPalette(slot); };
    // The message takes the same right end of the row as the swatch, both stopping 24 units short
    // of the edge. ShowColors keeps one of the two active.
    engine::Text& message = UiStyle::Label(r, "Message", "Not on this car", UiTextSize::Caption, {240.0f, 50.0f},
                                           {inner * 0.5f - 144.0f, 0.0f}, TextAnchor::MiddleRight, UiColors::TextDisabled);
    holders[i] = {&row, &swatch, &message};
    y -= 104.0f + 16.0f;
  }
  y -= 8.0f;
  engine::GameObject& card = UiStyle::Card(p, "PriceCard", {inner, 132.0f}, {0.0f, y - 66.0f});
  engine::Transform& c = card.transform();
  const float cardInner = inner - 2.0f * UiStyle::kSpacing;
  UiStyle::Label(c, "PriceCaption", "REPAINT", UiTextSize::Caption, {cardInner * 0.5f, 34.0f}, {-cardInner * 0.25f, 30.0f},
                 TextAnchor::MiddleLeft, UiColors::TextMuted);
  priceText = &UiStyle::Label(c, "Price", "", UiTextSize::Heading, {cardInner * 0.6f, 56.0f}, {-cardInner * 0.2f, -18.0f},
                              TextAnchor::MiddleLeft, UiColors::Text, true);
  UiStyle::Label(c, "CashCaption", "CASH", UiTextSize::Caption, {cardInner * 0.5f, 34.0f}, {cardInner * 0.25f, 30.0f},
                 TextAnchor::MiddleRight, UiColors::TextMuted);
  cashText = &UiStyle::Label(c, "Cash", "", UiTextSize::Heading, {cardInner * 0.5f, 56.0f}, {cardInner * 0.25f, -18.0f},
                             TextAnchor::MiddleRight, UiColors::Text, true);
  y -= 132.0f + UiStyle::kSpacing;
  payButton = &UiStyle::Button(p, "Pay", "Save", {inner, UiStyle::kButtonHeight}, {0.0f, y - UiStyle::kButtonHeight * 0.5f},
                               UiButtonKind::Primary, UiIcon::Check);
  payButton->OnClick().AddListener([this] { ConfirmPay(); });
}

// The first call adds the turntable picture to this window. Later calls renew its texture and the
// viewer's stage handle instead, because the stage may have been replaced since, and a second view
// is not wanted.
void Workshop::AttachStage() {
  if (screens_ == nullptr) return;
  CarStage& stage = screens_->Stage();
  if (view == nullptr) {
    view = &stage.AddView(transform());
  } else {
    view->SetTexture(stage.Picture());
    if (auto* viewer = view->gameObject().GetComponent<CarViewer>()) viewer->stage = stage.HandleAs<CarStage>();
  }
  // SetCar changes car before it attaches, so a new car is shown here. Before the first SetCar the
  // id is empty and the stage keeps what it shows.
  if (stage.ShownCar() != car.id && !car.id.empty()) stage.Show(car);
}

void Workshop::OnOpen() {
  AttachStage();
  if (holders[0].picker != nullptr) EventController::SetBeginningImage(&holders[0].picker->gameObject());
}

void Workshop::OnResume() { AttachStage(); }

void Workshop::SetCar(const CarInfo& info) {
  car = info;
  carSave = Progress::GetCarSave(car.id);
  // No real price is -1, so UpdateUI(0) below gets past its equality check and rewrites the price
  // and button even if the last car also stood at 0.
  price = -1;
  if (nameText != nullptr) nameText->SetText(car.name);
  AttachStage();
  UpdateUI(0);
  if (!car.skins.empty()) {
    bool changed = false;
    Skin& skin = SkinLibrary::CurrentSkin(car);
    // The skin is shared and may carry other colours, so it is painted from the stored record
    // before the colour list is completed from it.
    skin.Paint(car.id);
    if (screens_ != nullptr && screens_->StageIfUp() != nullptr) screens_->StageIfUp()->RequestPicture();
    carSave.colors = skin.paintwork.GetColorsSave(carSave.colors, changed);
    // A car painted before its materials were all known: store the completed list now, so every slot
    // has a stored colour from here on.
    if (changed) {
      // The record is read again and only its colours are replaced, which leaves its other fields
      // as stored.
      Progress::Car stored = Progress::GetCarSave(car.id);
      stored.colors = carSave.colors;
      Progress::SetCarSave(car.id, stored);
    }
  }
  ShowColors();
}

// A slot has a swatch when its index is below the number of colours in the working copy. With two
// colours, slots 0 and 1 show swatches and slots 2 and 3 show the message.
void Workshop::ShowColors() {
  for (size_t i = 0; i < holderCount; ++i) {
    ColorHolder& h = holders[i];
    // The pickers are null until OnCreate has run.
    if (h.picker == nullptr) continue;
    bool has = i < carSave.colors.size();
    h.picker->gameObject().SetActive(has);
    h.message->gameObject().SetActive(!has);
    if (has) {
      const Progress::Car::Color& c = carSave.colors[i];
      h.picker->SetColor(engine::Color::FromBytes(c.r, c.g, c.b, 255));
    }
  }
  EventController::UpdatePage();
}

// The cash text is refreshed before the early return, since cash can change while the price stays
// the same.
void Workshop::UpdateUI(int32_t newPrice) {
  if (cashText != nullptr) cashText->SetText(CarDeal::PriceText(Progress::Cash()));
  if (newPrice == price) return;
  price = newPrice;
  bool enough = Progress::HasEnough(price);
  if (priceText != nullptr) {
    priceText->SetText(CarDeal::PriceText(price));
    priceText->SetColor(CarsViewer::PriceColor(enough));
  }
  if (payButton != nullptr) {
    // The kind and label are only display; refusing a player who is short of cash is left to
    // ConfirmPay.
    payButton->SetKind(enough ? UiButtonKind::Primary : UiButtonKind::Secondary);
    if (payButton->Label() != nullptr) payButton->Label()->SetText(price > 0 ? "Pay and save" : "Save");
  }
}

void Workshop::OpenColorPalette(uint8_t slot) {
  if (screens_ == nullptr || slot >= carSave.colors.size()) return;
  screens_->Popups().Create(screens_->PaletteTemplate(), [this, slot](std::any value) {
    // The pointer form of any_cast gives null instead of throwing, so a popup that returns no
    // colour leaves the car as it was.
    if (const auto* color = std::any_cast<engine::Color>(&value)) {
      PaintCar(slot, {engine::Color::ToByte(color->r), engine::Color::ToByte(color->g), engine::Color::ToByte(color->b),
                      255});
    }
  });
}

// The price is set, not added up: if a repaint costs 500, three picks in any slots still cost 500
// together.
void Workshop::PaintCar(uint8_t slot, Progress::Car::Color color) {
  if (slot >= carSave.colors.size()) return;
  UpdateUI(CarDeal::PaintPrice(car));
  carSave.colors[slot] = color;
  if (holders[slot].picker != nullptr) holders[slot].picker->SetColor(engine::Color::FromBytes(color.r, color.g, color.b, 255));
  // This recolours the shared skin itself, so the preview lasts until OnClose paints it back.
  if (!car.skins.empty()) SkinLibrary::CurrentSkin(car).paintwork.Set(carSave.colors);
  if (screens_ != nullptr && screens_->StageIfUp() != nullptr) screens_->StageIfUp()->RequestPicture();
}

// A refused deal shows its reason and keeps the window open with the working copy intact, so the
// player can try again. A completed one closes the window.
void Workshop::Save(int32_t paid) {
  CarDeal::Outcome done = CarDeal::Paint(car, carSave, paid);
  if (!done.done) {
    if (screens_ != nullptr) screens_->ShowToast(done.reason);
    return;
  }
  Quit();
}

// Takes one of three routes: a price of 0 saves or closes at once, a refused deal shows a toast,
// and any other price asks for confirmation first.
void Workshop::ConfirmPay() {
  if (price <= 0) {
    // Nothing picked, or a car not owned: free. Without a pick there is nothing new to store.
    if (carSave.colors == Progress::GetCarSave(car.id).colors) {
      Quit();
      return;
    }
    Save(0);
    return;
  }
  if (CarDeal::Refusal(CarDeal::Action::Paint, car, {}, price) != nullptr) {
    CarDeal::Outcome refused = CarDeal::Paint(car, carSave, price);
    if (screens_ != nullptr) screens_->ShowToast(refused.reason);
    return;
  }
  if (screens_ == nullptr) return;
  // A copy of the price goes into the dialog, so the amount charged is the amount the player was
  // asked about.
  int32_t asked = price;
  auto& dialog = screens_->Windows().Create<ConfirmDialog>(screens_->ConfirmTemplate());
  dialog.SetAction({"Upgrade", "Do you want to paint this car for " + std::to_string(asked) + "$",
                    [this, asked] { Save(asked); }, [] {}});
}

// After a completed save this same repaint reads the colours just stored, so the new paint stays.
// The picture is requested after the repaint so that it shows the result.
void Workshop::OnClose() {
  // Whatever route closed the workshop, an unsaved preview goes.
  if (!car.skins.empty()) SkinLibrary::CurrentSkin(car).Paint(car.id);
  if (screens_ != nullptr && screens_->StageIfUp() != nullptr) screens_->StageIfUp()->RequestPicture();
  if (screens_ != nullptr) screens_->WindowClosed();
}

}  // namespace vk::game
