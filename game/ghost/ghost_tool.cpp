/*
 * Converts between ghost files and JSON text for two command-line sub-commands. Info goes from
 * bytes to GhostFile to JSON to the output stream; Write runs the other way and takes its JSON
 * from a file or the input stream. The work sits in try blocks, so a thrown std::exception becomes
 * one line from Error and exit status 1.
 */
#include "game/ghost/ghost_tool.h"

#include <istream>
#include <iterator>
#include <ostream>

#include "engine/platform/file_system.h"
#include "game/ghost/ghost_file.h"
#include "game/ghost/ghost_file_json.h"

namespace vk::game {
namespace {

int Error(std::ostream& err, const std::string& reason) {
  err << "error: " << reason << "\n";
  return 1;
}

}  // namespace

int GhostTool::Info(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.size() != 1) return Error(err, "usage: vellimorsk ghost-info FILE");
  try {
    GhostFile file = GhostFile::FromBytes(engine::FileSystem::ReadBytes(args[0]));
    out << GhostFileJson::ToJson(file) << "\n";
    // Flushed before the check, so that a write failure held back by buffering still turns into
    // exit status 1.
    out.flush();
    return out.good() ? 0 : Error(err, "cannot write to standard output");
  } catch (const std::exception& error) {
    return Error(err, args[0] + ": " + error.what());
  }
}

int GhostTool::Write(const std::vector<std::string>& args, std::istream& in, std::ostream& err) {
  if (args.size() != 2) return Error(err, "usage: vellimorsk ghost-write JSON OUT");
  try {
    std::string json;
    if (args[0] == "-") {
      json.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } else {
      json = engine::FileSystem::ReadText(args[0]);
    }
    GhostFile file = GhostFileJson::FromJson(json);
    engine::FileSystem::WriteBytesAtomically(args[1], file.ToBytes());
    return 0;
  } catch (const std::exception& error) {
    return Error(err, error.what());
  }
}

}  // namespace vk::game
