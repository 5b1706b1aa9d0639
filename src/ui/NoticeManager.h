#pragma once
// The notice queue: any part of the game shows a short message to the player through it.
//
// Two kinds of notice wait apart. Messages (refusals such as "货币不足", confirmations such as
// "发起挑战", the death notice) wait in order, each text once, at most kMaxWaiting of them;
// when more come the oldest is dropped, since a stale refusal helps no one. Gains ("获得 灵石x3"
// from every kill, the mountain's coin every second, a purchase) are summed per item and
// shown as one line at most once a second ("获得 灵石x57 强化石x2"), so a fight's kills never
// bury the other notices. Messages go ahead of gains. A notice reaches the view at most
// every 0.5 seconds and only while it shows at most two floating notices, so never more than
// three float at once; a message that arrives while nothing is waiting shows at once.
//
// The manager installs itself into the notice slots of GameHooks when it is set up, so that
// player rules below the UI can show notices.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "core/Singleton.h"
#include "engine/BigInteger.h"

namespace qy {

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
  static constexpr size_t kMaxWaiting = 10;     // messages waiting at most
  static constexpr float kGainInterval = 1.f;   // seconds between two gain lines at least
  static constexpr size_t kGainsPerLine = 3;    // items named on one gain line at most
  // A gain line stops before an item that would take it past this width, in ems of the
  // notice's font (a Chinese character one, any other character 0.6), so that it stays on the
  // one line of its notice; the item leads the next line. A line always names one item.
  static constexpr float kGainLineEms = 27.f;
  // The width of a plain text in ems by the rule above.
  static float textEms(std::string_view plain);

  // Logs "NoticeManager init", opens "UINotice" and installs the notice hooks.
  void Init() override;
  void Dispose() override;
  void onUpdate(float delta) override;

  // A message: waits ahead of the gains; a text already waiting is not queued twice.
  void addMessage(const std::string& str);
  // Adds the amount to the item's waiting gain; the gain line names the item in its quality
  // colour with the summed count in the number format. Nothing for experience (6003), an
  // unknown item or an amount of 0 or less.
  void addGainItemMessage(int32_t itemId, const BigInteger& count);
  void addSpecialMessage(const std::string& str);
  // Removes the floating notices on screen; waiting messages and gains stay.
  void clearAll();

  void setNoticeView(NoticeDisplay* view) { noticeView = view; }
  void forgetNoticeView(const NoticeDisplay* view) {
    if (noticeView == view) noticeView = nullptr;
  }
  // Messages waiting (gains not counted).
  size_t pendingCount() const { return noticeArray.size(); }
  // Items with a gain waiting for the next gain line.
  size_t pendingGainCount() const { return gainArray.size(); }
  // The next gain line ("获得 灵石x57 强化石x2") for up to kGainsPerLine items within
  // kGainLineEms, the ones that waited longest first; they leave the tally. Empty when no
  // gain waits.
  std::string takeGainLine();

  struct Gain {
    int32_t itemId;
    BigInteger count;
  };

  NoticeDisplay* noticeView = nullptr;
  std::deque<std::string> noticeArray;
  std::vector<Gain> gainArray;  // one entry per item, in the order they first came
  float interval = 0.5f;
  float timer = 0.f;
  float gainTimer = 0.f;
  bool isInit = false;
};

}  // namespace qy
