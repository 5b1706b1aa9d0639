/*
 * Works on real files in temporary folders and checks what survives there: stored values, their
 * previous copies, settings and the device id. KeyValueStore writes through a temporary file,
 * which is why the tests break in with a second writer and with processes killed mid-write, and
 * then look for whole values. Settings and Device are shared by the whole process, so their file
 * tests point them at a folder first, and the settings tests also reset before and after.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <random>
#include <set>
#include <thread>

#include "engine/Device.h"
#include "engine/KeyValueStore.h"
#include "engine/Resources.h"
#include "engine/Settings.h"
#include "support/TempDir.h"
#include "support/Unprivileged.h"

namespace qy {
namespace {

// A value whose every byte depends on its number, so a torn write is always detected.
std::string valueFor(unsigned n) {
  std::string v = 'v' + std::to_string(n) + ":";
  // The length varies with n % 7 as well, so a mix of two values shows in the size or in the
  // letters. For n = 8 the text starts with v8:, goes on from the letter i and is 20000 + 3001 =
  // 23001 bytes long.
  size_t len = 20000 + (n % 7) * 3001;
  for (size_t i = 0; v.size() < len; ++i) v.push_back(static_cast<char>('a' + (n + i) % 26));
  return v;
}

bool isValidValue(const std::string& text) {
  if (text.size() < 3 || text[0] != 'v') return false;
  size_t colon = text.find(':');
  if (colon == std::string::npos) return false;
  unsigned n = static_cast<unsigned>(std::stoul(text.substr(1, colon - 1)));
  return text == valueFor(n);
}

TEST(KeyValueStoreTest, ReadsBackExactlyWhatWasStoredOrNothing) {
  test::TempDir dir;
  KeyValueStore store(dir.path());
  EXPECT_FALSE(store.read("e9mt709q").has_value());
  // The explicit length keeps the zero byte, where the literal would otherwise end.
  std::string binaryish("a\0b\n\xff", 5);
  ASSERT_TRUE(store.write("e9mt709q", binaryish));
  EXPECT_EQ(*store.read("e9mt709q"), binaryish);
  ASSERT_TRUE(store.write("e9mt709q", ""));
  EXPECT_EQ(*store.read("e9mt709q"), "");  // an empty text is stored, not "nothing"
  EXPECT_EQ(*store.readPrevious("e9mt709q"), binaryish);

  // A temporary file left by a writer killed mid-write is ignored; the folder's next owner
  // removes it and nothing else.
  dir.write(".e9mt709q.4242-7.new", "half a wri");
  EXPECT_EQ(*store.read("e9mt709q"), "");
  ASSERT_TRUE(store.write("e9mt709q", "next"));
  EXPECT_EQ(*store.read("e9mt709q"), "next");
  // Names that come close to a temporary's: no leading dot, no number part, a number without a
  // dash, a letter after the dash. The cleanup must count and remove just the one real leftover.
  for (const char* keep : {"notes.new", ".e9mt709q.new", ".x.4242.new", ".x.42-a.new", "20270101-000000-daily.sav"})
    dir.write(keep, "kept");
  EXPECT_EQ(removeLeftoverTemporaries(dir.path()), 1);
  std::set<std::string> names;
  for (auto& e : std::filesystem::directory_iterator(dir.path())) names.insert(e.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"e9mt709q", "e9mt709q.prev", "notes.new", ".e9mt709q.new", ".x.4242.new",
                                          ".x.42-a.new", "20270101-000000-daily.sav"}));

  // Names are refused on reading as well as writing when they are empty, step into another folder,
  // start with a dot or hold a space.
  for (const char* bad : {"", "../x", "a/b", ".hidden", "a b"}) {
    EXPECT_FALSE(store.write(bad, "x")) << bad;
    EXPECT_FALSE(store.read(bad).has_value()) << bad;
  }
}

TEST(KeyValueStoreTest, MovingAsideNeverOverwritesAnEarlierCopy) {
  test::TempDir dir;
  KeyValueStore store(dir.path());
  store.write("save", "first broken");
  auto a = store.moveAside("save");
  store.write("save", "second broken");
  auto b = store.moveAside("save");
  ASSERT_TRUE(a && b);
  EXPECT_NE(*a, *b);
  EXPECT_EQ(*store.read(*a), "first broken");
  EXPECT_EQ(*store.read(*b), "second broken");
  EXPECT_FALSE(store.read("save").has_value());
  EXPECT_FALSE(store.moveAside("save").has_value());
}

// Two writers at once (threads here; processes alike) each write through a temporary file of
// their own: no write fails for the other's, and what is stored is whole.
TEST(KeyValueStoreTest, TwoWritersAtOnceNeverShareATemporaryFile) {
  test::TempDir dir;
  std::atomic<int> failed{0};
  // Each thread has a store of its own on the shared folder, as two processes would, and the
  // number ranges do not overlap.
  auto writer = [&](unsigned from) {
    KeyValueStore store(dir.path());
    for (unsigned n = from; n < from + 300; ++n) {
      StoreError error;
      if (!store.write("save", valueFor(n), &error)) {
        ++failed;
        ADD_FAILURE() << error.why;
      }
    }
  };
  std::thread a(writer, 0), b(writer, 100000);
  a.join();
  b.join();
  EXPECT_EQ(failed, 0);
  KeyValueStore store(dir.path());
  EXPECT_TRUE(isValidValue(store.read("save").value()));
  EXPECT_TRUE(isValidValue(store.readPrevious("save").value()));
  for (auto& e : std::filesystem::directory_iterator(dir.path()))
    EXPECT_FALSE(isLeftoverTemporary(e.path().filename().string())) << e.path();
}

TEST(KeyValueStoreTest, WriteKilledAtAnyPointLeavesOldOrNewValue) {
  test::TempDir dir;
  {
    KeyValueStore store(dir.path());
    ASSERT_TRUE(store.write("save", valueFor(0)));
  }
  std::mt19937 rng(12345);
  unsigned next = 1;
  for (int round = 0; round < 300; ++round) {
    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      KeyValueStore store(dir.path());
      // The child writes without end and does not return into the test runner; the kill is its way
      // out.
      for (unsigned n = next;; ++n) store.write("save", valueFor(n));
    }
    // The kill falls at a random moment within about 3 milliseconds, so it may come before, during
    // or between writes.
    usleep(std::uniform_int_distribution<int>(0, 3000)(rng));
    kill(pid, SIGKILL);
    int status = 0;
    // Waits until the child is really gone, so that no write of its own is still under way when
    // the value is read.
    waitpid(pid, &status, 0);
    KeyValueStore store(dir.path());
    auto text = store.read("save");
    ASSERT_TRUE(text.has_value()) << "round " << round;
    ASSERT_TRUE(isValidValue(*text)) << "round " << round << ": torn value of " << text->size() << " bytes";
    next += 1000;
  }
}

TEST(SettingsTest, DefaultsAreWrittenOnceAndFileValuesWin) {
  test::TempDir dir;
  Settings& s = Settings::instance();
  s.reset();
  s.declare("server_url", "http://127.0.0.1:8765/", "game server base address");
  // The folder is empty, so loading writes the declared defaults to the file, which other users
  // may not read.
  s.load(dir.path());
  EXPECT_EQ(s.get("server_url"), "http://127.0.0.1:8765/");
  auto text = readFile(dir.file("settings.json"));
  ASSERT_TRUE(text);
  EXPECT_NE(text->find("\"server_url\""), std::string::npos);
  EXPECT_EQ(std::filesystem::status(dir.file("settings.json")).permissions() &
                std::filesystem::perms::others_read,
            std::filesystem::perms::none);

  dir.write("settings.json", R"({"server_url": "http://example.test/", "other": 5})");
  s.load(dir.path());
  EXPECT_EQ(s.get("server_url"), "http://example.test/");
  EXPECT_EQ(s.get("other", "fallback"), "fallback");  // not a text: ignored

  // Broken files are kept aside and the defaults apply; a file nested deeper than any reader
  // goes must not exhaust the stack before it can be set aside.
  for (const std::string& broken : {std::string("{broken"), std::string(150000, '[') + std::string(150000, ']'),
                                    "{\"server_url\":" + std::string(150000, '[')}) {
    SCOPED_TRACE(broken.substr(0, 20));
    // The copy from the last pass has to go, so the one compared below comes from this pass.
    std::filesystem::remove(dir.file("settings.json.bad"));
    dir.write("settings.json", broken);
    s.load(dir.path());
    EXPECT_EQ(s.get("server_url"), "http://127.0.0.1:8765/");
    EXPECT_EQ(readFile(dir.file("settings.json.bad")), broken);
  }
  s.reset();
}

TEST(SettingsTest, AFileThatCannotBeReadIsNeverWrittenOver) {
  test::TempDir dir;
  const std::string mine = R"({"server_url": "http://mine.test/"})";
  dir.write("settings.json", mine);
  std::filesystem::permissions(dir.file("settings.json"), std::filesystem::perms::none);
  // Mode bits do not stop root from reading, so the check runs without privileges, on a folder
  // handed over for it.
  test::handToUnprivileged(dir.path());
  // As a player whose file the game cannot open: the defaults serve, and neither the start nor
  // a changed setting replaces the file.
  EXPECT_TRUE(test::runUnprivileged([&] {
    Settings& s = Settings::instance();
    s.reset();
    s.declare("server_url", "http://127.0.0.1:8765/", "game server base address");
    s.load(dir.path());
    EXPECT_EQ(s.get("server_url"), "http://127.0.0.1:8765/");
    s.declare("music", "1", "music on");
    // The false says that the value was not saved; it still holds in memory.
    EXPECT_FALSE(s.set("music", "0"));
    EXPECT_EQ(s.get("music"), "0");  // this run still hears the change
    s.reset();
  }));
  // Readable again for the comparison: the content must be unchanged and no .bad copy made, since
  // an unreadable file is not treated as a broken one.
  std::filesystem::permissions(dir.file("settings.json"), std::filesystem::perms::owner_read);
  EXPECT_EQ(readFile(dir.file("settings.json")), mine);
  EXPECT_FALSE(std::filesystem::exists(dir.file("settings.json.bad")));
}

TEST(DeviceTest, IdIsCreatedOnceAndKeptInTheDataFolder) {
  test::TempDir dir;
  Device::setDataDir(dir.path());
  std::string id = Device::uniqueId();
  EXPECT_EQ(id.size(), 32u);
  Device::setDataDir(dir.path());  // forget the cached id: it must come back from the file
  EXPECT_EQ(Device::uniqueId(), id);
  // The id belongs to the folder, so another folder brings a new one.
  test::TempDir other;
  Device::setDataDir(other.path());
  EXPECT_NE(Device::uniqueId(), id);
}

TEST(DeviceTest, OnlyWebAddressesMayBeOpened) {
  struct Case {
    const char* url;
    bool ok;
  } cases[] = {{"https://example.test/group", true}, {"HTTP://example.test", true},
               {"file:///etc/passwd", false},        {"javascript:alert(1)", false},
               {"https://a b", false},               {"-https://x", false},
               {"https://", false},                  {"", false}};
  // The scheme is matched without regard to case. A space, a leading dash or an empty host is
  // refused just like a scheme other than the web ones.
  for (const auto& c : cases) EXPECT_EQ(Device::isOpenableUrl(c.url), c.ok) << c.url;
}

}  // namespace
}  // namespace qy
