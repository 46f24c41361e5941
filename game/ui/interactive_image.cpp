/*
 * Connects an image component to the shared hover effect and click sound, and caches a name for
 * it. The name is taken from the sprite on first use and then kept, so the sprite setters differ
 * in what they do to it: ChangeImage drops the cached name, SetImage leaves it, and UpdateSize
 * replaces it.
 */
#include "game/ui/interactive_image.h"

#include "engine/scene/clone_map.h"
#include "engine/scene/game_object.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/ui/ui_effect.h"

namespace vk::game {

void InteractiveImage::Awake() {
  if (image == nullptr) image = gameObject().GetComponent<engine::Image>();
}

bool InteractiveImage::Enabled() const { return image != nullptr && image->RaycastTarget(); }

const std::string& InteractiveImage::GetName() {
  // After GetName has cached "a", SetImage with sprite "b" still gives "a", while ChangeImage
  // gives "b".
  if (name.empty() && image != nullptr && image->GetSprite()) name = image->GetSprite()->Name();
  return name;
}

void InteractiveImage::ChangeImage(std::shared_ptr<engine::Sprite> sprite) {
  name.clear();
  if (image != nullptr) image->SetSprite(std::move(sprite));
}

void InteractiveImage::SetImage(std::shared_ptr<engine::Sprite> sprite) {
  if (image != nullptr) image->SetSprite(std::move(sprite));
}

void InteractiveImage::UpdateSize(float width, float height, std::string newName, std::shared_ptr<engine::Sprite> sprite) {
  name = std::move(newName);
  // SetImage is used because ChangeImage would clear the name just set. An empty newName falls
  // back to the sprite's name at the next GetName.
  SetImage(std::move(sprite));
  if (auto* rt = gameObject().GetComponent<engine::RectTransform>()) rt->SetSizeDelta({width, height});
}

void InteractiveImage::Show() { gameObject().SetActive(true); }

void InteractiveImage::Hide() { gameObject().SetActive(false); }

void InteractiveImage::PlayClick() {
  if (clickSound_) clickSound_();
}

void InteractiveImage::OnPointerEnter(engine::PointerEventData&) {
  if (UIEffect* effect = UIEffect::Effect()) effect->HoverEnter(*this);
}

void InteractiveImage::OnPointerExit(engine::PointerEventData&) {
  if (UIEffect* effect = UIEffect::Effect()) effect->HoverExit(*this);
}

void InteractiveImage::OnPointerClick(engine::PointerEventData&) {
  // A click sent directly to an image that takes no pointer hits stays silent.
  if (Enabled()) PlayClick();
}

// Without this a clone would go on changing the source's image.
void InteractiveImage::RemapReferences(const engine::CloneMap& map) { image = map.Remap(image); }

}  // namespace vk::game
