#pragma once
// The ghost-info and ghost-write sub-commands, kept apart from their registration so that tests can run
// them in-process. Both return the exit status: 0, or 1 after writing "error: " and the reason to err.

#include <iosfwd>
#include <string>
#include <vector>

namespace vk::game {

class GhostTool {
 public:
  // ghost-info FILE: prints the ghost file as one JSON object.
  static int Info(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
  // ghost-write JSON OUT: writes the ghost file of a JSON object (JSON may be "-" for standard input),
  // beside OUT and renamed over it, so a failed write keeps any previous file.
  static int Write(const std::vector<std::string>& args, std::istream& in, std::ostream& err);
};

}  // namespace vk::game
