// `vellimorsk-content GROUP --out DIR --data DIR [--part NAME] [--stamp FILE]`: writes one content group
// (or one part of it) into the packed folder. The build runs one step per group and part; the groups
// come from cmake/VkContent.cmake, which generates the table included below.

#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "content/generator/content_group.h"

#include "content_groups_headers.inc"

namespace {

struct Entry {
  const char* name;
  vk::content::GroupFunction run;
};

#define VK_CONTENT_GROUP(name, function) {#name, &function},
const Entry groups[] = {
#include "content_groups_table.inc"
};
#undef VK_CONTENT_GROUP

int Usage() {
  std::fprintf(stderr, "usage: vellimorsk-content GROUP --out DIR --data DIR [--part NAME] [--stamp FILE]\ngroups:");
  for (const Entry& e : groups) std::fprintf(stderr, " %s", e.name);
  std::fprintf(stderr, "\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string group = argv[1];
  vk::content::GroupArgs args;
  std::string stamp;
  for (int i = 2; i < argc; ++i) {
    const std::string flag = argv[i];
    if (i + 1 >= argc) {
      std::fprintf(stderr, "error: %s needs a value\n", flag.c_str());
      return 2;
    }
    const std::string value = argv[++i];
    if (flag == "--out") {
      args.out = value;
    } else if (flag == "--data") {
      args.data = value;
    } else if (flag == "--part") {
      args.part = value;
    } else if (flag == "--stamp") {
      stamp = value;
    } else {
      std::fprintf(stderr, "error: unknown option '%s'\n", flag.c_str());
      return Usage();
    }
  }
  if (args.out.empty() || args.data.empty()) return Usage();
  for (const Entry& e : groups) {
    if (group != e.name) continue;
    try {
      int rc = e.run(args);
      if (rc == 0 && !stamp.empty()) {
        std::filesystem::create_directories(std::filesystem::path(stamp).parent_path());
        std::ofstream(stamp) << group << ' ' << args.part << '\n';
      }
      return rc;
    } catch (const std::exception& ex) {
      std::fprintf(stderr, "error: content group %s%s%s: %s\n", e.name, args.part.empty() ? "" : " part ",
                   args.part.c_str(), ex.what());
      return 1;
    }
  }
  std::fprintf(stderr, "error: no content group '%s'\n", group.c_str());
  return Usage();
}
