#pragma once
// The game's built-in constants. Those that are settings (server address, platform ids, keys)
// are read from the settings store each time, so a changed setting applies; DeclareSettings()
// registers them with their defaults and is called once at start-up (tests may call it again).
// It also declares the player's choices "number_notation" and "click_sound", which their users
// (CommonUtil, AudioManager) read once after the store is loaded.
#include <string>

namespace qy {

class GameConst {
 public:
  static void DeclareSettings();

  // The game server's base address, ending in "/" (setting "server_url").
  static std::string CenterUrl();
  // CenterUrl() followed by "gameapi/app/morvenda/".
  static std::string CenterAppPath();
  static std::string tap_client_key();  // setting "tap_client_key"
  static std::string tap_game_id();     // setting "tap_game_id"
  static std::string tap_game_url();    // setting "tap_game_url"
  // 32 lowercase hexadecimal characters: key prefix of the login password (setting
  // "game_encrypto_key").
  static std::string GameEncryptoKey();
  // 32 characters: the AES key text of the save (setting "game_url_key1").
  static std::string GameUrlKey1();

  static constexpr const char* SavePath = "e9mt709q";
  static constexpr float FullRate = 10000.f;
  static constexpr float HookNeedLevel = 10.f;
  static constexpr int MedicineRefreshCount = 10;
};

}  // namespace qy
