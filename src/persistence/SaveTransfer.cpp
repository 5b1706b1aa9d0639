/*
 * Moves saves between the game and files, the clipboard, the cloud and the backups. Imports into
 * the running game share one path: blocked() asks whether replacing is allowed, checkText trims
 * and strictly decodes the text, and install backs up the live save before replacing the player.
 * exportStored and importStored work on the stored text through SaveManager instead and need no
 * live player. Each step that can refuse returns a finished notice for the player, and the
 * refusals before the replacement leave the current save as it was.
 */
#include "persistence/SaveTransfer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <optional>

#include "core/CommonUtil.h"
#include "core/GameConst.h"
#include "core/Logger.h"
#include "engine/Clipboard.h"
#include "engine/Device.h"
#include "engine/KeyValueStore.h"
#include "engine/Messenger.h"
#include "persistence/DataManager.h"
#include "persistence/FileProblem.h"
#include "persistence/SaveBackups.h"
#include "persistence/SaveManager.h"
#include "persistence/SaveText.h"

namespace qy {
namespace {

namespace fs = std::filesystem;

// Builds the notice from action and reason: "导入" with "没有文件名" becomes "导入失败：没有文件名".
TransferResult refused(std::string_view what, const std::string& reason) {
  return {false, std::string(what) + "失败：" + reason};
}

// The result is a view into the caller's text and must not outlive it. For two spaces, "ab" and a
// newline, first is 2 and the last match 3, so the length is 3 - 2 + 1 = 2. A text of blanks alone
// gives an empty view.
std::string_view trimmed(std::string_view text) {
  constexpr std::string_view kSpace = " \t\n\r\f\v";
  const size_t first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

int64_t gameTime() { return CommonUtil::GetCurrentTime(); }

// Relative names land in the save folder, absolute ones stay as given. The stored variants do not
// use this and take relative paths from the working directory.
std::string inDataFolder(const std::string& path) {
  if (fs::path(path).is_absolute()) return path;
  return (fs::path(SaveManager::Instance().folder()) / path).string();
}

// The text of a file the player named, at most kMaxTextBytes; none with `problem` (Chinese)
// when it is refused. A bigger file is refused by its size, or after reading one byte past the
// limit, never read whole.
std::optional<std::string> readLimited(const std::string& file, std::string* problem) {
  auto fail = [&](std::string say, const std::string& detail) -> std::optional<std::string> {
    Logger::LogError("save import: {0}: {1}", file, detail);
    *problem = std::move(say) + "（" + file + "）";
    return std::nullopt;
  };
  // Not blocking: a pipe in the file's place must not hang the game.
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    // errno is copied at once, since the logging and string building in fail may overwrite it.
    const int code = errno;
    return fail(fileProblemText(code), std::strerror(code));
  }
  // Closes the descriptor on each of the many returns below.
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    const int code = errno;
    return fail(fileProblemText(code), std::strerror(code));
  }
  // Opening a folder read-only succeeds on POSIX systems, so it has to be caught here and not by
  // the open above.
  if (S_ISDIR(st.st_mode)) return fail("该位置是文件夹", "a folder");
  if (!S_ISREG(st.st_mode)) return fail("不是普通文件", "not a regular file");
  const std::string tooBig = "文件过大，不是存档";
  if (static_cast<unsigned long long>(st.st_size) > SaveTransfer::kMaxTextBytes)
    return fail(tooBig, std::to_string(st.st_size) + " bytes, more than a save can be");
  std::string text;
  // Reserved only after the size check, so a huge file cannot cause a huge allocation.
  text.reserve(static_cast<size_t>(st.st_size));
  char buf[64 * 1024];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const int code = errno;
      return fail(fileProblemText(code), std::strerror(code));
    }
    if (n == 0) break;
    text.append(buf, static_cast<size_t>(n));
    // The file may grow after fstat, so the limit is tested again after each chunk; the text held
    // exceeds it by one 64 KiB buffer at most.
    if (text.size() > SaveTransfer::kMaxTextBytes) return fail(tooBig, "grew past the limit while read");
  }
  return text;
}

// Writes an exported text durably to `file`; the notice names the file.
TransferResult writeExport(const std::string& file, std::string_view text) {
  std::error_code ec;
  if (file.empty()) return refused("导出", "没有文件名");
  // The error_code form does not throw; if the check itself fails it answers false and the write
  // below reports the problem.
  if (fs::is_directory(file, ec)) return refused("导出", "该位置是文件夹（" + file + "）");
  std::string error;
  int code = 0;
  if (!writeFileDurably(file, text, &error, &code)) {
    Logger::LogError("save export not written: {0}", error);
    return refused("导出", fileProblemText(code) + "（" + file + "）");
  }
  Logger::Log("save exported to {0} ({1} bytes)", file, text.size());
  return {true, "存档已导出到 " + file};
}

