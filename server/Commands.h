#pragma once
// The command line of qingyun-server:
//   serve [--host H] [--port N] [--database URL] [game and limit options]
//   code add CODE --reward JSON [--uses N] [--expires DATE] [--assets DIR] [--database URL]
//   gm ACCOUNT on|off [--database URL]
//   top TYPE [--limit N] [--database URL]
//   mail send (--to ACCOUNT | --all) --title T --text T [--reward JSON] [--expires DATE] [--database URL]
//   mail list [--to ACCOUNT] [--limit N] [--database URL]
//   cloud list ACCOUNT [--database URL]
//   cloud restore ACCOUNT ID [--database URL]
// URL is sqlite:PATH or postgresql://…; the default is sqlite: DATA/server.db in the game's
// data folder ($XDG_DATA_HOME/qingyun).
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
