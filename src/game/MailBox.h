#pragma once
// The operator's mail as this run knows it: the server's list for the session's account,
// refreshed when the session starts, every kRefreshSeconds in the lobby and when the mail view
// opens, and the claims the player makes.
//
// A claim is taken on the server, once per mail and account; the reply's reward is paid by the
// player record, which keeps the mails it paid (PlyPlayer::claimMail): a claim whose reply was
// lost is asked again and answered with the same reward, and paid once. Expired mail is left
// out, by the server and again by the game clock.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "masterdata/DropConfigElement.h"

namespace qy {

class MailBox {
 public:
  static constexpr double kRefreshSeconds = 300;

  struct Mail {
    int64_t id = 0;
    std::string title, text;
    int64_t time = 0;     // sent
    int64_t expires = 0;  // 0: never
    std::vector<DropConfigElement> reward;  // empty: a mail of text only
    // Who took it, as the server says: 0 nobody, 1 this data folder (whose reply may have been
    // lost: asked again, it pays here), 2 another device of the account.
    int claimedBy = 0;
    bool paid = false;  // this record took its reward (PlyPlayer::mailPaid)
  };
  enum class State { Unknown, Loading, Loaded, Failed };

  // Declares the setting mail_seen_id and forgets the last run's mail.
  static void DeclareSettings();
  // Asks the server for the list; "OnMailRefresh" is broadcast when it answers.
  static void refresh();
  // Once a second: refreshes every kRefreshSeconds while the session is up; drops what expired.
  static void onUpdateSecond();
  static State state();
  // Newest first, none expired.
  static const std::vector<Mail>& mails();
  // Mails with a reward nobody took yet, and mails newer than the newest the mail view showed.
  static int unread();
  // The mail view showed every mail listed.
  static void markSeen();
  // Claims one mail's reward; the result is told as a notice, the list broadcast again.
  static void claim(int64_t id);
  static bool claiming(int64_t id);
  // Forgets this run's mail (a new run in the same process, an account that changed).
  static void reset();
};

}  // namespace qy
