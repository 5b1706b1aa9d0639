// The mapping between the live player record and its save record: PlyPlayer::saveToData /
// loadFromData and each member record's saveToDB / LoadFromDB. Both directions walk the field
// tables of DBPlayer.h, the one with a Saver, the other with a Loader.
//
// Loading applies a record onto a player that was just created: whole numbers are copied as
// they are (a missing one arrives as 0), big numbers, nested records and lists only when the
// save holds them, so anything absent keeps its creation value. An element that cannot be read
// (equipment whose text has too few or non-numeric parts, an item with a non-numeric count, a
// task without progress) is skipped with a log line; the rest of the record still loads. A
// strict Loader (checkSaveRecord, for a save that comes from outside) repairs nothing: the
// first such element, number that is not one, or value outside its field's range is refused.
#include <string>
#include <string_view>
#include <vector>

#include "core/CommonUtil.h"
#include "core/Logger.h"
#include "masterdata/MasterManager.h"
#include "persistence/DBPlayer.h"
#include "persistence/PlayerSaveMapping.h"
#include "persistence/SavePacking.h"
#include "player/PlyPlayer.h"

namespace qy {
namespace {

// --- saving ---

// One save record per live record, in map order, into `out`; the list and the texts of its
// elements keep their room from the last save, so a repeated save does not allocate them again.
// `pack(rec, db, i)` fills element i.
template <class DB, class Map, class Pack>
void fillList(DBList<DB>& out, const Map& map, Pack pack) {
  if (!out) out.emplace();
  out->resize(map.size());
  size_t i = 0;
  for (const auto& [key, rec] : map) {
    pack(rec, (*out)[i], i);
    ++i;
  }
}

// The memo of one packed list. It speaks only for elements the kept list still has: elements
// dropped by a shorter list are made anew, empty, when the list grows again.
template <class T, class DB>
std::vector<T>* memoFor(std::map<std::string_view, std::vector<T>, std::less<>>* memos, const char* key,
                        const DBList<DB>& kept) {
  if (!memos) return nullptr;
  std::vector<T>& memo = (*memos)[key];
  const size_t have = kept ? kept->size() : 0;
  if (memo.size() > have) memo.resize(have);
  return &memo;
}

// The memo's entry for element i, made when the list has grown since the last save.
template <class T>
T* entry(std::vector<T>* memo, size_t i) {
  if (!memo) return nullptr;
  if (memo->size() <= i) memo->resize(i + 1);
  return &(*memo)[i];
}

// Sets every field of a save record from the live record. Every field is assigned, so a record
// kept from the last save can be filled again; its lists and texts then reuse their room.
class Saver {
 public:
  explicit Saver(SaveRecordMemo* memo) : memo_(memo) {}

  template <class T>
  void number(const char*, T& d, T live, SaveRange) {
    d = live;
  }
  void big(const char*, std::string& d, const BigInteger& live, SaveRange) {
    d.clear();
    live.appendDecimal(d);
  }
  // Until this run has measured the time away, a save keeps the time the last run saved at,
  // so quitting on the start view (no server time yet) loses none of the time away.
  void savedAt(const char*, int32_t& d, int32_t live, const PlyPlayer& p, SaveRange) {
    d = p.offline_counted ? CommonUtil::GetSaveTime() : live;
  }
  void slot(const char*, int32_t& d, const OrderedMap<int32_t, int32_t>& map, int32_t key, SaveRange) {
    const int32_t* v = map.get(key);
    d = v ? *v : 0;
  }
  template <class DB, class Ply>
  void record(const char*, std::optional<DB>& d, const Ply& live) {
    if (!d) d.emplace();
    DB::map(*d, live, *this);
  }
  template <class DB, class K, class Ply>
  void byId(const char*, DBList<DB>& d, const OrderedMap<K, Ply>& live) {
    fillList(d, live, [this](const Ply& rec, DB& db, size_t) { DB::map(db, rec, *this); });
  }
  void items(const char* key, DBList<DBItem>& d, const OrderedMap<int32_t, PlyItem>& live) {
    auto* memo = memoFor(memo_ ? &memo_->items : nullptr, key, d);
    fillList(d, live, [memo](const PlyItem& item, DBItem& db, size_t i) { packItem(item, db, entry(memo, i)); });
  }
  template <class K>
  void equips(const char* key, DBList<DBEquip>& d, const OrderedMap<K, PlyEquip>& live) {
    auto* memo = memoFor(memo_ ? &memo_->equips : nullptr, key, d);
    fillList(d, live, [memo](const PlyEquip& e, DBEquip& db, size_t i) { packEquip(e, db, entry(memo, i)); });
  }
  template <class K>
  void worn(const char* key, DBList<DBEquip>& d, const OrderedMap<K, PlyEquip>& live) {
    equips(key, d, live);
  }
  template <class T>
  void values(const char*, DBList<T>& d, const std::vector<T>& live) {
    d = live;
  }

