/*
 * Builds each skin of the chosen shapes and produces two files for it, handing the model to the
 * caller's writer and streaming the settings as JSON itself.
 */
#include "content/cars/car_models.h"

#include <fstream>

#include <nlohmann/json.hpp>

#include "content/cars/car_builder.h"
#include "content/cars/car_shape.h"

namespace vk::content {

std::string CarModels::Settings(int popUpDegree, engine::Vector3 bonnet) {
  nlohmann::ordered_json j;
  // The ordered_json type keeps the keys in this order in the text.
  j["popUpDegree"] = popUpDegree;
  j["bonnetPosition"] = {bonnet.x, bonnet.y, bonnet.z};
  return j.dump(2) + "\n";
}

std::vector<std::filesystem::path> CarModels::Write(const std::filesystem::path& out, const std::filesystem::path& data,
                                                    const std::string& part, const FileWriter& write) {
  std::vector<CarShape> shapes;
  if (part.empty()) {
    shapes = CarShape::LoadAll(data);
  } else {
    shapes.push_back(CarShape::Load(data, part + ".json"));
  }
  std::filesystem::path folder = out / "car_models";
  std::filesystem::create_directories(folder);
  std::vector<std::filesystem::path> written;
  for (const CarShape& shape : shapes) {
    for (size_t i = 0; i < shape.skins.size(); ++i) {
      CarAsset asset = CarBuilder::Build(shape, i);
      // Files are named after the skin, so skin names must differ across all shapes, or later
      // settings overwrite earlier ones.
      std::filesystem::path model = folder / (shape.skins[i].name + ".glb");
      write(asset, model);
      written.push_back(model);
      std::filesystem::path settings = folder / (shape.skins[i].name + ".json");
      std::ofstream file(settings, std::ios::binary);
      file << Settings(shape.popUp.present ? shape.popUp.degree : 0, shape.bonnetPosition);
      // A failed open shows up here too, as the stream then stays in a failed state.
      if (!file) throw CarShapeError(settings.string() + ": cannot be written");
      written.push_back(settings);
    }
  }
  return written;
}

}  // namespace vk::content
