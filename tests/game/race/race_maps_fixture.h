#pragma once
// The race fixture on the generated maps: every map scene of the game registered as the composition
// root registers them, and the autopilot following each section's own road line.

#include <memory>

#include "game/race/map_scene.h"
#include "game/race/road_line.h"
#include "game/race/stock.h"
#include "tests/game/race/race_fixture.h"

namespace vk::game::testing {

class RaceMapsFixture : public RaceFixture {
 protected:
  void RegisterRoads() override {
    RegisterMapScenes(runtime->Scenes());
    RaceScene::driver = [](Car& car) -> std::unique_ptr<IControl> {
      RoadLine line = RoadLine::Load(Stock::DataFolder(), Library::stock->SelectedMap().assetName, Info::mapSection,
                                     Info::mapType);
      Autopilot::Path path;
      for (const RoadLine::Point& p : line.Points()) {
        path.points.push_back(p.position);
        path.widths.push_back(p.width);
      }
      return std::make_unique<Autopilot>(car, std::move(path));
    };
  }

  // The direction's starting car, as the race command picks it.
  static CarInfo StartingCar(MapType direction) {
    return CarInfo::Find(CarDataFolder::CarsFolder(), direction == MapType::Downhill ? "Toreno" : "MRtoo");
  }
};

}  // namespace vk::game::testing