// The record of an imported text, or none with the reason (Chinese).
std::optional<DBPlayer> checkText(std::string_view text, const char* emptyReason, std::string* problem) {
  // Measured before trimming, so surrounding blanks count towards the limit.
  if (text.size() > SaveTransfer::kMaxTextBytes) {
    *problem = "存档文本过大";
    return std::nullopt;
  }
  text = trimmed(text);
  if (text.empty()) {
    *problem = emptyReason;
    return std::nullopt;
  }
  return SaveText::decodeWhole(text, problem);
}

// The live player's save text; empty with `why` (Chinese) when there is none to take.
std::string liveSaveText(std::string* why) {
  // HasInstance comes first so that Instance() is asked only when the manager exists.
  if (!DataManager::HasInstance() || !DataManager::Instance().player) {
    *why = "存档尚未载入";
    return {};
  }
  std::string text = DataManager::Instance().getSaveContent();
  if (text.empty()) *why = "存档密钥设置无效";
  return text;
}

// Backs up the live save, then installs `record` as the live player, tells the open views and
// saves it.
TransferResult install(const DBPlayer& record, const char* reason, std::string_view what, std::string done) {
  // Callers must have found blocked() empty. The order matters: the old save's text is taken and
  // backed up while the old player is still live, then the player is replaced, and only then are
  // the views told, so that they read the new one.
  DataManager& dm = DataManager::Instance();
  std::string why, name;
  const std::string current = liveSaveText(&why);
  // If there is no live text, add is skipped and why still holds the reason from liveSaveText;
  // otherwise add supplies it.
  if (current.empty() || !SaveBackups::add(current, reason, gameTime(), &why, &name))
    return refused(what, "当前存档无法备份（" + why + "），存档未改动");
  dm.replacePlayer(record);
  Logger::Log("save {0}: the player was replaced; the previous save is kept as backup {1}", reason, name);
  Messenger::Broadcast("OnUILobbyRefresh");
  dm.save();
  return {true, std::move(done) + "，原存档已备份"};
}

// Why the game may not replace the live save now, or empty.
std::string blocked() {
  if (!DataManager::HasInstance() || !DataManager::Instance().player) return "存档尚未载入";
  DataManager& dm = DataManager::Instance();
  if (dm.savesHeld()) return dm.holdReason() + "，存档不会被替换";
  return {};
}

TransferResult importChecked(std::string_view text, const char* emptyReason) {
  if (std::string why = blocked(); !why.empty()) return refused("导入", why);
  std::string problem;
  auto record = checkText(text, emptyReason, &problem);
  if (!record) return refused("导入", problem);
  return install(*record, "import", "导入", "存档已导入");
}

}  // namespace

std::string SaveTransfer::defaultExportName() {
  // The stamp runs from year down to second, so names sort by time; two exports within one second
  // get the same name.
  return "qingyun-save-" + Device::localTimeText(gameTime(), "%Y%m%d-%H%M%S") + ".txt";
}

TransferResult SaveTransfer::exportToFile(const std::string& path) {
  std::string why;
  const std::string text = liveSaveText(&why);
  if (text.empty()) return refused("导出", why);
  // An empty path is passed on unchanged, because joining it to the folder would name the folder
  // itself and hide the "no file name" refusal.
  return writeExport(path.empty() ? path : inDataFolder(path), text);
}

TransferResult SaveTransfer::exportToClipboard() {
  std::string why;
  const std::string text = liveSaveText(&why);
  if (text.empty()) return refused("导出", why);
  if (!Clipboard::setText(text)) return refused("导出", "无法写入剪贴板");
  Logger::Log("save exported to the clipboard ({0} bytes)", text.size());
  return {true, "存档已复制到剪贴板"};
}

TransferResult SaveTransfer::importFromFile(const std::string& path) {
  // Asked before the file is opened, so a held save is refused without reading anything;
  // importChecked asks again for the callers that come to it directly.
  if (std::string why = blocked(); !why.empty()) return refused("导入", why);
  if (path.empty()) return refused("导入", "没有文件名");
  std::string problem;
  auto text = readLimited(inDataFolder(path), &problem);
  if (!text) return refused("导入", problem);
  return importChecked(*text, "文件是空的");
}

TransferResult SaveTransfer::importFromClipboard() { return importChecked(Clipboard::text(), "剪贴板为空"); }

TransferResult SaveTransfer::importText(std::string_view text) { return importChecked(text, "存档文本为空"); }

TransferResult SaveTransfer::importCloud(std::string_view text) {
  if (std::string why = blocked(); !why.empty()) return refused("使用云端存档", why);
  std::string problem;
  auto record = checkText(text, "云端存档为空", &problem);
  if (!record) return refused("使用云端存档", "云端存档无法读取（" + problem + "），本机存档未改动");
  return install(*record, "cloud", "使用云端存档", "已使用云端存档");
}

