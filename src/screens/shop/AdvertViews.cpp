/*
 * Runs the advert screen, its milestone rewards and the gift-code screen. Adverts are checked
 * against the counters in the player's advertise_info and then left to PlayerModule, and the
 * milestone cells read the same counters and claim through the player record. A gift code makes a
 * round trip: the press stores it as pending, the server's reply is checked and its whole reward
 * list parsed, and then the items are granted and the code is marked used. Both reply handlers
 * clear the pending code, so another try is possible.
 */
#include "screens/shop/AdvertViews.h"

#include <rapidjson/document.h>
#include <algorithm>
#include <cstdint>
#include <utility>

#include "core/CommonUtil.h"
#include "core/Logger.h"
#include "engine/Component.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/InputField.h"
#include "engine/widgets/Text.h"
#include "game/PlayerModule.h"
#include "masterdata/MasterManager.h"
#include "masterdata/MstRewards.h"
#include "net/HttpModule.h"
#include "persistence/DataManager.h"
#include "player/DropModule.h"
#include "player/PlyPlayer.h"
#include "screens/ViewKit.h"
#include "ui/NoticeManager.h"
#include "ui/UIManager.h"

namespace qy {

namespace {
void notice(const std::string& text) { NoticeManager::Instance().addMessage(text); }
}  // namespace

// ---------------------------------------------------------------- adverts

void UIAdvertiseView::onCreate() {
  Node* r = node();
  count_ = requireText(r, "ContentRoot/AdvertiseCount");
  requireText(r, "ContentRoot/WatchRewardTips");  // its text is the template's
  extra_ = requireText(r, "ContentRoot/ExtraRewardDiamond");
  bindClick(r, "ContentRoot/WatchAdvertiseBtn", [this] { onWatchAdvertiseBtnClick(); });
  bindClick(r, "ContentRoot/OpenAccumulativeBtn", [] { UIManager::Instance().OpenUI("UIAccumulativeAdvertise"); });
  bindClick(r, "ContentRoot/OpenGoldFingerBtn", [] { UIManager::Instance().OpenUI("UIGoldFinger"); });
  bindClose(r, "UIAdvertise");
}

void UIAdvertiseView::onStart() {
  // The event lets other code ask for a redraw without waiting for the per-second update.
  refresh_ = Connection("OnUIAdvertiseRefresh", [this] { onRefresh(); });
  onRefresh();
}

void UIAdvertiseView::onUpdateSecond() { onRefresh(); }

void UIAdvertiseView::onRefresh() {
  PlyPlayer* p = player();
  if (!p) return;
  const PlyAdvertiseInfo& ad = p->advertise_info;
  // The adverts left today, as the label says (not the ones watched).
  const int32_t left = std::max(0, kDailyAdverts - ad.watch_count);
  setText(count_, "今日剩余次数：" + std::to_string(left) + "/" + std::to_string(kDailyAdverts));
  // The integer division comes first, so only full tens pay: 37 watched gives 37 / 10 * 5 = 15
  // diamonds, not 18.
  setText(extra_, "累积观看" + std::to_string(ad.total_watch_count) + "次，额外获得钻石x" +
                      CommonUtil::FormatNumber(BigInteger(ad.total_watch_count / 10 * 5)));
}

void UIAdvertiseView::onWatchAdvertiseBtnClick() {
  PlyPlayer* p = player();
  if (!p) return;
  const PlyAdvertiseInfo& ad = p->advertise_info;
  const int32_t now = CommonUtil::GetCurrentTime();
  // The refusals go from cooldown to daily limit to availability, and the first that applies is
  // the one shown. With cd_time 30 seconds ahead the notice says 30; once now equals cd_time the
  // cooldown is over.
  if (now < ad.cd_time) {
    notice("广告冷却中 " + std::to_string(ad.cd_time - now) + "秒");
  } else if (ad.watch_count >= kDailyAdverts) {
    notice("次数不足");
  } else if (!DataManager::Instance().isOpenAd()) {
    notice("广告暂未开放");
  } else {
    // The second argument becomes true once watch_count has reached kFreeFrom; the energy screen
    // always passes false.
    PlayerModule::Instance().PlayAd(1, ad.watch_count >= kFreeFrom);
  }
}

AccumulativeAdvertiseCell::AccumulativeAdvertiseCell(int32_t milestone, std::function<void()> onClaimed)
    : id(milestone), onClaimed_(std::move(onClaimed)) {
  path = "Prefabs/UI/WrapGroup/AccumulativeAdvertiseCell";
}

void AccumulativeAdvertiseCell::OnCreateComplete() {
  WrapGroupCell::OnCreateComplete();
  count_ = requireText(transform, "Count");
  reward_ = requireText(transform, "Reward");
  btnText_ = requireText(transform, "GetRewardBtn/Text");
  // The callback runs only after a successful claim. The cell does not redraw itself here: the
  // view's callback redraws the whole list, this row included.
  btn_ = bindClick(transform, "GetRewardBtn", [this] {
    PlyPlayer* p = UIBaseView::player();
    if (p && p->getAccumulativeAdvertiseReward(id) && onClaimed_) onClaimed_();
  });
  onRefresh();
}

void AccumulativeAdvertiseCell::onRefresh() {
  PlyPlayer* p = UIBaseView::player();
  const MstAccumulativeAdvertise* m = UIBaseView::tables().getAccumulativeAdvertise(id);
  if (!p || !m || !transform) return;
  // Measures against watch_count, the counter the daily limit uses, not total_watch_count.
  const int32_t watched = p->advertise_info.watch_count;
  setText(count_, "累计参与变强<color=#D3FF69> " + std::to_string(watched) + "/" + std::to_string(m->need_count) +
                      " </color>次");
  setText(reward_, m->desc);
  const auto& claimed = p->accumulative_advertise_array;
  // Claimed outranks reached in the caption, the colour and the button alike. With need_count 5, a
  // count of 4 reads "未完成" and 5 reads "可领取", until the id is in the claimed list.
  const bool done = std::find(claimed.begin(), claimed.end(), id) != claimed.end();
  const char* caption = done ? "已领取" : (watched >= m->need_count ? "可领取" : "未完成");
  const char* colour = done ? "#000000" : (watched >= m->need_count ? "#00FF2D" : "#FFFFFF");
  setText(btnText_, caption);
  setTextColor(btnText_, colour);
  if (btn_) btn_->setInteractable(!done && watched >= m->need_count);
}

int32_t AccumulativeAdvertiseCell::RealCompareTo(const WrapGroupCell& obj) const {
  // The subtraction gives the right sign as long as two ids do not differ by more than an int32_t
  // can hold.
  return id - static_cast<const AccumulativeAdvertiseCell&>(obj).id;
}

void UIAccumulativeAdvertiseView::onCreate() {
  list_ = std::make_unique<UIWrapGroup>(
      node(),
      "ContentRoot/AccumulativeAdvertisePanel/AccumulativeAdvertiseList/AccumulativeAdvertiseListView/"
      "AccumulativeAdvertiseListContent",
      "Prefabs/UI/WrapGroup/AccumulativeAdvertiseCell");
  bindClose(node(), "UIAccumulativeAdvertise");
}

void UIAccumulativeAdvertiseView::onStart() {
  // Each cell is given a callback into this view, which owns the cells through cells_.
  for (const MstAccumulativeAdvertise& m : tables().MstAccumulativeAdvertiseDict)
    cells_.push_back(std::make_unique<AccumulativeAdvertiseCell>(m.id, [this] { onRecordChanged(); }));
  UIWrapGroup::sortCells(cells_);
  list_->reset(cells_);
}

void UIAccumulativeAdvertiseView::onRecordChanged() {
  for (auto& c : cells_) c->onRefresh();
}

// ---------------------------------------------------------------- gift codes

void UIActiveCodeView::onCreate() {
  Node* r = node();
  input_ = requireInput(r, "ContentRoot/CodeInput");
  bindClick(r, "ContentRoot/GetRewardBtn", [this] { onGetRewardBtnClick(); });
  bindClose(r, "UIActiveCode");
}

void UIActiveCodeView::onStart() {
  // Forgets a code still pending from earlier; if its answer never came, entering it again would
  // be refused as in use.
  if (PlyPlayer* p = player()) p->tmp_active_code.clear();
}

void UIActiveCodeView::onGetRewardBtnClick() {
  PlyPlayer* p = player();
  if (!p || !input_) return;
  const std::string code = input_->text();
  if (code.empty()) {
    notice("激活码不能为空");
    return;
  }
  // Used codes are refused before the pending check, and neither refusal sends a request.
  if (!p->canUseActiveCode(code)) {
    notice("已使用过");
    return;
  }
  if (code == p->tmp_active_code) {
    notice("正在使用中");
    return;
  }
  // Set before the request goes out, so a second press with the same code is stopped while the
  // answer is awaited.
  p->tmp_active_code = code;
  // The handlers capture the code but not the view, so an answer can still be handled after the
  // screen is closed.
  HttpModule::activeCode(
      code, p->create_time,
      [code](const std::string& body) { UIActiveCodeView::onReply(code, body); },
      [](const std::string& error) { UIActiveCodeView::onFailed(error); });
}

void UIActiveCodeView::onReply(const std::string& code, const std::string& body) {
  PlyPlayer* p = player();
  if (!p) return;
  // Cleared before the body is examined, so each of the failures below leaves the player free to
  // try the code again.
  p->tmp_active_code.clear();
  rapidjson::Document doc;
  doc.Parse(body.c_str(), body.size());
  // The order matters: members may be looked up only on an object, and reading a missing one is an
  // error in rapidjson. The log line below keeps at most 200 bytes of a bad reply.
  if (doc.HasParseError() || !doc.IsObject() || !doc.HasMember("code") || !doc["code"].IsInt()) {
    Logger::LogError("gift code reply is not one: {0}", body.substr(0, 200));
    notice("兑换失败：服务器回复有误");
    return;
  }
  if (doc["code"].GetInt() != 0) {
    // The server says why (invalid, used up, expired); a short text of its own or a plain refusal.
    const bool said = doc.HasMember("msg") && doc["msg"].IsString() && doc["msg"].GetStringLength() > 0 &&
                      doc["msg"].GetStringLength() <= 120;
    // The limit of 120 counts bytes, not characters: Chinese text at three bytes each in UTF-8
    // reaches it at 40 characters.
    notice(said ? doc["msg"].GetString() : "兑换失败");
    return;
  }
  // A code redeemed meanwhile (two answers for one code) pays once.
  if (!p->canUseActiveCode(code)) {
    notice("已使用过");
    return;
  }
  std::vector<DropConfigElement> rewards;
  // Stands as the logged reason when the reward member is absent or not a string, because
  // parseRewardText is then not called.
  std::string error = "reward is missing";
  const bool ok = doc.HasMember("reward") && doc["reward"].IsString() &&
                  DropModule::parseRewardText(doc["reward"].GetString(), rewards, error);
  if (!ok) {
    Logger::LogError("gift code {0}: {1}", code, error);
    notice("兑换失败：奖励数据有误");
    return;
  }
  // Granting starts only after the whole list has parsed, so a malformed reward pays nothing and
  // leaves the code unused. The code is marked used once the items are given.
  for (const DropConfigElement& e : rewards) DropModule::dropOne(*p, e.type, e.model_id, e.count);
  p->useActiveCode(code);
  notice("兑换成功");
}

// Clearing the pending code lets the player retry after a network failure; the code is not marked
// used.
void UIActiveCodeView::onFailed(const std::string& error) {
  Logger::LogError("gift code request failed: {0}", error);
  if (PlyPlayer* p = player()) p->tmp_active_code.clear();
  notice("网络异常，请稍后再试");
}

void registerAdvertViews() {
  ComponentRegistry::add<UIAdvertiseView>("UIAdvertiseView");
  ComponentRegistry::add<UIAccumulativeAdvertiseView>("UIAccumulativeAdvertiseView");
  ComponentRegistry::add<UIActiveCodeView>("UIActiveCodeView");
}

}  // namespace qy
