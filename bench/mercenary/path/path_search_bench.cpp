// Measures PathSearch on 1200 x 1200 maps (open ground, a maze, a walled-in goal) against a tight reference
// breadth-first search that expands the same number of nodes, and the whole per-search cost the movement
// manager pays (CMerMap::CopyGrid, then the search) against the memory floor: one memcpy of the map's
// 1,440,000 bytes, which is all CopyGrid must do on a full-size map (the scratch grid is no larger, so there
// is nothing after the copy to clear). Prints both ratios at the end of the run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "bench/support/ratio_reporter.h"
#include "mercenary/host/mer_process.h"
#include "mercenary/map/mer_map.h"
#include "mercenary/map/testing/map_file_builder.h"
#include "mercenary/path/path_search.h"
#include "mercenary/testing/fake_mer_host.h"

namespace {

namespace fs = std::filesystem;

constexpr int32_t kSide = 1200;
constexpr size_t kCells = static_cast<size_t>(kSide) * kSide;

struct Scenario {
  const char* name;
  std::vector<uint8_t> grid;
  int16_t sx, sy, gx, gy;
  std::unique_ptr<CMerMap> map;  // the same grid loaded from a map file
};

std::vector<Scenario>& Scenarios() {
  static std::vector<Scenario> scenarios;
  return scenarios;
}

// A perfect maze: corridors on odd cells, carved by a depth-first walk with a fixed seed.
std::vector<uint8_t> Maze() {
  std::vector<uint8_t> grid(kCells, 0x01);
  std::mt19937 rng(1978);
  const int32_t n = kSide / 2;  // corridor cells per axis at 2i + 1
  std::vector<uint8_t> seen(static_cast<size_t>(n) * n, 0);
  std::vector<int32_t> stack{(n / 2) * n + n / 2};
  seen[stack.back()] = 1;
  grid[static_cast<size_t>(2 * (n / 2) + 1) * kSide + 2 * (n / 2) + 1] = 0;
  const int32_t d[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
  while (!stack.empty()) {
    const int32_t c = stack.back();
    const int32_t cx = c % n, cy = c / n;
    int32_t options[4], count = 0;
    for (int32_t k = 0; k < 4; ++k) {
      const int32_t nx = cx + d[k][0], ny = cy + d[k][1];
      if (nx >= 0 && ny >= 0 && nx < n && ny < n && !seen[ny * n + nx]) options[count++] = k;
    }
    if (count == 0) {
      stack.pop_back();
      continue;
    }
    const int32_t k = options[rng() % count];
    const int32_t nx = cx + d[k][0], ny = cy + d[k][1];
    seen[ny * n + nx] = 1;
    grid[static_cast<size_t>(2 * cy + 1 + d[k][1]) * kSide + 2 * cx + 1 + d[k][0]] = 0;  // the wall between
    grid[static_cast<size_t>(2 * ny + 1) * kSide + 2 * nx + 1] = 0;
    stack.push_back(ny * n + nx);
  }
  return grid;
}

void BuildScenarios() {
  auto& s = Scenarios();
  // Open ground: the goal 16 cells away on the diagonal is reached near the 1,000-expansion stop.
  s.push_back({"open", std::vector<uint8_t>(kCells, 0), 600, 600, 616, 616, nullptr});
  // A maze: the goal in the far corner; the search runs into the expansion stop.
  s.push_back({"maze", Maze(), 601, 601, 1, 1, nullptr});
  // Open ground with the goal walled in 6 cells away: the search runs into the expansion stop.
  std::vector<uint8_t> walled(kCells, 0);
  for (int32_t y = 603; y <= 609; ++y)
    for (int32_t x = 603; x <= 609; ++x) walled[static_cast<size_t>(y) * kSide + x] = (x == 606 && y == 606) ? 0 : 0x01;
  s.push_back({"walled", walled, 600, 600, 606, 606, nullptr});
}

// Loads each scenario's grid from a real map file, as the plug-in does. False when one did not load whole.
bool LoadMaps() {
  const fs::path root = fs::temp_directory_path() / ("mer_path_bench_" + std::to_string(std::random_device{}()));
  fs::create_directories(root / "Data" / "map");
  fs::create_directories(root / "client");
  const fs::path previous = fs::current_path();
  fs::current_path(root / "client");
  FakeMerHost host;
  Mer().host = &host;
  for (Scenario& s : Scenarios()) {
    const std::string bytes = map_files::NmpHeaderBytes(5, kSide, kSide) +
                              std::string(reinterpret_cast<const char*>(s.grid.data()), s.grid.size());
    std::FILE* out = std::fopen(("../Data/map/" + std::string(s.name) + "-3d.nmp").c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fclose(out);
    s.map = std::make_unique<CMerMap>();
    host.map_file_name = s.name;
    if (!s.map->LoadMap(s.name) || s.map->width() != kSide || s.map->height() != kSide ||
        std::memcmp(s.map->CopyGrid(), s.grid.data(), kCells) != 0) {
      std::fprintf(stderr, "map %s did not load as written\n", s.name);
      s.map.reset();
    }
  }
  Mer().host = nullptr;
  fs::current_path(previous);
  fs::remove_all(root);
  for (const Scenario& s : Scenarios()) {
    if (!s.map) return false;
  }
  return true;
}

// The reference: a plain breadth-first search with the same neighbours, marks and goal test, written as
// tightly as a textbook one (a flat queue of cell indexes with parents, coordinates from the index), and
// stopped after `max_expansions`. Returns the path length, or -1. Kept out of line and out of constant
// propagation, so that, like PathSearch, it learns the width at run time instead of folding 1200 into its
// index arithmetic.
struct ReferenceQueue {
  std::vector<int32_t> cell, parent;
  std::vector<uint8_t> dir;
  ReferenceQueue() : cell(kPathNodeStoreSize), parent(kPathNodeStoreSize), dir(kPathNodeStoreSize) {}
};

__attribute__((noipa)) int32_t ReferenceBfs(uint8_t* grid, int32_t w, int32_t h, int32_t start, int32_t goal,
                                            uint32_t mask, int32_t max_expansions, ReferenceQueue* q,
                                            int32_t* created) {
  static const int32_t kDx[8] = {0, 0, -1, 1, 1, 1, -1, -1};
  static const int32_t kDy[8] = {-1, 1, 0, 0, -1, 1, 1, -1};
  const uint32_t refused = ~mask;
  int32_t head = 0, tail = 1;
  q->cell[0] = start;
  q->parent[0] = -1;
  grid[start] = 5;
  while (head < tail && head < max_expansions) {
    const int32_t c = q->cell[head];
    const int32_t x = c % w, y = c / w;
    for (int32_t k = 0; k < 8; ++k) {
      const int32_t nx = x + kDx[k], ny = y + kDy[k];
      if (nx < 0 || ny < 0 || nx >= w || ny >= h) continue;
      const int32_t n = ny * w + nx;
      if (grid[n] & refused) continue;
      grid[n] = 5;
      q->cell[tail] = n;
      q->parent[tail] = head;
      q->dir[tail] = static_cast<uint8_t>(k);
      if (n == goal) {
        int32_t steps = 0;
        for (int32_t i = tail; q->parent[i] >= 0; i = q->parent[i]) ++steps;
        *created = tail + 1;
        return steps;
      }
      ++tail;
    }
    ++head;
  }
  *created = tail;
  return -1;
}

// Keeps a value alive through the const overload only: the library's mutable-reference overload ("+m,r")
// is miscompiled by this g++ and overwrote the kept pointer.
template <typename T>
void Keep(const T& value) {
  benchmark::DoNotOptimize(value);
}

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// Time spent in the timed parts of a benchmark's iterations, per side.
struct Clock {
  double seconds = 0;
  template <typename Fn>
  double Time(Fn fn) {
    const auto t0 = std::chrono::steady_clock::now();
    fn();
    const double spent = Seconds(t0, std::chrono::steady_clock::now());
    seconds += spent;
    return spent;
  }
};

void Report(benchmark::State& state, const char* name, const Clock& clock) {
  state.counters[name] = clock.seconds * 1e6 / static_cast<double>(std::max<int64_t>(1, state.iterations()));
}

// PathSearch and the reference in turns on the same map, so that the machine's drift falls on both; the
// marks of each are undone outside the timed parts. Iteration time: both searches.
void BM_SearchVsReference(benchmark::State& state, Scenario* s) {
  // The reference expands as many nodes as PathSearch does here.
  std::vector<uint8_t> grid = s->grid;
  int32_t steps = -1;
  CMerPathStep* probe = PathSearch(grid.data(), kSide, kSide, s->sx, s->sy, s->gx, s->gy, &steps, 0);
  int32_t listed = 0;
  for (const CMerPathStep* step = probe; step != nullptr; step = step->next) ++listed;
  FreePath(&probe);
  UndoPathSearchMarks(grid.data());
  const int32_t expansions = LastPathSearchStats().expansions;

  // Before timing: both searches give the same answer (a path of the same length, or none), and the marks
  // of both are undone exactly.
  ReferenceQueue queue;
  const int32_t start = s->sy * kSide + s->sx, goal = s->gy * kSide + s->gx;
  int32_t created = 0;
  const int32_t reference_steps = ReferenceBfs(grid.data(), kSide, kSide, start, goal, 0, expansions, &queue, &created);
  for (int32_t i = 0; i < created; ++i) grid[queue.cell[i]] = s->grid[queue.cell[i]];
  if (listed != steps || (steps > 0 ? steps != reference_steps : reference_steps != -1) || grid != s->grid) {
    state.SkipWithError("PathSearch and the reference disagree, or a search left marks behind");
    return;
  }

  Clock ours, reference;
  bool ours_first = true;
  for (auto _ : state) {
    double spent = 0;
    auto run_ours = [&] {
      spent += ours.Time([&] {
        int32_t steps = -1;
        CMerPathStep* path = PathSearch(grid.data(), kSide, kSide, s->sx, s->sy, s->gx, s->gy, &steps, 0);
        FreePath(&path);
      });
      UndoPathSearchMarks(grid.data());
    };
    auto run_reference = [&] {
      int32_t created = 0;
      spent += reference.Time([&] {
        Keep(ReferenceBfs(grid.data(), kSide, kSide, start, goal, 0, expansions, &queue, &created));
      });
      for (int32_t i = 0; i < created; ++i) grid[queue.cell[i]] = s->grid[queue.cell[i]];
    };
    if (ours_first) {
      run_ours();
      run_reference();
    } else {
      run_reference();
      run_ours();
    }
    ours_first = !ours_first;
    state.SetIterationTime(spent);
  }
  Report(state, "search_us", ours);
  Report(state, "reference_us", reference);
  state.counters["expansions"] = expansions;
}

// What the movement manager pays per search (copy the map into the scratch grid, then search) and the
// memory floor (one memcpy of the map into a buffer of the scratch grid's size), in turns.
void BM_PerSearchVsFloor(benchmark::State& state, Scenario* s) {
  static_assert(kCells == kScratchBytes, "a full-size map fills the scratch grid: CopyGrid clears nothing");
  std::vector<uint8_t> source(kCells, 0), scratch(kScratchBytes);
  Clock copy, search, floor;
  bool ours_first = true;
  for (auto _ : state) {
    double spent = 0;
    auto run_ours = [&] {
      uint8_t* grid = nullptr;
      spent += copy.Time([&] {
        grid = s->map->CopyGrid();
        benchmark::ClobberMemory();
      });
      spent += search.Time([&] {
        CMerPathStep* path = PathSearchDefault(grid, s->map->width(), s->map->height(), s->sx, s->sy, s->gx, s->gy, 0);
        FreePath(&path);
      });
    };
    auto run_floor = [&] {
      spent += floor.Time([&] {
        std::memcpy(scratch.data(), source.data(), kCells);
        Keep(scratch.data());
        benchmark::ClobberMemory();
      });
    };
    if (ours_first) {
      run_ours();
      run_floor();
    } else {
      run_floor();
      run_ours();
    }
    ours_first = !ours_first;
    state.SetIterationTime(spent);
  }
  Report(state, "copy_us", copy);
  Report(state, "search_us", search);
  Report(state, "floor_us", floor);
}

// Runs every search and copy for a while before anything is measured: the first thousands of runs of a
// fresh process are markedly slower (clock ramp, first touches of the node store and the grids).
void WarmUp() {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
  ReferenceQueue queue;
  while (std::chrono::steady_clock::now() < until) {
    for (Scenario& s : Scenarios()) {
      uint8_t* grid = s.map->CopyGrid();
      CMerPathStep* path = PathSearchDefault(grid, kSide, kSide, s.sx, s.sy, s.gx, s.gy, 0);
      FreePath(&path);
      grid = s.map->CopyGrid();
      int32_t created = 0;
      Keep(ReferenceBfs(grid, kSide, kSide, s.sy * kSide + s.sx, s.gy * kSide + s.gx, 0, kPathMaxExpansions, &queue,
                        &created));
    }
  }
}

// Keeps the counters of each run so the ratios come from this very run.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(bench_support::ConsoleOptions()) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      errors_ += run.error_occurred;
      if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
      auto& kept = counters_[run.benchmark_name()];
      for (const auto& counter : run.counters) kept[counter.first] = counter.second.value;
    }
  }

