/*
 * Keeps the player's mail list in one shared Box, asks the server for it on a timer, and pays out
 * mail rewards. The second tick starts a refresh, whose answer rebuilds the list in onList(). A
 * claim goes to the server first, and onClaim() pays the reward into the player's record only once
 * the server agrees. What counts as unread follows from the list and a seen id kept in Settings,
 * so the badge is worked out again after either changes.
 */
#include "game/MailBox.h"

#include <algorithm>

#include "core/CommonUtil.h"
#include "core/GameHooks.h"
#include "core/Logger.h"
#include "engine/Device.h"
#include "engine/Json.h"
#include "engine/Messenger.h"
#include "engine/Settings.h"
#include "net/HttpModule.h"
#include "persistence/DataManager.h"
#include "player/DropModule.h"
#include "player/PlyPlayer.h"
#include "ui/PlayerWatch.h"

namespace qy {

namespace {

constexpr const char* kSeenKey = "mail_seen_id";

// The mail button's badge follows the list.
void tellBadge() {
  // DeclareSettings() gets here through reset(), possibly before a PlayerWatch exists; the badge
  // is then left alone.
  if (PlayerWatch::HasInstance()) PlayerWatch::Instance().setMail(MailBox::unread() > 0);
}

// Every change of the list: its badge, and the views that show it.
void changed() {
  tellBadge();
  Messenger::Broadcast("OnMailRefresh");
}

struct Box {
  MailBox::State state = MailBox::State::Unknown;
  std::vector<MailBox::Mail> mails;
  // Ids whose claim request is still out; claim() refuses a second request for them.
  std::set<int64_t> claiming;
  // Counted in calls of onUpdateSecond(), from the last request rather than the last answer.
  double sinceRefresh = 0;
  uint64_t serial = 0;  // of the latest list asked for
};

Box& box() {
  static Box b;
  return b;
}

// A stored text that is not a number counts as 0, which makes each listed mail unread again.
int64_t seenId() {
  const std::string text = Settings::instance().get(kSeenKey, "0");
  char* end = nullptr;
  long long v = std::strtoll(text.c_str(), &end, 10);
  return end == text.c_str() ? 0 : v;
}

// An expiry of 0 means none. The end is exclusive: a mail with expires 100 is gone when the clock
// reads 100.
bool expired(const MailBox::Mail& m, int64_t now) { return m.expires != 0 && m.expires <= now; }

// Tells nobody; the caller has to run changed() when mails went.
void dropExpired() {
  const int64_t now = CommonUtil::GetCurrentTime();
  std::erase_if(box().mails, [now](const MailBox::Mail& m) { return expired(m, now); });
}

PlyPlayer* player() {
  return DataManager::HasInstance() ? DataManager::Instance().player.get() : nullptr;
}

void onList(uint64_t serial, const std::string& reply) {
  Box& b = box();
  // A newer refresh() has raised the serial, so this older answer must not overwrite its list.
  if (serial != b.serial) return;
  JsonDocument doc = JsonDocument::parse(reply);
  JsonValue root = doc.root();
  if (!root.isObject() || root["code"].asInt(-1) != 0 || !root["mails"].isArray()) {
    Logger::LogError("mail list: the reply cannot be read");
    b.state = MailBox::State::Failed;
    changed();
    return;
  }
  std::vector<MailBox::Mail> mails;
  PlyPlayer* p = player();
  for (JsonValue m : root["mails"].elements()) {
    MailBox::Mail mail;
    mail.id = m["id"].asInt64();
    mail.title = m["title"].readText();
    mail.text = m["text"].readText();
    mail.time = m["time"].asInt64();
    mail.expires = m["expires"].asInt64();
    mail.claimedBy = m["claimed"].asInt();
    // Comes from the player's record, not from the reply; without a player it is false.
    mail.paid = p && p->mailPaid(mail.id);
    if (const std::string reward = m["reward"].readText(); !reward.empty()) {
      std::string why;
      if (!DropModule::parseRewardText(reward, mail.reward, why)) {
        Logger::LogError("mail {0}: {1}; it is shown without its reward", mail.id, why);
        // With no reward left, claim() turns the mail away and unread() counts it only by its id.
        mail.reward.clear();
      }
    }
    if (mail.id > 0) mails.push_back(std::move(mail));
  }
  // Highest id first: markSeen() takes the front mail as the newest.
  std::stable_sort(mails.begin(), mails.end(), [](const MailBox::Mail& a, const MailBox::Mail& b) {
    return a.id > b.id;
  });
  b.mails = std::move(mails);
  b.state = MailBox::State::Loaded;
  dropExpired();
  changed();
}

void onClaim(int64_t id, const std::string& reply) {
  Box& b = box();
  // Done before the reply is read, so that a failed claim can be tried again.
  b.claiming.erase(id);
  JsonDocument doc = JsonDocument::parse(reply);
  JsonValue root = doc.root();
  if (!root.isObject()) {
    Logger::LogError("mail claim {0}: the reply cannot be read", id);
    GameHooks::showNotice("领取失败，请稍后再试");
    return;
  }
  const int code = root["code"].asInt(-1);
  Logger::Log("mail claim {0}: code {1}", id, code);
  // The list may have been replaced while the request was out. The reward is paid even when the
  // mail is no longer in it.
  auto it = std::find_if(b.mails.begin(), b.mails.end(), [id](const MailBox::Mail& m) { return m.id == id; });
  if (code != 0) {
    std::string msg = root["msg"].readText();
    GameHooks::showNotice(msg.empty() ? "领取失败" : msg);
    if (code == 12 && it != b.mails.end()) it->claimedBy = 2;
    // Gone, expired or taken elsewhere: the list shows what the server now says.
    MailBox::refresh();
    return;
  }
  // What is paid is the reward in this reply, not the one shown in the list.
  std::vector<DropConfigElement> reward;
  std::string why;
  if (!DropModule::parseRewardText(root["reward"].readText(), reward, why)) {
    Logger::LogError("mail claim {0}: {1}", id, why);
    GameHooks::showNotice("领取失败：奖励数据有误");
    return;
  }
  PlyPlayer* p = player();
  if (!p) return;
  // Paid once: a second answer for a mail this record took pays nothing more.
  if (p->claimMail(id, reward)) GameHooks::showNotice("领取成功");
  else GameHooks::showNotice("邮件奖励已领取");
  if (it != b.mails.end()) {
    it->paid = true;
    it->claimedBy = 1;
  }
  changed();
}

}  // namespace

void MailBox::DeclareSettings() {
  // Declared before reset(), whose badge update can read this key.
  Settings::instance().declare(kSeenKey, "0", "the newest mail the mail view showed, for the mail button's badge");
  reset();
}

void MailBox::refresh() {
  Box& b = box();
  const uint64_t serial = ++b.serial;
  b.sinceRefresh = 0;
  // A loaded list stays on show while the new one is fetched.
  if (b.state != State::Loaded) b.state = State::Loading;
  HttpModule::mailList(Device::uniqueId(), [serial](const std::string& r) { onList(serial, r); },
                       [serial](const std::string& e) {
                         Box& bx = box();
                         if (serial != bx.serial) return;
                         Logger::Log("mail list failed: " + e);
                         if (bx.state != State::Loaded) bx.state = State::Failed;
                         changed();
                       });
}

void MailBox::onUpdateSecond() {
  Box& b = box();
  b.sinceRefresh += 1;
  if (b.state == State::Unknown || b.sinceRefresh >= kRefreshSeconds) refresh();
  const size_t before = b.mails.size();
  dropExpired();
  // dropExpired() only removes, so an equal size means an unchanged list.
  if (b.mails.size() != before) changed();
}

MailBox::State MailBox::state() { return box().state; }

const std::vector<MailBox::Mail>& MailBox::mails() { return box().mails; }

int MailBox::unread() {
  const int64_t seen = seenId();
  int n = 0;
  // A mail that is both new and unclaimed counts once. With seen 10, mail 12 without a reward and
  // mail 9 with an unclaimed one give 2; a paid mail 8 adds nothing.
  for (const Mail& m : box().mails) n += m.id > seen || (!m.reward.empty() && !m.paid && m.claimedBy == 0);
  return n;
}

void MailBox::markSeen() {
  const auto& mails = box().mails;
  // The seen id only moves up, even if the newest mail has since expired.
  if (mails.empty() || mails.front().id <= seenId()) return;
  Settings::instance().set(kSeenKey, std::to_string(mails.front().id));
  tellBadge();
}

void MailBox::claim(int64_t id) {
  Box& b = box();
  auto it = std::find_if(b.mails.begin(), b.mails.end(), [id](const Mail& m) { return m.id == id; });
  if (it == b.mails.end()) return;
  if (it->reward.empty()) {
    GameHooks::showNotice("邮件没有奖励");
    return;
  }
  if (it->paid) {
    GameHooks::showNotice("邮件奖励已领取");
    return;
  }
  if (!b.claiming.insert(id).second) {
    GameHooks::showNotice("正在领取中");
    return;
  }
  HttpModule::mailClaim(id, Device::uniqueId(), [id](const std::string& r) { onClaim(id, r); },
                        [id](const std::string& e) {
                          box().claiming.erase(id);
                          Logger::Log("mail claim failed: " + e);
                          GameHooks::showNotice("网络异常，请稍后再试");
                        });
}

bool MailBox::claiming(int64_t id) { return box().claiming.count(id) > 0; }

void MailBox::reset() {
  box() = Box{};
  tellBadge();
}

}  // namespace qy
