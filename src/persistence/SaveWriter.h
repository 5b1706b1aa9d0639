#pragma once
// The save's writer thread: the cipher of a save's JSON and the store's write with its flushes
// run here, off the main thread, which only hands texts over and later reads what became of
// them.
//
// One thread writes in the order texts were handed over. A text still waiting for its key when
// a newer one for the same key arrives is dropped: the newest text wins. Each write is the
// store's own (new file, flush, keep the previous copy, rename, flush the folder), so a crash
// at any point leaves the old or the new text. The results are read on the main thread
// (takeDone), which tells the player; finish() waits until everything handed over is written.
//
// Where the platform has no threads (engine/Platform.h), submit() writes the text itself
// before it returns; the results are read the same way.
//
// A save may carry the day's backup: once its text is written, the same text goes into the
// backups (persistence/SaveBackups.h), so the day's backup is taken from a write that landed,
// never by looking at the disk while a write may be under way. A newer text that replaces a
// waiting one takes its backup over.
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/KeyValueStore.h"

namespace qy {

class SaveWriter {
 public:
  struct Job {
    std::string folder;
    std::string key;
    std::string text;       // the text to store, or the JSON to encipher first
    bool encipher = false;  // text is the record's JSON: store the save text of it
    std::string aesKey, aesIv;
    bool keepPrevious = true;
    int64_t dailyBackupTime = 0;  // when not 0: back the text up as the day's, made at this time
  };
  struct Done {
    std::string key;
    bool ok = false;
    StoreError error;
    bool backupAsked = false;  // the job carried the day's backup
    bool backupMade = false;   // it was written (only after a written text)
    std::string backupWhy;     // why not, for the player, when the text was written and it was not
  };

  SaveWriter() = default;
  // Writes what was handed over, then stops the thread.
  ~SaveWriter();
  SaveWriter(const SaveWriter&) = delete;
  SaveWriter& operator=(const SaveWriter&) = delete;

  void submit(Job job);
  // What became of the writes finished since the last call, in order.
  std::vector<Done> takeDone();
  // Blocks until nothing handed over is waiting or being written.
  void finish();
  // An empty text with the room of an earlier save's JSON, for the next one.
  std::string spareBuffer();

 private:
  void run();

  std::mutex mutex_;
  std::condition_variable wake_, idle_;
  std::deque<Job> waiting_;
  std::vector<Done> done_;
  std::vector<std::string> spare_;
  bool busy_ = false;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace qy
