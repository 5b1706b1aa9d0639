// Cost of rebuilding a scrolling list, which screens do on every refresh: every old row goes,
// every row is built anew from its template (an icon, two labels and a press-and-hold button)
// and the container is sized. Also the cost of a frame with a long list on screen.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/Template.h"
#include "engine/widgets/Text.h"
#include "engine/widgets/Widgets.h"
#include "ui/UIWrapGroup.h"
#include "ui/UiComponents.h"

namespace {

// The names "Name" and "Desc" are what BenchCell looks up after creation, so renaming a node here
// breaks the lookup there. The 900 by 160 size equals the cellSize of the grid in kList.
constexpr const char* kRow = R"({"name":"BenchCell","rect":{"size":[900,160]},"children":[
  {"name":"Icon","rect":{"pos":[-380,0],"size":[120,120]},"components":[{"type":"Image","sprite":"Images/ball/quality_3"}]},
  {"name":"Name","rect":{"pos":[-100,30],"size":[400,50]},"components":[{"type":"Text","fontSize":32}]},
  {"name":"Desc","rect":{"pos":[-100,-30],"size":[400,50]},"components":[{"type":"Text","fontSize":24}]},
  {"name":"UpgradeBtn","rect":{"pos":[330,0],"size":[200,90]},
   "components":[{"type":"Image"},{"type":"UIScaleButton"}],
   "children":[{"name":"Text","components":[{"type":"Text","text":"升级"}]}]}]})";

// The nesting List, View, Content must agree with the path "List/View/Content" that the wrap group
// is given.
constexpr const char* kList = R"({"name":"UIBench","children":[{"name":"List","rect":{"size":[1000,1600]},
  "components":[{"type":"ScrollRect","content":"View/Content"}],
  "children":[{"name":"View","children":[{"name":"Content",
    "components":[{"type":"GridLayout","cellSize":[900,160],"spacing":[0,10],"constraint":"FixedColumnCount","constraintCount":1}]}]}]}]})";

// One row of the list. Its path has to name the template file that ListBench writes under the
// resource root, and the group is constructed with the same path.
class BenchCell : public qy::WrapGroupCell {
 public:
  explicit BenchCell(int n) : number(n) { path = "Prefabs/UI/WrapGroup/BenchCell"; }
  void OnCreateComplete() override {
    WrapGroupCell::OnCreateComplete();
    // Both labels must be found before onRefresh runs, because it writes through these pointers
    // without a check.
    name = transform->find("Name")->getComponent<qy::Text>();
    desc = transform->find("Desc")->getComponent<qy::Text>();
    onRefresh();
  }
  void onRefresh() override {
    name->setText("灵石 " + std::to_string(number));
    // Row 250 shows 50 here. The color tag makes the label carry markup as well as plain text.
    desc->setText("<color=#FFD700FF>等级 " + std::to_string(number % 100) + "</color>");
  }
  int32_t RealCompareTo(const WrapGroupCell& o) const override {
    return number - static_cast<const BenchCell&>(o).number;
  }
  int number;
  qy::Text* name = nullptr;
  qy::Text* desc = nullptr;
};

struct ListBench {
  ListBench() {
    dir = std::filesystem::temp_directory_path() / ("qingyun-bench-ui-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "Prefabs/UI/WrapGroup");
    // The temporary stream is destroyed at the end of this statement, so the file is flushed and
    // closed before a template is loaded from it.
    std::ofstream(dir / "Prefabs/UI/WrapGroup/BenchCell.json") << kRow;
    qy::registerEngineWidgets();
    qy::registerUiComponents();
    qy::Engine::reset();
    qy::Resources::setRoot(dir.string());
    // The benchmark library may run a benchmark function several times in one process, so each
    // fixture starts with a fresh engine and an empty template cache.
    qy::Template::clearCache();
    qy::Node* root = qy::Engine::instance().createRoot("UIRoot");
    root->rect().sizeDelta = {1080.f, 1920.f};
    view = root->addChild(qy::Template::instantiateText(kList, "bench"));
    group = std::make_unique<qy::UIWrapGroup>(view, "List/View/Content", "Prefabs/UI/WrapGroup/BenchCell");
  }
  ~ListBench() {
    // The group works on a node of the engine's tree, so it goes before the engine is reset.
    group.reset();
    qy::Engine::reset();
    qy::Template::clearCache();
    std::filesystem::remove_all(dir);
  }
  void rebuild(int rows) {
    for (auto& c : cells) c->Clear();
    cells.clear();
    // Rows are made from the highest number down, so 3 rows arrive as 2, 1, 0 and the sort has
    // work to do. With 0 rows the loop doesn't run.
    for (int i = rows - 1; i >= 0; --i) cells.push_back(std::make_unique<BenchCell>(i));
    qy::UIWrapGroup::sortCells(cells);
    group->reset(cells);
  }
  std::filesystem::path dir;
  qy::Node* view = nullptr;
  std::unique_ptr<qy::UIWrapGroup> group;
  std::vector<std::unique_ptr<BenchCell>> cells;
};

// One rebuild, and the frame that frees the old rows.
void BM_ListRebuild(benchmark::State& state) {
  ListBench b;
  const int rows = static_cast<int>(state.range(0));
  for (auto _ : state) {
    b.rebuild(rows);
    qy::Engine::instance().frame(1.f / 30.f);
  }
  // Counting rows makes the rates of different list lengths comparable: 10 iterations at 400 rows
  // count as 4000 items.
  state.SetItemsProcessed(state.iterations() * rows);
}
BENCHMARK(BM_ListRebuild)->Arg(10)->Arg(100)->Arg(400)->Unit(benchmark::kMicrosecond);

// A frame with the list on screen and nothing changing (layout and button hooks run).
void BM_FrameWithList(benchmark::State& state) {
  ListBench b;
  b.rebuild(static_cast<int>(state.range(0)));
  // This untimed frame takes the work left over from the rebuild, so the loop measures a settled
  // list.
  qy::Engine::instance().frame(1.f / 30.f);
  for (auto _ : state) qy::Engine::instance().frame(1.f / 30.f);
}
// The run with 0 rows is the baseline: what the run with 100 adds to it is the cost of the rows.
BENCHMARK(BM_FrameWithList)->Arg(0)->Arg(100)->Unit(benchmark::kMicrosecond);

}  // namespace
