/*
 * Works the badges and the open lines out of the player record lazily. The frame hook and both
 * queries make the same staleness test, so whichever runs first does the work and the others read
 * the stored result. refresh() compares the new badges with the old to decide whether version_
 * moves, then has watchLines() rebuild the lines if a record is loaded.
 */
#include "ui/PlayerWatch.h"

#include <vector>

#include "core/Logger.h"
#include "persistence/DataManager.h"
#include "ui/NoticeManager.h"

namespace qy {

void PlayerWatch::Init() {
  recordChange_ = Connection("OnSavePlayerData", [this] { markStale(); });
  stale_ = true;
}

void PlayerWatch::Dispose() { recordChange_.disconnect(); }

void PlayerWatch::onUpdate(float delta) {
  secondTimer_ += delta;
  if (secondTimer_ >= 1.f) {
    secondTimer_ = 0.f;
    stale_ = true;
  }
  // The pointer test catches a replaced record even when no change was announced.
  if (stale_ || DataManager::Instance().player.get() != seen_) refresh();
}

bool PlayerWatch::shows(Badge b) {
  if (stale_ || DataManager::Instance().player.get() != seen_) refresh();
  // Mail comes from setMail(), not from the record, so refresh() leaves mail_ alone.
  if (b == Badge::Mail) return mail_;
  return due_[static_cast<size_t>(b)];
}

LineState PlayerWatch::line(std::string_view key) {
  if (stale_ || DataManager::Instance().player.get() != seen_) refresh();
  for (const LineState& l : lines_)
    if (l.key == key) return l;
  return {std::string(key), "", true, ""};
}

void PlayerWatch::setMail(bool unread) {
  if (mail_ == unread) return;
  mail_ = unread;
  ++version_;
}

void PlayerWatch::refresh() {
  stale_ = false;
  const PlyPlayer* p = DataManager::Instance().player.get();
  const bool newRecord = p != seen_;
  seen_ = p;
  bool changed = false;
  for (size_t i = 0; i < due_.size(); ++i) {
    const bool due = p && badgeDue(*p, static_cast<Badge>(i));
    changed |= due != due_[i];
    due_[i] = due;
  }
  if (changed) ++version_;
  if (p) {
    watchLines(*p, newRecord);
  } else {
    lines_.clear();
    openLines_.clear();
  }
}

void PlayerWatch::watchLines(const PlyPlayer& p, bool newRecord) {
  const uint64_t fingerprint = linesFingerprint(p);
  // A new record passes even with an equal fingerprint, because lines_ may have been emptied while
  // no record was loaded.
  if (!newRecord && fingerprint == linesSeen_) return;
  linesSeen_ = fingerprint;
  lines_ = lineStates(p);
  std::vector<std::string> opened;
  std::set<std::string> open;
  for (const LineState& line : lines_) {
    if (!line.open) continue;
    open.insert(line.key);
    if (!openLines_.contains(line.key)) opened.push_back(line.name + "已开放");
  }
  openLines_ = std::move(open);
  // openLines_ is already replaced here, so lines passed over in silence are not announced later.
  // Three openings at once give three notices, four give none.
  if (newRecord || opened.size() > kMostAnnounced || !NoticeManager::HasInstance()) return;
  for (const std::string& text : opened) {
    Logger::Log("unlock: {0}", text);
    NoticeManager::Instance().addMessage(text);
  }
}

}  // namespace qy
