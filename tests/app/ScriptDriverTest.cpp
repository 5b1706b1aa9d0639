#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "GameHost.h"
#include "ScriptDriver.h"
#include "engine/Clipboard.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/Template.h"
#include "engine/input/Input.h"
#include "engine/widgets/InputField.h"
#include "engine/widgets/Text.h"
#include "engine/widgets/Widgets.h"
#include "masterdata/MasterManager.h"
#include "support/TempDir.h"
#include "ui/UIBaseView.h"
#include "ui/UIManager.h"
#include "ui/UIScaleButton.h"
#include "ui/UIUtil.h"
#include "ui/UiComponents.h"

namespace qy {
namespace {

// A small view of the test's own: a counter button, a button that counts while held, a
// disabled and a hidden button, a name field and a mask that closes the view.
class ScriptTestView : public UIBaseView {
 public:
  // Looks up the texts first and then hooks the listeners, which write through those pointers. The
  // paths must match the node names in kPanel.
  void onCreate() override {
    Node* root = node();
    countText = UIUtil::FindText(root, "ContentRoot/CountText");
    holdText = UIUtil::FindText(root, "ContentRoot/HoldText");
    nameText = UIUtil::FindText(root, "ContentRoot/NameText");
    UIUtil::FindScaleButton(root, "ContentRoot/AddBtn")->onClick.addListener([this] {
      // The count goes up before it is shown, so the first press reads 1. The colour tags are
      // there on purpose: the script expects plain "次数 2", so expect-text and print-text must
      // leave the markup out.
      countText->setText("<color=#FFD700FF>次数 " + std::to_string(++count) + "</color>");
    });
    // Uses onPressed, not onClick, so the number shown is how often the long press fired while the
    // button was held, not how often it was released.
    UIUtil::FindScaleButton(root, "ContentRoot/HoldBtn")->onPressed.addListener([this] {
      holdText->setText("长按 " + std::to_string(++held));
    });
    InputField* name = UIUtil::FindInput(root, "ContentRoot/NameInput");
    name->onValueChanged.addListener([this](const std::string& t) { nameText->setText("道号：" + t); });
    // The suffix tells the end of an edit apart from a mere change of value. The script expects
    // the text with the suffix, so its type command has to end the edit as well as set the text.
    name->onEndEdit.addListener([this](const std::string& t) { nameText->setText("道号：" + t + "（已定）"); });
    UIUtil::FindScaleButton(root, "ContentRoot/MaskBtn")->onClick.addListener([this] {
      UIManager::Instance().CloseUI(viewName);
    });
  }
  Text* countText = nullptr;
  Text* holdText = nullptr;
  Text* nameText = nullptr;
  int count = 0;
  int held = 0;
};

// The view name in this row must equal the name SetUp registers with ComponentRegistry, and
// prefab_path plus ".json" must be the file SetUp writes, or the open command has nothing to
// build.
constexpr const char* kViewTable =
    R"([{"name":"UITestPanel","layer":"NormalLayer","view":"ScriptTestView","prefab_path":"Prefabs/UI/UITestPanel"}])";

// The nodes with a rect stand at least 150 apart and are at most 90 tall, so a press on one cannot
// land on its neighbour. Under Tabs, the two nodes named TabBtn share one path, and InnerBtn is
// active itself but sits under an inactive parent; the print-buttons test needs both.
constexpr const char* kPanel = R"({"name":"UITestPanel","children":[{"name":"ContentRoot","children":[
  {"name":"CountText","components":[{"type":"Text","text":"次数 0"}]},
  {"name":"HoldText","components":[{"type":"Text","text":"长按 0"}]},
  {"name":"NameText","components":[{"type":"Text"}]},
  {"name":"AddBtn","rect":{"pos":[0,300],"size":[240,90]},
   "components":[{"type":"Image","color":"#2E6B5EFF"},{"type":"UIScaleButton"}],
   "children":[{"name":"Text","components":[{"type":"Text","text":"加一"}]}]},
  {"name":"HoldBtn","rect":{"pos":[0,150],"size":[240,90]},
   "components":[{"type":"Image"},{"type":"UIScaleButton"}]},
  {"name":"DisabledBtn","rect":{"pos":[0,0],"size":[240,90]},
   "components":[{"type":"Image"},{"type":"UIScaleButton","interactable":false}]},
  {"name":"HiddenBtn","active":false,"rect":{"pos":[0,-150],"size":[240,90]},
   "components":[{"type":"Image"},{"type":"UIScaleButton"}]},
  {"name":"NameInput","rect":{"pos":[0,-300],"size":[400,80]},
   "components":[{"type":"Image"},{"type":"InputField"}]},
  {"name":"MaskBtn","rect":{"pos":[0,-600],"size":[200,80]},
   "components":[{"type":"Image"},{"type":"UIScaleButton"}]},
  {"name":"Tabs","children":[
    {"name":"TabBtn","components":[{"type":"UIScaleButton"}]},
    {"name":"TabBtn","components":[{"type":"UIScaleButton"}]},
    {"name":"Closed","active":false,"children":[{"name":"InnerBtn","components":[{"type":"UIScaleButton"}]}]}
  ]}
]}]})";

