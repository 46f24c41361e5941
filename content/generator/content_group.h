#pragma once
// What a content group is handed by `vellimorsk-content`: where to write and where the shipped data
// records are. A group writes only below `out`, the same bytes for the same inputs on every run.

#include <filesystem>
#include <string>

namespace vk::content {

struct GroupArgs {
  std::filesystem::path out;   // the packed folder (the build tree's share/vellimorsk)
  std::filesystem::path data;  // the source tree's data/ folder
  std::string part;            // one part of the group (a map), or "" for all of it
};

// A group's entry point: 0 on success; throws std::exception with a clear message on failure.
using GroupFunction = int (*)(const GroupArgs& args);

}  // namespace vk::content