 private:
  SaveRecordMemo* memo_;
};

// --- loading ---

// Applies a save record onto a live record, as the file comment says. Strict, it refuses
// instead of repairing: problem() then names the first field refused, with its path.
class Loader {
 public:
  explicit Loader(bool strict) : strict_(strict) {}

  const std::string& problem() const { return problem_; }
  const std::string& notice() const { return notice_; }
  // Pieces whose id or worn type a later piece took; the player puts them back in the bag.
  std::vector<PlyEquip> displaced;

  template <class T>
  void number(const char* key, T d, T& live, SaveRange range) {
    live = d;
    if (strict_ && (d < range.lo || d > range.hi)) outside(key, std::to_string(d), range);
  }
  // A big number is taken only when the save holds digits for it; in a list element it must.
  void big(const char* key, const std::string& d, BigInteger& live, SaveRange range) {
    if (d.empty() && !element_) return;
    auto v = BigInteger::parse(d);
    if (!v) {
      if (element_) {
        bad_ = std::string(key) + " \"" + d + "\"";
      } else if (strict_) {
        refuse(path(key) + " is not a decimal number: \"" + d + "\"", path(key) + " 不是数字（" + d + "）");
      } else {
        Logger::LogError("load save: {0} is not a number, kept: {1}", key, d);
      }
      return;
    }
    live = std::move(*v);
    if (strict_ && (live < range.lo || (range.hi != INT64_MAX && live > range.hi)))
      outside(key, d, range);
  }
  void savedAt(const char* key, int32_t d, int32_t& live, const PlyPlayer&, SaveRange range) {
    number(key, d, live, range);
  }
  void slot(const char* key, int32_t d, OrderedMap<int32_t, int32_t>& map, int32_t k, SaveRange range) {
    int32_t value = 0;
    number(key, d, value, range);
    map.insert_or_assign(k, value);
  }
  template <class DB, class Ply>
  void record(const char* key, const std::optional<DB>& d, Ply& live) {
    if (!d) return;
    record_ = key;
    DB::map(*d, live, *this);
    record_ = nullptr;
  }
  // Replaces the map with one live record per element, keyed by the element's id.
  template <class DB, class K, class Ply>
  void byId(const char* key, const DBList<DB>& d, OrderedMap<K, Ply>& live) {
    if (!d) return;
    live.clear();
    for (size_t i = 0; i < d->size(); ++i) {
      Ply rec{};
      if (readElement(key, i, (*d)[i], rec)) live.insert_or_assign(rec.id, std::move(rec));
    }
  }
  // Items are added to what the map holds (on a freshly created player it is empty).
  void items(const char* key, const DBList<DBItem>& d, OrderedMap<int32_t, PlyItem>& live) {
    if (!d) return;
    for (size_t i = 0; i < d->size(); ++i) {
      PlyItem item;
      if (!readItem((*d)[i], item)) {
        skipped(key, i, "\"" + (*d)[i].s + "\"");
        continue;
      }
      if (strict_ && item.count < 0) {
        at(key, i);
        outside("count", item.count.toString(), saverange::amount);
        at(nullptr, 0);
      }
      live.insert_or_assign(item.id, std::move(item));
    }
  }
  // A piece whose key is already taken (a bag id twice, two worn pieces of one type) is not
  // dropped: the earlier one goes to `displaced`.
  template <class K>
  void equips(const char* key, const DBList<DBEquip>& d, OrderedMap<K, PlyEquip>& live) {
    loadEquips(key, d, live, false);
  }
  template <class K>
  void worn(const char* key, const DBList<DBEquip>& d, OrderedMap<K, PlyEquip>& live) {
    loadEquips(key, d, live, true);
  }
  template <class T>
  void values(const char*, const DBList<T>& d, std::vector<T>& live) {
    if (d) live = *d;
  }