class ScriptDriverTest : public ::testing::Test {
 protected:
  // Table paths come without an extension: "Config/GameUIConfig" is looked up as
  // Config/GameUIConfig.json under the source assets.
  static std::optional<std::string> shipped(std::string_view path) {
    return readFile(std::string(QY_SOURCE_ASSETS) + "/" + std::string(path) + ".json");
  }
  static void SetUpTestSuite() {
    // Swaps a single table and passes the other paths on to the shipped files, so the rest of the
    // master data is the real one.
    loaded = MasterManager::Instance().Load([](std::string_view path) -> std::optional<std::string> {
      if (path == "Config/GameUIConfig") return std::string(kViewTable);
      return shipped(path);
    });
  }
  // The other tests of this program see the shipped tables and assets again.
  static void TearDownTestSuite() {
    MasterManager::Instance().Load(shipped);
    Resources::setRoot(QY_SOURCE_ASSETS);
  }
  // Order matters here: the engine, input and template cache are cleared before the new panel is
  // written and the resource root moves to it, so no template cached from an earlier test stands
  // in for this one. UIManager::Instance() is called for its effect after the reset; its result is
  // not used.
  void SetUp() override {
    ASSERT_TRUE(loaded) << MasterManager::Instance().error();
    registerEngineWidgets();
    registerUiComponents();
    ComponentRegistry::add<ScriptTestView>("ScriptTestView");
    Engine::reset();
    Input::reset();
    Template::clearCache();
    dir.write("Prefabs/UI/UITestPanel.json", kPanel);
    Resources::setRoot(dir.path());
    UIManager::Instance();
    host.writePendingSave = [this] { ++saves; };
  }
  // Drops the engine's nodes and cached templates, then points the resource root back at the
  // shipped assets before the fixture's temporary folder goes out of scope.
  void TearDown() override {
    Engine::reset();
    Input::reset();
    Template::clearCache();
    Resources::setRoot(QY_SOURCE_ASSETS);
  }
  // Empties both streams first, so expectations after a call see that call's output alone. Views,
  // input and the clipboard are not reset. Gives 0 when the script succeeds and 1 when a line
  // fails.
  int run(const std::string& script) {
    out.str("");
    err.str("");
    std::istringstream in(script);
    return runScript(in, host, out, err);
  }

  // Static because the tables are loaded once for the suite; SetUp asserts it, so a failed load is
  // reported in each test with the table error.
  static inline bool loaded = false;
  test::TempDir dir;
  // Frames of 1/32 s, so that hold times add up exactly.
  GameHost host{{.fps = 32, .shotWidth = 270, .shotHeight = 480}};
  std::ostringstream out, err;
  int saves = 0;
};

// The expect-open after quit would fail, as the view is closed by then, so a return code of 0 also
// proves that quit ends the script. The trailing "# twice" must be cut off as a comment, while the
// space inside "青云 子" must survive as part of the typed text.
TEST_F(ScriptDriverTest, AScriptOpensAViewPressesItsButtonsAndReadsItsTexts) {
  std::string shot = dir.file("shots/panel.png");
  int rc = run("# the test panel\n"
               "open UITestPanel\n"
               "expect-open UITestPanel\n"
               "expect-text UITestPanel ContentRoot/CountText 次数 0\n"
               "click UITestPanel ContentRoot/AddBtn\n"
               "click UITestPanel ContentRoot/AddBtn   # twice\n"
               "expect-text UITestPanel ContentRoot/CountText 次数 2\n"
               "print-text UITestPanel ContentRoot/CountText\n"
               "hold UITestPanel ContentRoot/HoldBtn 1.5\n"
               "print-text UITestPanel ContentRoot/HoldText\n"
               "type UITestPanel ContentRoot/NameInput 青云 子\n"
               "expect-text UITestPanel ContentRoot/NameText 道号：青云 子（已定）\n"
               "expect-active UITestPanel ContentRoot/HiddenBtn false\n"
               "expect-active UITestPanel ContentRoot/AddBtn true\n"
               "print-views\n"
               "wait 0.5\n"
               "frames 3\n"
               "screenshot " + shot + "\n"
               "click UITestPanel ContentRoot/MaskBtn\n"
               "frames 1\n"
               "expect-closed UITestPanel\n"
               "quit\n"
               "expect-open UITestPanel\n");
  EXPECT_EQ(rc, 0) << err.str();
  EXPECT_EQ(err.str(), "");
  // Held 1.5 s at 32 frames a second: the long press begins on frame 33 and fires on frames
  // 34, 41 and 48.
  EXPECT_EQ(out.str(), "次数 2\n长按 3\nUITestPanel NormalLayer\n");
  // A run that reaches quit writes the pending save once; the failing scripts in the next test
  // expect no save.
  EXPECT_EQ(saves, 1);
  std::ifstream png(shot, std::ios::binary);
  // A PNG file starts with one non-text byte followed by the letters PNG, hence the comparison
  // from the second byte. If the file cannot be opened the array stays zero and the check fails.
  char magic[4] = {};
  png.read(magic, 4);
  EXPECT_EQ(std::string(magic + 1, 3), "PNG");
}

