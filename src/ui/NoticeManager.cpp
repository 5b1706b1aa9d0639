/*
 * Queues short texts and item gains, and hands them to the registered notice view one at a time
 * from onUpdate. Other code reaches it through two GameHooks slots that Init fills. Both queues
 * accept entries only while the manager is initialised and a view is registered; special messages
 * skip the queues and go straight to the view.
 */
#include "ui/NoticeManager.h"

#include <algorithm>

#include "core/CommonUtil.h"
#include "core/GameHooks.h"
#include "core/Logger.h"
#include "masterdata/MasterManager.h"
#include "masterdata/MstWorld.h"
#include "ui/UIManager.h"

namespace qy {

namespace {
constexpr int32_t kExperience = 6003;
}

// The manager holds a plain pointer to the view, so it must be dropped here. HasInstance keeps a
// late destruction from calling on a manager that is gone.
NoticeDisplay::~NoticeDisplay() {
  if (NoticeManager::HasInstance()) NoticeManager::Instance().forgetNoticeView(this);
}

void NoticeManager::Init() {
  Logger::Log("NoticeManager init");
  noticeArray.clear();
  gainArray.clear();
  // Nothing has been shown yet: the first notice goes out on the first frame it can.
  timer = interval;
  gainTimer = kGainInterval;
  UIManager::Instance().OpenUI("UINotice");
  isInit = true;
  // Player rules below the UI reach the queue through these slots.
  GameHooks::showNotice = [](const std::string& text) {
    if (NoticeManager::HasInstance()) NoticeManager::Instance().addMessage(text);
  };
  GameHooks::showGainNotice = [](int32_t itemId, const BigInteger& count) {
    if (NoticeManager::HasInstance()) NoticeManager::Instance().addGainItemMessage(itemId, count);
  };
}

// Stops the frame updates and makes both add methods ignore new entries; what already waits stays
// until Init clears it.
void NoticeManager::Dispose() { isInit = false; }

void NoticeManager::onUpdate(float delta) {
  if (!isInit) return;
  // Both timers stop at their interval, so a notice that comes after a quiet spell shows at
  // once instead of waiting out a half second nobody used.
  timer = std::min(timer + delta, interval);
  gainTimer = std::min(gainTimer + delta, kGainInterval);
  if (timer < interval || !noticeView) return;
  // The timer is not reset here, so a waiting notice goes out on the first frame that has room.
  if (noticeView->floatingCount() > 2) return;
  if (!noticeArray.empty()) {
    std::string text = std::move(noticeArray.front());
    noticeArray.pop_front();
    timer = 0.f;
    noticeView->AddNotice(text);
    return;
  }
  if (!gainArray.empty() && gainTimer >= kGainInterval) {
    timer = 0.f;
    gainTimer = 0.f;
    noticeView->AddNotice(takeGainLine());
  }
}

void NoticeManager::addMessage(const std::string& str) {
  if (!isInit || !noticeView) return;
  if (std::find(noticeArray.begin(), noticeArray.end(), str) != noticeArray.end()) return;
  if (noticeArray.size() >= kMaxWaiting) {
    Logger::Log("notice dropped, too many waiting: {0}", noticeArray.front());
    noticeArray.pop_front();
  }
  noticeArray.push_back(str);
}

void NoticeManager::addGainItemMessage(int32_t itemId, const BigInteger& count) {
  if (!isInit || !noticeView) return;
  if (itemId == kExperience || count <= 0) return;
  if (!MasterManager::Instance().getItem(itemId)) return;
  // Adding to the existing entry keeps its place in line: gains of 3 and 54 become one entry of
  // 57.
  for (Gain& g : gainArray) {
    if (g.itemId == itemId) {
      g.count += count;
      return;
    }
  }
  gainArray.push_back({itemId, count});
}

float NoticeManager::textEms(std::string_view plain) {
  float ems = 0.f;
  for (size_t i = 0; i < plain.size();) {
    const auto lead = static_cast<unsigned char>(plain[i]);
    const size_t len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // Three bytes and more: the Chinese characters and punctuation, a whole em each.
    ems += len >= 3 ? 1.f : 0.6f;
    i += len;
  }
  return ems;
}

std::string NoticeManager::takeGainLine() {
  if (gainArray.empty()) return {};
  auto& mm = MasterManager::Instance();
  std::string line = "获得";
  float ems = textEms(line);
  size_t n = 0;
  for (; n < gainArray.size() && n < kGainsPerLine; ++n) {
    const Gain& g = gainArray[n];
    const MstItem* item = mm.getItem(g.itemId);
    const std::string count = CommonUtil::FormatNumber(g.count);
    // Width is measured on the plain name, though the line gets the coloured one. " 灵石x57" is 0.6
    // + 2 + 1.8 = 4.4 ems, which with the opening 2 makes 6.4.
    const float wide = textEms(" " + (item ? item->name : std::string()) + "x" + count);
    // The first item is exempt from the width test; otherwise an overlong name would never leave
    // the queue.
    if (n > 0 && ems + wide > kGainLineEms) break;
    ems += wide;
    line += ' ' + mm.getItemNameWithColor(g.itemId) + "x" + count;
  }
  gainArray.erase(gainArray.begin(), gainArray.begin() + static_cast<long>(n));
  return line;
}

void NoticeManager::addSpecialMessage(const std::string& str) {
  if (noticeView) noticeView->AddSpecialNotice(str);
}

void NoticeManager::clearAll() {
  if (noticeView) noticeView->clearAll();
}

}  // namespace qy
