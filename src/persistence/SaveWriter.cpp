#include "persistence/SaveWriter.h"

#include <pthread.h>
#include <sched.h>

#include "engine/Crypto.h"
#include "engine/Platform.h"
#include "persistence/SaveBackups.h"

namespace qy {

namespace {

// One write: the cipher of the text when asked, the store's write, and the day's backup.
SaveWriter::Done write(const SaveWriter::Job& job) {
  SaveWriter::Done done;
  done.key = job.key;
  done.backupAsked = job.dailyBackupTime != 0;
  std::string cipherText;
  if (job.encipher) cipherText = Crypto::aesEncode(job.text, job.aesKey, job.aesIv);
  const std::string& text = job.encipher ? cipherText : job.text;
  if (job.encipher && text.empty() && !job.text.empty()) {
    done.error.why = "the save text could not be made";
  } else {
    done.ok = KeyValueStore(job.folder).write(job.key, text, &done.error, job.keepPrevious);
  }
  if (done.ok && done.backupAsked)
    done.backupMade = SaveBackups::addTo(job.folder, text, "daily", job.dailyBackupTime, &done.backupWhy);
  return done;
}

}  // namespace

SaveWriter::~SaveWriter() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
}

void SaveWriter::submit(Job job) {
  if constexpr (!platform::kThreads) {
    // No thread to hand it to: written now, in the order handed over, as the thread would.
    Done done = write(job);
    std::lock_guard lock(mutex_);
    done_.push_back(std::move(done));
    if (job.encipher && spare_.size() < 2) spare_.push_back(std::move(job.text));
    return;
  }
  {
    std::lock_guard lock(mutex_);
    for (auto it = waiting_.begin(); it != waiting_.end(); ++it) {
      if (it->key != job.key) continue;
      if (job.dailyBackupTime == 0) job.dailyBackupTime = it->dailyBackupTime;
      // The older text will never be written; its buffer serves a later save.
      if (spare_.size() < 2) spare_.push_back(std::move(it->text));
      waiting_.erase(it);
      break;
    }
    waiting_.push_back(std::move(job));
    if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
  }
  wake_.notify_one();
}

std::vector<SaveWriter::Done> SaveWriter::takeDone() {
  std::lock_guard lock(mutex_);
  std::vector<Done> out;
  out.swap(done_);
  return out;
}

void SaveWriter::finish() {
  std::unique_lock lock(mutex_);
  idle_.wait(lock, [this] { return waiting_.empty() && !busy_; });
}

std::string SaveWriter::spareBuffer() {
  std::lock_guard lock(mutex_);
  if (spare_.empty()) return {};
  std::string s = std::move(spare_.back());
  spare_.pop_back();
  s.clear();
  return s;
}

void SaveWriter::run() {
  // A batch thread never preempts the one that woke it: handing a save over must not stall
  // the frame while the writer enciphers on the same core.
  if constexpr (platform::kThreads) {
    sched_param param{};
    pthread_setschedparam(pthread_self(), SCHED_BATCH, &param);
  }
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stop_ || !waiting_.empty(); });
    if (waiting_.empty()) return;  // stopping, and everything is written
    Job job = std::move(waiting_.front());
    waiting_.pop_front();
    busy_ = true;
    lock.unlock();

    Done done = write(job);

    lock.lock();
    done_.push_back(std::move(done));
    if (job.encipher && spare_.size() < 2) spare_.push_back(std::move(job.text));
    busy_ = false;
    if (waiting_.empty()) idle_.notify_all();
  }
}

}  // namespace qy
