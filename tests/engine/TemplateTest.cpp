/*
 * Writes JSON templates into a temporary folder, instantiates them by resource path and checks the
 * resulting nodes, component settings and log messages. Probe reads its settings in load and, in
 * onCreate, records what it can see of the tree, which shows that settings and children are in
 * place before creation hooks run. The fixture registers Probe and points the resource root at the
 * folder before a test instantiates anything. The template cache is cleared before and after each
 * test, since the same path may stand for other contents in another folder.
 */
#include <gtest/gtest.h>

#include "engine/Component.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Template.h"
#include "support/TempDir.h"

namespace qy {
namespace {

// A component that records its settings and, when created, what it can see of its tree.
class Probe : public Component {
 public:
  // Static because the probes are made from a type name in the template, so a test has no instance
  // to hand a log to. It must be emptied before each test.
  static inline std::vector<std::string> created;
  void load(const TemplateProps& p) override {
    label = p.getString("label");
    // The fallback of -1 differs from the member's initial 0, so a template without a speed can be
    // told from a probe that was never loaded.
    speed = p.getFloat("speed", -1.f);
  }
  // An entry reads label, child count, then tree or partial, as in "btn:1:tree". The lookup starts
  // at the topmost node, UIRoot here, which is why the path begins with UITest.
  void onCreate() override {
    // The whole tree exists when creation hooks run, children included.
    created.push_back(label + ":" + std::to_string(node()->childCount()) + ":" +
                      (node()->root()->find("UITest/Body/Button/Label") ? "tree" : "partial"));
  }
  std::string label;
  float speed = 0.f;
};

class TemplateTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ComponentRegistry::add<Probe>("Probe");
    Probe::created.clear();
    Resources::setRoot(dir.path());
    Template::clearCache();
  }
  void TearDown() override {
    Engine::reset();
    Template::clearCache();
  }
  test::TempDir dir;
};

TEST_F(TemplateTest, InstantiatesNestedNodesWithTheirComponentsAndRects) {
  dir.write("Prefabs/Common/Button.json", R"({"name":"Button","components":[{"type":"Probe","label":"btn"}],
      "children":[{"name":"Label","rect":{"size":[80,30]}}]})");
  // Body pulls in the button file by path and adds a position of its own, while Hidden starts
  // inactive.
  dir.write("Prefabs/UI/Test.json", R"({
    "name": "UITest",
    "rect": {"anchorMin": [0,0], "anchorMax": [1,1], "size": [0,0]},
    "components": [{"type": "Probe", "label": "root", "speed": 2.5}],
    "children": [
      {"name": "Body", "active": true, "children": [
        {"template": "Prefabs/Common/Button", "rect": {"pos": [10, 20]}},
        {"name": "Hidden", "active": false, "components": [{"type": "Probe", "label": "hidden"}]}
      ]}
    ]})");
  Node* ui = Engine::instance().createRoot("UIRoot");
  Node* view = Template::instantiate("Prefabs/UI/Test", ui);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->name(), "UITest");
  EXPECT_EQ(view->parent(), ui);
  Node* button = view->find("Body/Button");
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->rect().anchoredPosition, (Vec2{10, 20}));  // the use overrides the template
  EXPECT_EQ(view->find("Body/Button/Label")->rect().sizeDelta, (Vec2{80, 30}));
  EXPECT_FLOAT_EQ(view->getComponent<Probe>()->speed, 2.5f);
  // The parent's probe is created before the nested one. Each sees one child: Body for the root,
  // Label for the button. Hidden is missing because its node is inactive.
  EXPECT_EQ(Probe::created, (std::vector<std::string>{"root:1:tree", "btn:1:tree"}));

  // The inactive node's component comes to life when the node is activated.
  view->find("Body/Hidden")->setActive(true);
  EXPECT_EQ(Probe::created.back(), "hidden:0:tree");
}

TEST_F(TemplateTest, BrokenTemplatesAreLoggedAndGiveNothing) {
  dir.write("Prefabs/Bad.json", "{ not json");
  dir.write("Prefabs/Self.json", R"({"name":"Self","children":[{"template":"Prefabs/Self"}]})");
  dir.write("Prefabs/UnknownComp.json", R"({"name":"U","components":[{"type":"NoSuchThing"}]})");
  // Capturing has to start before the first failing call, as all messages are checked together at
  // the end.
  log::setCapture(true);
  log::clearCaptured();
  EXPECT_EQ(Template::instantiate("Prefabs/Bad", nullptr), nullptr);
  EXPECT_EQ(Template::instantiate("Prefabs/Missing", nullptr), nullptr);
  // This path climbs out of the resource root and is turned down with a message of its own, not
  // reported as a missing file.
  EXPECT_EQ(Template::instantiate("../outside", nullptr), nullptr);
  // A template that uses itself stops at a depth limit instead of recursing forever.
  Node* self = Template::instantiate("Prefabs/Self", nullptr);
  EXPECT_NE(self, nullptr);
  Node* unknown = Template::instantiate("Prefabs/UnknownComp", nullptr);
  ASSERT_NE(unknown, nullptr);  // the node stays; the unknown component is skipped
  EXPECT_TRUE(unknown->components().empty());
  // Copied before capturing is switched off, so the checks below do not depend on what the log
  // keeps afterwards.
  std::string logged = log::captured();
  log::setCapture(false);
  EXPECT_NE(logged.find("Prefabs/Bad is not a JSON object"), std::string::npos);
  EXPECT_NE(logged.find("Prefabs/Missing not found"), std::string::npos);
  EXPECT_NE(logged.find("resource path refused"), std::string::npos);
  EXPECT_NE(logged.find("nests too deep"), std::string::npos);
  EXPECT_NE(logged.find("unknown component NoSuchThing"), std::string::npos);
}

}  // namespace
}  // namespace qy
