/*
 * Loads skins on first request and keeps them in one cache shared by the whole program. Get checks
 * the index, looks up the key, and otherwise builds the skin from its model file or a placeholder
 * before storing it.
 */
#include "game/garage/skin_library.h"

#include <map>
#include <memory>
#include <stdexcept>

#include "engine/core/log.h"
#include "engine/platform/folders.h"
#include "game/car/car_info.h"
#include "game/garage/car_model_builder.h"
#include "game/garage/car_model_loader.h"
#include "game/garage/skin.h"

namespace vk::game {

namespace {

struct State {
  std::map<std::string, std::unique_ptr<Skin>> skins;  // by car id and skin name
  std::filesystem::path folder;
};

State state;

State& GetState() { return state; }

}  // namespace

// Affects later loads only; skins already cached stay until Clear.
void SkinLibrary::SetFolder(std::filesystem::path folder) { GetState().folder = std::move(folder); }

std::filesystem::path SkinLibrary::Folder() {
  State& s = GetState();
  return s.folder.empty() ? engine::Folders::PackedFolder() / "car_models" : s.folder;
}

// Destroys the cached skins, so references obtained from Get must not be used afterwards.
void SkinLibrary::Clear() { GetState().skins.clear(); }

void SkinLibrary::Reset() {
  Clear();
  GetState().folder.clear();
}

Skin& SkinLibrary::CurrentSkin(const CarInfo& info) { return Get(info, 0); }

Skin& SkinLibrary::Get(const CarInfo& info, size_t index) {
  if (index >= info.skins.size()) {
    throw std::out_of_range("car " + info.id + " has no skin " + std::to_string(index));
  }
  const CarInfo::Skin& entry = info.skins[index];
  std::string key = info.id + "/" + entry.name;
  State& s = GetState();
  if (auto it = s.skins.find(key); it != s.skins.end()) return *it->second;

  auto skin = std::make_unique<Skin>();
  skin->name = entry.name;
  std::filesystem::path file = Folder() / (entry.model + ".glb");
  // A missing file is not an error: the placeholder stands in and bonnetPosition keeps its
  // default.
  if (std::filesystem::exists(file)) {
    CarModelLoader::Loaded loaded = CarModelLoader::Load(file);
    skin->model = std::move(loaded.model);
    skin->bonnetPosition = loaded.bonnetPosition;
  } else {
    engine::Log::Warning("car model ", file.string(), " is missing; ", info.id, " drives as a plain stand-in");
    skin->model = CarModelBuilder::Placeholder(info);
  }
  skin->paintwork = CarModelBuilder::CollectPaintwork(*skin->model);
  // The map owns each skin through a pointer, so the returned reference stays valid while other
  // skins are added.
  return *s.skins.emplace(key, std::move(skin)).first->second;
}

}  // namespace vk::game
