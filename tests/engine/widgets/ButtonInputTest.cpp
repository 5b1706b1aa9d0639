/*
 * Sends pointer, headless and keyboard input to buttons and counts what their listeners hear.
 * Pointer calls take a canvas position, with the origin in the middle and y upwards, and find
 * their target by raycast; the calls ending in Node name the target directly. Either way a press
 * leads to onDown, its end to onUp, and only a release that still counts as a click to onClick.
 * Input keeps the current press between calls, so the order of down, move and up matters in each
 * test.
 */
#include <gtest/gtest.h>

#include "engine/Log.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/RectMask2D.h"
#include "engine/widgets/ScrollRect.h"
#include "engine/widgets/Text.h"
#include "engine/widgets/UiFixture.h"

namespace qy {
namespace {

using test::UiFixture;

// Listeners added by count() hold a reference to this object, so it must stay where it is and
// outlive every event the button can still send.
struct Counted {
  Button* button;
  int clicks = 0, downs = 0, ups = 0;
};

class ButtonInputTest : public UiFixture {
 protected:
  // A button with an image and a label child, as the templates make them.
  Counted makeButton(Node* parent, const char* name, Vec2 pos, Vec2 size = {200.f, 100.f}) {
    Node* n = box(parent, name, pos, size);
    n->addComponent<Image>();
    Node* label = n->createChild("Text");
    label->rect().anchorMin = {0, 0};
    label->rect().anchorMax = {1, 1};
    label->rect().sizeDelta = {0, 0};
    label->addComponent<Text>()->setText("确定");
    Counted c{n->addComponent<Button>()};
    return c;
  }
  void count(Counted& c) {
    c.button->onClick.addListener([&c] { ++c.clicks; });
    c.button->onDown.addListener([&c] { ++c.downs; });
    c.button->onUp.addListener([&c] { ++c.ups; });
  }
};

TEST_F(ButtonInputTest, PointerPressAndReleaseOverTheButtonClicksOnce) {
  Counted ok = makeButton(ui, "Ok", {100.f, 200.f});
  count(ok);
  // The label is no raycast target, so a press on it reaches the button.
  Input::pointerDown({100.f, 200.f});
  EXPECT_TRUE(ok.button->isPressed());
  EXPECT_EQ(ok.button->targetGraphic()->stateTint(), ok.button->pressedColor);
  // The button covers x from 0 to 200 and y from 150 to 250. The release is a little away from the
  // press but still inside, so it clicks.
  Input::pointerUp({110.f, 205.f});
  EXPECT_EQ(ok.clicks, 1);
  EXPECT_EQ(ok.downs, 1);
  EXPECT_EQ(ok.ups, 1);
  EXPECT_EQ(ok.button->targetGraphic()->stateTint(), ok.button->normalColor);

  // Released away from the button: the press ends, no click.
  Input::pointerDown({100.f, 200.f});
  Input::pointerUp({-400.f, -800.f});
  EXPECT_EQ(ok.clicks, 1);
  // The up event comes with the end of any press, also one that is no click.
  EXPECT_EQ(ok.ups, 2);
}

TEST_F(ButtonInputTest, TheTopmostTargetTakesThePressAndOthersLetItThrough) {
  Counted below = makeButton(ui, "Below", {0.f, 0.f});
  Counted above = makeButton(ui, "Above", {50.f, 0.f});  // later sibling: drawn over
  count(below);
  count(above);
  // The lower button covers x from -100 to 100 and the upper one from -50 to 150, so 60 lies on
  // both.
  EXPECT_EQ(Input::raycast({60.f, 0.f}), above.button->node());
  Input::pointerDown({60.f, 0.f});
  Input::pointerUp({60.f, 0.f});
  EXPECT_EQ(above.clicks, 1);
  EXPECT_EQ(below.clicks, 0);

  // An image that is no raycast target does not block.
  above.button->targetGraphic()->setRaycastTarget(false);
  EXPECT_EQ(Input::raycast({60.f, 0.f}), below.button->node());
  // Nor does a hidden one.
  above.button->targetGraphic()->setRaycastTarget(true);
  above.button->node()->setActive(false);
  EXPECT_EQ(Input::raycast({60.f, 0.f}), below.button->node());
}

TEST_F(ButtonInputTest, HeadlessClicksRefuseInactiveAndNonInteractableButtons) {
  Counted b = makeButton(ui, "Btn", {0.f, 0.f});
  count(b);
  EXPECT_TRUE(Input::clickNode(b.button->node()));
  EXPECT_EQ(b.clicks, 1);

  b.button->setInteractable(false);
  EXPECT_EQ(b.button->targetGraphic()->stateTint(), b.button->disabledColor);
  // The button is still active here, so only its interactable flag keeps the listeners quiet.
  Input::clickNode(b.button->node());
  EXPECT_EQ(b.clicks, 1);
  EXPECT_EQ(b.downs, 1);  // no press either

  b.button->setInteractable(true);
  b.button->node()->setActive(false);
  EXPECT_FALSE(Input::clickNode(b.button->node()));
  EXPECT_FALSE(Input::clickNode(nullptr));
  // The new child has no handler itself, and its parent is hidden. The press must not climb to the
  // hidden button.
  EXPECT_FALSE(Input::pressNode(b.button->node()->createChild("NoHandlerBelowAnInactiveNode")));
  EXPECT_EQ(b.clicks, 1);
}

TEST_F(ButtonInputTest, HoldReportsDownTimeUntilReleaseOrHiding) {
  Counted b = makeButton(ui, "Hold", {0.f, 0.f});
  count(b);
  ASSERT_TRUE(Input::pressNode(b.button->node()));
  frames(10, 0.1f);
  // Ten steps of 0.1 s add up with rounding errors, so the sum is compared with a tolerance.
  EXPECT_NEAR(b.button->heldSeconds(), 1.0f, 1e-4f);
  EXPECT_EQ(b.downs, 1);
  EXPECT_EQ(b.ups, 0);
  Input::releaseNode(b.button->node());
  EXPECT_EQ(b.ups, 1);
  EXPECT_EQ(b.clicks, 1);
  EXPECT_FALSE(b.button->isPressed());

  // A button hidden while held lets go at once.
  Input::pressNode(b.button->node());
  // No frame runs between hiding and the checks: the press has to end inside setActive itself.
  b.button->node()->setActive(false);
  EXPECT_EQ(b.ups, 2);
  EXPECT_FALSE(b.button->isPressed());
}

TEST_F(ButtonInputTest, DraggingAListFromAButtonScrollsInsteadOfClicking) {
  Node* list = box(ui, "List", {0.f, 0.f}, {600.f, 400.f});
  list->addComponent<Image>();
  Node* content = list->createChild("Content");
  content->rect().anchorMin = {0.f, 1.f};
  content->rect().anchorMax = {1.f, 1.f};
  content->rect().pivot = {0.5f, 1.f};
  content->rect().sizeDelta = {0.f, 1000.f};
  Counted row = makeButton(content, "Row", {0.f, -100.f}, {600.f, 100.f});
  // Both anchors move to the content's top edge, so the position of -100 counts from there and the
  // row lies 50 to 150 below the top. Equal anchors keep its size as given.
  row.button->node()->rect().anchorMin = row.button->node()->rect().anchorMax = {0.5f, 1.f};
  count(row);
  auto* scroll = list->addComponent<ScrollRect>();
  ASSERT_EQ(scroll->content(), content);

  // The content is 1000 high in a list of 400, so 600 can be scrolled and a drag of 150 moves it
  // by the full distance.
  ASSERT_TRUE(Input::dragNode(row.button->node(), {0.f, 150.f}));
  EXPECT_EQ(row.clicks, 0);
  EXPECT_EQ(row.downs, 1);
  EXPECT_EQ(row.ups, 1);  // the drag took the press over
  EXPECT_NEAR(content->rect().anchoredPosition.y, 150.f, 1e-3f);

  // Back at the top, a small wobble is still a click.
  scroll->setVerticalNormalizedPosition(1.f);
  EXPECT_NEAR(content->rect().anchoredPosition.y, 0.f, 1e-3f);
  Input::pointerDown(nodeCentreOnCanvas(row.button->node()));
  // A move of 3 and 4 is 5 units long, too short to start a drag. The centre is read anew each
  // time, which is the same point only as long as the list stays put.
  Input::pointerMove(nodeCentreOnCanvas(row.button->node()) + Vec2{3.f, 4.f});
  Input::pointerUp(nodeCentreOnCanvas(row.button->node()) + Vec2{3.f, 4.f});
  EXPECT_EQ(row.clicks, 1);
}

TEST_F(ButtonInputTest, ClippedPartsOfAListCannotBeHit) {
  Node* list = box(ui, "List", {0.f, 0.f}, {600.f, 400.f});
  list->addComponent<RectMask2D>();
  Counted inside = makeButton(list, "Inside", {0.f, 0.f});
  Counted outside = makeButton(list, "Outside", {0.f, 400.f});  // above the list's rectangle
  count(inside);
  count(outside);
  EXPECT_EQ(Input::raycast({0.f, 0.f}), inside.button->node());
  // The list ends at y 200 and this button lies between 350 and 450, so the mask hides it from the
  // raycast.
  EXPECT_EQ(Input::raycast({0.f, 400.f}), nullptr);
  // The headless click goes to the node itself, as the script driver names it.
  EXPECT_TRUE(Input::clickNode(outside.button->node()));
  EXPECT_EQ(outside.clicks, 1);
}

TEST_F(ButtonInputTest, ADestroyedPressTargetIsForgottenSafely) {
  Counted b = makeButton(ui, "Gone", {0.f, 0.f});
  count(b);
  Input::pressNode(b.button->node());
  b.button->node()->destroy();
  frames(1);  // the node is freed at the end of this frame
  // The rest of the gesture arrives after the node is gone. Input must no longer reach for it, and
  // the release must still end the held state.
  Input::pointerMove({300.f, 300.f});
  Input::pointerUp({0.f, 0.f});
  EXPECT_FALSE(Input::pointerHeld());
}

TEST_F(ButtonInputTest, KeyboardAxes) {
  struct Case {
    Key key;
    const char* axis;
    float value;
  } cases[] = {{Key::Left, "Horizontal", -1.f}, {Key::D, "Horizontal", 1.f},
               {Key::Up, "Vertical", 1.f},      {Key::S, "Vertical", -1.f}};
  for (const auto& c : cases) {
    Input::setKey(c.key, true);
    EXPECT_EQ(Input::getAxis(c.axis), c.value) << c.axis;
    Input::setKey(c.key, false);
    // Letting the key go must bring the axis back to exactly zero before the next case starts.
    EXPECT_EQ(Input::getAxis(c.axis), 0.f);
  }
  Input::setKey(Key::Left, true);
  Input::setKey(Key::Right, true);
  EXPECT_EQ(Input::getAxis("Horizontal"), 0.f);  // both cancel out
  log::setCapture(true);
  log::clearCaptured();
  // An unknown axis reads as zero and is named in the log, so a misspelt name does not stop the
  // caller.
  EXPECT_EQ(Input::getAxis("Jump"), 0.f);
  EXPECT_NE(log::captured().find("no axis named Jump"), std::string::npos);
  log::setCapture(false);
}

}  // namespace
}  // namespace qy
