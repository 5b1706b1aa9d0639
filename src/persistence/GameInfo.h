#pragma once
// The game server's records as the data manager keeps them: the switch record of the game-info
// reply and the account's advert record. Fresh records have every switch off.
#include <cstdint>
#include <string>

namespace qy {

// Server-side switches and addresses; every int is 1 for "on".
struct GameInfo {
  int32_t open_ad = 0;
  int32_t open_ad_ios = 0;
  std::string topon_app_id;
  std::string topon_app_key;
  std::string topon_app_placement;
  std::string tap_game_id;
  std::string tap_game_url;
  int32_t qq_state = 0;
  int32_t qq_state_ios = 0;
  std::string qq_url;
  int32_t is_gm = 0;
  int32_t tapad_percent = 0;  // share out of 10000 of adverts sent to the second provider
  int32_t tap_score_state = 0;
  int32_t tap_score_map_id = 0;
  int32_t ios_active_code = 0;
};

// The account's advert record from the advert-info reply. The game stores it and reads nothing
// back.
struct AdInfo {
  int32_t uid = 0;
  int32_t advertise_count = 0;
  int32_t watch_time = 0;
  int32_t total_watch_count = 0;
  int32_t energy_time = 0;
  int32_t advertise_coin = 0;
  std::string name;
  int32_t coin = 0;
  int32_t next_source_time_1 = 0;
  int32_t next_source_time_2 = 0;
  int32_t next_source_time_3 = 0;
  int32_t next_source_time_4 = 0;
  int32_t history_win_count = 0;
  int32_t history_lose_count = 0;
  int32_t buy_hero_count_1 = 0;
  int32_t buy_hero_count_2 = 0;
  int32_t buy_hero_count_3 = 0;
  int32_t base_health_1 = 0;
  int32_t base_health_2 = 0;
  int32_t base_health_3 = 0;
  int32_t base_health_4 = 0;

  // 1..4 (a negative uid counts from the other end, so the answer stays in 1..4).
  int32_t GetNationId() const { return ((uid % 4) + 4) % 4 + 1; }
  // Stores `health` as base_health_<id> for id 1..4; other ids are ignored.
  void SetBaseHealthByNationId(int32_t id, int32_t health) {
    switch (id) {
      case 1: base_health_1 = health; break;
      case 2: base_health_2 = health; break;
      case 3: base_health_3 = health; break;
      case 4: base_health_4 = health; break;
      default: break;
    }
  }
};

}  // namespace qy
