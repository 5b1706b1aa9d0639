#include "screens/live/LiveViews.h"

#include <algorithm>

#include "core/CommonUtil.h"
#include "core/GameHooks.h"
#include "engine/Device.h"
#include "engine/widgets/Button.h"
#include "engine/widgets/Image.h"
#include "engine/widgets/Text.h"
#include "engine/widgets/TextLayout.h"
#include "game/MailBox.h"
#include "masterdata/MasterManager.h"
#include "masterdata/MstRewards.h"
#include "masterdata/MstWorld.h"
#include "persistence/DataManager.h"
#include "player/PlyPlayer.h"
#include "screens/ViewKit.h"
#include "screens/rewards/RewardViews.h"
#include "ui/UIManager.h"

namespace qy {

namespace {


const MailBox::Mail* findMail(int64_t id) {
  for (const MailBox::Mail& m : MailBox::mails())
    if (m.id == id) return &m;
  return nullptr;
}

// "灵石x100，钻石x5": every entry, in the game's number notation.
std::string rewardsText(const std::vector<DropConfigElement>& rewards) {
  std::string out;
  for (const DropConfigElement& e : rewards) {
    std::string name;
    if (e.type == 2) {
      name = "随机仙器";
    } else if (const MstItem* item = UIBaseView::tables().getItem(e.model_id)) {
      name = item->name;
    } else {
      continue;
    }
    if (!out.empty()) out += "，";
    out += name + "x" + CommonUtil::FormatNumber(e.count);
  }
  return out;
}

// The 领取 button of a mail, as the mail stands: taken here, taken elsewhere, being asked
// for, or there to take.
void showClaim(Button* button, const MailBox::Mail& m) {
  if (m.paid) setButtonState(button, "已领取", "#FFFFFF", false);
  else if (m.claimedBy == 2) setButtonState(button, "他处已领", "#FFFFFF", false);
  else if (MailBox::claiming(m.id)) setButtonState(button, "领取中", "#FFFFFF", false);
  else setButtonState(button, "领取", "#00FF2D", true);
}

// The line a label of `fontSize` takes: the game font's line skip is 1.45 of its size.
constexpr double kLineSkip = 1.45;

}  // namespace

// ---------------------------------------------------------------- mail

std::string fitTextLines(const std::string& text, int fontSize, float width, float height) {
  const int size = std::max(1, fontSize);
  const size_t maxLines = std::max<size_t>(1, static_cast<size_t>(height / (size * kLineSkip)));
  const GlyphAdvance advance = [size](uint32_t cp) { return cp < 0x80 ? (size * 3 + 4) / 5 : size; };
  const int maxWidth = std::max(1, static_cast<int>(width));
  auto lines = [&](const std::string& t) { return layoutTextLines({TextRun{t, Color{}}}, maxWidth, advance).size(); };
  std::vector<size_t> ends;  // byte offset after each code point
  for (size_t i = 0; i < text.size();) {
    nextCodePoint(text, i);
    ends.push_back(std::min(i, text.size()));
  }
  // No line holds more than maxWidth / (the narrowest advance) code points and the space or
  // line break it ends at: a text longer than that many for every line cannot fit, so only
  // short starts of a long text are laid out.
  const size_t perLine = static_cast<size_t>(maxWidth / advance('a')) + 2;
  const size_t most = maxLines * perLine;
  if (ends.size() <= most && lines(text) <= maxLines) return text;
  auto cut = [&](size_t count) {
    std::string t = text.substr(0, count ? ends[count - 1] : 0);
    while (!t.empty() && (t.back() == ' ' || t.back() == '\n')) t.pop_back();
    return t + "…";
  };
  // The longest start (whole code points) that fits with the ellipsis: more text never takes
  // fewer lines, so a binary search over the code points finds it.
  size_t lo = 0, hi = std::min(ends.size(), most);  // cut(lo) fits; cut(hi) does not
  while (hi - lo > 1) {
    const size_t mid = lo + (hi - lo) / 2;
    (lines(cut(mid)) <= maxLines ? lo : hi) = mid;
  }
  return cut(lo);
}

std::string fitTextLines(const std::string& text, const Text& label) {
  const Rect r = label.node()->localRect();
  return fitTextLines(text, label.fontSize(), r.w, r.h);
}

namespace {

// What a list row and the mail's own view show alike: the text fitted to its label (fitted
// again only when the text changed), the reward line and the claim button. A mail of text
// only has nothing to claim: no button.
void showMailBody(const MailBox::Mail& m, Text* text, std::string& fittedFrom, Text* reward, Button* getBtn) {
  if (text && fittedFrom != m.text) {
    setText(text, fitTextLines(m.text, *text));
    fittedFrom = m.text;
  }
  if (getBtn) setActive(getBtn->node(), !m.reward.empty());
  setText(reward, m.reward.empty() ? "" : "奖励：" + rewardsText(m.reward));
  if (!m.reward.empty()) showClaim(getBtn, m);
}

}  // namespace

MailCell::MailCell(int64_t mailId) : id(mailId) { path = "Prefabs/UI/WrapGroup/MailCell"; }

void MailCell::OnCreateComplete() {
  WrapGroupCell::OnCreateComplete();
  title_ = requireText(transform, "Title");
  time_ = requireText(transform, "Time");
  expires_ = requireText(transform, "Expires");
  text_ = requireText(transform, "Text");
  reward_ = requireText(transform, "Reward");
  getBtn_ = bindClick(transform, "GetRewardBtn", [this] { MailBox::claim(id); });
  if (auto* row = transform->getComponent<Button>()) row->onClick.addListener([this] {
    DataManager::Instance().viewCallBackParam.longParam1 = id;
    UIManager::Instance().OpenUI("UIMailDetail");
  });
  onRefresh();
}

void MailCell::onRefresh() {
  const MailBox::Mail* m = findMail(id);
  if (!m || !transform) return;
  setText(title_, m->title);
  setText(time_, Device::localTimeText(m->time, "%Y-%m-%d %H:%M"));
  setText(expires_, m->expires ? Device::localTimeText(m->expires, "%Y-%m-%d %H:%M") + " 过期" : "");
  showMailBody(*m, text_, fittedFrom_, reward_, getBtn_);
}

void UIMailDetailView::onCreate() {
  Node* r = node();
  subject_ = requireText(r, "ContentRoot/Subject");
  time_ = requireText(r, "ContentRoot/Time");
  text_ = requireText(r, "ContentRoot/Text");
  reward_ = requireText(r, "ContentRoot/Reward");
  getBtn_ = bindClick(r, "ContentRoot/GetRewardBtn", [this] { MailBox::claim(id_); });
  bindClose(r, "UIMailDetail");
}

void UIMailDetailView::onStart() {
  id_ = DataManager::Instance().viewCallBackParam.longParam1;
  listChanged_ = Connection("OnMailRefresh", [this] { refresh(); });
  refresh();
}

void UIMailDetailView::onDestroy() { listChanged_ = Connection(); }

void UIMailDetailView::refresh() {
  const MailBox::Mail* m = findMail(id_);
  if (!m) {
    // Expired while open, or gone from the account's list.
    UIManager::Instance().CloseUI("UIMailDetail");
    return;
  }
  setText(subject_, m->title);
  std::string when = "发送于 " + Device::localTimeText(m->time, "%Y-%m-%d %H:%M");
  if (m->expires) when += "　" + Device::localTimeText(m->expires, "%Y-%m-%d %H:%M") + " 过期";
  setText(time_, when);
  showMailBody(*m, text_, fittedFrom_, reward_, getBtn_);
}

void UIMailView::onCreate() {
  list_ = std::make_unique<UIWrapGroup>(node(), "ContentRoot/MailList/MailListView/MailListContent",
                                        "Prefabs/UI/WrapGroup/MailCell");
  tips_ = requireText(node(), "ContentRoot/Tips");
  bindClose(node(), "UIMail");
}

void UIMailView::onStart() {
  listChanged_ = Connection("OnMailRefresh", [this] { refresh(); });
  MailBox::refresh();
  refresh();
}

void UIMailView::onUpdateSecond() { refresh(); }

void UIMailView::onDestroy() { listChanged_ = Connection(); }

void UIMailView::refresh() {
  const auto& mails = MailBox::mails();
  std::vector<int64_t> ids;
  ids.reserve(mails.size());
  for (const MailBox::Mail& m : mails) ids.push_back(m.id);
  if (ids != shown_) {
    for (auto& c : cells_) c->Clear();
    cells_.clear();
    for (int64_t id : ids) cells_.push_back(std::make_unique<MailCell>(id));
    list_->reset(cells_);
    shown_ = std::move(ids);
  } else {
    for (auto& c : cells_) c->onRefresh();
  }
  switch (MailBox::state()) {
    case MailBox::State::Loading: setText(tips_, mails.empty() ? "正在读取邮件…" : ""); break;
    case MailBox::State::Failed: setText(tips_, mails.empty() ? "无法连接服务器，稍后再试" : ""); break;
    default: setText(tips_, mails.empty() ? "暂无邮件" : ""); break;
  }
  MailBox::markSeen();
}

// ---------------------------------------------------------------- achievements

AchievementCell::AchievementCell(int32_t achievementId) : id(achievementId) {
  path = "Prefabs/UI/WrapGroup/AchievementCell";
}

void AchievementCell::OnCreateComplete() {
  WrapGroupCell::OnCreateComplete();
  name_ = requireText(transform, "Name");
  desc_ = requireText(transform, "Desc");
  progress_ = requireText(transform, "Progress");
  reward_ = requireText(transform, "Reward");
  bar_ = requireImage(transform, "Bar/Fill");
  getBtn_ = bindClick(transform, "GetRewardBtn", [this] {
    PlyPlayer* p = UIBaseView::player();
    if (p && p->claimAchievement(id)) onRefresh();
  });
  onRefresh();
}

void AchievementCell::onRefresh() {
  PlyPlayer* p = UIBaseView::player();
  const MstAchievement* a = UIBaseView::tables().getAchievement(id);
  if (!p || !a || !transform) return;
  setText(name_, a->name);
  setText(desc_, a->desc);
  const int64_t have = std::min(p->achievementProgress(a->kind), a->goal);
  const bool hours = a->kind == static_cast<int32_t>(AchievementKind::Online);
  // Online time in whole hours, under the first hour in minutes, so that a new player sees it move.
  auto shown = [hours](int64_t v) {
    if (!hours) return std::to_string(v);
    return v < 3600 ? std::to_string(v / 60) + "分钟" : std::to_string(v / 3600) + "小时";
  };
  setText(progress_, shown(have) + " / " + shown(a->goal));
  if (bar_) bar_->setFillAmount(a->goal > 0 ? static_cast<float>(static_cast<double>(have) / a->goal) : 1.f);
  setText(reward_, rewardsText(a->rewardArray));
  switch (p->achievementState(*a)) {
    case 2: setButtonState(getBtn_, "已领取", "#FFFFFF", false); break;
    case 1: setButtonState(getBtn_, "领取", "#00FF2D", true); break;
    default: setButtonState(getBtn_, "未达成", "#FFFFFF", false); break;
  }
}

int32_t AchievementCell::RealCompareTo(const WrapGroupCell& obj) const {
  // Ready first, then under way, the claimed last; within each the table's order.
  PlyPlayer* p = UIBaseView::player();
  const MasterManager& mm = UIBaseView::tables();
  auto rank = [&](int32_t aid) {
    const MstAchievement* a = mm.getAchievement(aid);
    const int32_t state = p && a ? p->achievementState(*a) : 0;
    return state == 1 ? 0 : state == 0 ? 1 : 2;
  };
  const int32_t other = static_cast<const AchievementCell&>(obj).id;
  const int32_t mine = rank(id), theirs = rank(other);
  if (mine != theirs) return mine < theirs ? -1 : 1;
  return 0;
}

void UIAchievementView::onCreate() {
  list_ = std::make_unique<UIWrapGroup>(node(), "ContentRoot/AchievementList/AchievementListView/AchievementListContent",
                                        "Prefabs/UI/WrapGroup/AchievementCell");
  summary_ = requireText(node(), "ContentRoot/Summary");
  bindClose(node(), "UIAchievement");
}

void UIAchievementView::onStart() { rebuild(); }

void UIAchievementView::rebuild() {
  for (auto& c : cells_) c->Clear();
  cells_.clear();
  for (const MstAchievement& a : tables().MstAchievementDict)
    cells_.push_back(std::make_unique<AchievementCell>(a.id));
  UIWrapGroup::sortCells(cells_);
  list_->reset(cells_);
  refresh();
}

void UIAchievementView::onUpdateSecond() { refresh(); }

void UIAchievementView::refresh() {
  PlyPlayer* p = player();
  int done = 0;
  for (const MstAchievement& a : tables().MstAchievementDict) done += p && p->achievementClaimed(a.id);
  setText(summary_, "已领取 " + std::to_string(done) + " / " + std::to_string(cells_.size()) + "　可领取 " +
                        std::to_string(p ? p->readyAchievementCount() : 0));
  for (auto& c : cells_) c->onRefresh();
}

}  // namespace qy
