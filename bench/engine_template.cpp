// Cost of instantiating a 200-node view template (nodes with rects and a component each),
// the work a view does when it opens.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/Template.h"

namespace {

class Marker : public qy::Component {
 public:
  void load(const qy::TemplateProps& p) override { label_ = p.getString("label"); }

 private:
  std::string label_;
};

// 10 rows of 19 cells under a root and a body: 1 + 1 + 10 + 10*18 = 192 nodes, plus 8 extra.
std::string bigTemplate() {
  std::string rows;
  for (int r = 0; r < 10; ++r) {
    std::string cells;
    for (int c = 0; c < 18; ++c) {
      if (c) cells += ",";
      cells += R"({"name":"Cell)" + std::to_string(c) +
               R"(","rect":{"anchorMin":[0,0.5],"anchorMax":[0,0.5],"pos":[)" + std::to_string(c * 60) +
               R"(,0],"size":[56,56]},"components":[{"type":"Marker","label":"c"}]})";
    }
    if (r) rows += ",";
    rows += R"({"name":"Row)" + std::to_string(r) + R"(","rect":{"anchorMin":[0,1],"anchorMax":[1,1],"pos":[0,)" +
            std::to_string(-r * 60) + R"(],"size":[0,60]},"components":[{"type":"Marker","label":"row"}],"children":[)" +
            cells + "]}";
  }
  std::string extras;
  for (int i = 0; i < 8; ++i) extras += R"(,{"name":"Extra)" + std::to_string(i) + R"(","components":[{"type":"Marker"}]})";
  return R"({"name":"Big","components":[{"type":"Marker","label":"root"}],"children":[{"name":"Body","children":[)" + rows +
         "]}" + extras + "]}";
}

// A view opening: the template is parsed once per path and cached; this is the tree building.
void BM_Instantiate200NodeTemplate(benchmark::State& state) {
  qy::ComponentRegistry::add<Marker>("Marker");
  auto dir = std::filesystem::temp_directory_path() / "qingyun-bench-template";
  std::filesystem::create_directories(dir / "Prefabs");
  std::ofstream(dir / "Prefabs" / "Big.json") << bigTemplate();
  qy::Resources::setRoot(dir.string());
  qy::Template::clearCache();
  for (auto _ : state) {
    auto tree = qy::Template::instantiateDetached("Prefabs/Big");
    benchmark::DoNotOptimize(tree.get());
  }
  state.SetItemsProcessed(state.iterations() * 200);
  std::filesystem::remove_all(dir);
}
BENCHMARK(BM_Instantiate200NodeTemplate);

// The first opening: parsing the JSON text as well.
void BM_ParseAndInstantiate200NodeTemplate(benchmark::State& state) {
  qy::ComponentRegistry::add<Marker>("Marker");
  std::string text = bigTemplate();
  for (auto _ : state) {
    auto tree = qy::Template::instantiateText(text, "bench");
    benchmark::DoNotOptimize(tree.get());
  }
  state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_ParseAndInstantiate200NodeTemplate);

}  // namespace