  // Runs that stopped with an error (a check before timing failed): the program must then fail.
  int errors() const { return errors_; }

  void PrintRatios() const {
    std::printf("\nRatios (target: at most 1.50)\n");
    double worst_search = 0, worst_cost = 0;
    for (const Scenario& s : Scenarios()) {
      const std::string name(s.name);
      const auto pair = Find("SearchVsReference/" + name + "/manual_time");
      if (pair && pair->at("reference_us") > 0) {
        const double ratio = pair->at("search_us") / pair->at("reference_us");
        std::printf("  PathSearch / reference BFS     %-6s  %5.2f  (%.1f us vs %.1f us, %.0f expansions)\n", s.name,
                    ratio, pair->at("search_us"), pair->at("reference_us"), pair->at("expansions"));
        worst_search = std::max(worst_search, ratio);
      }
      const auto cost = Find("PerSearchVsFloor/" + name + "/manual_time");
      if (cost && cost->at("floor_us") > 0) {
        const double per_search = cost->at("copy_us") + cost->at("search_us");
        const double ratio = per_search / cost->at("floor_us");
        std::printf("  per-search cost / memory floor %-6s  %5.2f  (copy %.1f us + search %.1f us vs %.1f us)\n",
                    s.name, ratio, cost->at("copy_us"), cost->at("search_us"), cost->at("floor_us"));
        worst_cost = std::max(worst_cost, ratio);
      }
    }
    if (worst_search > 0) {
      std::printf("PathSearch vs reference, worst: %.2f %s\n", worst_search, worst_search <= 1.5 ? "(met)" : "(NOT met)");
    }
    if (worst_cost > 0) {
      std::printf("Per-search cost vs floor, worst: %.2f %s\n", worst_cost, worst_cost <= 1.5 ? "(met)" : "(NOT met)");
    }
  }

 private:
  const std::map<std::string, double>* Find(const std::string& name) const {
    const auto it = counters_.find(name);
    return it == counters_.end() ? nullptr : &it->second;
  }
  std::map<std::string, std::map<std::string, double>> counters_;
  int errors_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  BuildScenarios();
  if (!LoadMaps()) return 1;
  for (Scenario& s : Scenarios()) {
    const std::string name(s.name);
    benchmark::RegisterBenchmark(("SearchVsReference/" + name).c_str(), BM_SearchVsReference, &s)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
  }
  for (Scenario& s : Scenarios()) {
    const std::string name(s.name);
    benchmark::RegisterBenchmark(("PerSearchVsFloor/" + name).c_str(), BM_PerSearchVsFloor, &s)
        ->UseManualTime()
        ->Unit(benchmark::kMicrosecond);
  }
  WarmUp();
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  reporter.PrintRatios();
  benchmark::Shutdown();
  return reporter.errors() == 0 ? 0 : 1;
}
