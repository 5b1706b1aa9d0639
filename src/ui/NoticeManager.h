#pragma once
// The notice queue: any part of the game shows a short message to the player through it.
// Messages wait in order and reach the notice view at most one every 0.5 seconds, and only
// while the view shows at most two floating notices, so never more than three float at once.
//
// The manager installs itself into the notice slots of GameHooks when it is set up, so that
// player rules below the UI can show notices.
#include <cstdint>
#include <deque>
#include <string>

#include "core/Singleton.h"

namespace qy {

class BigInteger;

// What the notice manager needs of the notice view ("UINotice"). The view registers itself
// with NoticeManager::setNoticeView when it first becomes active; it is forgotten again when
// it goes.
class NoticeDisplay {
 public:
  virtual ~NoticeDisplay();
  // A floating notice that rises and goes by itself.
  virtual void AddNotice(const std::string& text) = 0;
  // A notice shown at once at the special place (battle-point changes).
  virtual void AddSpecialNotice(const std::string& text) = 0;
  // Removes every floating notice on screen.
  virtual void clearAll() = 0;
  // How many floating notices are on screen now.
  virtual int floatingCount() const = 0;
};

class NoticeManager : public MonoSingleton<NoticeManager> {
 public:
  // Logs "NoticeManager init", opens "UINotice" and installs the notice hooks.
  void Init() override;
  void Dispose() override;
  void onUpdate(float delta) override;

  void addMessage(const std::string& str);
  // "获得 " + the item's name in its quality colour + "x" + the count in the number format;
  // nothing for experience (6003) or an unknown item.
  void addGainItemMessage(int32_t itemId, const BigInteger& count);
  void addSpecialMessage(const std::string& str);
  // Removes the floating notices on screen; queued messages stay queued.
  void clearAll();

  void setNoticeView(NoticeDisplay* view) { noticeView = view; }
  void forgetNoticeView(const NoticeDisplay* view) {
    if (noticeView == view) noticeView = nullptr;
  }
  size_t pendingCount() const { return noticeArray.size(); }

  NoticeDisplay* noticeView = nullptr;
  std::deque<std::string> noticeArray;
  float interval = 0.5f;
  float timer = 0.f;
  bool isInit = false;
};

}  // namespace qy
