#include "ScriptDriver.h"

#include <cmath>
#include <deque>
#include <iostream>
#include <sstream>
#include <string_view>
#include <vector>

#include "engine/Clipboard.h"
#include "engine/Engine.h"
#include "engine/Node.h"
#include "engine/input/Input.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/InputField.h"
#include "engine/widgets/Text.h"
#include "ui/UIBaseView.h"
#include "ui/UIManager.h"

namespace qy {

namespace {

// A failed command: the text after "script line N: ".
struct Failure {
  std::string what;
};

// One line split into words at spaces; `rest` keeps the text after the first words as written.
struct Line {
  std::vector<std::string> words;
  // The text after word i (the separating spaces skipped), as written.
  std::vector<size_t> starts;
  std::string text;

  std::string restFrom(size_t i) const { return i < starts.size() ? text.substr(starts[i]) : std::string(); }
};

Line splitLine(std::string text) {
  while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
  Line line;
  line.text = text;
  size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
    if (i >= text.size()) break;
    size_t start = i;
    while (i < text.size() && text[i] != ' ' && text[i] != '\t') ++i;
    line.starts.push_back(start);
    line.words.push_back(text.substr(start, i - start));
  }
  return line;
}

// The words before the first one that starts with '#'.
size_t wordsBeforeComment(const Line& line) {
  for (size_t i = 0; i < line.words.size(); ++i)
    if (line.words[i][0] == '#') return i;
  return line.words.size();
}

// The longest span one line may run: about a year of game time at 30 frames a second.
constexpr long long kMaxFrames = 1'000'000'000;

bool parseSeconds(const std::string& s, double& out) {
  std::istringstream in(s);
  in.imbue(std::locale::classic());
  in >> out;
  return in && in.eof() && std::isfinite(out) && out >= 0;
}

bool parseCount(const std::string& s, long long& out) {
  if (s.empty() || s.size() > 12) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  out = std::stoll(s);
  return true;
}

// What a command leaves to the frames after it: how many to run, then the button to let go.
struct Step {
  long long frames = 0;
  Node* release = nullptr;
  bool quit = false;  // the run ends here
};

class Driver {
 public:
  Driver(ScriptHost& host, std::ostream& out) : host_(host), out_(out) {}

