// The second pass's duplicate check against a table of 100 to 9999 remembered
// names, through the index and through the scan in slot order.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "merge/name_table.h"

namespace dorvane::merge {
namespace {

constexpr Pass kFirstPass = Pass::kFirst;
constexpr Pass kSecondPass = Pass::kSecond;

// Distinct keys that look like user names: two words of capitals, 6 to 25
// bytes in all, each followed by its NUL.
const std::vector<std::string>& names() {
  static const std::vector<std::string> keys = [] {
    std::mt19937 random(512);
    std::unordered_set<std::string> seen;
    std::vector<std::string> out;
    while (out.size() < 20000) {
      std::string name;
      const std::size_t first = 3 + random() % 9;
      const std::size_t last = 2 + random() % 12;
      for (std::size_t i = 0; i < first; ++i) name.push_back(static_cast<char>('A' + random() % 26));
      name.push_back(' ');
      for (std::size_t i = 0; i < last; ++i) name.push_back(static_cast<char>('A' + random() % 26));
      name.push_back('\0');
      if (seen.insert(name).second) out.push_back(name);
    }
    return out;
  }();
  return keys;
}

void remember(NameTable& table, std::size_t count, userlog::RecordBuffer& record, float& marked, StepRunner& steps) {
  for (std::size_t i = 0; i < count; ++i) table.checkAndRemember(names()[i], kFirstPass, record, marked, steps);
}

// Second-file records whose names are all remembered, in random order: every
// check finds its key and marks the record; the table does not change.
void secondPassDuplicates(benchmark::State& state, NameLookup lookup) {
  const auto remembered = static_cast<std::size_t>(state.range(0));
  NameTable table(lookup);
  DirectStepRunner steps;
  userlog::RecordBuffer record{};
  float marked = 0;
  remember(table, remembered, record, marked, steps);

  // The keys in the order of the file, one after another in memory, so that
  // reading the file costs the same for every table size.
  std::vector<std::size_t> order(remembered);
  for (std::size_t i = 0; i < remembered; ++i) order[i] = i;
  std::shuffle(order.begin(), order.end(), std::mt19937(7));
  std::string file;
  for (const std::size_t n : order) file += names()[n];
  std::vector<std::string_view> keys;
  for (std::size_t at = 0; at < file.size();) {
    const std::size_t size = file.find('\0', at) + 1 - at;
    keys.emplace_back(file.data() + at, size);
    at += size;
  }

  std::size_t next = 0;
  for (auto _ : state) {
    table.checkAndRemember(keys[next], kSecondPass, record, marked, steps);
    next = next + 1 == remembered ? 0 : next + 1;
  }
  benchmark::DoNotOptimize(marked);
  state.SetItemsProcessed(state.iterations());
}

// A second file of 1000 records against a table of remembered names: half of
// them duplicates, half new names that are remembered in turn.
void secondPassMixed(benchmark::State& state, NameLookup lookup) {
  constexpr std::size_t kRecords = 1000;
  const auto remembered = static_cast<std::size_t>(state.range(0));
  NameTable table(lookup);
  DirectStepRunner steps;
  userlog::RecordBuffer record{};
  float marked = 0;

  std::vector<std::size_t> file;
  std::mt19937 random(11);
  for (std::size_t i = 0; i < kRecords; ++i) {
    file.push_back(i % 2 == 0 ? random() % remembered : remembered + i / 2);
  }
  for (auto _ : state) {
    state.PauseTiming();
    table.resetNameTable();
    remember(table, remembered, record, marked, steps);
    state.ResumeTiming();
    for (const std::size_t n : file) table.checkAndRemember(names()[n], kSecondPass, record, marked, steps);
  }
  benchmark::DoNotOptimize(marked);
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kRecords));
}

BENCHMARK_CAPTURE(secondPassDuplicates, indexed, NameLookup::kIndexed)->Arg(100)->Arg(1000)->Arg(9999);
BENCHMARK_CAPTURE(secondPassDuplicates, linearScan, NameLookup::kLinearScan)->Arg(100)->Arg(1000)->Arg(9999);
BENCHMARK_CAPTURE(secondPassMixed, indexed, NameLookup::kIndexed)->Arg(100)->Arg(1000)->Arg(8999);
BENCHMARK_CAPTURE(secondPassMixed, linearScan, NameLookup::kLinearScan)->Arg(100)->Arg(1000)->Arg(8999);

}  // namespace
}  // namespace dorvane::merge
