// `bench_ghost_generation [WORKERS]`: how long the content build takes to drive every section of every
// map for the built-in ghosts and medal times, with WORKERS maps at a time (default 2, as on the
// smallest build machine). It generates into a scratch copy of the packed folder's inputs, checks the
// result equals the build's own ghosts and medal times byte for byte (generation is deterministic, and
// the same in every kind of build tree), and prints the figures.

#include <stdlib.h>
#include <sys/wait.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  const int workers = argc > 1 ? std::max(1, std::atoi(argv[1])) : 2;
  const fs::path packed = VK_DEFAULT_PACKED_DIR;
  const fs::path data = fs::path(VK_DEFAULT_SOURCE_DIR) / "data";
  std::vector<std::string> maps;
  try {
    std::ifstream in(packed / "maps" / "index.json");
    maps = nlohmann::json::parse(in).at("order").get<std::vector<std::string>>();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "error: no map index in %s: %s\n", packed.c_str(), e.what());
    return 1;
  }
  std::string pattern = (fs::temp_directory_path() / "vk-ghost-gen-XXXXXX").string();
  const fs::path scratch = ::mkdtemp(pattern.data());
  for (const char* input : {"maps", "lands", "cars", "car_models", "audio", "fonts", "words", "CarPhysics.json"}) {
    if (fs::exists(packed / input)) fs::copy(packed / input, scratch / input, fs::copy_options::recursive);
  }
  std::atomic<size_t> next{0};
  std::atomic<int> failures{0};
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> pool;
  for (int w = 0; w < workers; ++w) {
    pool.emplace_back([&] {
      for (size_t i; (i = next++) < maps.size();) {
        std::string line = std::string("'") + VK_CONTENT_BINARY + "' ghosts --out '" + scratch.string() + "' --data '" +
                           data.string() + "' --part " + maps[i] + " >/dev/null 2>&1";
        int status = std::system(line.c_str());
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) ++failures;
      }
    });
  }
  for (auto& t : pool) t.join();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // Byte for byte: the medal times and every ghost file.
  auto read = [](const fs::path& f) {
    std::ifstream in(f, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  bool same = true;
  for (const std::string& map : maps) {
    same = same && read(scratch / "medals" / (map + ".json")) == read(packed / "medals" / (map + ".json"));
  }
  size_t ghosts = 0;
  const fs::path built = scratch / "CarGhost" / "BuildIn";
  std::error_code missing;
  for (const auto& entry : fs::directory_iterator(built, missing)) {
    same = same && read(entry.path()) == read(packed / "CarGhost" / "BuildIn" / entry.path().filename());
    ++ghosts;
  }
  same = same && ghosts == maps.size() * 8;
  std::error_code ignored;
  fs::remove_all(scratch, ignored);
  std::printf("built-in ghosts: %zu maps, %zu sections, %d workers: %.1f s%s%s\n", maps.size(), maps.size() * 8, workers,
              seconds, failures ? " (FAILED runs)" : "", same ? "" : " (differs from the build's ghosts or medal times)");
  return failures || !same ? 1 : 0;
}
