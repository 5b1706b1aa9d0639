#pragma once
// The script driver: plays a script of commands against the running game, frame by frame, so
// that tests, benchmarks and curious people can see what a path through the screens shows.
//
// One command a line; "#" at the start of a word begins a comment (except inside the text
// argument of type and expect-text, which is the rest of the line as written). The run stops
// at the first command that fails with "script line N: ..." on the error stream and the result
// 1; it gives 0 after the last line or at quit.
//
//   wait SECONDS                  frames for SECONDS (decimal) of game time
//   frames N                      N frames
//   click VIEW PATH               press, one frame, release the button at PATH under VIEW
//   hold VIEW PATH SECONDS        press, SECONDS of frames, release
//   type VIEW PATH TEXT           set the text of the input field at PATH and end the edit
//   open VIEW / close VIEW        through the view manager
//   expect-open VIEW / expect-closed VIEW
//   expect-text VIEW PATH TEXT    the label at PATH shows exactly TEXT, rich-text tags removed
//   expect-active VIEW PATH true|false
//   print-text VIEW PATH          the label's text, tags removed
//   print-buttons VIEW            the PATH of every active, interactable button under VIEW,
//                                 one a line, depth first (the paths click takes)
//   print-player                  the player record as its compact save JSON, one line
//   print-views                   each open view as "NAME LAYER", one a line
//   screenshot FILE               the current frame as PNG
//   quit                          end the run; a pending save is written first
//
// A PATH is relative to the root node of the open view VIEW ("ContentRoot/MaskBtn"). A wait,
// hold or frames line runs at most a billion frames; a longer one fails.
#include <functional>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

namespace qy {

// What the driver needs of the program that runs the game.
class ScriptHost {
 public:
  virtual ~ScriptHost() = default;
  // Seconds of game time in one frame (1 / fps).
  virtual float frameTime() const = 0;
  // Runs one frame of `dt` seconds.
  virtual void advance(float dt) = 0;
  // Writes the current frame as a PNG file; false when it could not.
  virtual bool screenshot(const std::string& path) = 0;

  // Installed by the game: the player record as compact save JSON.
  std::function<std::string()> printPlayer;
  // Installed by the game: writes the pending save, if any (run at quit).
  std::function<void()> writePendingSave;
};

// Runs the script read from `in`; output of the print commands goes to `out`, the failure line
// to `err`. Returns the exit code: 0 when every line passed or at quit, 1 at the first failure.
int runScript(std::istream& in, ScriptHost& host, std::ostream& out, std::ostream& err);
// The same with standard output and standard error.
int runScript(std::istream& in, ScriptHost& host);

// The same commands fed a text at a time to a game that runs its own frame loop (the browser's
// page, which cannot wait inside a command): betweenFrames(), called before each frame of the
// loop, runs the next lines up to one that needs frames (wait, frames, click, hold) and counts
// the loop's frames down for it. When the last line of a text has run, `done` gets what the
// text printed, its failure line ("script line N: ...", the text's later lines dropped) and its
// exit code; texts are answered in the order they came.
class ScriptSession {
 public:
  using Done = std::function<void(const std::string& out, const std::string& err, int code)>;
  ScriptSession(ScriptHost& host, Done done);
  ~ScriptSession();
  ScriptSession(const ScriptSession&) = delete;
  ScriptSession& operator=(const ScriptSession&) = delete;
  void feed(std::string_view text);
  // False once a quit line has run: the loop ends.
  bool betweenFrames();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace qy
