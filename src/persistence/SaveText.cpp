#include "persistence/SaveText.h"

#include "core/GameConst.h"
#include "core/Logger.h"
#include "engine/Crypto.h"
#include "engine/Settings.h"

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

std::string SaveText::encode(const DBPlayer& record) {
  std::string key = aesKey();
  std::string iv = aesIv();
  if (key.size() != 32 || iv.size() != 16) {
    Logger::LogError("save cipher settings unusable: key of {0} bytes, vector of {1} (need 32 and 16)",
                     key.size(), iv.size());
    return {};
  }
  return Crypto::aesEncode(record.toJson(), key, iv);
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
