// The shop, the lottery, the gold finger, the advert screens and the gift-code screen in the
// whole game against a game server on loopback: reached from the lobby's buttons, buying,
// drawing, watching adverts to the end or closing them early, and redeeming codes.
#include <cstdlib>

#include <rapidjson/document.h>

#include "GameFixture.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/InputField.h"
#include "player/PlyPlayer.h"
#include "screens/shop/AdvertViews.h"
#include "screens/shop/ShopViews.h"

namespace qy {
namespace {

// Each test boots to the lobby with a canned gift-code reply in place, then works the screens by
// script commands or by calling a view's handler directly. Direct calls are used where a scripted
// click can't serve, as with a disabled button or two presses inside one frame. Results are read
// from the player record, the cells and captions, the notices, and the requests the loopback
// server received. Tests set up balances and counters in the player record before the action that
// spends or checks them, and scripted waits give adverts and replies time to finish.
class ShopScreensTest : public test::GameFixture {
 protected:
  void SetUp() override {
    GameFixture::SetUp();
    // The reward is itself JSON text inside a string, hence the escaped quotes. Redeeming it adds
    // 500 diamonds (model 6000) and 3 lottery tickets (model 1301). A test may replace this reply
    // for the same route later.
    server.reply(api("api/statistic/activecode/"), 200,
                 R"({"code":0,"key":"QY2026","reward":"[{\"type\":1,\"model_id\":6000,\"count\":500},)"
                 R"({\"type\":1,\"model_id\":1301,\"count\":3}]"})");
    bootToLobby();
  }
  // A picture of the screen, kept in QY_SCREENSHOT_DIR when that is set (to look at), else in
  // the test's folder.
  void shot(const std::string& name) {
    const char* keep = std::getenv("QY_SCREENSHOT_DIR");
    run("screenshot " + (keep ? std::string(keep) : dir.path()) + "/" + name + ".png\n");
  }
  // The gift-code screen must be open, since the field is looked up without a check.
  void typeCode(const std::string& code) {
    widget("UIActiveCode", "ContentRoot/CodeInput")->getComponent<InputField>()->setText(code);
  }
  bool interactable(const std::string& viewName, const std::string& path) {
    Node* n = widget(viewName, path);
    Button* b = n ? n->getComponent<Button>() : nullptr;
    return b && b->interactable();
  }
};

TEST_F(ShopScreensTest, EveryScreenOpensFromAButtonThePlayerCanSee) {
  struct Step {
    const char* from;
    const char* button;
    const char* opens;
  };
  // The order matters: the last two steps start from UIAdvertise, which the fourth step opens.
  const Step steps[] = {
      {"UIPlayer", "ContentRoot/OpenShopBtn", "UIShop"},
      {"UIPlayer", "ContentRoot/OpenLotteryBtn", "UILottery"},
      {"UIPlayer", "ContentRoot/OpenActiveCodeBtn", "UIActiveCode"},
      {"UIPlayer", "ContentRoot/OpenAdvertiseBtn", "UIAdvertise"},
      {"UIAdvertise", "ContentRoot/OpenAccumulativeBtn", "UIAccumulativeAdvertise"},
      {"UIAdvertise", "ContentRoot/OpenGoldFingerBtn", "UIGoldFinger"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.opens);
    // Inactive and disabled buttons aren't listed, so finding the path shows that the player could
    // press it, beyond the node merely existing.
    const std::string listed = run(std::string("print-buttons ") + s.from + "\n");
    EXPECT_NE(listed.find(s.button), std::string::npos) << listed;
    run(std::string("click ") + s.from + " " + s.button + "\nwait 0.3\nexpect-open " + s.opens + "\n");
    // Screens opened from UIPlayer are closed again through their mask, except UIAdvertise, which
    // the remaining steps still need open.
    if (std::string(s.from) == "UIPlayer" && std::string(s.opens) != "UIAdvertise")
      run(std::string("click ") + s.opens + " ContentRoot/MaskBtn\nwait 0.3\nexpect-closed " + s.opens + "\n");
  }
}

TEST_F(ShopScreensTest, AShopCellShowsItsLimitAndRefusesOnceItIsReached) {
  player().diamond = BigInteger(10000);
  run("click UIPlayer ContentRoot/OpenShopBtn\nwait 0.3\n");
  auto* shop = view<UIShopView>("UIShop");
  ASSERT_NE(shop, nullptr);
  ASSERT_EQ(shop->cells().size(), 23u);
  // Ascending record id: shop 1's goods first.
  EXPECT_EQ(shop->cells().front()->id, 101);
  EXPECT_EQ(shop->cells().back()->id, 307);

  ShopItemCell* limited = nullptr;  // 307: five a day for 200 diamonds
  ShopItemCell* unlimited = nullptr;  // 306
  // These pointers are borrowed from the view's cells and read again after the purchases, so a
  // purchase has to update its cell in place; rebuilding the list would leave them dangling.
  for (auto& c : shop->cells()) {
    if (c->id == 307) limited = c.get();
    if (c->id == 306) unlimited = c.get();
  }
  ASSERT_TRUE(limited && unlimited && limited->transform && unlimited->transform);
  auto text = [](ShopItemCell* c, const char* path) { return c->transform->find(path)->getComponent<Text>()->text(); };
  EXPECT_EQ(text(limited, "Limit"), "0/5");
  // An item without a limit hides the counter instead of showing one.
  EXPECT_FALSE(unlimited->transform->find("Limit")->activeInHierarchy());
  EXPECT_NE(text(unlimited, "Reward").find(" x100"), std::string::npos);
  EXPECT_NE(text(unlimited, "Cost").find("钻石 x100"), std::string::npos);

  // The handler is called directly so that the sixth purchase below can be tried too: by then the
  // button is disabled, and a scripted click on it would fail the script.
  for (int i = 0; i < 5; ++i) shop->onShopItemBtnClick(307);
  EXPECT_EQ(text(limited, "Limit"), "5/5");
  EXPECT_FALSE(limited->transform->find("BuyBtn")->getComponent<Button>()->interactable());
  // Five purchases at 200 each: 10000 - 1000 = 9000. The refused sixth leaves the sum alone.
  EXPECT_EQ(player().diamond, 9000);
  shop->onShopItemBtnClick(307);
  EXPECT_TRUE(noticeShown("次数不足"));
  EXPECT_EQ(player().diamond, 9000);
  shot("shop");
}

TEST_F(ShopScreensTest, ATenDrawListsTenCellsAndAFailedDrawKeepsTheLastResult) {
  // Ten tickets cover one ten-draw, which costs nine, and leave one: too few for a second ten-draw
  // but enough for a single draw.
  player().addItem(ItemId::LotteryTicket, BigInteger(10));
  run("click UIPlayer ContentRoot/OpenLotteryBtn\nwait 0.3\nclick UILottery ContentRoot/LotteryThreeBtn\nwait 0.1\n");
  auto* lottery = view<UILotteryView>("UILottery");
  ASSERT_NE(lottery, nullptr);
  ASSERT_EQ(lottery->cells().size(), 10u);
  for (size_t i = 0; i < 10; ++i) {
    const auto& cell = *lottery->cells()[i];
    // Positions count from 1, while the cell index counts from 0.
    EXPECT_EQ(cell.position, static_cast<int32_t>(i + 1));
    EXPECT_EQ(cell.transform->find("ClickBtn/ItemCount")->getComponent<Text>()->text(), 'x' + cell.entry.count.toString());
  }
  EXPECT_EQ(player().getItemCount(ItemId::LotteryTicket), 1);
  // The count and model id of the first cell, kept to show that the refused draw below didn't
  // overwrite the result on screen.
  const std::string firstName = lottery->cells()[0]->entry.count.toString() + "/" +
                                std::to_string(lottery->cells()[0]->entry.model_id);
  shot("lottery");

  run("click UILottery ContentRoot/LotteryThreeBtn\nwait 0.1\n");  // one ticket: refused
  EXPECT_TRUE(noticeShown("材料不足"));
  ASSERT_EQ(lottery->cells().size(), 10u);
  EXPECT_EQ(lottery->cells()[0]->entry.count.toString() + "/" + std::to_string(lottery->cells()[0]->entry.model_id),
            firstName);
  run("click UILottery ContentRoot/LotteryTenBtn\nwait 0.1\n");  // the single draw
  EXPECT_EQ(lottery->cells().size(), 1u);
  // Ten from the first draw and one from the single draw; the refused draw isn't counted.
  EXPECT_EQ(player().lottery_count_record_1, 11);
}

TEST_F(ShopScreensTest, AnAdvertWatchedToTheEndPaysOnceAndOneClosedEarlyPaysNothing) {
  run("click UIPlayer ContentRoot/OpenAdvertiseBtn\nwait 0.3\n");
  EXPECT_EQ(textOf("UIAdvertise", "ContentRoot/AdvertiseCount"), "今日剩余次数：50/50");  // adverts left
  const BigInteger before = player().diamond;

  // The wait of 0.8 s covers loading. The close follows as soon as the video view is open, so
  // playback has not reached its end, and neither the diamonds nor the day's count move.
  run("click UIAdvertise ContentRoot/WatchAdvertiseBtn\nwait 0.8\nexpect-open UIAdvertVideo\n"
      "click UIAdvertVideo ContentRoot/CloseBtn\nwait 0.3\nexpect-closed UIAdvertVideo\n");
  EXPECT_EQ(player().diamond, before);
  EXPECT_EQ(player().advertise_info.watch_count, 0);

  // The game info names no placement: the advert still pays. The advert service learns the
  // device's account name, never the session token (a credential of the game server's).
  DataManager::Instance().token = "a-session-token";
  // The further 5.5 s let the advert play to its end before it is closed, which is the only
  // difference from the early close above.
  run("click UIAdvertise ContentRoot/WatchAdvertiseBtn\nwait 0.8\nexpect-open UIAdvertVideo\nwait 5.5\n"
      "click UIAdvertVideo ContentRoot/CloseBtn\nwait 0.3\n");
  EXPECT_EQ(player().diamond, before + 100);
  EXPECT_EQ(player().advertise_info.watch_count, 1);
  EXPECT_EQ(textOf("UIAdvertise", "ContentRoot/AdvertiseCount"), "今日剩余次数：49/50");
  EXPECT_EQ(AdvertService::instance().lastExtras().at("UserId"), Device::uniqueId());
  // The ten-second pause before the next one.
  run("click UIAdvertise ContentRoot/WatchAdvertiseBtn\nwait 0.1\n");
  EXPECT_FALSE(log::captured().empty());
  // The notice may still be in the manager's array or already sit on a node of the open notice
  // view, so both are searched. Only the beginning of the text is compared, because more follows
  // it.
  bool cooling = false;
  for (auto& m : NoticeManager::Instance().noticeArray) cooling |= m.rfind("广告冷却中 ", 0) == 0;
  if (auto* v = dynamic_cast<UINoticeView*>(UIManager::Instance().getUIView("UINotice")))
    for (Node* n : v->noticeList)
      if (Text* t = n->getComponentInChildren<Text>()) cooling |= t->text().rfind("广告冷却中 ", 0) == 0;
  EXPECT_TRUE(cooling);

  // From the twentieth of the day on, the reward comes without playback; the fiftieth is the last.
  player().advertise_info.cd_time = 0;
  // With the pause cleared, one press takes the day's count from 20 to 21 without opening the
  // video. The running total is separate and goes from 25 to 26, the number the caption shows.
  player().advertise_info.watch_count = 20;
  player().advertise_info.total_watch_count = 25;
  run("click UIAdvertise ContentRoot/WatchAdvertiseBtn\nwait 0.1\nexpect-closed UIAdvertVideo\n");
  EXPECT_EQ(player().advertise_info.watch_count, 21);
  EXPECT_EQ(textOf("UIAdvertise", "ContentRoot/ExtraRewardDiamond"), "累积观看26次，额外获得钻石x10");
  // At 50 the limit is reached, so the press is refused and the count must not become 51.
  player().advertise_info.watch_count = 50;
  run("click UIAdvertise ContentRoot/WatchAdvertiseBtn\nwait 0.1\n");
  EXPECT_TRUE(noticeShown("次数不足"));
  EXPECT_EQ(player().advertise_info.watch_count, 50);
  shot("advertise");
}

TEST_F(ShopScreensTest, AnAdvertThatFailsToLoadSaysSoAndPaysNothing) {
  // With this override set, the load ends in the failure callback. After the same 0.8 s in which a
  // good load opens the video view, that view must still be closed.
  Settings::instance().overrideForRun("advert_load_fails", "1");
  run("click UIPlayer ContentRoot/OpenAdvertiseBtn\nwait 0.3\nclick UIAdvertise ContentRoot/WatchAdvertiseBtn\n"
      "wait 0.8\nexpect-closed UIAdvertVideo\n");
  EXPECT_TRUE(noticeShown("广告加载失败，请稍后再试"));
  EXPECT_TRUE(logged("onAdLoadFail"));
  EXPECT_EQ(player().advertise_info.watch_count, 0);
}

TEST_F(ShopScreensTest, MilestonesAndGoldFingerOffersShowWhatCanBeTaken) {
  // Set before the screens open. Three views make the first two milestones claimable, as the
  // second asks for exactly 3, and leave the third unfinished.
  player().advertise_info.watch_count = 3;
  run("click UIPlayer ContentRoot/OpenAdvertiseBtn\nwait 0.3\nclick UIAdvertise ContentRoot/OpenAccumulativeBtn\n"
      "wait 0.3\n");
  const std::string cell = "ContentRoot/AccumulativeAdvertisePanel/AccumulativeAdvertiseList/"
                           "AccumulativeAdvertiseListView/AccumulativeAdvertiseListContent/";
  // The path ends in a slash, which is cut off to reach the list node itself; its cells are then
  // taken by index.
  Node* list = widget("UIAccumulativeAdvertise", cell.substr(0, cell.size() - 1));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->childCount(), 6u);
  auto caption = [&](size_t i) { return list->child(i)->find("GetRewardBtn/Text")->getComponent<Text>()->text(); };
  EXPECT_EQ(caption(0), "可领取");
  EXPECT_EQ(caption(2), "未完成");
  EXPECT_EQ(list->child(1)->find("Count")->getComponent<Text>()->text(), "累计参与变强<color=#D3FF69> 3/3 </color>次");
  const BigInteger tickets = player().getItemCount(ItemId::LotteryTicket);
  // Invoked on the node because the cell is picked by its index in the list, not by a view path.
  list->child(1)->find("GetRewardBtn")->getComponent<Button>()->onClick.invoke();
  EXPECT_EQ(player().getItemCount(ItemId::LotteryTicket), tickets + 2);
  EXPECT_EQ(caption(1), "已领取");
  shot("accumulative");
  run("click UIAccumulativeAdvertise ContentRoot/MaskBtn\nwait 0.3\n");

