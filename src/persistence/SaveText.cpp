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

bool usable(const std::string& key, const std::string& iv) {
  if (key.size() == 32 && iv.size() == 16) return true;
  Logger::LogError("save cipher settings unusable: key of {0} bytes, vector of {1} (need 32 and 16)",
                   key.size(), iv.size());
  return false;
}

}  // namespace

std::string SaveText::encode(const DBPlayer& record) {
  std::string key = aesKey();
  std::string iv = aesIv();
  if (!usable(key, iv)) return {};
  return Crypto::aesEncode(record.toJson(), key, iv);
}

std::string SaveText::encode(const PlyPlayer& player) {
  std::string key = aesKey();
  std::string iv = aesIv();
  if (!usable(key, iv)) return {};
  // Kept between saves: a late-game record is about 80 kilobytes of JSON made from over a
  // thousand small texts, and allocating them anew on every save costs about as much as
  // printing them.
  static thread_local DBPlayer record;
  static thread_local SaveRecordMemo memo;
  static thread_local std::string json;
  fillSaveRecord(player, record, &memo);
  json.clear();
  record.appendJson(json);
  return Crypto::aesEncode(json, key, iv);
}

std::optional<DBPlayer> SaveText::decode(std::string_view text, std::string* why) {
  auto plain = Crypto::aesDecode(text, aesKey(), aesIv());
  if (!plain) {
    if (why) *why = "not Base64 of whole cipher blocks";
    return std::nullopt;
  }
  return DBPlayer::fromJson(*plain, why);
}

}  // namespace qy