  // One element onto `rec`; false (logged, or refused when strict) when it cannot be read.
  template <class DB, class Ply>
  bool readElement(const char* key, size_t i, const DB& db, Ply& rec) {
    at(key, i);
    element_ = true;
    bad_.clear();
    DB::map(db, rec, *this);
    element_ = false;
    at(nullptr, 0);
    if (bad_.empty()) return true;
    skipped(key, i, bad_);
    return false;
  }

 private:
  template <class K>
  void loadEquips(const char* key, const DBList<DBEquip>& d, OrderedMap<K, PlyEquip>& live, bool byType) {
    if (!d) return;
    live.clear();
    for (size_t i = 0; i < d->size(); ++i) {
      const DBEquip& db = (*d)[i];
      PlyEquip e;
      if (!readEquip(db, e)) {
        skipped(key, i, "s \"" + db.s + "\" a \"" + db.a + "\"");
        continue;
      }
      const K id = byType ? static_cast<K>(e.type) : static_cast<K>(e.id);
      if (PlyEquip* taken = live.get(id)) {
        Logger::LogError("load save: {0}[{1}] has the {2} {3} of an earlier piece; that one goes to the bag", key, i,
                         byType ? "type" : "id", id);
        displaced.push_back(std::move(*taken));
      }
      live.insert_or_assign(id, std::move(e));
    }
  }

  // Where the fields being read sit: in list `list` element `index`, or in the nested record.
  void at(const char* list, size_t index) {
    list_ = list;
    index_ = index;
  }
  std::string path(const char* key) const {
    if (list_) return std::string(list_) + "[" + std::to_string(index_) + "]." + key;
    if (record_) return std::string(record_) + "." + key;
    return key;
  }
  // A range up to the largest whole number of its field has no upper end worth telling.
  void outside(const char* key, const std::string& value, SaveRange range) {
    const std::string where = path(key), lo = std::to_string(range.lo);
    if (range.hi >= INT32_MAX) {
      refuse(where + ": " + value + " is below " + lo, where + " 为 " + value + "，应不小于 " + lo);
      return;
    }
    const std::string hi = std::to_string(range.hi);
    refuse(where + ": " + value + " is outside " + lo + ".." + hi,
           where + " 为 " + value + "，应在 " + lo + " 到 " + hi + " 之间");
  }
  void skipped(const char* list, size_t index, const std::string& what) {
    const std::string where = std::string(list) + "[" + std::to_string(index) + "]";
    if (strict_) refuse(where + " cannot be read: " + what, where + " 无法读取");
    else Logger::LogError("load save: {0} cannot be read, skipped: {1}", where, what);
  }
  void refuse(std::string problem, std::string notice) {
    if (!problem_.empty()) return;
    problem_ = std::move(problem);
    notice_ = std::move(notice);
  }

