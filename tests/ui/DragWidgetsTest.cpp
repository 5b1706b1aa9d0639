#include <cmath>

#include "engine/widgets/Image.h"
#include "ui/DragWidgets.h"
#include "UiFixture.h"

namespace qy {
namespace {

class DragWidgetsTest : public test::UiFixture {
 protected:
  // A joystick area of 600 x 600 with a ring of 200 (so the thumb goes at most 100 from the
  // centre) and a thumb of 60.
  MyJoystickCtrl* joystick(int type) {
    Node* n = build(R"({"name":"Joy","rect":{"size":[600,600]},
        "components":[{"type":"Image"},{"type":"MyJoystickCtrl","joystickType":)" +
                        std::to_string(type) + R"(}],
        "children":[{"name":"Background","rect":{"size":[200,200]},"components":[{"type":"Image"}],
          "children":[{"name":"Thumb","rect":{"size":[60,60]},"components":[{"type":"Image"}]}]}]})",
                    canvas());
    frames(1);
    return n->getComponent<MyJoystickCtrl>();
  }
};

TEST_F(DragWidgetsTest, ADraggedPanelKeepsItsOffsetFromThePointer) {
  Node* panel = build(R"({"name":"Panel","rect":{"pos":[100,200],"size":[300,200]},
      "components":[{"type":"Image"},{"type":"UIDrag"}]})",
                      canvas());
  // Four moves of (37.5, -20): the drag begins on the first (past the drag threshold), so the
  // panel keeps the offset it had from the pointer there and follows the other three.
  ASSERT_TRUE(Input::dragNode(panel, {150.f, -80.f}, 4));
  EXPECT_NEAR(panel->rect().anchoredPosition.x, 212.5f, 1e-3f);
  EXPECT_NEAR(panel->rect().anchoredPosition.y, 140.f, 1e-3f);
  EXPECT_NE(log::captured().find("IBeginDragHandler.OnBeginDrag"), std::string::npos);
  EXPECT_NE(log::captured().find("IEndDragHandler.OnEndDrag"), std::string::npos);
  ASSERT_TRUE(Input::clickNode(panel));
  EXPECT_NE(log::captured().find("IPointerClickHandler.OnPointerClick"), std::string::npos);
}

TEST_F(DragWidgetsTest, TheThumbStaysInItsRingAndComesBackWhenLetGo) {
  MyJoystickCtrl* joy = joystick(0);
  EXPECT_FLOAT_EQ(joy->maxDistance(), 100.f);
  EXPECT_FALSE(joy->thumb->getComponent<Image>()->raycastTarget());
  Input::pointerDown({0.f, 0.f});
  Input::pointerMove({150.f, 0.f});
  Input::pointerMove({300.f, 0.f});
  EXPECT_NEAR(localPosition(joy->thumb).x, 100.f, 1e-3f);
  EXPECT_NEAR(joy->GetDirAndDist().x, 300.f, 1e-3f);
  EXPECT_NEAR(joy->GetDir().x, 1.f, 1e-5f);
  EXPECT_NEAR(localPosition(joy->background).x, 0.f, 1e-3f);  // type 0 stays put
  Input::pointerUp({300.f, 0.f});
  EXPECT_EQ(joy->GetDirAndDist(), (Vec2{0.f, 0.f}));

  frames(1);
  EXPECT_NEAR(localPosition(joy->thumb).x, 90.f, 1e-3f);  // 10 % of the way back each frame
  Input::setKey(Key::Up, true);
  Input::setKey(Key::Right, true);
  frames(1);
  EXPECT_NEAR(joy->v.x, std::sqrt(0.5f), 1e-5f);
  EXPECT_NEAR(joy->v.y, std::sqrt(0.5f), 1e-5f);
}

TEST_F(DragWidgetsTest, FloatingJoysticksAppearUnderThePointerAndTypeTwoFollowsIt) {
  MyJoystickCtrl* joy = joystick(2);
  EXPECT_FALSE(joy->background->activeSelf());
  Input::pointerDown({0.f, 0.f});  // the centre of the area
  Input::pointerMove({20.f, 0.f});              // the drag begins here
  EXPECT_TRUE(joy->background->activeSelf());
  EXPECT_NEAR(localPosition(joy->background).x, 20.f, 1e-3f);
  Input::pointerMove({270.f, 0.f});  // 250 from the ring's centre: 150 beyond its reach
  EXPECT_NEAR(localPosition(joy->thumb).x, 100.f, 1e-3f);
  EXPECT_NEAR(localPosition(joy->background).x, 170.f, 1e-3f);
  Input::pointerUp({270.f, 0.f});
  EXPECT_FALSE(joy->background->activeSelf());
}

}  // namespace
}  // namespace qy
