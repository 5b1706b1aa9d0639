#include <string>
#include <vector>

#include "core/CommonUtil.h"
#include "core/GameHooks.h"
#include "engine/BigInteger.h"
#include "ui/NoticeManager.h"
#include "ui/UIBaseView.h"
#include "ViewFixture.h"

namespace qy {
namespace {

// A notice view like the game's: floating notices live for `lifetime` seconds, then go. It
// notes when each one arrived and went, in frames.
class TestNoticeView : public UIBaseView, public NoticeDisplay {
 public:
  struct Notice {
    std::string text;
    long long arrived = 0;
    long long gone = -1;
    float age = 0.f;
  };
  static inline float lifetime = 2.f;

  void onStart() override { NoticeManager::Instance().setNoticeView(this); }
  void onUpdate(float delta) override {
    UIBaseView::onUpdate(delta);
    for (int i : floating) {
      all[i].age += delta;
    }
    std::erase_if(floating, [&](int i) {
      if (all[i].age < lifetime) return false;
      all[i].gone = Engine::instance().clock().frameCount;
      return true;
    });
  }
  void AddNotice(const std::string& text) override {
    all.push_back({text, Engine::instance().clock().frameCount});
    floating.push_back(static_cast<int>(all.size()) - 1);
    maxFloating = std::max(maxFloating, static_cast<int>(floating.size()));
  }
  void AddSpecialNotice(const std::string& text) override { special.push_back(text); }
  void clearAll() override {
    for (int i : floating) all[i].gone = Engine::instance().clock().frameCount;
    floating.clear();
  }
  int floatingCount() const override { return static_cast<int>(floating.size()); }

  std::vector<Notice> all;
  std::vector<int> floating;
  std::vector<std::string> special;
  int maxFloating = 0;
};

class NoticeTest : public test::ViewFixture {
 protected:
  void SetUp() override {
    ViewFixture::SetUp();
    ComponentRegistry::add<TestNoticeView>("TestNoticeView");
    TestNoticeView::lifetime = 2.f;
    UIManager::Instance();
    notices = &NoticeManager::Instance();
  }
  TestNoticeView* view() { return dynamic_cast<TestNoticeView*>(UIManager::Instance().getUIView("UINotice")); }
  NoticeManager* notices = nullptr;
};

TEST_F(NoticeTest, SetUpOpensTheNoticeViewAndDropsMessagesUntilItRegisters) {
  EXPECT_NE(log::captured().find("NoticeManager init"), std::string::npos);
  ASSERT_NE(view(), nullptr);
  notices->addMessage("太早了");  // the view has not become active yet
  EXPECT_EQ(notices->pendingCount(), 0u);
  frames(1);
  notices->addMessage("来了");
  EXPECT_EQ(notices->pendingCount(), 1u);
}

TEST_F(NoticeTest, TenMessagesComeOnePerHalfSecondAndNeverMoreThanThreeFloat) {
  frames(1);
  for (int i = 0; i < 10; ++i) notices->addMessage("消息" + std::to_string(i));
  frames(32 * 20);
  TestNoticeView* v = view();
  ASSERT_EQ(v->all.size(), 10u);
  EXPECT_LE(v->maxFloating, 3);
  EXPECT_EQ(v->maxFloating, 3);
  for (size_t i = 0; i < v->all.size(); ++i) {
    EXPECT_EQ(v->all[i].text, "消息" + std::to_string(i));
    // 16 frames of 1/32 s are half a second.
    if (i > 0) {
      EXPECT_GE(v->all[i].arrived - v->all[i - 1].arrived, 16) << i;
    }
    // While three float (each lives 2 s, one comes every 0.5 s) the next waits for one to go.
    if (i >= 3) {
      EXPECT_GE(v->all[i].arrived, v->all[i - 3].gone) << i;
    }
  }
  EXPECT_EQ(notices->pendingCount(), 0u);
}

TEST_F(NoticeTest, ClearingRemovesTheFloatingNoticesButKeepsTheQueue) {
  frames(1);
  for (int i = 0; i < 5; ++i) notices->addMessage('m' + std::to_string(i));
  frames(17);
  ASSERT_EQ(view()->floatingCount(), 1);
  notices->clearAll();
  EXPECT_EQ(view()->floatingCount(), 0);
  EXPECT_EQ(notices->pendingCount(), 4u);

  notices->addSpecialMessage("<color=#4EFF00>战力提高  12</color>");
  EXPECT_EQ(view()->special, (std::vector<std::string>{"<color=#4EFF00>战力提高  12</color>"}));
  EXPECT_EQ(notices->pendingCount(), 4u);  // special notices are not queued
}

TEST_F(NoticeTest, GainMessagesNameTheItemInItsColourAndSkipExperience) {
  frames(1);
  notices->addGainItemMessage(6003, BigInteger(500));
  notices->addGainItemMessage(987654321, BigInteger(1));  // no such item
  EXPECT_EQ(notices->pendingCount(), 0u);

  BigInteger count(123456);
  notices->addGainItemMessage(6001, count);
  ASSERT_EQ(notices->pendingCount(), 1u);
  EXPECT_EQ(notices->noticeArray.front(),
            "获得 " + MasterManager::Instance().getItemNameWithColor(6001) + "x" + CommonUtil::FormatNumber(count));
  EXPECT_NE(notices->noticeArray.front().find("<color="), std::string::npos);
}

TEST_F(NoticeTest, PlayerRulesReachTheQueueThroughTheHooks) {
  frames(1);
  GameHooks::showNotice("货币不足");
  GameHooks::showGainNotice(6000, BigInteger(3));
  ASSERT_EQ(notices->pendingCount(), 2u);
  EXPECT_EQ(notices->noticeArray.front(), "货币不足");
  frames(40);
  ASSERT_GE(view()->all.size(), 1u);
  EXPECT_EQ(view()->all[0].text, "货币不足");
}

}  // namespace
}  // namespace qy
