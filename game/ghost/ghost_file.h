#pragma once
// The ghost file: one recorded run of one map, direction and section, stored as an [MS-NRBF] binary
// serialization stream of the graph Ghost+File { route: queue of Ghost+Data, timeScale, speedScale,
// car: Ghost+File+Car { id, upgrade } }. Built-in ghosts ship in the packed folder and the player's own
// ghosts live in the data folder; both are read by the same reader, which accepts any valid stream of
// that graph whatever record kinds its writer chose. New files are written in the layout the runtime's
// own serializer produces.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/ghost/ghost_data.h"
#include "game/ghost/ghost_file_error.h"

namespace vk::game {

class GhostFile {
 public:
  // The recorded car ("Ghost+File+Car").
  struct Car {
    std::optional<std::string> id;  // a null id is tolerated in existing files
    int32_t upgrade = 0;
    bool operator==(const Car&) const = default;
  };

  // Class names and library identities written into new files; readers match classes by name only.
  static constexpr std::string_view fileClass = "Ghost+File";
  static constexpr std::string_view carClass = "Ghost+File+Car";
  static constexpr std::string_view dataClass = "Ghost+Data";
  static constexpr std::string_view gameLibrary = "Vellimorsk.Game, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
  static constexpr std::string_view systemLibrary =
      "System, Version=4.0.0.0, Culture=neutral, PublicKeyToken=b77a5c561934e089";
  static constexpr std::string_view queueClass =
      "System.Collections.Generic.Queue`1[[Ghost+Data, Vellimorsk.Game, Version=0.0.0.0, Culture=neutral, "
      "PublicKeyToken=null]]";

  std::vector<GhostData> route;  // in recording order
  float timeScale = 1;
  float speedScale = 1;
  Car car;

  bool operator==(const GhostFile&) const = default;

  // Throws GhostFileError, naming the record kind and byte offset of the fault.
  static GhostFile FromBytes(std::span<const uint8_t> bytes);
  std::vector<uint8_t> ToBytes() const;

  // "CarGhost/BuildIn/" or "CarGhost/Your/" followed by the map name (map asset name, "D" or "U", then
  // "A", "B", "C" or "F"); Storage adds ".bin" and the folder.
  static std::string GetFileName(bool buildIn, std::string_view mapName);
  // The map name part of a file name: asset name, direction letter and section letter.
  static std::string MapName(std::string_view mapAssetName, int mapType, int mapSection);
};

}  // namespace vk::game