// A backup passes the same strict check as a foreign text. The live save is itself backed up
// first, so a restore can be undone by restoring that backup.
TransferResult SaveTransfer::restore(std::string_view backupName) {
  if (std::string why = blocked(); !why.empty()) return refused("恢复", why);
  auto text = SaveBackups::read(backupName);
  if (!text) return refused("恢复", "没有这个备份（" + std::string(backupName) + "）");
  std::string problem;
  auto record = checkText(*text, "备份是空的", &problem);
  if (!record) return refused("恢复", problem);
  return install(*record, "restore", "恢复", "已恢复备份 " + std::string(backupName));
}

TransferResult SaveTransfer::exportStored(const std::string& path) {
  StoredText stored = SaveManager::Instance().LoadStored(GameConst::SavePath);
  if (stored.missing()) return refused("导出", "没有存档（" + SaveManager::Instance().folder() + "）");
  if (stored.unreadable()) {
    Logger::LogError("save export: {0}", stored.why);
    return refused("导出", "存档无法读取：" + fileProblemText(stored.error));
  }
  std::string why;
  // The record is thrown away: decoding only proves the text readable, and the stored text is
  // exported unchanged. This is the lenient decode, so a save with repaired fields or unknown keys
  // can still be exported.
  if (!SaveText::decode(stored.text, &why)) {
    Logger::LogError("save export: the stored save cannot be read: {0}", why);
    return refused("导出", "存档已损坏，不是有效的存档");
  }
  std::error_code ec;
  // Made absolute so that the notice shows the full location; an empty path stays empty and is
  // refused in writeExport, and if the conversion fails the path is used as given.
  const fs::path full = path.empty() ? fs::path() : fs::absolute(path, ec);
  return writeExport(ec ? path : full.string(), stored.text);
}

TransferResult SaveTransfer::importStored(const std::string& path) {
  if (std::string problem = SaveText::cipherProblem(); !problem.empty()) {
    Logger::LogError("save import: the cipher settings cannot be used: {0}", problem);
    return refused("导入", "存档密钥设置无效");
  }
  if (path.empty()) return refused("导入", "没有文件名");
  std::string problem;
  auto text = readLimited(path, &problem);
  if (!text) return refused("导入", problem);

  // What the game would hold this run is not replaced here either.
  SaveManager& store = SaveManager::Instance();
  const char* key = GameConst::SavePath;
  StoredText current = store.LoadStored(key);
  StoredText previous = store.LoadPreviousStored(key);
  // A missing save is fine here, an unreadable one is not: overwriting it could destroy data that
  // is only out of reach for now. The current save is reported before the previous one.
  if (const StoredText* bad = current.unreadable() ? &current : previous.unreadable() ? &previous : nullptr) {
    Logger::LogError("save import: {0}", bad->why);
    return refused("导入", "存档无法读取（" + fileProblemText(bad->error) + "），存档不会被替换");
  }
  StoredText check = store.LoadStored(DataManager::cipherCheckKey());
  const std::string ourCheck = SaveText::cipherCheck();
  // All conditions must hold: a differing check alone does not refuse. If the stored save still
  // decodes, the import goes on and the check is rewritten below.
  if (check.present() && check.text != ourCheck && current.present() && !SaveText::decode(current.text)) {
    Logger::LogError("save import: the stored save was written under other cipher settings");
    return refused("导入", "存档密钥设置与存档不符，存档不会被替换");
  }

  auto record = checkText(*text, "文件是空的", &problem);
  if (!record) return refused("导入", problem);
  // The imported text itself is stored, not a new encoding of the record, which served only as the
  // test. The view points into text, which has to live until the write is done.
  const std::string_view newText = trimmed(*text);
  std::string backup;
  // With no stored save there is nothing to back up; backup stays empty and the final notice
  // leaves it out.
  if (current.present()) {
    std::string why;
    if (!SaveBackups::add(current.text, "import", gameTime(), &why, &backup))
      return refused("导入", "当前存档无法备份（" + why + "），存档未改动");
  }
  StoreError error;
  if (!store.SaveData(key, newText, &error)) {
    Logger::LogError("save import: {0}", error.why);
    return refused("导入", "存档写入失败：" + fileProblemText(error.code));
  }
  // Written after the save, so the check is not changed when the save could not be stored. A
  // failure here is only logged, because the import itself has already succeeded.
  if (!check.present() || check.text != ourCheck) {
    StoreError sideError;
    if (!store.SaveData(DataManager::cipherCheckKey(), ourCheck, &sideError, false))
      Logger::LogError("save import: the cipher check is not written: {0}", sideError.why);
  }
  Logger::Log("save imported from {0} ({1} bytes)", path, newText.size());
  return {true, backup.empty() ? std::string("存档已导入") : "存档已导入，原存档已备份为 backups/" + backup};
}

}  // namespace qy
