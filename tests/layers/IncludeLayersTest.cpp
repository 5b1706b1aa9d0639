// The layer rule: each folder of src/ uses only its own headers and those of the folders below
// it, in the order engine ← core ← masterdata ← player ← persistence/net ← battle ← ui ←
// channel ← game ← screens ← app. persistence and net stand side by side: neither includes the
// other. The game server (server/) shares engine/ and core/ and nothing above them.
//
// The libraries link in the same order, but a header needs no link to be included: only reading
// the includes keeps a call from a lower folder up to a higher one out.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace qy::test {
namespace {

namespace fs = std::filesystem;

const std::map<std::string, int> kFloor = {
    {"engine", 0}, {"core", 1},   {"masterdata", 2}, {"player", 3}, {"persistence", 4}, {"net", 4},
    {"battle", 5}, {"ui", 6},     {"channel", 7},    {"game", 8},   {"screens", 9},
};
constexpr int kAppFloor = 10;
constexpr int kServerTopFloor = 1;  // core

// Where a file sits: a folder of src/ (with its floor), app/ or server/.
struct Place {
  std::string name;
  int floor = 0;
  bool server = false;
};

std::optional<Place> placeOf(const fs::path& root, const fs::path& file) {
  const fs::path rel = file.lexically_normal().lexically_relative(root);
  auto part = rel.begin();
  if (rel.empty() || part == rel.end()) return std::nullopt;
  const std::string top = part->string();
  if (top == "app") return Place{"app", kAppFloor};
  if (top == "server") return Place{"server", 0, true};
  if (top != "src" || ++part == rel.end()) return std::nullopt;
  const auto floor = kFloor.find(part->string());
  if (floor == kFloor.end()) return std::nullopt;
  return Place{floor->first, floor->second};
}

// The header a quoted include names, looked up as the compiler does: beside the including
// file first, then on the include paths of the build (src/, app/, the top folder for server/).
std::optional<fs::path> resolve(const fs::path& root, const fs::path& from, const std::string& header) {
  for (const fs::path& base : {from.parent_path(), root / "src", root / "app", root}) {
    const fs::path candidate = base / header;
    std::error_code ec;
    if (fs::is_regular_file(candidate, ec)) return candidate.lexically_normal();
  }
  return std::nullopt;
}

bool allowed(const Place& from, const Place& to) {
  if (from.server) return to.server || (!to.server && to.name != "app" && to.floor <= kServerTopFloor);
  if (to.server) return false;
  return to.name == from.name || to.floor < from.floor;
}

struct Include {
  std::string file;  // relative to the top folder
  int line = 0;
  std::string header;
  bool operator==(const Include&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Include& i) {
  return os << i.file << ":" << i.line << ": #include \"" << i.header << "\"";
}

// Every quoted include under root's src/, app/ and server/ that points up the order or across
// from persistence to net or back, in file and line order.
std::vector<Include> upwardIncludes(const fs::path& root) {
  static const std::regex kInclude(R"re(^\s*#\s*include\s*"([^"]+)")re");
  std::vector<fs::path> files;
  for (const char* top : {"src", "app", "server"}) {
    std::error_code ec;
    if (!fs::is_directory(root / top, ec)) continue;
    for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
      const std::string ext = entry.path().extension().string();
      if (entry.is_regular_file() && (ext == ".h" || ext == ".cpp" || ext == ".hpp" || ext == ".inc"))
        files.push_back(entry.path());
    }
  }
  std::sort(files.begin(), files.end());
  std::vector<Include> found;
  for (const fs::path& file : files) {
    const auto from = placeOf(root, file);
    if (!from) continue;
    std::ifstream in(file);
    std::string text;
    int line = 0;
    while (std::getline(in, text)) {
      ++line;
      std::smatch m;
      if (!std::regex_search(text, m, kInclude)) continue;
      const auto header = resolve(root, file, m[1].str());
      if (!header) continue;  // not one of ours
      const auto to = placeOf(root, *header);
      if (to && !allowed(*from, *to))
        found.push_back({file.lexically_relative(root).string(), line, m[1].str()});
    }
  }
  return found;
}

TEST(IncludeLayers, NoFolderIncludesAHeaderAboveItOrBesideIt) {
  const fs::path root = fs::path(QY_SOURCE_ASSETS).parent_path();
  ASSERT_TRUE(fs::is_directory(root / "src" / "engine")) << root;
  const std::vector<Include> upward = upwardIncludes(root);
  for (const Include& i : upward) ADD_FAILURE() << i;
  EXPECT_TRUE(upward.empty());
}

TEST(IncludeLayers, TheCheckFindsEachKindOfWrongInclude) {
  TempDir dir;
  dir.write("src/core/Util.h", "");
  dir.write("src/player/Rule.h", "");
  dir.write("src/persistence/Store.h", "");
  dir.write("src/net/Call.h", "");
  dir.write("src/screens/shop/ShopCell.h", "");
  dir.write("app/Runner.h", "");
  dir.write("server/Api.h", "");
  // Allowed: its own folder (by path or beside it), any folder below, app over everything.
  dir.write("src/player/Rule.cpp", "#include \"player/Rule.h\"\n#include \"core/Util.h\"\n#include <vector>\n");
  dir.write("src/screens/shop/ShopView.cpp", "#include \"ShopCell.h\"\n#include \"persistence/Store.h\"\n");
  dir.write("app/Runner.cpp", "#include \"Runner.h\"\n#include \"screens/shop/ShopCell.h\"\n#include \"net/Call.h\"\n");
  dir.write("server/Api.cpp", "#include \"server/Api.h\"\n#include \"core/Util.h\"\n#include \"httplib.h\"\n");
  // Not allowed.
  dir.write("src/player/Offline.cpp", "#include <string>\n\n#  include \"persistence/Store.h\"\n");
  dir.write("src/net/Http.cpp", "#include \"net/Call.h\"\n#include \"persistence/Store.h\"\n");
  dir.write("src/core/Hooks.h", "#include \"app/Runner.h\"\n#include \"Runner.h\"\n");
  dir.write("server/Store.cpp", "#include \"player/Rule.h\"\n");
  dir.write("src/engine/Glue.cpp", "#include \"server/Api.h\"\n");

  const std::vector<Include> want = {
      {"server/Store.cpp", 1, "player/Rule.h"},
      {"src/core/Hooks.h", 1, "app/Runner.h"},
      {"src/core/Hooks.h", 2, "Runner.h"},  // found on app/'s include path
      {"src/engine/Glue.cpp", 1, "server/Api.h"},
      {"src/net/Http.cpp", 2, "persistence/Store.h"},
      {"src/player/Offline.cpp", 3, "persistence/Store.h"},
  };
  EXPECT_EQ(upwardIncludes(dir.path()), want);
}

}  // namespace
}  // namespace qy::test
