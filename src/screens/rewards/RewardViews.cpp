/*
 * Draws the reward screens from two sources, the static tables and the player record, and sends a
 * press back to the record or, for the energy buff, to the advert player. The list screens work in
 * two steps: onStart makes one cell per table record, sorts the cells and hands them to a
 * UIWrapGroup, and a cell looks up its own widgets and draws itself in OnCreateComplete. Until
 * then its transform is null and onRefresh returns at once, so a view may refresh its whole list
 * at any time. Cells keep just their key and read record and table afresh on each redraw. A claim
 * redraws when the record's operation returns true.
 */
#include "screens/rewards/RewardViews.h"

#include "channel/ChannelManager.h"
#include "core/CommonUtil.h"
#include "engine/Component.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/Text.h"
#include "game/PlayerModule.h"
#include "masterdata/DropConfigElement.h"
#include "masterdata/MasterManager.h"
#include "masterdata/MstRewards.h"
#include "masterdata/MstWorld.h"
#include "persistence/DataManager.h"
#include "player/PlyPlayer.h"
#include "screens/ViewKit.h"
#include "ui/NoticeManager.h"

namespace qy {
namespace {

// Length of one sign-in round. It bounds the day numbers that get a cell and is the divisor in
// claimedMark, so the two stay in step.
constexpr int32_t kSignDays = 30;
// First argument of PlayAd for the energy buff's advert; the advert screen passes 1 there.
constexpr int kAdvertEnergy = 3;
constexpr const char* kLiveButton = "Images/ui/btn_green";
constexpr const char* kDeadButton = "Images/ui/btn_gray";


}  // namespace

// Every check comes before the first write, so the label changes in text and colour together or
// not at all. Entries after the first are not shown.
void showFirstReward(Text* label, const std::vector<DropConfigElement>& rewards) {
  if (!label || rewards.empty()) return;
  const DropConfigElement& first = rewards.front();
  const MstItem* item = UIBaseView::tables().getItem(first.model_id);
  if (!item) return;
  // The count goes through FormatNumber, so it follows the notation chosen in the settings.
  setText(label, item->name + " x" + CommonUtil::FormatNumber(first.count));
  label->setColor(CommonUtil::getColorByQuality(item->quality));
}

// Caption, colour, pressability and sprite are set together, so a caller passes the full state
// each time and nothing remains from the state before. The caption is the Text found among the
// button's children.
void setButtonState(Button* button, const std::string& caption, const std::string& hex, bool enabled) {
  if (!button) return;
  Text* caption_ = button->node()->getComponentInChildren<Text>();
  setText(caption_, caption);
  setTextColor(caption_, hex);
  button->setInteractable(enabled);
  // The buttons swap sprites when pressed and have no disabled look of their own: a button
  // that cannot be pressed turns grey.
  if (Image* face = button->node()->getComponent<Image>()) face->setSprite(enabled ? kLiveButton : kDeadButton);
}

// ---------------------------------------------------------------- sign-in

SignCell::SignCell(int32_t d) : day(d) { path = "Prefabs/UI/WrapGroup/SignCell"; }

// The remainder is the number of days signed in the current round. After 33 sign-ins 33 % 30 = 3,
// so days 1 to 3 are marked and day 4 is not; after exactly 30 the remainder is 0 and the new
// round starts with no marks.
bool SignCell::claimedMark(int32_t day, int32_t signCount) { return signCount > 0 && day <= signCount % kSignDays; }

// The base call comes first, then the lookups, then the first draw, which writes into the widgets
// just found.
void SignCell::OnCreateComplete() {
  WrapGroupCell::OnCreateComplete();
  mask_ = requireNode(transform, "Mask");
  day_ = requireText(transform, "Day");
  reward_ = requireText(transform, "RewardName");
  onRefresh();
}

// A day without a table record keeps its reward label as it was, but its number and mark are still
// drawn.
void SignCell::onRefresh() {
  PlyPlayer* p = UIBaseView::player();
  if (!p || !transform) return;
  setText(day_, "第" + std::to_string(day) + "天");
  if (const MstSign* rec = UIBaseView::tables().getSign(day)) showFirstReward(reward_, rec->rewardArray);
  setActive(mask_, claimedMark(day, p->sign_reward_count));
}

// Days run from 1 to 30 in the cells onStart makes, so the difference cannot overflow. The cast
// relies on a list holding a single kind of cell.
int32_t SignCell::RealCompareTo(const WrapGroupCell& obj) const { return day - static_cast<const SignCell&>(obj).day; }

void UISignView::onCreate() {
  tips_ = requireText(node(), "ContentRoot/Tips");
  signBtn_ = bindClick(node(), "ContentRoot/SignBtn", [this] { onSignBtnClick(); });
  list_ = std::make_unique<UIWrapGroup>(node(), "ContentRoot/SignList/SignListView/SignListContent",
                                        "Prefabs/UI/WrapGroup/SignCell");
  bindClose(node(), "UISign");
}

void UISignView::onStart() {
  // Records outside 1 to 30 get no cell, because claimedMark compares the day with a remainder
  // that is at most 29 and has no meaning for other days.
  for (const MstSign& rec : tables().getSignArray())
    if (rec.id >= 1 && rec.id <= kSignDays) cells_.push_back(std::make_unique<SignCell>(rec.id));
  // Sorting comes before reset so that the list receives the cells in day order. The view keeps
  // owning them through cells_.
  UIWrapGroup::sortCells(cells_);
  list_->reset(cells_);
  onRefresh();
}

// Updates the header and button from sign_reward_flag, where a value above 0 means signed today,
// then redraws the cells, since a sign-in moves the marks.
void UISignView::onRefresh() {
  PlyPlayer* p = player();
  if (!p) return;
  const bool signedToday = p->sign_reward_flag > 0;
  setText(tips_, signedToday ? "今日已签到" : "今日未签到");
  setTextColor(tips_, "#000000");
  if (signBtn_) setText(signBtn_->node()->getComponentInChildren<Text>(), signedToday ? "已签到" : "签到");
  for (auto& c : cells_) c->onRefresh();
}

void UISignView::onSignBtnClick() {
  PlyPlayer* p = player();
  if (!p) return;
  // The button stays pressable once signed ("已签到"); a press says why nothing comes.
  if (p->sign_reward_flag > 0) {
    NoticeManager::Instance().addMessage("今日已签到");
    return;
  }
  // A refused sign-in changes nothing on the screen.
  if (p->signReward()) onRefresh();
}

// ---------------------------------------------------------------- online-time rewards

OnlineRewardCell::OnlineRewardCell(int32_t i) : id(i) { path = "Prefabs/UI/WrapGroup/OnlineRewardCell"; }

void OnlineRewardCell::OnCreateComplete() {
  WrapGroupCell::OnCreateComplete();
  time_ = requireText(transform, "Time");
  reward_ = requireText(transform, "Reward");
  // The handler passes the cell's id, and the record decides whether the claim holds. A true
  // result redraws this row alone, which greys its button.
  getBtn_ = bindClick(transform, "GetRewardBtn", [this] {
    PlyPlayer* p = UIBaseView::player();
    if (p && p->getOnlineReward(id)) onRefresh();
  });
  onRefresh();
}

// Picks one of three button states. A reward that needs 600 seconds shows "未完成" at 599 and "可领取"
// from 600 on, until its id appears in online_reward_array.
void OnlineRewardCell::onRefresh() {
  PlyPlayer* p = UIBaseView::player();
  const MstOnlineReward* rec = UIBaseView::tables().getOnlineReward(id);
  if (!p || !rec || !transform) return;
  setText(time_, std::to_string(rec->time) + "秒");
  showFirstReward(reward_, rec->rewardArray);
  const auto& claimed = p->online_reward_array;
  // The claimed test must come before the time test: after a claim the online time is still past
  // the target, so the other order would offer the reward again.
  if (std::find(claimed.begin(), claimed.end(), id) != claimed.end())
    setButtonState(getBtn_, "已领取", "#000000", false);
  else if (p->daily_online_time >= rec->time)
    setButtonState(getBtn_, "可领取", "#00FF2D", true);
  else
    setButtonState(getBtn_, "未完成", "#FFFFFF", false);
}

int32_t OnlineRewardCell::RealCompareTo(const WrapGroupCell& obj) const {
  const int32_t other = static_cast<const OnlineRewardCell&>(obj).id;
  // Compares instead of subtracting, so no pair of ids can overflow.
  return id < other ? -1 : id > other ? 1 : 0;
}

void UIOnlineRewardView::onCreate() {
  onlineTime_ = requireText(node(), "ContentRoot/OnlineTime");
  list_ = std::make_unique<UIWrapGroup>(
      node(), "ContentRoot/OnlineRewardList/OnlineRewardListView/OnlineRewardListContent",
      "Prefabs/UI/WrapGroup/OnlineRewardCell");
  bindClose(node(), "UIOnlineReward");
}

void UIOnlineRewardView::onStart() {
  for (const MstOnlineReward& rec : tables().getOnlineRewardArray())
    cells_.push_back(std::make_unique<OnlineRewardCell>(rec.id));
  UIWrapGroup::sortCells(cells_);
  list_->reset(cells_);
  // Draws the total time and the rows at once instead of leaving them blank until the next
  // per-second update.
  onUpdateSecond();
}

// Redraws the rows along with the total, because a button becomes claimable merely by time
// passing, with no press to trigger it.
void UIOnlineRewardView::onUpdateSecond() {
  PlyPlayer* p = player();
  if (!p) return;
  setText(onlineTime_, "今日累计在线 " + std::to_string(p->daily_online_time) + "秒");
  for (auto& c : cells_) c->onRefresh();
}

// ---------------------------------------------------------------- daily welfare

void UIDailyRewardView::onCreate() {
  getBtn_ = bindClick(node(), "ContentRoot/GetFirstRewardBtn", [this] {
    PlyPlayer* p = player();
    if (p && p->getFirstReward()) onRefresh();
  });
  extra_ = requireText(node(), "ContentRoot/ExtraCount");
  bindClose(node(), "UIDailyReward");
}

// A first_reward_flag of 2 means claimed; any other value shows "领取". Only the caption changes:
// the button stays pressable and getFirstReward decides what a press does.
void UIDailyRewardView::onRefresh() {
  PlyPlayer* p = player();
  if (!p) return;
  if (getBtn_) setText(getBtn_->node()->getComponentInChildren<Text>(), p->first_reward_flag == 2 ? "已领取" : "领取");
  // Both factors are widened before multiplying, so a large count cannot overflow an int. Seven
  // claims give 7 * 50 = 350 diamonds.
  const BigInteger extra = BigInteger(p->history_daily_reward_count) * BigInteger(50);
  setText(extra_, "<color=#FFFFFF>2、</color>额外钻石x" + CommonUtil::FormatNumber(extra) + "（每领取1次福利额外钻石+50）");
}

// ---------------------------------------------------------------- forum-page reward

void UITapRewardView::onCreate() {
  getBtn_ = bindClick(node(), "ContentRoot/GetRewardBtn", [this] { onGetRewardBtnClick(); });
  bindClose(node(), "UITapReward");
}

// Moves tap_reward_flag through its states: 0 shows "前往", 1 shows "领取" and 2 shows "已领取". It also
// runs on the per-second update, which is how a visit reported later turns the button into a claim
// without a press.
void UITapRewardView::onRefresh() {
  PlyPlayer* p = player();
  if (!p || !getBtn_) return;
  Text* caption = getBtn_->node()->getComponentInChildren<Text>();
  // The claimed state returns before the channel's flag is looked at; otherwise a flag still set
  // would put 2 back to 1 and reopen the claim.
  if (p->tap_reward_flag == 2) {
    setText(caption, "已领取");
    return;
  }
  // The test for 1 lets the change and its save happen once, not on every per-second refresh while
  // the reward waits to be claimed.
  if (ChannelManager::Instance().tapTalkFlag && p->tap_reward_flag != 1) {
    p->tap_reward_flag = 1;
    RequestSave();
  }
  setText(caption, p->tap_reward_flag == 1 ? "领取" : "前往");
}

void UITapRewardView::onGetRewardBtnClick() {
  PlyPlayer* p = player();
  if (!p) return;
  // States 1 and 2 both try the claim, and a refusal is reported as already claimed. State 0 goes
  // on to open the forum page.
  if (p->tap_reward_flag != 0) {
    if (p->getTapReward()) onRefresh();
    else NoticeManager::Instance().addMessage("奖励已领取");
    return;
  }
  ChannelManager::Instance().OpenTapTalk(DataManager::Instance().gameInfo.tap_game_id);
  // Picks up the visit at once if the channel has already set its flag; if not, a later per-second
  // refresh does.
  onRefresh();
}

// ---------------------------------------------------------------- energy buff

void UIEnergyView::onCreate() {
  endTime_ = requireText(node(), "ContentRoot/EndTime");
  bindClick(node(), "ContentRoot/GetRewardBtn", [this] { onGetRewardBtnClick(); });
  bindClose(node(), "UIEnergy");
}

void UIEnergyView::onRefresh() {
  PlyPlayer* p = player();
  if (!p) return;
  // Widened to 64 bits before subtracting, so an end time of 0 or one far off cannot overflow. A
  // past end time gives a negative value and an empty label; exactly 0 is still formatted as a
  // time.
  const int64_t left = int64_t{p->advertise_info.energy_buff_end_time} - CommonUtil::GetCurrentTime();
  setText(endTime_, left < 0 ? "" : CommonUtil::FormatTime(left));
}

// The watched check comes before the availability check, so a player who has had today's advert is
// told so even while adverts are closed.
void UIEnergyView::onGetRewardBtnClick() {
  PlyPlayer* p = player();
  if (!p) return;
  if (p->advertise_info.energy_buff_watch_flag == 1) {
    NoticeManager::Instance().addMessage("今日已看过");
    return;
  }
  if (!DataManager::Instance().isOpenAd()) {
    NoticeManager::Instance().addMessage("广告暂未开放");
    return;
  }
  // Nothing is redrawn here. A changed end time reaches the label through the per-second refresh.
  PlayerModule::Instance().PlayAd(kAdvertEnergy, false);
}

// ---------------------------------------------------------------- tasks

TaskCell::TaskCell(int32_t i) : id(i) { path = "Prefabs/UI/WrapGroup/TaskCell"; }

void TaskCell::OnCreateComplete() {
  WrapGroupCell::OnCreateComplete();
  name_ = requireText(transform, "Name");
  tips_ = requireText(transform, "Tips");
  progress_ = requireText(transform, "Progress");
  reward_ = requireText(transform, "Reward");
  // A successful claim redraws this row alone; the record checks whether the task may be claimed.
  getBtn_ = bindClick(transform, "GetRewardBtn", [this] {
    PlyPlayer* p = UIBaseView::player();
    if (p && p->getTaskReward(id)) onRefresh();
  });
  onRefresh();
}

void TaskCell::onRefresh() {
  PlyPlayer* p = UIBaseView::player();
  const MstTask* mst = UIBaseView::tables().getTask(id);
  if (!p || !mst || !transform) return;
  // A task the player has no entry for yet is drawn as progress 0 and state 0, so it reads "未完成".
  const PlyTask* task = p->task_array.get(id);
  const BigInteger progress = task ? task->progress : BigInteger(0);
  const int32_t state = task ? task->state : 0;
  setText(name_, mst->name);
  setText(tips_, mst->tips);
  // The coin and diamond tasks count amounts, written like every amount; the others count times.
  const bool amount = mst->finish_type == 1 || mst->finish_type == 2;
  auto shown = [amount](const BigInteger& v) { return amount ? CommonUtil::FormatNumber(v) : v.toString(); };
  setText(progress_, "进度：" + shown(progress) + " / " + shown(BigInteger(mst->param.longParam1)));
  // Returning here skips the button as well as the reward label: a task with no reward, or whose
  // first item has no record, keeps both as they were.
  if (mst->rewardArray.empty() || !UIBaseView::tables().getItem(mst->rewardArray.front().model_id)) return;
  showFirstReward(reward_, mst->rewardArray);
  // State 0 is unfinished, 1 claimable and 2 claimed. Any other value leaves the button unchanged.
  switch (state) {
    case 2: setButtonState(getBtn_, "已领取", "#FFFFFF", false); break;
    case 1: setButtonState(getBtn_, "可领取", "#00FF2D", true); break;
    case 0: setButtonState(getBtn_, "未完成", "#FFFFFF", false); break;
    default: break;
  }
}

int32_t TaskCell::RealCompareTo(const WrapGroupCell& obj) const {
  const int32_t other = static_cast<const TaskCell&>(obj).id;
  return id < other ? -1 : id > other ? 1 : 0;
}

void UITaskView::onCreate() {
  list_ = std::make_unique<UIWrapGroup>(node(), "ContentRoot/TaskList/TaskListView/TaskListContent",
                                        "Prefabs/UI/WrapGroup/TaskCell");
  bindClose(node(), "UITask");
}

void UITaskView::onStart() {
  // Only tasks of type 1 are listed. The cell takes the id, not the table pointer, and looks the
  // task up again on each redraw.
  for (const MstTask* t : tables().getTaskArrayByTaskType(1))
    cells_.push_back(std::make_unique<TaskCell>(t->id));
  UIWrapGroup::sortCells(cells_);
  // No refresh follows, because each cell draws itself when its row is created.
  list_->reset(cells_);
}

// Registers each view under its class name as a string. A view added here needs its own line to be
// found by name.
void registerRewardScreens() {
  ComponentRegistry::add<UISignView>("UISignView");
  ComponentRegistry::add<UIOnlineRewardView>("UIOnlineRewardView");
  ComponentRegistry::add<UIDailyRewardView>("UIDailyRewardView");
  ComponentRegistry::add<UITapRewardView>("UITapRewardView");
  ComponentRegistry::add<UIEnergyView>("UIEnergyView");
  ComponentRegistry::add<UITaskView>("UITaskView");
}

}  // namespace qy
