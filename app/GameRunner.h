#pragma once
// Runs the game: prepares the data folder, settings and logs, registers the game's classes,
// loads the start scene and drives frames in a window or headless (a simulated frame clock),
// optionally from a script. Quitting writes a pending save. --export and --import copy the
// stored save out or in and end, with no window and no game run.
#include <cstdint>
#include <iosfwd>
#include <optional>
#include <string>

namespace qy {

struct RunOptions {
  bool headless = false;
  std::string dataDir;     // empty: the default data folder
  std::string script;      // a file, "-" for standard input, empty for none
  std::string screenshot;  // write the first frame drawn after start-up here and quit
  std::string server;      // the game server's base address for this run
  std::string exportFile;  // write the stored save text here and end, without a game run
  std::string importFile;  // import the save text of this file into the store and end
  std::string renderer;    // auto, software or gpu; empty: the setting `renderer` decides
  int fps = 30;
  bool frameClock = false;  // each window frame is 1/fps s of game time, whatever the clock says
  std::optional<std::uint64_t> seed;
};

// Parses the command line. None when the run ends here, with its exit code in `exitCode`: 0
// after --help or --version (printed on `out`), 2 for a bad command line (the reason on `err`).
std::optional<RunOptions> parseOptions(int argc, char** argv, std::ostream& out, std::ostream& err, int& exitCode);
// The exit code of the run: 0; 1 for a failed script line, a refused export or import, a
// window that cannot be opened, or a data folder another process holds; 3 when start-up failed; 4 when the last save could not be
// written (the reason on standard error). A bad command line is 2 (parseOptions).
int runGame(const RunOptions& options);

}  // namespace qy
