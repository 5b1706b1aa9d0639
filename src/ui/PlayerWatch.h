#pragma once
// Watches the player record for what the player is told beyond the operations' own notices:
// the badges (the red dots on the buttons that lead to something claimable or affordable) and
// the lines that open as the hero grows ("历练已开放", said once when the line opens).
//
// Cheap by construction: nothing is scanned per frame. A change of the record (every
// operation announces one with "OnSavePlayerData", and so does the per-second income) marks
// the state stale; it is worked out again at most once per frame, when next asked or on the
// next frame, and once a second for what time alone brings (the day's sign-in, an online
// reward reached). A new record (a load, an import, a restore) is taken as it is, without
// notices.
#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/Singleton.h"
#include "engine/Messenger.h"
#include "player/Badges.h"
#include "player/Unlocks.h"

namespace qy {

class PlyPlayer;

class PlayerWatch : public MonoSingleton<PlayerWatch> {
 public:
  // More lines than this opening at once are a record replaced by other means (the GM panel's
  // jumps): taken silently, like a loaded one.
  static constexpr size_t kMostAnnounced = 3;

  void Init() override;
  void Dispose() override;
  void onUpdate(float delta) override;

  // Whether the badge's dot shows now.
  bool shows(Badge b);
  // The mail screen says whether a mail waits unread (the game server knows the mailbox).
  void setMail(bool unread);
  // A line of the game as it stands now (lineStates), kept between changes; a key that names
  // no line reads as open.
  LineState line(std::string_view key);
  // Counts every change of any badge, so a view redraws its dots only when this moved.
  uint64_t version() const { return version_; }
  // Works the state out again now (tests, and the views after an action of their own).
  void refresh();

 private:
  void markStale() { stale_ = true; }
  void watchLines(const PlyPlayer& p, bool newRecord);

  Connection recordChange_;
  std::array<bool, static_cast<size_t>(Badge::Count)> due_{};
  std::vector<LineState> lines_;
  std::set<std::string> openLines_;
  uint64_t linesSeen_ = 0;  // the fingerprint of the record the open lines were built for
  const PlyPlayer* seen_ = nullptr;
  bool mail_ = false;
  bool stale_ = true;
  float secondTimer_ = 0.f;
  uint64_t version_ = 0;
};

}  // namespace qy
