#pragma once
// A late-game player for save tests and the save benchmark: hundreds of items and equipment
// pieces, every map filled, counts of 30 digits, and every whole-number field set to its own
// value within its range, so that a field saved under the wrong name or lost on the way shows
// up, and the save passes the checks of an import.
#include <memory>
#include <string>

#include "SaveTableWalk.h"
#include "engine/BigInteger.h"
#include "player/PlyPlayer.h"

namespace qy::test {

// "1234...": `digits` decimal digits that start with `lead` (a different number per call).
inline BigInteger longNumber(int lead, int digits = 30) {
  // The digit added at length n is (n * 7 + lead) % 10. For lead 11 the text grows from "11" by 5,
  // 2, 9, 6 and so on to "115296...". A lead that already has `digits` digits gets none added.
  std::string s = std::to_string(lead);
  while (static_cast<int>(s.size()) < digits) s += static_cast<char>('0' + (s.size() * 7 + lead) % 10);
  return BigInteger::fromString(s.substr(0, digits));
}

// The fields follow from n with different cycle lengths, so neighbouring pieces differ in many
// places at once. For n = 7 the level is 27, the quality 3 and extra_word_value_2 is -8.
inline PlyEquip richEquip(int64_t id, int32_t type, int n) {
  PlyEquip e = PlyEquip::Create(id);
  e.type = type;
  e.level = 20 + n % 10;
  e.quality = 1 + n % 5;
  e.model_id = 100 + n % 25;
  e.img_id = 200 + n % 25;
  e.first_name_id = 300 + n % 25;
  e.is_lock = n % 2;
  e.upgrade_level = n % 15;
  e.base_word_id = 1 + n % 12;
  e.base_word_value = 5000000000LL + n;  // beyond 32 bits
  e.base_word_group = 1 + n % 3;
  e.extra_word_id_1 = 2 + n % 11;
  e.extra_word_value_1 = 7000000000LL + n;
  e.extra_word_group_1 = 2;
  e.extra_word_id_2 = 3 + n % 10;
  e.extra_word_value_2 = -(n + 1);  // negative values survive too
  e.extra_word_group_2 = 3;
  // Between zero and three pairs, so the packed text is sometimes empty. n = 7 gives {7, 307}, {8,
  // 607}, {9, 907}; n = 8 gives none.
  for (int k = 0; k < n % 4; ++k) e.advance_property_array.push_back({7 + k, 300LL * (k + 1) + n});
  return e;
}

inline std::unique_ptr<PlyPlayer> makeRichPlayer() {
  auto p = std::make_unique<PlyPlayer>();
  PlyPlayer& r = *p;
  r.coin = longNumber(11);
  r.diamond = longNumber(12);
  r.exp = longNumber(13);
  r.battle_point = longNumber(14);
  r.hook_coin = longNumber(15);
  r.auto_box_coin = longNumber(16);
  // Every whole-number field a value of its own, within its range (the field table).
  fillWholeNumbers(r, 1000);
  r.record_id = 9000000001LL;
  for (int32_t k = 1; k <= 6; ++k) r.role_talent_lock_array.insert_or_assign(k, k % 2);
  for (int32_t k = 1; k <= 7; ++k) r.role_property_level_array.insert_or_assign(k, 180 + k);
  for (int32_t k = 1; k <= 3; ++k) {
    r.lottery_level_array.insert_or_assign(k, 7 + k);
    r.lottery_level_count_array.insert_or_assign(k, 40 + k);
  }
  r.advertise_info = PlyAdvertiseInfo{31, 1766400000, 1234, 1766403600, 1};
  r.medicine_box = PlyMedicineBox{3, 1, 150, 5, 250, 8, 350, 12, 450};

  // Items are listed in an order that is not sorted, so the saved order shows.
  for (int i = 0; i < 400; ++i) {
    int32_t id = 1000 + (i * 37) % 400;
    r.item_array.insert_or_assign(id, PlyItem::Create(id, longNumber(i + 20)));
  }
  for (int i = 0; i < 300; ++i) {
    PlyEquip e = richEquip(1000000 + i * 3, 1 + i % 5, i);
    r.equip_array.insert_or_assign(e.id, e);
  }
  for (int32_t t = 1; t <= 5; ++t) r.wear_equip_array.insert_or_assign(t, richEquip(2000000 + t, t, 100 + t));
  r.skill_array.clear();
  for (int b = 1; b <= 6; ++b)
    for (int k = 0; k < 3; ++k) {
      int32_t id = 301000 + b + k * 10;
      r.skill_array.insert_or_assign(id, PlySkill{id, 10 + b + k});
    }
  for (int32_t id = 11001; id <= 11004; ++id) r.skill_array.insert_or_assign(id, PlySkill{id, 5});
  for (int i = 0; i < 36; ++i) r.challenge_array.insert_or_assign(500 + i, PlyChallenge{500 + i, i % 4});
  for (int i = 0; i < 120; ++i) r.talent_array.insert_or_assign(600 + i, PlyTalent{600 + i, 1 + i % 10});
  for (int i = 0; i < 24; ++i)
    r.artifact_array.insert_or_assign(400001 + i, PlyArtifact{400001 + i, 1 + i, 10 + i, 20 + i, 30 + i});
  for (int32_t s = 1; s <= 6; ++s) r.role_talent_array.insert_or_assign(s, PlyRoleTalent{s, 700 + s, 710 + s});
  r.accumulative_advertise_array = {1, 2, 3, 4, 5, 6};
  for (int i = 0; i < 18; ++i) r.shop_item_array.insert_or_assign(800 + i, PlyShopItem{800 + i, i});
  r.online_reward_array = {1, 2, 3, 4, 5, 6, 7, 8};
  for (int i = 0; i < 20; ++i)
    r.task_array.insert_or_assign(900 + i, PlyTask::Create(900 + i, 1 + i % 6, longNumber(i + 40), i % 3));
  for (int i = 0; i < 400; ++i)
    r.monster_record_array.insert_or_assign(1001 + i, PlyMonsterRecord{1001 + i, 1 + i % 20, 100000 + i});
  for (int32_t q = 1; q <= 5; ++q) r.bag_rule_array.insert_or_assign(q, IdValuePair{q, q % 2});
  r.active_code_array = {"QINGYUN2026", "灵石礼包", "a\"quote\\and/slash", "\xF0\x9F\x8E\x81"};
  for (int i = 1; i <= 6; ++i) r.role_form_array.insert_or_assign(i, PlyRoleForm{i, 10 * i});
  for (int i = 0; i < 50; ++i)
    r.hook_item_array.insert_or_assign(1000 + i, PlyItem::Create(1000 + i, longNumber(i + 60)));
  for (int i = 1; i <= 20; ++i) {
    r.ancient_weapon_array.insert_or_assign(i, PlyAncientWeapon{i, i + 1});
    r.ancient_cloth_array.insert_or_assign(100 + i, PlyAncientCloth{100 + i, i + 2});
  }
  for (int32_t pos = 1; pos <= 6; ++pos) {
    r.skill_wear_array.insert_or_assign(pos, IdValuePair{pos, 301000 + pos});
    r.artifact_wear_array.insert_or_assign(pos, IdValuePair{pos, 400000 + pos});
  }
  for (int i = 1; i <= 12; ++i) r.spirit_talent_array.insert_or_assign(i, PlySpiritTalent{i, i * 3});
  for (int i = 1; i <= 10; ++i) {
    r.mountain_array.insert_or_assign(i, PlyMountain{i, 10, 1 + i % 10, 500 * i, i % 3, 1700 + i});
    r.travel_array.insert_or_assign(i, PlyTravel{i, i % 2, 5, 60 * i, i % 5, i % 2, 900 + i});
    r.war_array.insert_or_assign(i, PlyWar{i, 1766400000 + i, i % 4});
  }
  return p;
}

}  // namespace qy::test
