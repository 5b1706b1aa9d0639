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

std::string SaveText::aesIv() { return Settings::instance().get(kIvSetting, Crypto::kDefaultAesIv); }

namespace {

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
  json.clear();
  appendJson(player, json);
  return Crypto::aesEncode(json, key, iv);
}

std::optional<DBPlayer> SaveText::decode(std::string_view text, std::string* why, int* repaired) {
  std::string key = aesKey(), iv = aesIv();
  if (std::string problem = problemOf(key, iv); !problem.empty()) {
    if (why) *why = "the cipher settings cannot be used: " + problem;
    return std::nullopt;
  }
  auto plain = Crypto::aesDecode(text, key, iv);
  if (!plain) {
    if (why) *why = "not Base64 of whole cipher blocks";
    return std::nullopt;
  }
  return DBPlayer::fromJson(*plain, why, repaired);
}

}  // namespace qy
