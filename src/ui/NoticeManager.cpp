/*
 * Queues short texts and hands them to the registered notice view one at a time from the frame
 * hook. Texts enter through addMessage, called directly, by the gain-item message or from the
 * GameHooks slots, and onUpdate moves the oldest one to the view. Special messages skip the queue,
 * but they too need a registered view.
 */
#include "ui/NoticeManager.h"

#include "core/CommonUtil.h"
#include "core/GameHooks.h"
#include "core/Logger.h"
#include "engine/BigInteger.h"
#include "masterdata/MasterManager.h"
#include "ui/UIManager.h"

namespace qy {

NoticeDisplay::~NoticeDisplay() {
  if (NoticeManager::HasInstance()) NoticeManager::Instance().forgetNoticeView(this);
}

void NoticeManager::Init() {
  Logger::Log("NoticeManager init");
  noticeArray.clear();
  timer = 0.f;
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

void NoticeManager::Dispose() { isInit = false; }

void NoticeManager::onUpdate(float delta) {
  if (!isInit) return;
  timer += delta;
  if (timer < interval) return;
  // The timer is not reset here, so once the count falls to two the next message goes out on that
  // same frame.
  if (noticeView && noticeView->floatingCount() > 2) return;
  timer = 0.f;
  if (!noticeArray.empty() && noticeView) {
    std::string text = std::move(noticeArray.front());
    noticeArray.pop_front();
    noticeView->AddNotice(text);
  }
}

void NoticeManager::addMessage(const std::string& str) {
  // Without a view the text is dropped rather than kept, so a message sent before the view
  // registers never appears.
  if (!isInit || !noticeView) return;
  noticeArray.push_back(str);
}

void NoticeManager::addGainItemMessage(int32_t itemId, const BigInteger& count) {
  if (itemId == 6003) return;
  if (!MasterManager::Instance().getItem(itemId)) return;
  addMessage("获得 " + MasterManager::Instance().getItemNameWithColor(itemId) + "x" + CommonUtil::FormatNumber(count));
}

void NoticeManager::addSpecialMessage(const std::string& str) {
  if (noticeView) noticeView->AddSpecialNotice(str);
}

void NoticeManager::clearAll() {
  if (noticeView) noticeView->clearAll();
}

}  // namespace qy
