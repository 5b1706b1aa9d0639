/*
 * Opens and closes views by name through the UI manager and checks the node tree, the registry of
 * open views and the log after each step. The names come from the fixture's view table, whose
 * entries pair a layer, a view class and a template, some of them wrong on purpose. ProbeView
 * writes its hook calls to a shared list, so the order of creation, initialisation, start and
 * destruction can be compared as a whole. Start and the removal of nodes need a frame to run,
 * which is why several tests step the engine between a call and its check.
 */
#include <string>
#include <vector>

#include "core/GameHooks.h"
#include "engine/widgets/Text.h"
#include "ui/UIBaseView.h"
#include "ui/UIUtil.h"
#include "ViewFixture.h"

namespace qy {
namespace {

// A view that notes which of its hooks ran, in order.
class ProbeView : public UIBaseView {
 public:
  // Static so that the record outlives the views, whose destruction is itself an event; SetUp
  // empties it for each test.
  static inline std::vector<std::string> events;
  void onCreate() override {
    title = UIUtil::FindText(node(), "ContentRoot/Title");
    // viewName is still empty here, so a successful creation reads "create:title:" with nothing
    // after the last colon.
    events.push_back(std::string("create:") + (title ? "title" : "none") + ":" + viewName);
  }
  void onInit(const std::string& v) override {
    // The base call comes first because this override replaces the base hook and only adds a note
    // to it.
    UIBaseView::onInit(v);
    events.push_back("init:" + v);
  }
  void onStart() override { events.push_back("start:" + viewName); }
  void onUpdateSecond() override { ++seconds; }
  void onDestroy() override { events.push_back("destroy:" + viewName); }
  Text* title = nullptr;
  int seconds = 0;
};

class UIManagerTest : public test::ViewFixture {
 protected:
  void SetUp() override {
    ViewFixture::SetUp();
    ComponentRegistry::add<ProbeView>("ProbeView");
    ProbeView::events.clear();
  }
  UIManager& ui() { return UIManager::Instance(); }
  // Gives null both when no view of that name is open and when the open one is of another class.
  ProbeView* probe(const std::string& name) { return dynamic_cast<ProbeView*>(ui().getUIView(name)); }
  // Counts nodes in the tree rather than registry entries, so a view that was half built and left
  // behind by a failed open would show up.
  size_t viewsInLayers() {
    size_t n = 0;
    for (const char* layer : UIManager::kLayerNames) n += ui().GetLayer(layer)->childCount();
    return n;
  }
};

TEST_F(UIManagerTest, SetUpFindsOrBuildsTheCanvasWithItsSevenLayersInDrawingOrder) {
  Node* root = ui().uiRoot;
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root, Engine::instance().findRoot("UIRoot"));
  ASSERT_NE(ui().eventSystem, nullptr);
  ASSERT_NE(ui().cameraGo, nullptr);
  std::vector<std::string> layers;
  for (auto& child : root->children())
    if (child->name() != "UICamera") layers.push_back(child->name());
  // The order of the children is the drawing order, so the sequence matters as much as the names.
  // The spelling "BackgroudLayer" is the one that lookups must match.
  EXPECT_EQ(layers, (std::vector<std::string>{"SceneLayer", "BackgroudLayer", "NormalLayer", "BattleLayer",
                                               "InfoLayer", "TipLayer", "TopLayer"}));
  EXPECT_EQ(ui().GetLayer("NormalLayer"), root->find("NormalLayer"));
  // Layer names are case-sensitive, and an unknown one gives null.
  EXPECT_EQ(ui().GetLayer("normalLayer"), nullptr);

