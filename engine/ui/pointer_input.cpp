/*
 * Keeps a list of pointers that callers edit between frames; ReadPointers copies it out and then
 * ends the edges, so an edit shows up in the next read.
 */
#include "engine/ui/pointer_input.h"

#include <algorithm>

namespace vk::engine {

PointerSample* ManualPointerSource::Find(int id) {
  for (auto& p : pointers_) {
    if (p.pointerId == id) return &p;
  }
  return nullptr;
}

void ManualPointerSource::MoveMouse(Vector2 position) {
  hasMouse_ = true;
  PointerSample* m = Find(PointerEventData::kMouse);
  if (m == nullptr) {
    pointers_.push_back({PointerEventData::kMouse, position});
  } else {
    m->position = position;
  }
}

void ManualPointerSource::PressMouse() {
  PointerSample* m = Find(PointerEventData::kMouse);
  if (m == nullptr) return;
  // Pressing a button that is already held makes no second down edge.
  if (!m->pressed) m->down = true;
  m->pressed = true;
}

void ManualPointerSource::ReleaseMouse() {
  PointerSample* m = Find(PointerEventData::kMouse);
  if (m == nullptr) return;
  // A press and release between two reads leave down and up both set and pressed false, so a quick
  // click still shows in one sample.
  if (m->pressed || m->down) m->up = true;
  m->pressed = false;
}

void ManualPointerSource::BeginTouch(int finger, Vector2 position) {
  if (Find(finger) != nullptr) return;
  pointers_.push_back({finger, position, true, true, false});
}

void ManualPointerSource::MoveTouch(int finger, Vector2 position) {
  if (PointerSample* t = Find(finger)) t->position = position;
}

void ManualPointerSource::EndTouch(int finger) {
  if (PointerSample* t = Find(finger)) {
    t->pressed = false;
    t->up = true;
  }
}

void ManualPointerSource::ReadPointers(std::vector<PointerSample>& out) {
  out.clear();
  for (const auto& p : pointers_) {
    if (p.pointerId == PointerEventData::kMouse && !hasMouse_) continue;
    out.push_back(p);
  }
  // Edges last one frame; ended touches are gone after they were seen.
  std::erase_if(pointers_, [](const PointerSample& p) { return p.pointerId != PointerEventData::kMouse && p.up; });
  // Runs after the erase, which finds ended touches by their up flag.
  for (auto& p : pointers_) {
    p.down = false;
    p.up = false;
  }
  // Dropping the entry makes a mouse that returns later start unpressed.
  if (!hasMouse_) std::erase_if(pointers_, [](const PointerSample& p) { return p.pointerId == PointerEventData::kMouse; });
}

}  // namespace vk::engine
