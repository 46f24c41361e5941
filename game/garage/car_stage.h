#pragma once
// The garage's turntable: the selected car's model with its saved paint on a lit disc, photographed by
// a camera of its own into a picture that the car windows show behind their panels. The stage stands
// far below the menu's world so the two never see each other; while it is up it sets the shared look
// (ambient light, fog, no sky) and gives the previous look back when it is taken down.
//
// The picture is drawn only when something on the stage changed (another car, a turn, new paint): the
// camera draws for a couple of frames and then rests, and the picture keeps the last drawing. Whoever
// repaints the shown skin calls RequestPicture.
//
// The model turns about the vertical axis: localRotation starts at 120 degrees, and a drag over the
// picture turns it by the pointer's scaled horizontal movement x -15 (CarViewer).

#include <memory>
#include <string>

#include "engine/core/vector2.h"
#include "engine/render/color.h"
#include "engine/scene/component.h"
#include "engine/scene/weak_handle.h"
#include "engine/ui/event_handlers.h"

namespace vk::engine {
class Camera;
class GameObject;
class Material;
class RawImage;
class RenderTexture;
class Transform;
}  // namespace vk::engine

namespace vk::game {

class CarInfo;
class Skin;

class CarStage : public engine::Component {
 public:
  static constexpr float startRotation = 120.0f;
  static constexpr float rotationSpeed = 15.0f;
  static constexpr int pictureWidth = 1280;
  static constexpr int pictureHeight = 720;

  // Builds the stage (camera, lights, floor, disc) under a new root object of the active scene.
  static CarStage& Build();

  // Shows the car's first skin painted with its saved colours; the previous model goes.
  void Show(const CarInfo& car);
  // Takes the shown model away.
  void Clear();
  // The skin of the shown car, or nullptr.
  Skin* ShownSkin() const { return skin_; }
  const std::string& ShownCar() const { return carId_; }
  engine::GameObject* Model() const { return model_.Get(); }

  float LocalRotation() const { return localRotation_; }
  void SetLocalRotation(float degrees);
  // A drag of the primary pointer moved by `delta` screen pixels.
  void Turn(engine::Vector2 delta);

  // Draws the picture again in the coming frames.
  void RequestPicture();
  // Whether the camera draws this frame.
  bool Drawing() const;

  const std::shared_ptr<engine::RenderTexture>& Picture() const { return picture_; }
  engine::Camera* StageCamera() const { return camera_; }
  // A full-size picture of the stage under `parent`, turning the car when dragged.
  engine::RawImage& AddView(engine::Transform& parent);

  // Puts the shared look back as it was before Build; the stage object stays until destroyed. A stage
  // that goes with its scene leaves the look to the next scene, which sets its own.
  void RestoreLook();

 protected:
  void LateUpdate() override;

 private:
  struct Look;

  std::shared_ptr<engine::RenderTexture> picture_;
  engine::Camera* camera_ = nullptr;
  engine::Transform* turntable_ = nullptr;
  engine::WeakHandle<engine::GameObject> model_;
  Skin* skin_ = nullptr;
  std::string carId_;
  float localRotation_ = startRotation;
  std::shared_ptr<Look> look_;
  // Frames the camera still draws: two, so a change made after this frame's drawing is caught too.
  int drawFrames_ = 2;
};

// The picture's drag handler: a press on the picture (mouse or finger) turns the car while held.
class CarViewer : public engine::Behaviour<CarViewer>,
                  public engine::IPointerDownHandler,
                  public engine::IPointerUpHandler {
 public:
  CarViewer() = default;
  CarViewer(const CarViewer& other) : Behaviour(other), stage(other.stage) {}

  engine::WeakHandle<CarStage> stage;

  void OnPointerDown(engine::PointerEventData& data) override;
  void OnPointerUp(engine::PointerEventData& data) override;
  bool Held() const { return held_; }

 protected:
  void Update() override;
  void OnDisable() override { held_ = false; }

 private:
  bool held_ = false;
  int pointerId_ = engine::PointerEventData::kMouse;
  engine::Vector2 last_;
};

}  // namespace vk::game