TEST_F(ScriptDriverTest, TheFirstFailingLineStopsTheRunWithItsNumber) {
  struct Case {
    std::string script;
    std::string message;
  };
  const Case cases[] = {
      {"open UITestPanel\nclick UITestPanel ContentRoot/DisabledBtn\nquit\n",
       "script line 2: button ContentRoot/DisabledBtn in UITestPanel is not interactable\n"},
      {"open UITestPanel\n\n# hidden\nclick UITestPanel ContentRoot/HiddenBtn\nquit\n",
       "script line 4: button ContentRoot/HiddenBtn in UITestPanel is not active\n"},
      {"open UITestPanel\nexpect-text UITestPanel ContentRoot/CountText 次数 5\n",
       "script line 2: ContentRoot/CountText in UITestPanel shows \"次数 0\", not \"次数 5\"\n"},
      {"click UITestPanel ContentRoot/AddBtn\n", "script line 1: view UITestPanel is not open\n"},
      {"open UITestPanel\nclick UITestPanel ContentRoot/Nowhere\n",
       "script line 2: view UITestPanel has no node ContentRoot/Nowhere\n"},
      {"open UITestPanel\nclick UITestPanel ContentRoot/CountText\n",
       "script line 2: ContentRoot/CountText in UITestPanel is not a button\n"},
      {"open UITestPanel\nexpect-closed UITestPanel\n", "script line 2: view UITestPanel is open\n"},
      {"open UINoSuchView\n", "script line 1: view UINoSuchView did not open\n"},
      {"wait soon\n", "script line 1: not a number of seconds: soon\n"},
      {"frames -3\n", "script line 1: not a number of frames: -3\n"},
      {"open UITestPanel\nexpect-active UITestPanel ContentRoot/AddBtn maybe\n",
       "script line 2: expected true or false, not maybe\n"},
      {"print-player\n", "script line 1: no player record in this run\n"},
      {"wait\n", "script line 1: usage: wait SECONDS\n"},
      {"frobnicate now\n", "script line 1: unknown command frobnicate\n"},
      // Spans beyond a billion frames are refused before any frame runs.
      {"wait 1e18\n", "script line 1: too long: 1e18 s is more than 1000000000 frames\n"},
      {"open UITestPanel\nhold UITestPanel ContentRoot/HoldBtn 1e300\n",
       "script line 2: too long: 1e300 s is more than 1000000000 frames\n"},
      {"frames 999999999999\n", "script line 1: too long: 999999999999 is more than 1000000000 frames\n"},
      {"print-buttons UITestPanel\n", "script line 1: view UITestPanel is not open\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    // A view opened by the previous case must be gone, since some cases expect "is not open" for
    // the same panel that others open.
    Engine::reset();
    Input::reset();
    UIManager::Instance();
    saves = 0;
    EXPECT_EQ(run(c.script), 1);
    EXPECT_EQ(err.str(), c.message);
    EXPECT_EQ(saves, 0);  // nothing after the failing line ran
  }
}

// Every button a click can press, as click takes its path: inactive, disabled and non-button
// nodes are left out, and so is a button behind an earlier sibling of the same name.
TEST_F(ScriptDriverTest, PrintButtonsListsThePathsOfThePressableButtons) {
  ASSERT_EQ(run("open UITestPanel\nprint-buttons UITestPanel\n"), 0) << err.str();
  EXPECT_EQ(out.str(), "ContentRoot/AddBtn\nContentRoot/HoldBtn\nContentRoot/MaskBtn\nContentRoot/Tabs/TabBtn\n");
  // InnerBtn is active in its own right, so the refusal comes from its inactive parent. The failed
  // run leaves the panel open, which the direct setActive call and the next script depend on.
  ASSERT_EQ(run("open UITestPanel\nclick UITestPanel ContentRoot/Tabs/Closed/InnerBtn\n"), 1);
  // A button that becomes active shows up.
  UIManager::Instance().getUIView("UITestPanel")->node()->find("ContentRoot/Tabs/Closed")->setActive(true);
  ASSERT_EQ(run("print-buttons UITestPanel\n"), 0) << err.str();
  EXPECT_NE(out.str().find("ContentRoot/Tabs/Closed/InnerBtn\n"), std::string::npos) << out.str();
}

TEST_F(ScriptDriverTest, PrintPlayerWritesWhatTheGameInstalledOnOneLine) {
  // Without this hook print-player fails with "no player record in this run", as a case above
  // expects. The second script line fails on purpose, to show that output printed before a failure
  // is kept.
  host.printPlayer = [] { return std::string(R"({"level":3,"coin":"120"})"); };
  EXPECT_EQ(run("print-player\nclose UITestPanel\n"), 1);
  EXPECT_EQ(out.str(), "{\"level\":3,\"coin\":\"120\"}\n");
  EXPECT_EQ(err.str(), "script line 2: view UITestPanel is not open\n");
}

// The clipboard takes the rest of the line from its first word on, as written, spaces and
// '#' included; a bare `clipboard` empties it. A headless run holds it in the process, where
// the game reads it.
TEST_F(ScriptDriverTest, AScriptSetsAndPrintsTheClipboard) {
  EXPECT_EQ(run("clipboard  存档 A+/= # not a comment\nprint-clipboard\nclipboard\nprint-clipboard\n"
                "clipboard x\nprint-clipboard extra\n"),
            1);
  EXPECT_EQ(out.str(), "存档 A+/= # not a comment\n\n");
  EXPECT_EQ(err.str(), "script line 6: usage: print-clipboard\n");
  EXPECT_EQ(Clipboard::text(), "x");
}

// The page's session: texts fed while a loop of its own runs the frames (as the browser's page
// does) come out as the same run would, each text answered once its last line has run, in
// order; a failing line drops the rest of its text only; quit ends the loop.
TEST_F(ScriptDriverTest, ASessionRunsFedTextsBetweenTheFramesOfTheLoop) {
  struct Answer {
    std::string out, err;
    int code;
    long long frame;
  };
  std::vector<Answer> answers;
  long long frame = 0;
  ScriptSession session(host, [&](const std::string& o, const std::string& e, int code) {
    answers.push_back({o, e, code, frame});
  });
  session.feed("open UITestPanel\nclick UITestPanel ContentRoot/AddBtn\nclick UITestPanel ContentRoot/AddBtn\n"
               "print-text UITestPanel ContentRoot/CountText\nhold UITestPanel ContentRoot/HoldBtn 1.5\n");
  session.feed("print-text UITestPanel ContentRoot/HoldText\nclick UITestPanel ContentRoot/DisabledBtn\n"
               "print-text UITestPanel ContentRoot/HoldText\n");
  session.feed("wait 0.5\nprint-text UITestPanel ContentRoot/CountText");
  // The loop: the session between frames, then the frame.
  bool going = true;
  for (; frame < 200 && (going = session.betweenFrames()); ++frame) host.advance(host.frameTime());
  EXPECT_TRUE(going);
  ASSERT_EQ(answers.size(), 3u);
  EXPECT_EQ(answers[0].out, "次数 2\n");
  EXPECT_EQ(answers[0].code, 0);
  // Two clicks of a frame each, then 48 frames held.
  EXPECT_EQ(answers[0].frame, 2 + 48);
  EXPECT_EQ(answers[1].out, "长按 3\n");
  EXPECT_EQ(answers[1].err, "script line 2: button ContentRoot/DisabledBtn in UITestPanel is not interactable");
  EXPECT_EQ(answers[1].code, 1);
  EXPECT_EQ(answers[1].frame, answers[0].frame);
  EXPECT_EQ(answers[2].out, "次数 2\n");
  EXPECT_EQ(answers[2].frame, answers[0].frame + 16);
  // Nothing waits: the loop goes on without answering, until a quit ends it.
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(session.betweenFrames());
  session.feed("quit\nprint-views\n");
  EXPECT_FALSE(session.betweenFrames());
  ASSERT_EQ(answers.size(), 4u);
  EXPECT_EQ(answers[3].out, "");
  EXPECT_EQ(saves, 1);
}

}  // namespace
}  // namespace qy