  bool strict_;
  bool element_ = false;  // reading a list element: a big number it lacks makes it unreadable
  std::string bad_;       // why the element being read cannot be
  const char* list_ = nullptr;
  size_t index_ = 0;
  const char* record_ = nullptr;
  std::string problem_;
  std::string notice_;
};

// Entries whose id the tables lack stay in the record (a later table may know them again) but
// give nothing; each is named once here, when the save is read, rather than on every
// recalculation of the attributes.
template <class Ply, class Lookup>
void logUnknownIds(const OrderedMap<int32_t, Ply>& map, const char* list, Lookup lookup) {
  if (!MasterManager::Instance().loaded()) return;
  for (const auto& [id, rec] : map)
    if (!lookup(MasterManager::Instance(), id))
      Logger::LogError("load save: {0} holds id {1}, which the tables lack; it gives nothing", list, id);
}

template <class DB, class Ply>
DB savedRecord(const Ply& live) {
  DB db;
  Saver saver(nullptr);
  DB::map(db, live, saver);
  return db;
}

template <class DB, class Ply>
void loadRecord(const DB& db, Ply& live, const char* what) {
  Loader loader(false);
  loader.readElement(what, 0, db, live);
}

}  // namespace

// --- member records ---

DBItem PlyItem::saveToDB() const {
  DBItem db;
  packItem(*this, db);
  return db;
}
void PlyItem::LoadFromDB(const DBItem& db) {
  if (!readItem(db, *this)) Logger::LogError("load save: item \"{0}\" cannot be read", db.s);
}

DBEquip PlyEquip::saveToDB() const {
  DBEquip db;
  packEquip(*this, db);
  return db;
}
void PlyEquip::LoadFromDB(const DBEquip& db) {
  if (!readEquip(db, *this)) Logger::LogError("load save: equipment \"{0}\" cannot be read", db.s);
}

// The other member records map field for field, by their tables.
#define QY_MEMBER_RECORD(Ply, DB)                                  \
  DB Ply::saveToDB() const { return savedRecord<DB>(*this); }     \
  void Ply::LoadFromDB(const DB& db) { loadRecord(db, *this, #Ply); }
QY_MEMBER_RECORD(PlyAdvertiseInfo, DBAdvertiseInfo)
QY_MEMBER_RECORD(PlyMedicineBox, DBMedicineBox)
QY_MEMBER_RECORD(PlySkill, DBSkill)
QY_MEMBER_RECORD(PlyTalent, DBTalent)
QY_MEMBER_RECORD(PlyRoleForm, DBRoleForm)
QY_MEMBER_RECORD(PlyAncientWeapon, DBAncientWeapon)
QY_MEMBER_RECORD(PlyAncientCloth, DBAncientCloth)
QY_MEMBER_RECORD(PlySpiritTalent, DBSpiritTalent)
QY_MEMBER_RECORD(PlyChallenge, DBChallenge)
QY_MEMBER_RECORD(PlyShopItem, DBShopItem)
QY_MEMBER_RECORD(PlyArtifact, DBArtifact)
QY_MEMBER_RECORD(PlyRoleTalent, DBRoleTalent)
QY_MEMBER_RECORD(PlyTask, DBTask)
QY_MEMBER_RECORD(PlyMonsterRecord, DBMonsterRecord)
QY_MEMBER_RECORD(PlyMountain, DBMountain)
QY_MEMBER_RECORD(PlyTravel, DBTravel)
QY_MEMBER_RECORD(PlyWar, DBWar)
#undef QY_MEMBER_RECORD

// --- the player ---

void fillSaveRecord(const PlyPlayer& p, DBPlayer& d, SaveRecordMemo* memo) {
  Saver saver(memo);
  DBPlayer::map(d, p, saver);
}

DBPlayer PlyPlayer::saveToData() const {
  DBPlayer d;
  fillSaveRecord(*this, d);
  return d;
}

void PlyPlayer::loadFromData(const DBPlayer& d) {
  Loader loader(false);
  DBPlayer::map(d, *this, loader);
  repairEquipIds(std::move(loader.displaced));

  logUnknownIds(skill_array, "skill_array", [](const MasterManager& m, int32_t id) { return m.getSkill(id); });
  logUnknownIds(talent_array, "talent_array", [](const MasterManager& m, int32_t id) { return m.getTalent(id); });
  logUnknownIds(artifact_array, "artifact_array",
                [](const MasterManager& m, int32_t id) { return m.getArtifact(id); });
  logUnknownIds(ancient_weapon_array, "ancient_weapon_array",
                [](const MasterManager& m, int32_t id) { return m.getAncientWeapon(id); });
  logUnknownIds(ancient_cloth_array, "ancient_cloth_array",
                [](const MasterManager& m, int32_t id) { return m.getAncientCloth(id); });
}

SaveRecordCheck checkSaveRecord(const DBPlayer& d) {
  PlyPlayer scratch;  // the record is applied onto a player no one sees
  Loader loader(true);
  DBPlayer::map(d, scratch, loader);
  return {loader.problem(), loader.notice()};
}

}  // namespace qy
