#pragma once
// The member records of the player record. All fields are public and keep the names of the
// save keys. Each record is made by a static Create with its key fields; the rest start at 0.
// saveToDB / LoadFromDB (the mapping to the save records) live with the save code.
#include <cstdint>
#include <string>
#include <vector>

#include "core/IdValuePair.h"
#include "engine/BigInteger.h"

namespace qy {

struct DBItem;
struct DBEquip;
struct DBAdvertiseInfo;
struct DBMedicineBox;
struct DBSkill;
struct DBChallenge;
struct DBTalent;
struct DBArtifact;
struct DBRoleTalent;
struct DBShopItem;
struct DBTask;
struct DBMonsterRecord;
struct DBRoleForm;
struct DBAncientWeapon;
struct DBAncientCloth;
struct DBSpiritTalent;
struct DBMountain;
struct DBTravel;
struct DBWar;

struct PlyItem {
  int32_t id = 0;
  BigInteger count;

  static PlyItem Create(int32_t id, const BigInteger& count) { return PlyItem{id, count}; }
  DBItem saveToDB() const;
  void LoadFromDB(const DBItem& db);
};

struct PlyEquip {
  int64_t id = 0;
  int32_t type = 0;
  int32_t level = 0;
  int32_t quality = 0;
  int32_t model_id = 0;
  int32_t img_id = 0;
  int32_t first_name_id = 0;
  int32_t is_lock = 0;
  int32_t upgrade_level = 0;
  int32_t base_word_id = 0;
  int64_t base_word_value = 0;
  int32_t base_word_group = 0;
  int32_t extra_word_id_1 = 0;
  int64_t extra_word_value_1 = 0;
  int32_t extra_word_group_1 = 0;
  int32_t extra_word_id_2 = 0;
  int64_t extra_word_value_2 = 0;
  int32_t extra_word_group_2 = 0;
  std::vector<IdValuePairLong> advance_property_array;

  static PlyEquip Create(int64_t id) {
    PlyEquip e;
    e.id = id;
    return e;
  }
  DBEquip saveToDB() const;
  void LoadFromDB(const DBEquip& db);
};

struct PlyAdvertiseInfo {
  int32_t watch_count = 0;
  int32_t cd_time = 0;
  int32_t total_watch_count = 0;
  int32_t energy_buff_end_time = 0;
  int32_t energy_buff_watch_flag = 0;

  static PlyAdvertiseInfo Create() { return {}; }
  DBAdvertiseInfo saveToDB() const;
  void LoadFromDB(const DBAdvertiseInfo& db);
};

struct PlyProperty {
  int32_t id = 0;
  BigInteger value;

  static PlyProperty Create(int32_t id, const BigInteger& value) { return PlyProperty{id, value}; }
};

struct PlySkill {
  int32_t id = 0;
  int32_t level = 0;

  static PlySkill Create(int32_t id) { return PlySkill{id, 0}; }
  DBSkill saveToDB() const;
  void LoadFromDB(const DBSkill& db);
};

struct PlyAncientWeapon {
  int32_t id = 0;
  int32_t level = 0;

  static PlyAncientWeapon Create(int32_t id) { return PlyAncientWeapon{id, 0}; }
  DBAncientWeapon saveToDB() const;
  void LoadFromDB(const DBAncientWeapon& db);
};

struct PlyAncientCloth {
  int32_t id = 0;
  int32_t level = 0;

  static PlyAncientCloth Create(int32_t id) { return PlyAncientCloth{id, 0}; }
  DBAncientCloth saveToDB() const;
  void LoadFromDB(const DBAncientCloth& db);
};

struct PlyChallenge {
  int32_t id = 0;
  int32_t count = 0;  // wins today

  static PlyChallenge Create(int32_t id) { return PlyChallenge{id, 0}; }
  DBChallenge saveToDB() const;
  void LoadFromDB(const DBChallenge& db);
};

struct PlyTalent {
  int32_t id = 0;
  int32_t level = 0;

  static PlyTalent Create(int32_t id, int32_t level) { return PlyTalent{id, level}; }
  DBTalent saveToDB() const;
  void LoadFromDB(const DBTalent& db);
};

struct PlyArtifact {
  int32_t id = 0;
  int32_t level = 0;
  int32_t gold_id_1 = 0;
  int32_t gold_id_2 = 0;
  int32_t gold_id_3 = 0;