  // Runs one command up to the frames it needs, which the caller runs.
  Step run(const Line& line) {
    Step step;
    size_t n = wordsBeforeComment(line);
    if (n == 0) return step;
    const std::string& cmd = line.words[0];
    auto word = [&](size_t i) -> const std::string& { return line.words[i]; };
    auto need = [&](size_t count, const char* usage) {
      if (n != count) throw Failure{std::string("usage: ") + usage};
    };
    // type and expect-text take the rest of the line, comments and all, as their text.
    auto needText = [&](const char* usage) {
      if (line.words.size() < 3) throw Failure{std::string("usage: ") + usage};
      return line.restFrom(3);
    };

    if (cmd == "wait") {
      need(2, "wait SECONDS");
      double seconds = 0;
      if (!parseSeconds(word(1), seconds)) throw Failure{"not a number of seconds: " + word(1)};
      step.frames = framesFor(seconds, word(1));
    } else if (cmd == "frames") {
      need(2, "frames N");
      long long frames = 0;
      if (!parseCount(word(1), frames)) throw Failure{"not a number of frames: " + word(1)};
      if (frames > kMaxFrames) throw Failure{"too long: " + word(1) + " is more than " + std::to_string(kMaxFrames) + " frames"};
      step.frames = frames;
    } else if (cmd == "click") {
      need(3, "click VIEW PATH");
      Node* button = pressable(word(1), word(2));
      if (!Input::pressNode(button)) throw Failure{"cannot press " + word(2) + " in " + word(1)};
      step = {1, button};
    } else if (cmd == "hold") {
      need(4, "hold VIEW PATH SECONDS");
      double seconds = 0;
      if (!parseSeconds(word(3), seconds)) throw Failure{"not a number of seconds: " + word(3)};
      const long long frames = framesFor(seconds, word(3));
      Node* button = pressable(word(1), word(2));
      if (!Input::pressNode(button)) throw Failure{"cannot press " + word(2) + " in " + word(1)};
      step = {frames, button};
    } else if (cmd == "type") {
      std::string text = needText("type VIEW PATH TEXT");
      Node* node = nodeAt(word(1), word(2));
      auto* field = node->getComponent<InputField>();
      if (!field) throw Failure{word(2) + " in " + word(1) + " is not an input field"};
      if (!node->activeInHierarchy()) throw Failure{word(2) + " in " + word(1) + " is not active"};
      if (!field->interactable()) throw Failure{word(2) + " in " + word(1) + " is not interactable"};
      // As a player would: the text changes, then the edit ends.
      field->setText(text);
      field->submit();
    } else if (cmd == "open") {
      need(2, "open VIEW");
      UIManager::Instance().OpenUI(word(1));
      if (!UIManager::Instance().getUIView(word(1))) throw Failure{"view " + word(1) + " did not open"};
    } else if (cmd == "close") {
      need(2, "close VIEW");
      if (!UIManager::Instance().getUIView(word(1))) throw Failure{"view " + word(1) + " is not open"};
      UIManager::Instance().CloseUI(word(1));
    } else if (cmd == "expect-open") {
      need(2, "expect-open VIEW");
      if (!UIManager::Instance().getUIView(word(1))) throw Failure{"view " + word(1) + " is not open"};
    } else if (cmd == "expect-closed") {
      need(2, "expect-closed VIEW");
      if (UIManager::Instance().getUIView(word(1))) throw Failure{"view " + word(1) + " is open"};
    } else if (cmd == "expect-text") {
      std::string expected = needText("expect-text VIEW PATH TEXT");
      std::string shown = labelText(word(1), word(2));
      if (shown != expected) throw Failure{word(2) + " in " + word(1) + " shows \"" + shown + "\", not \"" + expected + "\""};
    } else if (cmd == "expect-active") {
      need(4, "expect-active VIEW PATH true|false");
      if (word(3) != "true" && word(3) != "false") throw Failure{"expected true or false, not " + word(3)};
      bool want = word(3) == "true";
      bool is = nodeAt(word(1), word(2))->activeInHierarchy();
      if (is != want) throw Failure{word(2) + " in " + word(1) + (is ? " is active" : " is not active")};
    } else if (cmd == "print-text") {
      need(3, "print-text VIEW PATH");
      out_ << labelText(word(1), word(2)) << '\n';
    } else if (cmd == "print-buttons") {
      need(2, "print-buttons VIEW");
      Node* root = view(word(1))->node();
      printButtons(*root, *root, "");
    } else if (cmd == "print-player") {
      need(1, "print-player");
      if (!host_.printPlayer) throw Failure{"no player record in this run"};
      out_ << host_.printPlayer() << '\n';
    } else if (cmd == "clipboard") {
      // The rest of the line as written, comments and all; nothing after it empties the clipboard.
      if (!Clipboard::setText(line.restFrom(1))) throw Failure{"the clipboard cannot be set"};
    } else if (cmd == "print-clipboard") {
      need(1, "print-clipboard");
      out_ << Clipboard::text() << '\n';
    } else if (cmd == "print-notices") {
      need(1, "print-notices");
      // The notices on screen, oldest first, as the notice view holds them.
      Node* panel = view("UINotice")->node()->find("ContentRoot/NoticePanel");
      if (!panel) throw Failure{"UINotice has no ContentRoot/NoticePanel"};
      for (const auto& n : panel->children())
        if (const Text* t = n->activeSelf() && !n->destroyed() ? n->getComponentInChildren<Text>() : nullptr)
          out_ << t->plainText() << '\n';
    } else if (cmd == "print-views") {
      need(1, "print-views");
      for (auto& v : UIManager::Instance().openViews()) out_ << v.name << ' ' << v.layer << '\n';
    } else if (cmd == "screenshot") {
      need(2, "screenshot FILE");
      if (!host_.screenshot(word(1))) throw Failure{"cannot write the screenshot " + word(1)};
    } else if (cmd == "quit") {
      need(1, "quit");
      if (host_.writePendingSave) host_.writePendingSave();
      step.quit = true;
      return step;
    } else {
      throw Failure{"unknown command " + cmd};
    }
    out_.flush();
    return step;
  }

  // Runs a step's frames here and now, then lets its button go.
  void finish(const Step& step) {
    float dt = host_.frameTime();
    for (long long i = 0; i < step.frames; ++i) host_.advance(dt);
    if (step.release) Input::releaseNode(step.release);
  }

 private:
  // The frames of `seconds` (written as `text`); a span beyond kMaxFrames fails the line.
  long long framesFor(double seconds, const std::string& text) const {
    double dt = host_.frameTime();
    if (!(dt > 0)) return 0;
    // A small allowance so that 0.5 s at 30 fps is 15 frames, not 16.
    const double frames = std::ceil(seconds / dt - 1e-6);
    // Checked as a double: converting a count beyond the range of long long is undefined.
    if (!(frames <= static_cast<double>(kMaxFrames)))
      throw Failure{"too long: " + text + " s is more than " + std::to_string(kMaxFrames) + " frames"};
    return frames > 0 ? static_cast<long long>(frames) : 0;
  }

