/*
 * Turns a player's record into the encrypted save text and back. Writing goes from record to JSON
 * to cipher, reading runs the same steps in reverse, and both first check the sizes of key and
 * vector, so unusable settings give an empty text or no record. The decode methods report what
 * they had to repair and leave the judgement to the caller, while decodeWhole builds on them and
 * refuses a text with such findings. beginsAsSave helps it tell a shortened text from a foreign
 * one.
 */
#include "persistence/SaveText.h"

#include "core/GameConst.h"
#include "core/Logger.h"
#include "engine/Crypto.h"
#include "engine/Settings.h"
#include "persistence/PlayerSaveMapping.h"

namespace qy {

namespace {
constexpr const char* kIvSetting = "save_aes_iv";
}

void SaveText::DeclareSettings() {
  Settings::instance().declare(kIvSetting, std::string(Crypto::kDefaultAesIv),
                               "16 characters: the initialisation vector of the save cipher");
}

std::string SaveText::aesKey() { return GameConst::GameUrlKey1(); }

// Nothing is cached here: the methods that cipher copy key and vector into locals first, so the
// sizes they check belong to the very values they use.
std::string SaveText::aesIv() { return Settings::instance().get(kIvSetting, Crypto::kDefaultAesIv); }

namespace {

// Sizes are bytes, not characters. A 16-byte key with a 16-byte vector gives "key of 16 bytes,
// vector of 16 (need 32 and 16)"; a fitting pair gives an empty text.
std::string problemOf(const std::string& key, const std::string& iv) {
  if (key.size() == 32 && iv.size() == 16) return {};
  return "key of " + std::to_string(key.size()) + " bytes, vector of " + std::to_string(iv.size()) +
         " (need 32 and 16)";
}

bool usable(const std::string& key, const std::string& iv) {
  std::string problem = problemOf(key, iv);
  if (problem.empty()) return true;
  Logger::LogError("save cipher settings unusable: {0}", problem);
  return false;
}

}  // namespace

std::string SaveText::cipherProblem() { return problemOf(aesKey(), aesIv()); }

std::string SaveText::cipherCheck() {
  std::string key = aesKey(), iv = aesIv();
  if (!problemOf(key, iv).empty()) return {};
  // The fixed text is exactly 16 bytes, one AES block, so equal settings give equal results that
  // can be compared as plain strings.
  return Crypto::aesEncode("qingyun save key", key, iv);
}

std::string SaveText::encode(const DBPlayer& record) {
  std::string key = aesKey();
  std::string iv = aesIv();
  if (!usable(key, iv)) return {};
  return Crypto::aesEncode(record.toJson(), key, iv);
}

void SaveText::appendJson(const PlyPlayer& player, std::string& out) {
  // Kept between saves: a late-game record is about 80 kilobytes of JSON made from over a
  // thousand small texts, and allocating them anew on every save costs about as much as
  // printing them.
  static thread_local DBPlayer record;
  static thread_local SaveRecordMemo memo;
  fillSaveRecord(player, record, &memo);
  record.appendJson(out);
}

std::string SaveText::encode(const PlyPlayer& player) {
  std::string key = aesKey();
  std::string iv = aesIv();
  if (!usable(key, iv)) return {};
  static thread_local std::string json;
  // appendJson only adds to the end, so without this the previous save's JSON would stand before
  // the new one.
  json.clear();
  appendJson(player, json);
  return Crypto::aesEncode(json, key, iv);
}

std::optional<DBPlayer> SaveText::decode(std::string_view text, std::string* why, int* repaired,
                                        std::vector<std::string>* unknownKeys) {
  std::string key = aesKey(), iv = aesIv();
  if (std::string problem = problemOf(key, iv); !problem.empty()) {
    if (why) *why = "the cipher settings cannot be used: " + problem;
    return std::nullopt;
  }
  auto plain = Crypto::aesDecode(text, key, iv);
  // A wrong key normally gets past this step: CBC turns whole blocks into noise without noticing,
  // and the failure then shows in fromJson.
  if (!plain) {
    if (why) *why = "not Base64 of whole cipher blocks";
    return std::nullopt;
  }
  return DBPlayer::fromJson(*plain, why, repaired, unknownKeys);
}

std::optional<DBPlayer> SaveText::decode(std::string_view text, DBPlayer::ReadReport& report) {
  report = DBPlayer::ReadReport();
  std::string key = aesKey(), iv = aesIv();
  if (std::string problem = problemOf(key, iv); !problem.empty()) {
    report.why = "the cipher settings cannot be used: " + problem;
    return std::nullopt;
  }
  auto plain = Crypto::aesDecode(text, key, iv);
  if (!plain) {
    report.why = "not Base64 of whole cipher blocks";
    return std::nullopt;
  }
  return DBPlayer::fromJson(*plain, report);
}

bool SaveText::beginsAsSave(std::string_view text) {
  std::string key = aesKey(), iv = aesIv();
  if (!problemOf(key, iv).empty() || text.size() < 24) return false;
  // 24 Base64 characters are 18 bytes: the first cipher block and a little. In CBC the first
  // block deciphers on its own, whatever follows it.
  auto head = Crypto::base64Decode(text.substr(0, 24));
  // Padding inside the 24 characters can leave fewer than 18 bytes: a text of one single block
  // ends in "==" and gives exactly 16, which is still enough.
  if (!head || head->size() < 16) return false;
  head->resize(16);
  auto plain = Crypto::aesDecode(Crypto::base64Encode(*head), key, iv);
  // rfind from position 0 tests the prefix only. A record without keys, "{}", does not count.
  return plain && plain->rfind("{\"", 0) == 0;
}

namespace {

// Up to ten names joined by ", ".
std::string someOf(const std::vector<std::string>& names) {
  std::string out;
  for (size_t i = 0; i < names.size() && i < 10; ++i) out += (i ? ", " : "") + names[i];
  if (names.size() > 10) out += ", ...";
  return out;
}

}  // namespace

std::optional<DBPlayer> SaveText::decodeWhole(std::string_view text, std::string* problem) {
  auto say = [&](std::string text) {
    if (problem) *problem = std::move(text);
  };
  if (std::string cipher = cipherProblem(); !cipher.empty()) {
    Logger::LogError("save text not read: the cipher settings cannot be used: {0}", cipher);
    say("存档密钥设置无效");
    return std::nullopt;
  }
  DBPlayer::ReadReport report;
  auto record = decode(text, report);
  if (!record) {
    if (!report.numberTooBig.empty()) {
      // A number no field can hold ("coin":1e999) is nonsense in a whole text, not a text cut short.
      Logger::LogError("save text not read: {0}", report.why);
      say("存档数据不合理：" + report.numberTooBig + " 的数值过大");
      return std::nullopt;
    }
    const bool cut = beginsAsSave(text);
    Logger::LogError("save text not read ({0}): {1}", cut ? "cut short" : "not a save", report.why);
    say(cut ? "存档文本不完整，可能没有复制全" : "不是有效的存档");
    return std::nullopt;
  }
  // From here on the record did decode, and the first finding decides the notice: a text with both
  // an unknown key and a repaired value is reported as coming from a newer version.
  if (!report.unknownKeys.empty()) {
    Logger::LogError("save text not read: {0} key(s) this version does not know: {1}", report.unknownKeys.size(),
                     someOf(report.unknownKeys));
    say("存档来自更新的游戏版本，本版本无法完整读取");
    return std::nullopt;
  }
  if (!report.repaired.empty()) {
    Logger::LogError("save text not read: {0} value(s) of the wrong kind: {1}", report.repaired.size(),
                     someOf(report.repaired));
    say("存档中有" + std::to_string(report.repaired.size()) + "项数据无法读取（" + someOf(report.repaired) + "）");
    return std::nullopt;
  }
  if (!report.duplicateKeys.empty()) {
    Logger::LogError("save text not read: key(s) given twice: {0}", someOf(report.duplicateKeys));
    say("存档数据不合理：" + report.duplicateKeys.front() + " 出现了不止一次");
    return std::nullopt;
  }
  // Comes last because it sees only the finished record, where a repaired field already holds its
  // default and could pass as valid.
  if (SaveRecordCheck check = checkSaveRecord(*record); !check.ok()) {
    Logger::LogError("save text not read: {0}", check.problem);
    say("存档数据不合理：" + check.notice);
    return std::nullopt;
  }
  return record;
}

}  // namespace qy