  // The canvas, the event system and the open views survive a scene load.
  ui().OpenUI("UIProbe");
  // The same root pointer afterwards shows that the canvas was kept, not rebuilt under the same
  // name.
  Engine::instance().loadScene(3);
  EXPECT_EQ(Engine::instance().findRoot("UIRoot"), root);
  EXPECT_NE(Engine::instance().findRoot("EventSystem"), nullptr);
  EXPECT_NE(probe("UIProbe"), nullptr);
}

TEST_F(UIManagerTest, OpeningBuildsOneStretchedInstanceInItsLayerAndASecondOpenIsRefused) {
  ui().OpenUI("UIProbe");
  ProbeView* view = probe("UIProbe");
  ASSERT_NE(view, nullptr);
  Node* layer = ui().GetLayer("NormalLayer");
  EXPECT_EQ(view->node()->parent(), layer);
  EXPECT_EQ(view->viewName, "UIProbe");
  const RectTransform& r = view->node()->rect();
  EXPECT_EQ(r.anchorMin, (Vec2{0, 0}));
  EXPECT_EQ(r.anchorMax, (Vec2{1, 1}));
  // With anchors at 0 and 1, a zero sizeDelta and a zero position make the view exactly fill its
  // layer.
  EXPECT_EQ(r.sizeDelta, (Vec2{0, 0}));
  EXPECT_EQ(r.anchoredPosition, (Vec2{0, 0}));
  EXPECT_EQ(r.scale, (Vec2{1, 1}));
  // The creation hook sees the whole template and runs before onInit.
  EXPECT_EQ(ProbeView::events, (std::vector<std::string>{"create:title:", "init:UIProbe"}));

  ui().OpenUI("UIProbe");
  // The refused open must not leave a second instance in the tree either.
  EXPECT_EQ(layer->childCount(), 1u);
  EXPECT_NE(log::captured().find("already open ui UIProbe"), std::string::npos);

  // The same template under another name is another view, last in its own layer.
  ui().OpenUI("UIProbeTop");
  // The list is in opening order, so the second view is at index 1.
  ASSERT_EQ(ui().openViews().size(), 2u);
  EXPECT_EQ(ui().openViews()[1].name, "UIProbeTop");
  EXPECT_EQ(ui().openViews()[1].layer, "TopLayer");
  EXPECT_EQ(probe("UIProbeTop")->node()->parent(), ui().GetLayer("TopLayer"));

  // Player rules open views through the hook slot the manager installs.
  ui().CloseUI("UIProbe");
  GameHooks::openView("UIProbe");
  EXPECT_NE(probe("UIProbe"), nullptr);
}

TEST_F(UIManagerTest, ClosingDestroysTheViewAndReopeningBuildsAFreshOne) {
  ui().OpenUI("UIProbe");
  // Lets onStart run, so that "start:UIProbe" is in the list before the close.
  frames(1);
  ui().CloseUI("UIProbe");
  // The registry forgets the view at once, while its node is checked for removal only after the
  // next frame.
  EXPECT_EQ(ui().getUIView("UIProbe"), nullptr);
  frames(1);
  EXPECT_EQ(ui().GetLayer("NormalLayer")->childCount(), 0u);

  ui().OpenUI("UIProbe");
  frames(1);
  EXPECT_NE(probe("UIProbe"), nullptr);
  // One destroy stands between two full start-ups; the second view is still open, so it has no
  // destroy of its own.
  EXPECT_EQ(ProbeView::events,
            (std::vector<std::string>{"create:title:", "init:UIProbe", "start:UIProbe", "destroy:UIProbe",
                                      "create:title:", "init:UIProbe", "start:UIProbe"}));

  log::clearCaptured();
  ui().CloseUI("UINeverOpened");
  EXPECT_NE(log::captured().find("no  ui UINeverOpened"), std::string::npos);
}

// Covers a name missing from the table, a layer that does not exist, a layer in the wrong case, an
// unknown class and a missing template. An empty `logged` matches any log, so the last case checks
// only that nothing was opened.
TEST_F(UIManagerTest, FailedOpensAreLoggedAndChangeNothing) {
  struct Case {
    const char* name;
    const char* logged;
  };
  const Case cases[] = {
      {"UINotInTheTable", "GetUIPrefabPath uiName nil UINotInTheTable"},
      {"UIWrongLayer", "InnerOpenUI uiName layer is nil UIWrongLayer layer:BackgroundLayer"},
      {"UILowerCase", "InnerOpenUI uiName layer is nil UILowerCase layer:normallayer"},
      {"UINoClass", "NoSuchView"},
      {"UINoTemplate", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Without this a message from an earlier case could satisfy the search below.
    log::clearCaptured();
    ui().OpenUI(c.name);
    // Gives any deferred work a frame before the tree is counted.
    frames(1);
    EXPECT_EQ(ui().getUIView(c.name), nullptr);
    EXPECT_TRUE(ui().openViews().empty());
    EXPECT_EQ(viewsInLayers(), 0u);
    EXPECT_NE(log::captured().find(c.logged), std::string::npos) << log::captured();
  }
  // No probe hook ran in any of the cases, not even onCreate.
  EXPECT_TRUE(ProbeView::events.empty());
}

TEST_F(UIManagerTest, TheSecondHookFiresWhenAWholeSecondHasGatheredAndDropsTheRest) {
  ui().OpenUI("UIProbe");
  ProbeView* view = probe("UIProbe");
  // 0.3 s frames: 1.2 s after four frames fires and restarts from 0, so the next one needs
  // four more frames (with the remainder kept it would come after three).
  for (int i = 0; i < 3; ++i) Engine::instance().frame(0.3f);
  EXPECT_EQ(view->seconds, 0);
  Engine::instance().frame(0.3f);
  EXPECT_EQ(view->seconds, 1);
  // The 0.2 s left over from 1.2 s is thrown away, not carried on.
  EXPECT_FLOAT_EQ(view->secondTimer, 0.f);
  for (int i = 0; i < 3; ++i) Engine::instance().frame(0.3f);
  // Three more frames make 0.9 s; with the 0.2 s carried over it would be 1.1 s and the hook would
  // have fired again.
  EXPECT_EQ(view->seconds, 1);
  Engine::instance().frame(0.3f);
  EXPECT_EQ(view->seconds, 2);
}

TEST_F(UIManagerTest, TheSecondHookFiresEverySixtyFramesAtSixtyFramesASecond) {
  ui().OpenUI("UIProbe");
  ProbeView* view = probe("UIProbe");
  // Sixty frames of 1/60 s add up to a hair under one second in floating point; they are one
  // second all the same, so ten minutes give 600 refreshes, not 590.
  for (int i = 0; i < 60 * 600; ++i) Engine::instance().frame(1.f / 60.f);
  // If rounding made each second take 61 frames, the 36000 frames would give only 590 calls.
  EXPECT_EQ(view->seconds, 600);
}

TEST_F(UIManagerTest, AViewWhoseNodeGoesAnotherWayLeavesTheRegistry) {
  ui().OpenUI("UIProbe");
  // Destroys the node directly instead of calling CloseUI, so the registry has to notice by
  // itself; a stale entry would make the reopening below be refused.
  probe("UIProbe")->node()->destroy();
  frames(1);
  EXPECT_EQ(ui().getUIView("UIProbe"), nullptr);
  ui().OpenUI("UIProbe");
  EXPECT_NE(ui().getUIView("UIProbe"), nullptr);
}

TEST_F(UIManagerTest, LookupsAnswerTheChildsComponentOrNothing) {
  ui().OpenUI("UIProbe");
  Node* root = ui().getUIView("UIProbe")->node();
  ASSERT_NE(UIUtil::FindText(root, "ContentRoot/Title"), nullptr);
  // The template wraps the title in a colour tag, which plainText leaves out.
  EXPECT_EQ(UIUtil::FindText(root, "ContentRoot/Title")->plainText(), "标题");
  EXPECT_EQ(UIUtil::FindTrans(root, "ContentRoot"), root->find("ContentRoot"));
  // The three null answers differ in cause: a child without that component, a path with no child,
  // and a null root.
  EXPECT_EQ(UIUtil::FindImage(root, "ContentRoot/Title"), nullptr);
  EXPECT_EQ(UIUtil::FindButton(root, "ContentRoot/Nothing"), nullptr);
  EXPECT_EQ(UIUtil::FindText(nullptr, "ContentRoot/Title"), nullptr);
  test::TempDir& d = *assets;
  // The content is not a valid image, yet the lookup succeeds: LoadSprite answers with the path it
  // was given, without the extension, and with an empty string when there is no such file.
  d.write("Images/ball/quality_1.png", "not really a png");
  EXPECT_EQ(UIUtil::LoadSprite("Images/ball/quality_1"), "Images/ball/quality_1");
  EXPECT_EQ(UIUtil::LoadSprite("Images/none"), "");
}

}  // namespace
}  // namespace qy
