// Start-up cost of the master data: loading all 48 shipped files into the registry (parse,
// build every record, index) against parsing the same bytes with RapidJSON alone. The texts
// are read into memory first, so neither side pays for the disk.
#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "engine/Json.h"
#include "engine/Resources.h"
#include "masterdata/MasterManager.h"

namespace {

const std::map<std::string, std::string, std::less<>>& shippedTexts() {
  static const auto texts = [] {
    std::map<std::string, std::string, std::less<>> t;
    for (std::string_view path : qy::MasterManager::filePaths()) {
      std::optional<std::string> text = qy::Resources::loadText(path);
      if (!text) {
        std::fprintf(stderr, "%.*s cannot be read\n", static_cast<int>(path.size()), path.data());
        std::exit(1);
      }
      t.emplace(std::string(path), std::move(*text));
    }
    return t;
  }();
  return texts;
}

int64_t totalBytes() {
  int64_t n = 0;
  for (const auto& [path, text] : shippedTexts()) n += static_cast<int64_t>(text.size());
  return n;
}

void BM_RegistryLoad(benchmark::State& state) {
  const auto& texts = shippedTexts();
  qy::MasterTextSource source = [&texts](std::string_view path) -> std::optional<std::string> {
    auto it = texts.find(path);
    if (it == texts.end()) return std::nullopt;
    return it->second;
  };
  qy::MasterManager registry;
  for (auto _ : state) {
    if (!registry.Load(source)) {
      state.SkipWithError(registry.error().c_str());
      break;
    }
    benchmark::DoNotOptimize(registry.getItem(6000));
  }
  state.SetBytesProcessed(state.iterations() * totalBytes());
  state.counters["files"] = static_cast<double>(texts.size());
  state.counters["KiB"] = static_cast<double>(totalBytes()) / 1024.0;
}
BENCHMARK(BM_RegistryLoad)->Unit(benchmark::kMillisecond);

// The game's own parse of the same bytes (exact numbers, UTF-8 and nesting checked), without
// building records: the part of the load that is parsing.
void BM_JsonDocumentParse(benchmark::State& state) {
  const auto& texts = shippedTexts();
  for (auto _ : state) {
    for (const auto& [path, text] : texts) {
      qy::JsonDocument doc = qy::JsonDocument::parse(text);
      benchmark::DoNotOptimize(doc.root().isArray());
    }
  }
  state.SetBytesProcessed(state.iterations() * totalBytes());
}
BENCHMARK(BM_JsonDocumentParse)->Unit(benchmark::kMillisecond);

// The same bytes through the parser alone, into its own document, in its exact-number mode:
// the floor the load is measured against (goal: the load within twice this).
void BM_RapidJsonParseOnly(benchmark::State& state) {
  const auto& texts = shippedTexts();
  for (auto _ : state) {
    for (const auto& [path, text] : texts) {
      rapidjson::Document doc;
      doc.Parse<rapidjson::kParseFullPrecisionFlag>(text.data(), text.size());
      benchmark::DoNotOptimize(doc.IsArray());
    }
  }
  state.SetBytesProcessed(state.iterations() * totalBytes());
}
BENCHMARK(BM_RapidJsonParseOnly)->Unit(benchmark::kMillisecond);

}  // namespace