  static PlyArtifact Create(int32_t id, int32_t level) { return PlyArtifact{id, level, 0, 0, 0}; }
  DBArtifact saveToDB() const;
  void LoadFromDB(const DBArtifact& db);
};

// A fortune slot.
struct PlyRoleTalent {
  int32_t id = 0;  // slot 1..6
  int32_t talent_id = 0;
  int32_t new_talent_id = 0;  // carried and saved; no rule sets it

  static PlyRoleTalent Create(int32_t id, int32_t talentId) { return PlyRoleTalent{id, talentId, 0}; }
  DBRoleTalent saveToDB() const;
  void LoadFromDB(const DBRoleTalent& db);
};

struct PlyShopItem {
  int32_t id = 0;
  int32_t count = 0;  // bought today

  static PlyShopItem Create(int32_t id, int32_t count) { return PlyShopItem{id, count}; }
  DBShopItem saveToDB() const;
  void LoadFromDB(const DBShopItem& db);
};

struct PlyTask {
  int32_t id = 0;
  int32_t type = 0;  // the task's finish type
  BigInteger progress;
  int32_t state = 0;  // 0 running, 1 complete, 2 reward taken

  static PlyTask Create(int32_t id, int32_t type, const BigInteger& progress, int32_t state) {
    return PlyTask{id, type, progress, state};
  }
  DBTask saveToDB() const;
  void LoadFromDB(const DBTask& db);
};

struct PlyMonsterRecord {
  int32_t id = 0;
  int32_t level = 0;
  int32_t count = 0;

  static PlyMonsterRecord Create(int32_t id, int32_t level, int32_t count) {
    return PlyMonsterRecord{id, level, count};
  }
  DBMonsterRecord saveToDB() const;
  void LoadFromDB(const DBMonsterRecord& db);
};

struct PlyRoleForm {
  int32_t id = 0;
  int32_t level = 0;

  static PlyRoleForm Create(int32_t id) { return PlyRoleForm{id, 0}; }
  DBRoleForm saveToDB() const;
  void LoadFromDB(const DBRoleForm& db);
};

struct PlySpiritTalent {
  int32_t id = 0;
  int32_t level = 0;

  static PlySpiritTalent Create(int32_t id) { return PlySpiritTalent{id, 0}; }
  DBSpiritTalent saveToDB() const;
  void LoadFromDB(const DBSpiritTalent& db);
};

// A mountain hunt; `id` is the mountain's group in the mountain table.
struct PlyMountain {
  int32_t id = 0;
  int32_t level = 0;           // highest unlocked difficulty
  int32_t choose_level = 0;    // difficulty being fought
  int32_t choose_health = 0;   // health left of the current monster, 0 = not started
  int32_t luck_box_count = 0;  // lucky boxes waiting
  int32_t luck_box_monster = 0;  // kills left until the next box, 0 = not drawn yet

  static PlyMountain Create(int32_t id) {
    PlyMountain m;
    m.id = id;
    return m;
  }
  DBMountain saveToDB() const;
  void LoadFromDB(const DBMountain& db);
};

struct PlyTravel {
  int32_t id = 0;
  int32_t state = 0;         // 1 = travelling
  int32_t remain_count = 0;  // trips left
  int32_t time = 0;          // seconds into the current trip
  int32_t super_level = 0;   // travel grade 0..4
  int32_t luck_box_count = 0;
  int32_t luck_box_monster = 0;  // trips left until the next lucky box

  static PlyTravel Create(int32_t id) {
    PlyTravel t;
    t.id = id;
    return t;
  }
  DBTravel saveToDB() const;
  void LoadFromDB(const DBTravel& db);
};

struct PlyWar {
  int32_t id = 0;
  int32_t last_add_time = 0;  // start of the running recharge, 0 when full
  int32_t remain_count = 0;

  static PlyWar Create(int32_t id) { return PlyWar{id, 0, 0}; }
  DBWar saveToDB() const;
  void LoadFromDB(const DBWar& db);
};

struct PlyMedicineBox {
  int32_t level = 0;  // carried, not used
  int32_t property_type_1 = 0;
  int32_t property_value_1 = 0;
  int32_t property_type_2 = 0;
  int32_t property_value_2 = 0;
  int32_t property_type_3 = 0;
  int32_t property_value_3 = 0;
  int32_t property_type_4 = 0;
  int32_t property_value_4 = 0;

  static PlyMedicineBox Create() { return {}; }
  DBMedicineBox saveToDB() const;
  void LoadFromDB(const DBMedicineBox& db);
};

}  // namespace qy
