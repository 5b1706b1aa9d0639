// The shipped view templates against the view table and against each other's boxes: every view
// of the table has its template and opens in the game; every button is the press-and-hold
// button; no two buttons, fields or labels of one template cover each other.
#include <filesystem>
#include <string>
#include <vector>

#include "GameFixture.h"
#include <SDL_ttf.h>

#include "engine/Resources.h"
#include "engine/render/Renderer.h"
#include "engine/widgets/TextLayout.h"
#include "engine/input/Input.h"
#include "engine/widgets/AudioSource.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/InputField.h"
#include "engine/widgets/Slider.h"
#include "masterdata/MasterManager.h"
#include "masterdata/MstWorld.h"
#include "ui/AudioManager.h"
#include "ui/NoticeManager.h"
#include "ui/UIBaseView.h"
#include "ui/UIScaleButton.h"

namespace qy {
namespace {

// Every template file under Prefabs/UI, as the resource path it is loaded by.
std::vector<std::string> shippedTemplates() {
  namespace fs = std::filesystem;
  std::vector<std::string> out;
  const fs::path root = fs::path(Resources::root());
  for (const auto& entry : fs::recursive_directory_iterator(root / "Prefabs" / "UI")) {
    if (entry.path().extension() != ".json") continue;
    fs::path rel = fs::relative(entry.path(), root);
    rel.replace_extension();
    out.push_back(rel.generic_string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

// A button, a field, a slider or a label, where the template places it on the canvas.
struct Box {
  Node* node;
  Rect rect;
  Node* hiddenGroup;  // the outermost node above it (or itself) that the template hides; null if none
};

bool isWidget(const Node* n) {
  return n->getComponent<Button>() || n->getComponent<InputField>() || n->getComponent<Slider>();
}
bool isBox(const Node* n) { return isWidget(n) || n->getComponent<Text>(); }

// The button, field or slider a box is part of (a caption, a placeholder), or null.
const Node* owner(const Node* n) {
  for (const Node* p = n->parent(); p; p = p->parent())
    if (isWidget(p)) return p;
  return nullptr;
}

void collect(Node* n, Node* hidden, std::vector<Box>& out) {
  if (!hidden && !n->activeSelf()) hidden = n;
  if (isBox(n)) out.push_back({n, n->rootRect(), hidden});
  for (auto& c : n->children()) collect(c.get(), hidden, out);
}

bool isAncestor(const Node* a, const Node* b) {
  for (const Node* p = b->parent(); p; p = p->parent())
    if (p == a) return true;
  return false;
}

// Whether the two are on screen together: both always shown; one always shown and the other a
// widget the view shows by itself; or both inside the same hidden group (a panel shown over
// the view). Two widgets each shown by the view may be alternatives in one place.
bool shownTogether(const Box& a, const Box& b) {
  if (!a.hiddenGroup && !b.hiddenGroup) return true;
  if (!a.hiddenGroup) return b.hiddenGroup == b.node;
  if (!b.hiddenGroup) return a.hiddenGroup == a.node;
  return a.hiddenGroup == b.hiddenGroup && a.hiddenGroup != a.node && b.hiddenGroup != b.node;
}

bool overlap(const Rect& a, const Rect& b) {
  const float w = std::min(a.x + a.w, b.x + b.w) - std::max(a.x, b.x);
  const float h = std::min(a.y + a.h, b.y + b.h) - std::max(a.y, b.y);
  return w > 0.5f && h > 0.5f;
}

class ViewTemplateTest : public test::GameFixture {
 protected:
  // The template laid out on a canvas of the game's size.
  Node* place(const std::string& path) {
    Node* canvas = Engine::instance().createRoot("TemplateCanvas" + std::to_string(++placed_));
    canvas->rect().sizeDelta = {1080.f, 1920.f};
    return Template::instantiate(path, canvas);
  }
  int placed_ = 0;
};

// Every view of the table opens, and a dialog with a close button closes by it.
TEST_F(ViewTemplateTest, EveryViewOfTheTableHasItsTemplateOpensAndClosesByItsButton) {
  bootToLobby();
  std::vector<std::string> names;
  for (const UIConfig& entry : MasterManager::Instance().uiConfigDict) names.push_back(entry.name);
  ASSERT_FALSE(names.empty());
  for (const std::string& name : names) {
    SCOPED_TRACE(name);
    const UIConfig* entry = MasterManager::Instance().GetUIConfig(name);
    EXPECT_TRUE(Template::exists(entry->prefab_path)) << entry->prefab_path;
    UIManager& ui = UIManager::Instance();
    if (ui.getUIView(name)) continue;  // the lobby, its main view and the notices are open already
    ui.OpenUI(name);
    EXPECT_NE(ui.getUIView(name), nullptr) << "does not open";
    if (!ui.getUIView(name)) continue;
    run("frames 1\n");
    if (widget(name, "ContentRoot/CloseBtn")) {
      run("wait 0.3\nclick " + name + " ContentRoot/CloseBtn\nframes 1\n");
      EXPECT_EQ(ui.getUIView(name), nullptr) << "its close button leaves it open";
    }
    if (ui.getUIView(name)) ui.CloseUI(name);
    run("frames 1\n");
  }
}

// Every dialog that its mask closes has the same close button in the same place, the top
// right corner of its panel, and everything it shows lies on that panel.
TEST_F(ViewTemplateTest, EveryDialogHasTheSameCloseButtonAtTheTopRightOfItsPanel) {
  boot();
  int dialogs = 0;
  for (const std::string& path : shippedTemplates()) {
    Node* root = place(path);
    ASSERT_NE(root, nullptr) << path;
    Node* mask = root->find("ContentRoot/MaskBtn");
    if (!mask || !mask->getComponent<Button>() || path == "Prefabs/UI/UIOffline") continue;  // the report's mask only dims
    SCOPED_TRACE(path);
    ++dialogs;
    Node* close = root->find("ContentRoot/CloseBtn");
    Node* panel = root->find("ContentRoot/Panel");
    ASSERT_NE(close, nullptr);
    ASSERT_NE(panel, nullptr);
    root->find("ContentRoot")->rect().scale = {1.f, 1.f};  // measured at full size, not opening
    const Rect c = close->rootRect(), p = panel->rootRect();
    EXPECT_FLOAT_EQ(c.w, 130.f);
    EXPECT_FLOAT_EQ(c.h, 70.f);
    EXPECT_FLOAT_EQ((p.x + p.w) - (c.x + c.w), 25.f) << "gap to the panel's right edge";
    EXPECT_FLOAT_EQ((p.y + p.h) - (c.y + c.h / 2), 60.f) << "its centre below the panel's top";
    // What the dialog shows lies on its panel: no list or row runs over its edge.
    for (auto& child : root->find("ContentRoot")->children()) {
      if (!child->activeSelf() || child.get() == mask || child.get() == panel) continue;
      const Rect r = child->rootRect();
      EXPECT_TRUE(r.x >= p.x - 0.5f && r.y >= p.y - 0.5f && r.x + r.w <= p.x + p.w + 0.5f && r.y + r.h <= p.y + p.h + 0.5f)
          << child->name() << " reaches past the panel";
    }
  }
  ASSERT_GT(dialogs, 10);
}

TEST_F(ViewTemplateTest, EveryButtonClicksAndGrowsAndNoTwoBoxesOfATemplateCover) {
  boot();
  const std::vector<std::string> paths = shippedTemplates();
  ASSERT_GT(paths.size(), 10u);
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    Node* root = place(path);
    ASSERT_NE(root, nullptr);
    std::vector<Box> boxes;
    collect(root, nullptr, boxes);
    const Rect whole = root->rootRect();
    for (const Box& b : boxes) {
      if (auto* button = b.node->getComponent<Button>()) {
        EXPECT_NE(dynamic_cast<UIScaleButton*>(button), nullptr) << b.node->pathFromRoot() << " is a plain button";
        // The picture a button swaps to while held is drawn, not a missing sprite for a frame.
        if (!button->pressedSprite.empty()) {
          EXPECT_TRUE(Resources::resolve(button->pressedSprite, ".png").has_value())
              << b.node->pathFromRoot() << " is pressed to " << button->pressedSprite << ", which is not drawn";
        }
      }
    }
    for (size_t i = 0; i < boxes.size(); ++i) {
      const Box& a = boxes[i];
      // A full-screen mask lies behind everything by design.
      if (a.rect.w >= whole.w && a.rect.h >= whole.h) continue;
      for (size_t j = i + 1; j < boxes.size(); ++j) {
        const Box& b = boxes[j];
        if (b.rect.w >= whole.w && b.rect.h >= whole.h) continue;
        if (isAncestor(a.node, b.node) || isAncestor(b.node, a.node) || !shownTogether(a, b)) continue;
        if (owner(a.node) && owner(a.node) == owner(b.node)) continue;  // one widget's own parts
        EXPECT_FALSE(overlap(a.rect, b.rect)) << a.node->pathFromRoot() << " covers " << b.node->pathFromRoot();
      }
    }
  }
}

// The renderer's font, measured as it lays a label out: lines broken at the label's width (when
// it wraps), each the font's line height apart.
class FontMeasure {
 public:
  FontMeasure() {
    if (!TTF_WasInit() && TTF_Init() != 0) return;
    int index = 0;
    const std::string file = findCjkFontFile(&index);
    if (!file.empty()) font_ = TTF_OpenFontIndex(file.c_str(), 28, index);
  }
  ~FontMeasure() {
    if (font_) TTF_CloseFont(font_);
  }
  bool ok() const { return font_ != nullptr; }
  // The width and height the label's text takes in a box `width` wide.
  Vec2 size(const Text& label, float width) {
    TTF_SetFontSize(font_, label.fontSize());
    const std::vector<TextRun> runs{{label.plainText(), {}}};
    TTF_Font* f = font_;
    const std::vector<TextLine> lines =
        layoutTextLines(runs, label.wrap() ? static_cast<int>(width) : 0, [f](uint32_t cp) {
          int minx, maxx, miny, maxy, adv = 0;
          if (TTF_GlyphMetrics32(f, cp, &minx, &maxx, &miny, &maxy, &adv) != 0) adv = 0;
          return adv;
        });
    int widest = 0;
    for (const TextLine& l : lines) widest = std::max(widest, l.width);
    const float lineHeight = std::round(TTF_FontLineSkip(font_) * label.lineSpacing());
    return {static_cast<float>(widest), lineHeight * static_cast<float>(lines.size())};
  }

 private:
  TTF_Font* font_ = nullptr;
};

// Every text a template writes fits its label's box: no caption runs past its button, no
// title or tip wraps out under the next row.
TEST_F(ViewTemplateTest, EveryTextOfATemplateFitsItsBox) {
  boot();
  FontMeasure font;
  ASSERT_TRUE(font.ok()) << "the renderer's font";
  for (const std::string& path : shippedTemplates()) {
    SCOPED_TRACE(path);
    Node* root = place(path);
    ASSERT_NE(root, nullptr);
    if (Node* content = root->find("ContentRoot")) content->rect().scale = {1.f, 1.f};
    std::vector<Box> boxes;
    collect(root, nullptr, boxes);
    for (const Box& b : boxes) {
      const Text* label = b.node->getComponent<Text>();
      if (!label || label->plainText().empty()) continue;
      const Vec2 need = font.size(*label, b.rect.w);
      EXPECT_LE(need.x, b.rect.w + 1.f) << b.node->pathFromRoot() << " \"" << label->plainText() << "\" is too wide";
      EXPECT_LE(need.y, b.rect.h + 1.f) << b.node->pathFromRoot() << " \"" << label->plainText() << "\" takes "
                                        << need.y << " of " << b.rect.h;
    }
  }
}

// A notice stays on the one line of its cell, measured with the renderer's font in the game's
// notice view: a gain line as wide as it may be, in Chinese characters or in digits, and the
// longest messages the game shows.
TEST_F(ViewTemplateTest, ANoticeAsWideAsAGainLineMayBeFitsItsCell) {
  bootToLobby();
  FontMeasure font;
  ASSERT_TRUE(font.ok()) << "the renderer's font";
  auto* notices = dynamic_cast<NoticeDisplay*>(UIManager::Instance().getUIView("UINotice"));
  ASSERT_NE(notices, nullptr);
  const auto ems = static_cast<size_t>(NoticeManager::kGainLineEms);
  std::string chinese, digits;
  for (size_t i = 0; i < ems; ++i) chinese += "灵";
  for (size_t i = 0; i < static_cast<size_t>(NoticeManager::kGainLineEms / 0.6f); ++i) digits += "8";
  for (const std::string& text : {chinese, digits, std::string("尚未获得此神器：集齐碎片升到1级后可洗练词条"),
                                  std::string("服务器地址须以 http:// 或 https:// 开头，且不含空格")}) {
    SCOPED_TRACE(text);
    notices->clearAll();
    notices->AddNotice(text);
    run("frames 1\n");
    Node* cell = widget("UINotice", "ContentRoot/NoticePanel/NoticeCell/Text");
    ASSERT_NE(cell, nullptr);
    const Text* label = cell->getComponent<Text>();
    const Rect box = cell->rootRect();
    const Vec2 need = font.size(*label, box.w);
    EXPECT_LE(need.x, box.w + 1.f);
    EXPECT_LE(need.y, box.h + 1.f) << "takes " << need.y << " of " << box.h;
  }
}

// A screen button clicks and grows while held; the dialog it opens grows from small to its
// full size in a fifth of a second.
TEST_F(ViewTemplateTest, AButtonClicksAndGrowsAndItsDialogOpensFromSmall) {
  bootToLobby();
  Node* button = widget("UIPlayer", "ContentRoot/OpenDetialPropertyBtn");
  ASSERT_NE(button, nullptr);
  const Vec2 before = button->rect().scale;
  ASSERT_TRUE(Input::pressNode(button));
  EXPECT_TRUE(AudioManager::Instance().audioSource->isPlaying()) << "the click sound";
  run("wait 0.3\n");
  EXPECT_FLOAT_EQ(button->rect().scale.x, before.x * 1.1f);
  Input::releaseNode(button);
  run("frames 1\n");
  EXPECT_FLOAT_EQ(button->rect().scale.x, before.x);

  ASSERT_NE(findView<UIBaseView>("UIDetialProperty"), nullptr);
  Node* content = widget("UIDetialProperty", "ContentRoot");
  std::vector<float> scales;
  for (int i = 0; i < 9; ++i) {
    scales.push_back(content->rect().scale.x);
    run("frames 1\n");
  }
  EXPECT_LT(scales.front(), 0.9f);
  for (size_t i = 1; i < scales.size(); ++i) EXPECT_GE(scales[i], scales[i - 1]);
  EXPECT_FLOAT_EQ(content->rect().scale.x, 1.f) << "full size after 0.3 s";
  // The mask still covers the whole screen while its dialog is small.
  Rect mask = widget("UIDetialProperty", "ContentRoot/MaskBtn")->rootRect();
  EXPECT_GE(mask.w * UIPanel::kOpenFrom, 1080.f);
  EXPECT_GE(mask.h * UIPanel::kOpenFrom, 1920.f);
}

}  // namespace
}  // namespace qy
