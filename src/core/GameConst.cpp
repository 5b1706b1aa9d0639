/*
 * Serves the game's settings from one table of keys, defaults and descriptions. DeclareSettings
 * passes each row to the settings store, and the getters go through setting(), which asks the
 * store with the same row's default as fallback, so both paths agree on it.
 */
#include "core/GameConst.h"

#include "engine/Settings.h"

namespace qy {

namespace {

struct SettingDefault {
  const char* key;
  const char* value;
  const char* meaning;
};

// Plain defaults for a local run; a release build sets its own values in settings.json.
constexpr SettingDefault kSettings[] = {
    {"server_url", "http://127.0.0.1:8765/", "base address of the game server"},
    {"game_encrypto_key", "41d9b7a0c3e85f2690d4a1c7b3e05f82",
     "32 lowercase hexadecimal characters: key prefix of the device-login password"},
    {"game_url_key1", "7b05a9e31fd8c64270ab3e5d19c8f64a", "32 characters: the key text of the local save"},
    {"tap_client_key", "qingyun-local-client", "client identifier for the platform login"},
    {"tap_game_id", "0", "store-page id of the game, used when the version check fails"},
    {"tap_game_url", "store",
     "store-page address, used when the version check fails; one without http:// or https:// is a page "
     "of the game server (server_url)"},
    // The player's own choices, read once at start-up by the parts that use them.
    {"number_notation", "units",
     "how amounts are written: \"units\" (ten-thousand and hundred-million units, the exponent form "
     "from 10^17) or \"scientific\" (1.23e5 from 10000 on)"},
    {"click_sound", "1", "whether buttons click: \"1\" on, \"0\" off"},
};

std::string setting(const char* key) {
  // Wrapping one side in string_view compares the characters; == on two plain char pointers would
  // compare addresses.
  for (const SettingDefault& s : kSettings)
    if (std::string_view(s.key) == key) return Settings::instance().get(key, s.value);
  // A key without a row falls back to empty text.
  return Settings::instance().get(key, "");
}

}  // namespace

// CommonUtil reads number_notation directly with its own "units" fallback, so a changed default
// must be changed there too.
void GameConst::DeclareSettings() {
  for (const SettingDefault& s : kSettings) Settings::instance().declare(s.key, s.value, s.meaning);
}

std::string GameConst::CenterUrl() {
  std::string url = setting("server_url");
  // The empty test must come first, because back() on an empty string is undefined; an empty
  // setting gives "/".
  if (url.empty() || url.back() != '/') url.push_back('/');
  return url;
}

// Joined without a separator, relying on CenterUrl's closing slash.
std::string GameConst::CenterAppPath() { return CenterUrl() + "gameapi/app/morvenda/"; }
std::string GameConst::tap_client_key() { return setting("tap_client_key"); }
std::string GameConst::tap_game_id() { return setting("tap_game_id"); }
// Returned as stored: a relative value such as "store" is not joined to the server address here.
std::string GameConst::tap_game_url() { return setting("tap_game_url"); }
std::string GameConst::GameEncryptoKey() { return setting("game_encrypto_key"); }
std::string GameConst::GameUrlKey1() { return setting("game_url_key1"); }

}  // namespace qy
