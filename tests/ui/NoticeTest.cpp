#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "core/CommonUtil.h"
#include "core/GameHooks.h"
#include "engine/BigInteger.h"
#include "masterdata/MstWorld.h"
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
    // Stays -1 while the notice floats; set to a frame number when it expires or is cleared.
    long long gone = -1;
    float age = 0.f;
  };
  static inline float lifetime = 2.f;

  // Messages added before this runs are dropped, which the first test relies on.
  void onStart() override { NoticeManager::Instance().setNoticeView(this); }
  void onUpdate(float delta) override {
    UIBaseView::onUpdate(delta);
    for (int i : floating) {
      all[i].age += delta;
    }
    // The predicate also stamps the departure. With the 2 s lifetime and 1/32 s frames a notice is
    // removed on its 64th update.
    std::erase_if(floating, [&](int i) {
      if (all[i].age < lifetime) return false;
      all[i].gone = Engine::instance().clock().frameCount;
      return true;
    });
  }
  void AddNotice(const std::string& text) override {
    all.push_back({text, Engine::instance().clock().frameCount});
    // Holds an index into `all`, not a pointer, because `all` may reallocate as it grows.
    floating.push_back(static_cast<int>(all.size()) - 1);
    // Adding is the only step that raises the count, so taking the maximum here misses no peak.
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
    // Must come before the managers are created: the view table names this class for UINotice, and
    // a view whose class is unknown does not open.
    ComponentRegistry::add<TestNoticeView>("TestNoticeView");
    // The lifetime is static and outlives a test, so it is set again for each one.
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
  frames(1);  // the first goes at once, the next waits half a second
  ASSERT_EQ(view()->floatingCount(), 1);
  notices->clearAll();
  EXPECT_EQ(view()->floatingCount(), 0);
  EXPECT_EQ(notices->pendingCount(), 4u);

  notices->addSpecialMessage("<color=#4EFF00>战力提高  12</color>");
  EXPECT_EQ(view()->special, (std::vector<std::string>{"<color=#4EFF00>战力提高  12</color>"}));
  EXPECT_EQ(notices->pendingCount(), 4u);  // special notices are not queued
}

TEST_F(NoticeTest, GainsAreSummedPerItemIntoOneLineAndSkipExperience) {
  frames(1);
  notices->addGainItemMessage(6003, BigInteger(500));
  notices->addGainItemMessage(987654321, BigInteger(1));  // no such item
  notices->addGainItemMessage(6001, BigInteger(0));
  EXPECT_EQ(notices->pendingGainCount(), 0u);

  notices->addGainItemMessage(6001, BigInteger(123456));
  notices->addGainItemMessage(6000, BigInteger(5));
  notices->addGainItemMessage(6001, BigInteger(4));
  EXPECT_EQ(notices->pendingCount(), 0u);  // gains do not wait among the messages
  ASSERT_EQ(notices->pendingGainCount(), 2u);
  const std::string line = notices->takeGainLine();
  EXPECT_EQ(line, "获得 " + MasterManager::Instance().getItemNameWithColor(6001) + "x" +
                      CommonUtil::FormatNumber(BigInteger(123460)) + " " +
                      MasterManager::Instance().getItemNameWithColor(6000) + "x5");
  EXPECT_NE(line.find("<color="), std::string::npos);
  EXPECT_EQ(notices->pendingGainCount(), 0u);
  EXPECT_EQ(notices->takeGainLine(), "");
}

TEST_F(NoticeTest, PlayerRulesReachTheQueueThroughTheHooks) {
  frames(1);
  GameHooks::showNotice("货币不足");
  GameHooks::showGainNotice(6000, BigInteger(3));
  ASSERT_EQ(notices->pendingCount(), 1u);
  EXPECT_EQ(notices->noticeArray.front(), "货币不足");
  EXPECT_EQ(notices->pendingGainCount(), 1u);
  frames(40);
  ASSERT_EQ(view()->all.size(), 2u);
  EXPECT_EQ(view()->all[0].text, "货币不足");
  EXPECT_EQ(view()->all[1].text, "获得 " + MasterManager::Instance().getItemNameWithColor(6000) + "x3");
}

// Strips the colour tags and reads "获得 A灵石x3 Bx2" as the summed count of every item named.
long long countOnLine(const std::string& line) {
  long long total = 0;
  for (size_t at = line.find('x'); at != std::string::npos; at = line.find('x', at + 1)) {
    size_t end = at + 1;
    while (end < line.size() && std::isdigit(static_cast<unsigned char>(line[end]))) ++end;
    if (end > at + 1) total += std::stoll(line.substr(at + 1, end - at - 1));
  }
  return total;
}

