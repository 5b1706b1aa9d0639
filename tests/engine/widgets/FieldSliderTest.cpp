#include <gtest/gtest.h>

#include "engine/Clipboard.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/InputField.h"
#include "engine/widgets/Slider.h"
#include "engine/widgets/Text.h"
#include "engine/widgets/UiFixture.h"

namespace qy {
namespace {

using test::UiFixture;

class FieldSliderTest : public UiFixture {
 protected:
  InputField* makeField(int limit) {
    Node* n = box(ui, "Account", {0.f, 0.f}, {600.f, 100.f});
    n->addComponent<Image>();
    auto* f = n->addComponent<InputField>();
    f->setPlaceholder("请输入账号");
    f->setCharacterLimit(limit);
    f->onValueChanged.addListener([this](const std::string& t) { changes.push_back(t); });
    f->onEndEdit.addListener([this](const std::string& t) { ends.push_back(t); });
    return f;
  }
  std::vector<std::string> changes, ends;
};

TEST_F(FieldSliderTest, TypedTextGoesToTheFocusedFieldWithinItsLimit) {
  InputField* f = makeField(4);
  ASSERT_NE(f->textComponent(), nullptr);
  EXPECT_TRUE(f->placeholderComponent()->node()->activeSelf());
  EXPECT_EQ(f->placeholderComponent()->text(), "请输入账号");

  Input::textInput("ignored");  // nothing focused
  EXPECT_EQ(f->text(), "");

  ASSERT_TRUE(Input::clickNode(f->node()));
  EXPECT_TRUE(f->isFocused());
  Input::textComposition("qing");  // pinyin being composed shows, but is no text yet
  EXPECT_EQ(f->textComponent()->text(), "qing");
  EXPECT_FALSE(f->placeholderComponent()->node()->activeSelf());
  EXPECT_EQ(f->text(), "");
  Input::textInput("青云");  // the input method commits two characters at once
  Input::textInput("ab");
  Input::textInput("cd");    // over the limit of 4 characters: dropped
  EXPECT_EQ(f->text(), "青云ab");
  EXPECT_EQ(f->textComponent()->text(), "青云ab");
  EXPECT_FALSE(f->placeholderComponent()->node()->activeSelf());
  Input::textEditKey(Key::Backspace);
  Input::textEditKey(Key::Backspace);
  Input::textEditKey(Key::Backspace);  // removes a whole Chinese character
  EXPECT_EQ(f->text(), "青");
  EXPECT_EQ((std::vector<std::string>{"青云", "青云ab", "青云a", "青云", "青"}), changes);

  // A paste is typed text too: one line, within the limit.
  Clipboard::setText("x\ny\r\nzzz");
  Input::paste();
  EXPECT_EQ(f->text(), "青xyz");

  Input::textEditKey(Key::Enter);
  EXPECT_FALSE(f->isFocused());
  EXPECT_EQ(ends, (std::vector<std::string>{"青xyz"}));

  // A press elsewhere ends the edit as well.
  Input::clickNode(f->node());
  Input::pointerDown({0.f, -900.f});
  EXPECT_FALSE(f->isFocused());
  EXPECT_EQ(ends.size(), 2u);
}

TEST_F(FieldSliderTest, SetTextCutsToTheLimitAndPasswordsShowStars) {
  InputField* f = makeField(3);
  f->setText("一二三四五");
  EXPECT_EQ(f->text(), "一二三");
  f->setContentType(InputContentType::Password);
  EXPECT_EQ(f->textComponent()->text(), "***");
  f->setContentType(InputContentType::IntegerNumber);
  f->setText("");
  f->activate();
  Input::textInput("1a2-");
  EXPECT_EQ(f->text(), "12");

  // A field that goes away while focused drops the focus without calling its listeners.
  ends.clear();
  f->node()->destroy();
  frames(1);
  EXPECT_EQ(Input::focusedField(), nullptr);
  EXPECT_TRUE(ends.empty());
}

TEST_F(FieldSliderTest, SliderClampsRoundsAndMovesItsFill) {
  Node* n = box(ui, "Exp", {0.f, 0.f}, {500.f, 40.f});
  n->addComponent<Image>();  // the background takes the pointer
  Node* fill = n->createChild("Fill");
  fill->rect().anchorMin = {0.f, 0.f};
  fill->rect().anchorMax = {1.f, 1.f};
  fill->rect().sizeDelta = {0.f, 0.f};
  auto* s = n->addComponent<Slider>();
  std::vector<float> seen;
  s->onValueChanged.addListener([&](float v) { seen.push_back(v); });
  s->setRange(0.f, 200.f);
  ASSERT_EQ(s->fillNode(), fill);

  struct Case {
    float set, value, fillRight;
  } cases[] = {{50.f, 50.f, 0.25f}, {-10.f, 0.f, 0.f}, {500.f, 200.f, 1.f}, {100.f, 100.f, 0.5f}};
  for (const auto& c : cases) {
    s->setValue(c.set);
    EXPECT_EQ(s->value(), c.value) << c.set;
    EXPECT_FLOAT_EQ(fill->rect().anchorMax.x, c.fillRight) << c.set;
    EXPECT_FLOAT_EQ(fill->rootRect().w, 500.f * c.fillRight) << c.set;
  }
  EXPECT_EQ(seen.size(), 4u);
  s->setValue(100.f);
  EXPECT_EQ(seen.size(), 4u);  // no change, no event

  s->setWholeNumbers(true);
  s->setValue(33.6f);
  EXPECT_EQ(s->value(), 34.f);

  // A press at three quarters of the width sets the value there.
  Input::pointerDown({125.f, 0.f});
  EXPECT_NEAR(s->value(), 150.f, 0.5f);
  Input::pointerUp({125.f, 0.f});

  s->setRange(5.f, 5.f);
  EXPECT_EQ(s->normalizedValue(), 0.f);  // an empty range fills nothing and divides by nothing
}

}  // namespace
}  // namespace qy
