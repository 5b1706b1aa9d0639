#pragma once
// The command line of qingyun-server: serve, code add/list/remove, gm, top, mail send/list,
// cloud list/restore, one row a command with its options (qingyun-server --help prints them
// all). The default database is the SQLite file server.db in the game's data folder
// ($XDG_DATA_HOME/qingyun).
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace qy::server {

// Runs one command; its exit code (0 done, 1 refused or failed, 2 bad command line).
int runCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// "YYYY-MM-DD" (the code lasts through that day, UTC) or "YYYY-MM-DDTHH:MM:SSZ" (up to that
// moment) as seconds since 1970; none when not such a date.
std::optional<long long> parseExpiry(const std::string& text);

}  // namespace qy::server
