#pragma once
// The player's own account on the game server and the cloud save that follows it to another
// machine.
//
// Binding: the login view logs into an account (never making one by a typo) or registers a
// new one; from then on this data folder is bound to it (setting cloud_account), the session
// acts for it (rank, adverts, gift codes, mail) and the next start logs into it with the
// remembered password (engine/Credentials), the device login standing in when it cannot.
//
// Uploads: the stored save text, only one that reads whole as a save, after the day's backup
// and at quit, at most once every kUploadGap seconds of the game clock. Each names the upload
// it replaces (the last one this folder made or took), so a cloud that another machine moved on
// in the meantime is never overwritten: the server refuses, and the player is asked.
//
// The choice ("UILoginTips"): when the cloud holds an upload this folder did not make or take
// (a first login on a new machine, or another machine played), the player sees the cloud
// save's time, realm and coin beside the local one's and chooses. It is a conflict when the
// local save moved on too since the last upload (lifetime online time grew). Taking the cloud
// save backs the local one up first and replaces the player as an import does; a cloud text
// that is not a whole save changes nothing. Keeping the local one uploads it over the cloud.
#include <cstdint>
#include <functional>
#include <string>

#include "engine/BigInteger.h"

namespace qy {

class CloudAccount {
 public:
  static constexpr int64_t kUploadGap = 600;  // game-clock seconds between automatic uploads
  static constexpr double kQuitWait = 5.0;    // seconds the quit waits for its upload's reply

  // What the choice shows of a save.
  struct SaveFacts {
    int64_t time = 0;  // uploaded (the cloud's) or now (the local one)
    int32_t level = 0;
    BigInteger coin;
  };
  struct Offer {
    bool conflict = false;
    int64_t id = 0;  // the cloud's upload
    SaveFacts cloud, local;
    std::string content;
  };
  // A result for the player (Chinese).
  using Done = std::function<void(bool ok, const std::string& notice)>;

  static void DeclareSettings();
  // The account this data folder is bound to; empty when none.
  static std::string boundAccount();
  // True while the session acts for the bound account.
  static bool sessionIsBound();

  // Start-up: logs into the bound account when its password is remembered (tried again with
  // back-off as the device login), else the device login. A bound account the server refuses
  // is told once; the device login stands in for the run.
  static void startLogin();
  // The login view: logs into the account (`registering` false) or registers it; on success the
  // folder is bound to it, the password remembered, and the cloud save looked at.
  static void bind(const std::string& account, const std::string& password, bool registering, Done done);
  // Forgets the account and its password; the device logs in again.
  static void unbind();

  // The day's backup was made: upload when due (or as soon as the bound login is in).
  static void onDailyBackup();
  // Uploads the stored save when bound, logged in, no choice waiting, and kUploadGap has passed
  // since the last upload (`force`: the player's own choice, no waiting).
  static void uploadIfDue(bool force = false);
  // At quit: uploadIfDue, waiting up to kQuitWait for the reply.
  static void atQuit();
  // Once a second in the lobby: a choice waiting is shown once.
  static void onUpdateSecond();

  // The choice waiting for the player, or none.
  static const Offer* offer();
  static void takeCloud(Done done);
  static void keepLocal(Done done);
  // The player closed the choice: nothing is uploaded this run, and the next start asks again.
  static void putOff();
  // Forgets what this run knows (tests start a new run in one process).
  static void reset();
};

}  // namespace qy
