// The maps group writes the same bytes on every run, and what it writes is what the build shipped.

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;

// FNV-1a over every file's relative path and bytes, in path order.
uint64_t HashFolder(const fs::path& folder, std::map<std::string, uint64_t>* perFile = nullptr) {
  // Directory iteration has no fixed order; the map sorts by path, so equal folders hash equally.
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(folder)) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    files[fs::relative(e.path(), folder).string()] = s.str();
  }
  uint64_t h = 1469598103934665603ull;
  for (const auto& [name, bytes] : files) {
    // h runs on through all files, while f starts again for each one and so tells which file
    // changed.
    uint64_t f = 1469598103934665603ull;
    // The zero byte parts name from content; without it "ab" holding "c" would hash like "a"
    // holding "bc".
    for (unsigned char c : name + '\0' + bytes) {
      h = (h ^ c) * 1099511628211ull;
      f = (f ^ c) * 1099511628211ull;
    }
    if (perFile != nullptr) (*perFile)[name] = f;
  }
  return h;
}

// Runs the generator as a separate process into an emptied folder. The tag keeps two runs of one
// test apart, and the caller removes the folder.
fs::path Generate(const std::string& part, const std::string& tag) {
  fs::path out = fs::temp_directory_path() / ("vk_content_" + tag + "_" + std::to_string(::getpid()));
  fs::remove_all(out);
  std::string command = std::string(std::getenv("VK_CONTENT")) + " maps --out " + out.string() + " --data " +
                        (fs::path(std::getenv("VK_SOURCE_DIR")) / "data").string() + " --part " + part;
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
  return out;
}

TEST(MapsContent, TwoRunsWriteTheSameBytesAsTheBuild) {
  // A night map with water-free cliffs and a day map with the sea: different code paths of the generator.
  for (const std::string part : {"Map13", "Map17"}) {
    fs::path a = Generate(part, "a"), b = Generate(part, "b");
    std::map<std::string, uint64_t> filesA, filesB;
    uint64_t ha = HashFolder(a / "maps" / part, &filesA), hb = HashFolder(b / "maps" / part, &filesB);
    EXPECT_EQ(ha, hb) << part;
    // A file missing from the second run reads as 0 here and so differs; one that only the second
    // run wrote shows in the total hashes above.
    for (const auto& [name, h] : filesA) EXPECT_EQ(filesB[name], h) << part << ": " << name << " differs";
    // The listed files add up: 1 + 1 + 3 + 1 + 1 + 4 = 11.
    EXPECT_GE(filesA.size(), 11u) << "road line, index, three sections, common ground, backdrop, four previews";
    const fs::path built = fs::path(std::getenv("VK_BINARY_DIR")) / "share" / "vellimorsk" / "maps" / part;
    std::map<std::string, uint64_t> shipped;
    HashFolder(built, &shipped);
    for (const auto& [name, h] : filesA) EXPECT_EQ(shipped[name], h) << part << ": the build's " << name << " differs";
    fs::remove_all(a);
    fs::remove_all(b);
  }
}

TEST(MapsContent, AMissingMapIsAClearError) {
  fs::path out = fs::temp_directory_path() / ("vk_content_missing_" + std::to_string(::getpid()));
  std::string command = std::string(std::getenv("VK_CONTENT")) + " maps --out " + out.string() + " --data " +
                        (fs::path(std::getenv("VK_SOURCE_DIR")) / "data").string() + " --part Nowhere 2>&1";
  // Unlike std::system, popen lets the test read the output; the 2>&1 in the command brings the
  // error stream along.
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string text;
  char buffer[256];
  while (fgets(buffer, sizeof buffer, pipe) != nullptr) text += buffer;
  // Called after the output is read to its end; closing earlier could break the generator's
  // writing and change its exit status.
  int status = pclose(pipe);
  EXPECT_NE(status, 0);
  EXPECT_NE(text.find("Nowhere"), std::string::npos) << text;
  fs::remove_all(out);
}

}  // namespace
