#pragma once
// The game's one look, used by every window: colours, text sizes, spacing and the pieces screens are
// arranged from (canvas, panel, label, button, icon, progress bar, blocker). Screens only place these;
// they never pick their own colours or sizes. All sizes are canvas units of the 1920 x 1080 reference.
//
// The look: dusk over the mountains. Deep blue-slate panels with a soft shadow and a faint light edge,
// a warm sunset orange for the main action, white and cool grey text, a clear white focus ring.

#include <string>

#include "engine/core/vector2.h"
#include "engine/render/color.h"
#include "engine/ui/text_anchor.h"
#include "game/ui/ui_sprites.h"

namespace vk::engine {
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace vk::engine

namespace vk::game {

class BlockerWindow;
class StyledButton;

struct UiColors {
  static constexpr engine::Color Backdrop{0.043f, 0.063f, 0.106f, 1.0f};     // behind everything
  static constexpr engine::Color Panel{0.086f, 0.114f, 0.176f, 0.96f};       // window bodies
  static constexpr engine::Color PanelRaised{0.129f, 0.165f, 0.243f, 1.0f};  // cards, tiles, fields
  static constexpr engine::Color PanelEdge{1.0f, 1.0f, 1.0f, 0.07f};         // the faint light edge
  static constexpr engine::Color Shadow{0.0f, 0.0f, 0.0f, 0.55f};
  static constexpr engine::Color Accent{1.0f, 0.522f, 0.204f, 1.0f};         // sunset orange
  static constexpr engine::Color AccentHover{1.0f, 0.635f, 0.365f, 1.0f};
  static constexpr engine::Color AccentPressed{0.867f, 0.416f, 0.129f, 1.0f};
  static constexpr engine::Color Secondary{0.196f, 0.243f, 0.341f, 1.0f};
  static constexpr engine::Color SecondaryHover{0.267f, 0.322f, 0.435f, 1.0f};
  static constexpr engine::Color SecondaryPressed{0.153f, 0.192f, 0.271f, 1.0f};
  static constexpr engine::Color Danger{0.851f, 0.278f, 0.278f, 1.0f};
  static constexpr engine::Color Disabled{0.22f, 0.25f, 0.31f, 0.55f};
  static constexpr engine::Color Text{0.965f, 0.973f, 0.988f, 1.0f};
  static constexpr engine::Color TextMuted{0.667f, 0.71f, 0.792f, 1.0f};
  static constexpr engine::Color TextDisabled{0.5f, 0.54f, 0.62f, 0.8f};
  static constexpr engine::Color TextOnAccent{0.09f, 0.067f, 0.043f, 1.0f};
  static constexpr engine::Color Focus{1.0f, 1.0f, 1.0f, 0.95f};
  static constexpr engine::Color Selection{0.455f, 0.788f, 0.969f, 1.0f};   // the chosen option (ice blue)
  static constexpr engine::Color Blocker{0.016f, 0.024f, 0.043f, 0.62f};
  static constexpr engine::Color Gold{1.0f, 0.812f, 0.31f, 1.0f};
};

enum class UiTextSize : int { Caption = 24, Body = 30, Button = 32, Heading = 44, Title = 64, Hero = 110 };

enum class UiButtonKind { Primary, Secondary, Danger };

class UiStyle {
 public:
  static constexpr float kSpacing = 24.0f;      // between pieces
  static constexpr float kPadding = 48.0f;      // inside a panel
  static constexpr float kButtonHeight = 88.0f;
  static constexpr float kFocusRingGap = 7.0f;  // the ring stands this far outside a button

  // A full-screen UI root on the reference canvas, drawn in `sortingOrder`.
  static engine::GameObject& Canvas(const std::string& name, int sortingOrder = 0);
  // A window body: shadow, rounded panel and light edge, `size` centred at `position` in its parent
  // (or at `anchor` of it). Children go on the returned object.
  static engine::GameObject& Panel(engine::Transform& parent, const std::string& name, engine::Vector2 size,
                                   engine::Vector2 position = engine::Vector2::Zero(),
                                   engine::Vector2 anchor = {0.5f, 0.5f});
  // A raised card inside a panel (no shadow).
  static engine::GameObject& Card(engine::Transform& parent, const std::string& name, engine::Vector2 size,
                                  engine::Vector2 position = engine::Vector2::Zero());
  static engine::Text& Label(engine::Transform& parent, const std::string& name, const std::string& text,
                             UiTextSize size, engine::Vector2 box, engine::Vector2 position = engine::Vector2::Zero(),
                             engine::TextAnchor alignment = engine::TextAnchor::MiddleCenter,
                             engine::Color color = UiColors::Text, bool bold = false);
  static StyledButton& Button(engine::Transform& parent, const std::string& name, const std::string& label,
                              engine::Vector2 size, engine::Vector2 position = engine::Vector2::Zero(),
                              UiButtonKind kind = UiButtonKind::Secondary, UiIcon icon = UiIcon::None);
  // A square button with an icon only (page arrows, close).
  static StyledButton& IconButton(engine::Transform& parent, const std::string& name, UiIcon icon, float size,
                                  engine::Vector2 position = engine::Vector2::Zero(),
                                  UiButtonKind kind = UiButtonKind::Secondary);
  static engine::Image& Icon(engine::Transform& parent, const std::string& name, UiIcon icon, float size,
                             engine::Vector2 position = engine::Vector2::Zero(), engine::Color color = UiColors::Text);
  // A rounded bar whose fill grows from the left; returns the fill, which SetProgress moves.
  static engine::Image& ProgressBar(engine::Transform& parent, const std::string& name, engine::Vector2 size,
                                    engine::Vector2 position = engine::Vector2::Zero());
  static void SetProgress(engine::Image& fill, float progress);
  // The dark cover behind popups, stretched over the canvas (one per scene).
  static BlockerWindow& Blocker(engine::Transform& canvas);
  // A full-size element under `parent` (a window's root, a container).
  static engine::GameObject& Stretched(engine::Transform& parent, const std::string& name);
};

}  // namespace vk::game
