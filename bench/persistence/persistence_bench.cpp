// Ghost files of 1000 samples, the progress text of all 21 maps and 10,000 cell writes (in memory; on
// the durable SQLite store in runs of 1000).
// Goal: a 1000-sample ghost reads in under 100 microseconds.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <memory>

#include "engine/platform/memory_preference_store.h"
#include "engine/platform/sqlite_preference_store.h"
#include "game/config/app_wiring.h"
#include "game/ghost/ghost_file.h"
#include "game/persistence/storage.h"
#include "game/progression/progress.h"

namespace vk::game {
namespace {

// The process wired offline over `store`, its folders the temporary `folder`.
std::unique_ptr<AppWiring> Wire(const std::filesystem::path& folder, std::unique_ptr<engine::IPreferenceStore> store) {
  AppWiring::Options options;
  options.userData = folder;
  options.packed = folder;
  options.store = std::move(store);
  options.online = false;
  return std::make_unique<AppWiring>(std::move(options));
}

GhostFile MakeGhost(int samples) {
  GhostFile file;
  file.speedScale = 2.67f;
  file.car.id = "Toreno";
  for (int k = 0; k < samples; ++k) {
    float t = static_cast<float>(k);
    file.route.push_back(GhostData({t * 1.5f, 10.0f + t * 0.01f, -t * 2.25f}, {0.0f, 0.38f, 0.0f, 0.92f}, t * 0.1f));
  }
  return file;
}

void BM_GhostRead1000(benchmark::State& state) {
  std::vector<uint8_t> bytes = MakeGhost(1000).ToBytes();
  for (auto _ : state) {
    GhostFile file = GhostFile::FromBytes(bytes);
    benchmark::DoNotOptimize(file.route.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_GhostRead1000)->Unit(benchmark::kMicrosecond);

void BM_GhostWrite1000(benchmark::State& state) {
  GhostFile file = MakeGhost(1000);
  for (auto _ : state) {
    std::vector<uint8_t> bytes = file.ToBytes();
    benchmark::DoNotOptimize(bytes.data());
  }
}
BENCHMARK(BM_GhostWrite1000)->Unit(benchmark::kMicrosecond);

Progress::Record MakeRecord() {
  Progress::Record record;
  for (int map = 0; map < 21; ++map) {
    Progress::Map& stored = record.GetMap(1000 + map * 7);
    for (int type = 0; type < 2; ++type) {
      for (int section = 0; section < 4; ++section) {
        Progress::Section& s = stored.GetType(type).GetSection(section);
        s.ghostTime = 60000 + map * 1000 + section * 17;
        s.record = {s.ghostTime, s.ghostTime + 1234};
        s.medal.content = static_cast<uint8_t>((map + section) % 16);
      }
    }
  }
  return record;
}

void BM_ProgressTextWrite21Maps(benchmark::State& state) {
  Progress::Record record = MakeRecord();
  for (auto _ : state) {
    DataWriter writer;
    record.ToText(writer);
    benchmark::DoNotOptimize(writer.Text().data());
  }
}
BENCHMARK(BM_ProgressTextWrite21Maps)->Unit(benchmark::kMicrosecond);

void BM_ProgressTextRead21Maps(benchmark::State& state) {
  DataWriter writer;
  MakeRecord().ToText(writer);
  for (auto _ : state) {
    Parser parser(writer.Text());
    Progress::Record record(parser);
    benchmark::DoNotOptimize(record.Maps().data());
  }
}
BENCHMARK(BM_ProgressTextRead21Maps)->Unit(benchmark::kMicrosecond);

// 10,000 writes spread over the cell kinds the game writes most: packed bytes and flags, counters, texts.
void WriteCells(int count) {
  for (int i = 0; i < count; ++i) {
    switch (i % 4) {
      case 0:
        Storage::Set(static_cast<ByteCell>(i % 11), static_cast<uint8_t>(i));
        break;
      case 1:
        Storage::Set(static_cast<BoolCell>(i % 4), (i & 8) != 0);
        break;
      case 2:
        Storage::Set(IntCell::Cash, i);
        break;
      default:
        Storage::Set(StringCell::LastPlayed, "2024-05-01");
        break;
    }
  }
}

void BM_CellWrites10000_Memory(benchmark::State& state) {
  auto wiring = Wire(std::filesystem::temp_directory_path(), std::make_unique<engine::MemoryPreferenceStore>());
  for (auto _ : state) WriteCells(10000);
  state.SetItemsProcessed(state.iterations() * 10000);
  wiring.reset();
}
BENCHMARK(BM_CellWrites10000_Memory)->Unit(benchmark::kMillisecond);

// Every write is committed to disk before it returns, so this measures the disk's sync as much as the
// code. A thousand writes per run keep the ctest smoke run short on slow CI disks; items_per_second
// gives the rate for any count.
void BM_CellWrites1000_Sqlite(benchmark::State& state) {
  std::string pattern = (std::filesystem::temp_directory_path() / "vk-bench-XXXXXX").string();
  std::filesystem::path folder = ::mkdtemp(pattern.data());
  auto wiring = Wire(folder, std::make_unique<engine::SqlitePreferenceStore>(folder / "prefs.sqlite"));
  for (auto _ : state) WriteCells(1000);
  state.SetItemsProcessed(state.iterations() * 1000);
  wiring.reset();
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_CellWrites1000_Sqlite)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vk::game

BENCHMARK_MAIN();
