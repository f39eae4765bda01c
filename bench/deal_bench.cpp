// How long a new board takes to deal with the shipped configuration
// (data/vernalia.cfg.txt), for each difficulty: the game builds one for
// every new game and every return from pause, while the screen waits, so
// it should stay well under 50 ms. Each iteration builds a board on a
// fresh panel with a new clock (so a new deal), the group-free fill and the
// sprite copies of every ball included, on the headless backend with the
// simulator's in-memory sprites.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <string>

#include "harness.h"
#include "store/config.h"
#include "store/files.h"

namespace {

constexpr const char* kGroups[] = {"xgenericex_novice", "xgenericex_expert", "xgenericex_master"};

void BM_Deal(benchmark::State& state) {
  std::string text;
  store::OConfig config;
  if (!store::ReadFileBytes(std::string(VERNALIA_SOURCE_DIR) + "/data/vernalia.cfg.txt", text) ||
      !config.ParseText(text)) {
    state.SkipWithError("data/vernalia.cfg.txt cannot be read");
    return;
  }
  sim::BoardHarness harness;
  const char* group = kGroups[state.range(0)];
  state.SetLabel(group);
  uint64_t clock = 1;
  for (auto _ : state) {
    board::CXGenericGridEx& board = harness.BuildGame(config, group, 1, clock);
    benchmark::DoNotOptimize(board.CellColors());
    clock += 7919;
  }
}
BENCHMARK(BM_Deal)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