// A fight's kills pay coin about 2.4 times a second and now and then a material: one gain line
// a second at most carries them all, summed, and a refusal in the middle of them goes first.
TEST_F(NoticeTest, AFloodOfKillsGivesOneGainLineASecondAndARefusalGoesAheadOfIt) {
  frames(1);
  TestNoticeView::lifetime = 1.4f;  // the game's notices rise for 1.4 seconds
  long long paid = 0;
  long long refusalAsked = -1;
  for (int frame = 0; frame < 32 * 60; ++frame) {
    if (frame % 13 == 0) {  // 32 / 13: a kill about 2.5 times a second
      notices->addGainItemMessage(6001, BigInteger(3));
      paid += 3;
    }
    if (frame % 160 == 0) {
      notices->addGainItemMessage(1003, BigInteger(1));
      paid += 1;
    }
    if (frame == 32 * 30 + 5) {
      notices->addMessage("货币不足");
      refusalAsked = Engine::instance().clock().frameCount;
    }
    frames(1);
    EXPECT_LE(notices->pendingGainCount(), 2u);
    EXPECT_LE(notices->pendingCount(), 1u);
  }
  frames(64);
  const auto& all = view()->all;
  long long shown = 0;
  long long lastGain = -1000;
  bool sawRefusal = false;
  for (const auto& n : all) {
    if (n.text == "货币不足") {
      sawRefusal = true;
      EXPECT_LE(n.arrived - refusalAsked, 32) << "the refusal waited more than a second";
      continue;
    }
    ASSERT_EQ(n.text.rfind("获得 ", 0), 0u) << n.text;
    EXPECT_GE(n.arrived - lastGain, 32) << "two gain lines within a second";
    lastGain = n.arrived;
    shown += countOnLine(n.text);
  }
  EXPECT_TRUE(sawRefusal);
  EXPECT_EQ(shown, paid) << "every coin paid was shown once";
  EXPECT_GE(all.size(), 55u);  // about one line a second, none lost to the floating limit
  EXPECT_EQ(notices->pendingGainCount(), 0u);
}

TEST_F(NoticeTest, WaitingMessagesAreBoundedKeepTheNewestAndAreNotRepeated) {
  frames(1);
  notices->noticeView = nullptr;
  notices->addMessage("丢了");
  EXPECT_EQ(notices->pendingCount(), 0u);  // without a view nothing is queued
  notices->noticeView = view();  // no frame runs below, so nothing leaves the queue
  for (int i = 0; i < 3; ++i) notices->addMessage("货币不足");
  EXPECT_EQ(notices->pendingCount(), 1u);
  for (int i = 0; i < 30; ++i) notices->addMessage("消息" + std::to_string(i));
  ASSERT_EQ(notices->pendingCount(), NoticeManager::kMaxWaiting);
  EXPECT_EQ(notices->noticeArray.front(), "消息" + std::to_string(30 - NoticeManager::kMaxWaiting));
  EXPECT_EQ(notices->noticeArray.back(), "消息29");
}

TEST_F(NoticeTest, AGainLineNamesThreeItemsAtMostAndTheRestComeNextInTheOrderTheyCame) {
  frames(1);
  const int32_t items[] = {6001, 6000, 1003, 1004, 1009};
  for (int32_t id : items) notices->addGainItemMessage(id, BigInteger(2));
  frames(1);
  ASSERT_EQ(view()->all.size(), 1u);
  auto named = [](const std::string& line, int32_t id) {
    return line.find(MasterManager::Instance().getItemNameWithColor(id) + "x") != std::string::npos;
  };
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(named(view()->all[0].text, items[i])) << items[i];
  EXPECT_EQ(notices->pendingGainCount(), 2u);
  frames(31);
  EXPECT_EQ(view()->all.size(), 1u);  // not within the second
  frames(2);
  ASSERT_EQ(view()->all.size(), 2u);
  EXPECT_TRUE(named(view()->all[1].text, 1004));
  EXPECT_TRUE(named(view()->all[1].text, 1009));
}

// Items of long names and big counts: the line stops before the one that would not fit its
// width, which leads the next line; a line names one item however wide it is.
TEST_F(NoticeTest, AGainLineStopsBeforeAnItemThatWouldPassItsWidth) {
  frames(1);
  std::vector<const MstItem*> longest;
  for (const MstItem& item : MasterManager::Instance().MstItemDict)
    if (item.id != 6003) longest.push_back(&item);
  std::sort(longest.begin(), longest.end(), [](const MstItem* a, const MstItem* b) {
    return NoticeManager::textEms(a->name) > NoticeManager::textEms(b->name);
  });
  ASSERT_GE(longest.size(), 3u);
  const BigInteger big = BigInteger::pow10(13);  // six digits and a unit
  for (int i = 0; i < 3; ++i) notices->addGainItemMessage(longest[i]->id, big);
  auto plainEms = [&](size_t n) {
    float ems = NoticeManager::textEms("获得");
    for (size_t i = 0; i < n; ++i)
      ems += NoticeManager::textEms(" " + longest[i]->name + "x" + CommonUtil::FormatNumber(big));
    return ems;
  };
  ASSERT_GT(plainEms(3), NoticeManager::kGainLineEms) << "the three must not fit for this case";
  const size_t fit = plainEms(2) <= NoticeManager::kGainLineEms ? 2 : 1;
  const std::string first = notices->takeGainLine();
  for (size_t i = 0; i < 3; ++i) {
    const bool named = first.find(MasterManager::Instance().getItemNameWithColor(longest[i]->id)) != std::string::npos;
    EXPECT_EQ(named, i < fit) << longest[i]->name;
  }
  EXPECT_EQ(notices->pendingGainCount(), 3u - fit);
  EXPECT_NE(notices->takeGainLine().find(MasterManager::Instance().getItemNameWithColor(longest[fit]->id)),
            std::string::npos);

  while (notices->pendingGainCount() > 0) notices->takeGainLine();

  // One item past the width alone still has its line.
  notices->addGainItemMessage(longest[0]->id, BigInteger::pow10(400));
  EXPECT_NE(notices->takeGainLine().find(MasterManager::Instance().getItemNameWithColor(longest[0]->id)),
            std::string::npos);
  EXPECT_FLOAT_EQ(NoticeManager::textEms("灵石x12"), 2.f + 3 * 0.6f);
}

}  // namespace
}  // namespace qy