  player().addItem(1009, BigInteger(600));
  player().coin = BigInteger(20000);
  run("click UIAdvertise ContentRoot/OpenGoldFingerBtn\nwait 0.3\n");
  // The left number is read from the player, so the check doesn't assume that the 600 just added
  // are all there is.
  EXPECT_EQ(textOf("UIGoldFinger", "ContentRoot/GoldFinger1/NeedChip"), player().getItemCount(1009).toString() + " / 500");
  run("click UIGoldFinger ContentRoot/GoldFinger1/BuyBtn\nwait 0.1\n");
  EXPECT_EQ(player().history_finger_count_1, 1);
  // The first offer takes 10000 of the 20000 coins. The second is refused for lack of materials,
  // and its counter stays at 0.
  EXPECT_EQ(player().coin, 10000);
  run("click UIGoldFinger ContentRoot/GoldFinger2/BuyBtn\nwait 0.1\n");
  EXPECT_TRUE(noticeShown("材料不足"));
  EXPECT_EQ(player().history_finger_count_2, 0);
  shot("goldfinger");
}

TEST_F(ShopScreensTest, AGiftCodeRedeemsOnceThroughTheServer) {
  run("click UIPlayer ContentRoot/OpenActiveCodeBtn\nwait 0.3\n");
  // Pressed with the field empty: the view answers by itself and no request goes out.
  run("click UIActiveCode ContentRoot/GetRewardBtn\nwait 0.1\n");
  EXPECT_TRUE(noticeShown("激活码不能为空"));
  EXPECT_EQ(requestsTo("api/statistic/activecode/"), 0u);

  const BigInteger diamonds = player().diamond;
  typeCode("QY2026");
  // Two quick presses: one request; the second is told the code is on its way.
  // Two presses within one frame: the frame between two scripted clicks may already carry
  // the answer, so the presses go straight to the view.
  auto* screen = view<UIActiveCodeView>("UIActiveCode");
  ASSERT_NE(screen, nullptr);
  screen->onGetRewardBtnClick();
  screen->onGetRewardBtnClick();
  EXPECT_TRUE(noticeShown("正在使用中"));
  // Gives the loopback reply time to arrive; until then the code counts as being in use.
  run("wait 0.5\n");
  EXPECT_EQ(requestsTo("api/statistic/activecode/"), 1u);
  EXPECT_EQ(player().diamond, diamonds + 500);
  EXPECT_EQ(player().getItemCount(ItemId::LotteryTicket), 3);
  // 0 means the code can't be used again, 1 that it still can. The temporary code is cleared once
  // the reply has been handled, or later presses would go on being told that it is in use.
  EXPECT_EQ(player().canUseActiveCode("QY2026"), 0);
  EXPECT_TRUE(player().tmp_active_code.empty());

  // The field still holds the code. The player's own record refuses it, so the request count stays
  // at 1.
  run("click UIActiveCode ContentRoot/GetRewardBtn\nwait 0.5\n");
  EXPECT_TRUE(noticeShown("已使用过"));
  EXPECT_EQ(requestsTo("api/statistic/activecode/"), 1u);
  EXPECT_EQ(player().diamond, diamonds + 500);
  const auto req = server.requests().back();
  EXPECT_NE(req.query.find("create_time=" + std::to_string(player().create_time)), std::string::npos);
  shot("activecode");
}

TEST_F(ShopScreensTest, ABadGiftCodeOrABadReplyGrantsNothingAndNeverTwiceAndSaysWhy) {
  run("click UIPlayer ContentRoot/OpenActiveCodeBtn\nwait 0.3\n");
  struct Case {
    const char* name;
    std::string code;
    std::string reply;
    bool granted;
    const char* told;  // the notice the player sees
  };
  const std::string sql = "x' OR '1'='1; DROP TABLE users;--";
  // Code 0 with an unreadable reward or an unknown item gives the data notice. Any other code
  // shows the server's msg, or the plain failure text if there is none. A reply that isn't an
  // object or lacks a code is reported as a bad reply. An empty reward list still counts as a
  // success and uses the code up.
  const Case cases[] = {
      {"reward not an array", "A1", R"({"code":0,"reward":"{\"type\":1}"})", false, "兑换失败：奖励数据有误"},
      {"reward not JSON", "A2", R"({"code":0,"reward":"six diamonds"})", false, "兑换失败：奖励数据有误"},
      {"unknown item", "A3", R"({"code":0,"reward":"[{\"type\":1,\"model_id\":987654,\"count\":5}]"})", false,
       "兑换失败：奖励数据有误"},
      {"refused without a reason", "A4", R"({"code":3,"reward":"[]"})", false, "兑换失败"},
      {"invalid", "A6", R"({"code":3,"key":"A6","msg":"兑换码无效"})", false, "兑换码无效"},
      {"used up", "A7", R"({"code":5,"key":"A7","msg":"兑换码已领完"})", false, "兑换码已领完"},
      {"expired", "A8", R"({"code":6,"key":"A8","msg":"兑换码已过期"})", false, "兑换码已过期"},
      {"reply not an object", "A5", "<html>502</html>", false, "兑换失败：服务器回复有误"},
      {"reply without a code", "A9", R"({"msg":"ok"})", false, "兑换失败：服务器回复有误"},
      {"count of 10^40, clamped", "with spaces and 码 🎁",
       R"({"code":0,"reward":"[{\"type\":1,\"model_id\":1003,\"count\":10000000000000000000000000000000000000000}]"})",
       true, "兑换成功"},
      {"SQL text", sql, R"({"code":0,"reward":"[{\"type\":1,\"model_id\":1004,\"count\":2}]"})", true, "兑换成功"},
      {"200 characters", std::string(200, 'Z'), R"({"code":0,"reward":"[]"})", true, "兑换成功"},
  };
  // All cases share one screen and one player, so requests and items are compared with the values
  // taken at the start of each round.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    server.reply(api("api/statistic/activecode/"), 200, c.reply);
    const size_t before = requestsTo("api/statistic/activecode/");
    const BigInteger stones = player().getItemCount(1003);
    // A limit of 0 means no limit, so the code of 200 characters goes in uncut.
    widget("UIActiveCode", "ContentRoot/CodeInput")->getComponent<InputField>()->setCharacterLimit(0);
    typeCode(c.code);
    run("click UIActiveCode ContentRoot/GetRewardBtn\nwait 0.5\n");
    // Every code is sent exactly once, however odd its characters; judging it is left to the
    // server.
    ASSERT_EQ(requestsTo("api/statistic/activecode/"), before + 1);
    // Only a granted code is marked as used. After a refusal or a bad reply the player can try the
    // same code again.
    EXPECT_EQ(player().canUseActiveCode(c.code), c.granted ? 0 : 1);
    EXPECT_TRUE(player().tmp_active_code.empty());
    // The code reaches the server whole, URL-encoded.
    const std::string query = server.requests().back().query;
    EXPECT_EQ(query.find(' '), std::string::npos) << query;
    EXPECT_EQ(query.find('\''), std::string::npos) << query;
    // The raw query holds no space or quote, yet the decoded field equals the typed code, so
    // nothing was dropped or altered on the way.
    EXPECT_EQ(server.requests().back().field("active_code"), c.code);
    if (!c.granted) {
      EXPECT_EQ(player().getItemCount(1003), stones);
    }
    EXPECT_TRUE(noticeShown(c.told));
  }
  // The clamped case is the only one that grants item 1003: 10^40 is cut down to kMaxCount and
  // added to none.
  EXPECT_EQ(player().getItemCount(1003), UIActiveCodeView::kMaxCount);
  EXPECT_EQ(player().getItemCount(1004), 2);
  EXPECT_TRUE(logged("clamped"));
  EXPECT_TRUE(logged("unknown item"));
}

TEST_F(ShopScreensTest, OneScriptWatchesBuysDrawsAndRedeemsAndTheRecordShowsEachChangeOnce) {
  player().diamond = BigInteger(1000);
  // One short of the usual ten: the ticket bought below makes ten, and the ten-draw then takes
  // nine.
  player().addItem(ItemId::LotteryTicket, BigInteger(9));
  auto record = [this] {
    rapidjson::Document doc;
    const std::string text = run("print-player\n");
    // Parse copies the strings into the document, so it stays valid after the text is gone. The
    // check is an EXPECT because an ASSERT can't be used in a function that returns a value.
    doc.Parse(text.c_str());
    EXPECT_TRUE(doc.IsObject()) << text.substr(0, 200);
    return doc;
  };
  auto num = [](const rapidjson::Document& d, const char* key) {
    // A missing or non-integer field gives -1, which no counter reaches, so the comparison fails
    // instead of tripping RapidJSON's own assertion.
    return d.HasMember(key) && d[key].IsInt() ? d[key].GetInt() : -1;
  };
  run("click UIPlayer ContentRoot/OpenAdvertiseBtn\nwait 0.3\nclick UIAdvertise ContentRoot/WatchAdvertiseBtn\n"
      "wait 0.8\nexpect-open UIAdvertVideo\nwait 5.5\nclick UIAdvertVideo ContentRoot/CloseBtn\nwait 0.3\n"
      "click UIAdvertise ContentRoot/MaskBtn\nwait 0.3\n");
  rapidjson::Document d = record();
  EXPECT_EQ(num(d, "history_advertise_count"), 1);

  run("click UIPlayer ContentRoot/OpenShopBtn\nwait 0.3\n");
  view<UIShopView>("UIShop")->onShopItemBtnClick(301);  // a lottery ticket for 100 diamonds
  run("click UIShop ContentRoot/MaskBtn\nwait 0.3\n");
  d = record();
  EXPECT_EQ(num(d, "history_shop_buy_count"), 1);
  // Earlier counters are read again after later actions to show that those didn't raise them a
  // second time.
  EXPECT_EQ(num(d, "history_advertise_count"), 1);

  run("click UIPlayer ContentRoot/OpenLotteryBtn\nwait 0.3\nclick UILottery ContentRoot/LotteryThreeBtn\nwait 0.1\n"
      "click UILottery ContentRoot/MaskBtn\nwait 0.3\n");
  d = record();
  // Draws are counted and not presses, so one ten-draw gives 10 in both counters.
  EXPECT_EQ(num(d, "lottery_count_record_1"), 10);
  EXPECT_EQ(num(d, "history_lottery_count"), 10);
  EXPECT_EQ(num(d, "history_shop_buy_count"), 1);

  run("click UIPlayer ContentRoot/OpenActiveCodeBtn\nwait 0.3\n");
  typeCode("QY2026");
  // The second press comes after the reply, so the code is already recorded as used: one entry in
  // the array and one request in all.
  run("click UIActiveCode ContentRoot/GetRewardBtn\nwait 0.5\nclick UIActiveCode ContentRoot/GetRewardBtn\nwait 0.5\n");
  d = record();
  ASSERT_TRUE(d.HasMember("active_code_array") && d["active_code_array"].IsArray());
  EXPECT_EQ(d["active_code_array"].Size(), 1u);
  EXPECT_EQ(num(d, "lottery_count_record_1"), 10);
  EXPECT_EQ(requestsTo("api/statistic/activecode/"), 1u);
  // 1000 + 100 (advert) - 100 (ticket) + 500 (code).
  EXPECT_EQ(player().diamond, 1500);
}

}  // namespace
}  // namespace qy