  UIBaseView* view(const std::string& name) const {
    UIBaseView* v = UIManager::Instance().getUIView(name);
    if (!v || !v->node()) throw Failure{"view " + name + " is not open"};
    return v;
  }

  Node* nodeAt(const std::string& viewName, const std::string& path) const {
    Node* n = view(viewName)->node()->find(NodePath(path));
    if (!n) throw Failure{"view " + viewName + " has no node " + path};
    return n;
  }

  // The button at PATH, if a click can reach it.
  Node* pressable(const std::string& viewName, const std::string& path) const {
    Node* n = nodeAt(viewName, path);
    auto* button = n->getComponent<Button>();
    if (!button) throw Failure{path + " in " + viewName + " is not a button"};
    if (!n->activeInHierarchy()) throw Failure{"button " + path + " in " + viewName + " is not active"};
    if (!button->interactable()) throw Failure{"button " + path + " in " + viewName + " is not interactable"};
    return n;
  }

  // The path of every active, interactable button under `node`, depth first in child order.
  // A node that its path does not reach (an earlier sibling has its name) is left out with
  // everything under it: no click can press it.
  void printButtons(const Node& root, const Node& node, const std::string& prefix) const {
    for (const auto& child : node.children()) {
      if (!child->activeInHierarchy()) continue;
      const std::string path = prefix.empty() ? child->name() : prefix + "/" + child->name();
      if (root.find(NodePath(path)) != child.get()) continue;
      if (auto* button = child->getComponent<Button>(); button && button->interactable()) out_ << path << '\n';
      printButtons(root, *child, path);
    }
  }

  std::string labelText(const std::string& viewName, const std::string& path) const {
    auto* text = nodeAt(viewName, path)->getComponent<Text>();
    if (!text) throw Failure{path + " in " + viewName + " is not a label"};
    return text->plainText();
  }

  ScriptHost& host_;
  std::ostream& out_;
};

}  // namespace

int runScript(std::istream& in, ScriptHost& host, std::ostream& out, std::ostream& err) {
  Driver driver(host, out);
  std::string text;
  int lineNo = 0;
  // What the lines so far printed is out before the next line is awaited: a script fed line
  // by line (standard input) sees each answer at once.
  while (out.flush(), std::getline(in, text)) {
    ++lineNo;
    try {
      const Step step = driver.run(splitLine(text));
      if (step.quit) return 0;
      driver.finish(step);
    } catch (const Failure& f) {
      out.flush();
      err << "script line " << lineNo << ": " << f.what << std::endl;
      return 1;
    }
  }
  return 0;
}

int runScript(std::istream& in, ScriptHost& host) { return runScript(in, host, std::cout, std::cerr); }

struct ScriptSession::Impl {
  struct Text {
    std::deque<std::string> lines;
    int lineNo = 0;
  };
  Impl(ScriptHost& host, Done d) : driver(host, out), done(std::move(d)) {}
  std::ostringstream out;
  Driver driver;
  Done done;
  std::deque<Text> texts;
  Step step;             // the step whose frames are running
  bool stepping = false;

  void answer(const std::string& err, int code) {
    texts.pop_front();
    const std::string printed = out.str();
    out.str("");
    if (done) done(printed, err, code);
  }
};

ScriptSession::ScriptSession(ScriptHost& host, Done done) : impl_(std::make_unique<Impl>(host, std::move(done))) {}

ScriptSession::~ScriptSession() = default;

void ScriptSession::feed(std::string_view text) {
  Impl::Text t;
  std::istringstream in{std::string(text)};
  for (std::string line; std::getline(in, line);) t.lines.push_back(std::move(line));
  impl_->texts.push_back(std::move(t));
}

bool ScriptSession::betweenFrames() {
  Impl& m = *impl_;
  if (m.stepping) {
    // The frame just run was one of the step's.
    if (--m.step.frames > 0) return true;
    m.stepping = false;
    if (m.step.release) Input::releaseNode(m.step.release);
  }
  while (!m.texts.empty()) {
    Impl::Text& text = m.texts.front();
    if (text.lines.empty()) {
      m.answer("", 0);
      continue;
    }
    const std::string line = std::move(text.lines.front());
    text.lines.pop_front();
    ++text.lineNo;
    try {
      m.step = m.driver.run(splitLine(line));
    } catch (const Failure& f) {
      m.answer("script line " + std::to_string(text.lineNo) + ": " + f.what, 1);
      continue;
    }
    if (m.step.quit) {
      m.answer("", 0);
      return false;
    }
    if (m.step.frames > 0) {
      m.stepping = true;
      return true;
    }
    if (m.step.release) Input::releaseNode(m.step.release);
  }
  return true;
}

}  // namespace qy
