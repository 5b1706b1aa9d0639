/*
 * Builds master-table records as JSON text and runs each player test inside a world of its own.
 * The builders return single objects, which tests and the add helpers collect in the shared table
 * map; nothing there reaches the game until a load joins the objects into arrays and hands them to
 * the master data manager. SetUp swaps the process-wide message listeners, hooks and clocks for
 * recorders tied to the fixture, and TearDown puts them back. The order is therefore fill the
 * tables, load, act on the player, then read the recorded notices, gains, views and event counts.
 */
#include "PlayerFixture.h"

#include <optional>
#include <string_view>

#include "core/CommonUtil.h"
#include "core/GameClock.h"
#include "core/GameHooks.h"
#include "engine/Device.h"
#include "engine/Messenger.h"
#include "masterdata/MasterManager.h"

namespace qy::test {

namespace {

// A tower floor paying `fireCoin` tower currency a period; a map paying skill material.
std::string towerJson(int32_t id, int32_t fireCoin) {
  // Only the id and the currency vary; the loop gives the ten combat stats a flat 1.
  std::string s = "{\"id\":" + std::to_string(id) + ",\"fire_coin\":" + std::to_string(fireCoin);
  for (const char* k : {"health_point", "attack_point", "armor_point", "attack_interval", "attack_speed",
                        "vampire_point", "dodge_point", "critical_rate", "critical_damage", "heal_rate"}) {
    // Each key brings its own leading comma, so the text before the loop must not end in one.
    s += ",\"" + std::string(k) + "\":1";
  }
  return s + ",\"reward_array\":[]}";
}

// Takes an ordinary map record and rewrites its two skill material fields, so the other keys stay
// as mapJson writes them.
std::string skillMapJson(int32_t id, int32_t levelRange, int32_t base, int32_t add) {
  std::string s = mapJson(id, 0, levelRange, "1.0", "1.0");
  // Must match the text of mapJson character for character. If the keys, their order or the zeros
  // change there, find returns npos and replace throws std::out_of_range.
  const std::string from = "\"base_skill_item\":0,\"add_skill_item\":0";
  s.replace(s.find(from), from.size(),
            "\"base_skill_item\":" + std::to_string(base) + ",\"add_skill_item\":" + std::to_string(add));
  return s;
}

// Just these messages are counted. A test that asks events() about another name gets 0 even if it
// was sent, so add the name here first.
const char* const kEvents[] = {"OnSavePlayerData", "OnUILobbyRefresh", "OnUIAdvertiseRefresh"};

}  // namespace

// For amounts too large for an integer literal.
BigInteger big(const char* digits) { return BigInteger::fromString(digits); }

// The param text is pasted in unquoted, so it must be complete JSON: an object as in the default,
// or an array of rewards for a packet item.
std::string itemJson(int32_t id, int32_t type, const std::string& param) {
  return "{\"id\":" + std::to_string(id) + ",\"name\":\"物品\",\"desc\":\"\",\"quality\":1,\"type\":" +
         std::to_string(type) + ",\"sell_price\":0,\"max_stack_size\":9999,\"bag_type\":1,\"path\":\"\",\"param\":" +
         param + "}";
}

// needExp is pasted as a bare number, so "100.0" arrives as 100.0 and not as a string.
std::string levelJson(int32_t id, int32_t group, const std::string& needExp) {
  return "{\"id\":" + std::to_string(id) + ",\"name\":\"凡人\",\"group\":" + std::to_string(group) +
         ",\"need_exp\":" + needExp + ",\"health_point\":0,\"attack_point\":0,\"armor_point\":0}";
}

// Coins are number texts and randomRewards must be a JSON array. The zero skill material fields
// are the ones skillMapJson searches for.
std::string mapJson(int32_t id, int32_t totalLevel, int32_t levelRange, const std::string& baseCoin,
                    const std::string& addCoin, const std::string& randomRewards) {
  std::string s = "{\"id\":" + std::to_string(id) + ",\"map_name\":\"山\",\"total_level\":" +
                  std::to_string(totalLevel) + ",\"level_range\":" + std::to_string(levelRange) +
                  ",\"base_exp\":1.0,\"add_exp\":1.0,\"base_coin\":" + baseCoin + ",\"add_coin\":" + addCoin +
                  ",\"base_skill_item\":0,\"add_skill_item\":0,\"reward_desc\":\"\"";
  for (const char* k : {"base_health_point", "health_point", "base_attack_point", "attack_point", "base_armor_point",
                        "armor_point"}) {
    s += ",\"" + std::string(k) + "\":1.0";
  }
  for (const char* k : {"boss_health_rate", "boss_attack_rate", "attack_interval", "attack_speed", "vampire_point",
                        "dodge_point", "critical_rate", "critical_damage", "heal_rate"}) {
    s += ",\"" + std::string(k) + "\":0";
  }
  return s + ",\"random_reward_array\":" + randomRewards + "}";
}

// The same text fills both exp and total_exp, so a test built on this record cannot tell which of
// the two a rule reads.
std::string practiceJson(int32_t id, int32_t group, int32_t level, const std::string& totalExp,
                         const std::string& cost) {
  return "{\"id\":" + std::to_string(id) + ",\"group\":" + std::to_string(group) + ",\"level\":" +
         std::to_string(level) + ",\"exp\":" + totalExp + ",\"total_exp\":" + totalExp +
         ",\"auto_cost_coin\":" + cost + "}";
}

std::string mountainJson(int32_t id, int32_t group, int32_t level, int32_t health, const std::string& cost,
                         const std::string& coin, const std::string& exp) {
  return "{\"id\":" + std::to_string(id) + ",\"group\":" + std::to_string(group) + ",\"level\":" +
         std::to_string(level) + ",\"name\":\"山\",\"monster_name\":\"妖\",\"health\":" + std::to_string(health) +
         ",\"auto_cost_coin\":" + cost + ",\"reward_coin\":" + coin + ",\"reward_exp\":" + exp + "}";
}

// The reward is fixed to item 1011, which addBasics supplies; herbs is how many of it are paid.
std::string travelJson(int32_t id, const std::string& cost, int32_t time, int32_t herbs, const std::string& exp) {
  return "{\"id\":" + std::to_string(id) + ",\"cost_coin\":" + cost + ",\"time\":" + std::to_string(time) +
         ",\"name\":\"云游\",\"reward_id\":1011,\"reward_count\":" + std::to_string(herbs) + ",\"reward_exp\":" + exp +
         "}";
}

std::string warJson(int32_t id, int32_t limit, int32_t cd) {
  return "{\"id\":" + std::to_string(id) + ",\"name\":\"争斗\",\"limit_count\":" + std::to_string(limit) +
         ",\"cd\":" + std::to_string(cd) + ",\"cost_coin\":10,\"reward_id\":1011,\"reward_count\":1,\"reward_exp\":1}";
}

std::string artifactJson(int32_t id, int32_t type, int32_t propertyId, int32_t value) {
  return "{\"id\":" + std::to_string(id) + ",\"name\":\"法宝\",\"quality\":1,\"desc\":\"\",\"type\":" +
         std::to_string(type) + ",\"property_id\":" + std::to_string(propertyId) + ",\"value\":" +
         std::to_string(value) + "}";
}

// Takes the same arguments as artifactJson, but the record has no name or quality and carries a
// weight of 1 instead.
std::string artifactGoldJson(int32_t id, int32_t type, int32_t propertyId, int32_t value) {
  return "{\"id\":" + std::to_string(id) + ",\"desc\":\"\",\"type\":" + std::to_string(type) +
         ",\"property_id\":" + std::to_string(propertyId) + ",\"value\":" + std::to_string(value) +
         ",\"weight\":1}";
}

// The type argument lands in property.param1; the record's own type key is fixed at 1.
std::string roleTalentJson(int32_t id, int32_t type, int32_t propertyId, const std::string& value) {
  return "{\"id\":" + std::to_string(id) +
         ",\"name\":\"气运\",\"quality\":1,\"weight1\":1,\"weight2\":1,\"weight3\":1,\"desc\":\"\",\"type\":1,"
         "\"property\":{\"param1\":" +
         std::to_string(type) + ",\"param2\":" + std::to_string(propertyId) + ",\"param3\":" + value + "}}";
}

std::string spiritTalentJson(int32_t id, int32_t type, int32_t value) {
  return "{\"id\":" + std::to_string(id) + ",\"name\":\"灵根\",\"path\":\"\",\"level_limit\":10,\"desc\":\"\",\"type\":" +
         std::to_string(type) + ",\"value\":" + std::to_string(value) + "}";
}

// The target becomes param1. Every task shares order_id 1 and pays one unit of item 6000.
std::string taskJson(int32_t id, int32_t taskType, int32_t finishType, int64_t target) {
  return "{\"id\":" + std::to_string(id) + ",\"task_type\":" + std::to_string(taskType) +
         ",\"order_id\":1,\"name\":\"任务\",\"tips\":\"\",\"finish_type\":" + std::to_string(finishType) +
         ",\"reward\":[{\"type\":1,\"model_id\":6000,\"count\":1}],\"param\":{\"param1\":" + std::to_string(target) +
         "}}";
}

// Reset comes first so that listeners left from earlier tests cannot add to this one's counts.
void PlayerWorld::SetUp() {
  Messenger::Reset();
  // The name is copied into a std::string held by the listener, which also holds this; TearDown
  // must drop it before the fixture dies.
  for (const char* e : kEvents) Messenger::AddListener(e, [this, name = std::string(e)] { ++events_[name]; });
  // The hooks are saved before the assignments below, or TearDown would restore the recorders
  // themselves.
  savedNotice_ = GameHooks::showNotice;
  savedGainNotice_ = GameHooks::showGainNotice;
  savedOpenView_ = GameHooks::openView;
  savedOpenViewWith_ = GameHooks::openViewWith;
  GameHooks::showNotice = [this](const std::string& t) { notices.push_back(t); };
  GameHooks::showGainNotice = [this](int32_t id, const BigInteger& n) { gains.emplace_back(id, n); };
  GameHooks::openView = [this](const std::string& name) { views.push_back(name); };
  GameHooks::openViewWith = [this](const std::string& name, ParamInfo param) {
    views.push_back(name);
    // Every opened view is logged by name, but the parameters are kept for the offline view alone.
    if (name == "UIOffline") offlineViews.emplace_back(param.intParam1, param.arrayParam1);
  };
  setNow(1'700'000'000);
}

// Destroys the player while the master tables are still loaded, then releases them.
void PlayerWorld::TearDown() {
  player.reset();
  MasterManager::Release();
  Messenger::Reset();
  // The recorders capture this, so leaving them installed would let later calls reach a destroyed
  // fixture. The device clock below is cleared for the same reason.
  GameHooks::showNotice = savedNotice_;
  GameHooks::showGainNotice = savedGainNotice_;
  GameHooks::openView = savedOpenView_;
  GameHooks::openViewWith = savedOpenViewWith_;
  Device::setClockForTests(nullptr);
  GameClock::instance().setServerTime(0);
}

// Appends records without loading them, so call it before load() and once per test; a second call
// would repeat every id. Currency-like items have type 6, the rest type 3.
void PlayerWorld::addBasics() {
  auto& items = tables["Item"];
  for (int32_t id : {6000, 6001, 6003, 6005}) items.push_back(itemJson(id, 6));
  for (int32_t id : {1008, 1011, 1012, 1301, 2001}) items.push_back(itemJson(id, 3));
  auto& levels = tables["Level"];
  levels.push_back(levelJson(0, 1, "100.0"));
  levels.push_back(levelJson(1, 1, "200.0"));
  levels.push_back(levelJson(2, 2, "300.0"));
  levels.push_back(levelJson(3, 2, "400.0"));
  levels.push_back(levelJson(4, 3, "500.0"));
  levels.push_back(levelJson(5, 3, "600.0"));
}

// Adds to the same lists as addBasics, with item ids that do not occur there, so the two can be
// called in either order.
void PlayerWorld::addMapIncome() {
  tables["Item"].push_back(itemJson(1005, 3));
  tables["Item"].push_back(itemJson(1009, 3));
  tables["Tower"].push_back(towerJson(1, 7));
  tables["Map"].push_back(skillMapJson(1, 20, 1, 2));
  tables["Map"].push_back(skillMapJson(2, 20, 10, 5));
}

void PlayerWorld::load() {
  // Every table the test did not fill is an empty file.
  const auto source = [this](std::string_view path) -> std::optional<std::string> {
    // A path that matches no filled table falls through the loop and yields "[]".
    std::string text = "[";
    for (const auto& [name, records] : tables) {
      // The whole path must match: "Item" answers to "Config/MstItemConfig". A misspelt table name
      // is never asked for and its records go unused.
      if (path != "Config/Mst" + name + "Config") continue;
      // The comma goes before every record but the first, so records a and b give "[a,b]".
      for (size_t i = 0; i < records.size(); ++i) text += (i ? "," : "") + records[i];
    }
    return text + "]";
  };
  MasterManager::Release();
  // A failed assertion returns from load() alone, before a new player is made; the calling test
  // body still runs on.
  ASSERT_TRUE(MasterManager::Instance().Load(source)) << MasterManager::Instance().error();
  player = PlyPlayer::Create();
  // Drops whatever creation sent, so tests count from zero.
  clearRecords();
}

// Ignores the tables map. The outcome of Init is read through loaded().
void PlayerWorld::loadShipped() {
  MasterManager::Release();
  MasterManager::Instance().Init();
  ASSERT_TRUE(MasterManager::Instance().loaded()) << MasterManager::Instance().error();
  player = PlyPlayer::Create();
  clearRecords();
}

// The installed clock reads device_ on each call, so it follows the member instead of a time
// frozen at installation.
void PlayerWorld::setNow(int64_t deviceSeconds) {
  device_ = deviceSeconds;
  Device::setClockForTests([this] { return device_; });
  GameClock::instance().setServerTime(deviceSeconds);
}

// Counts from the last time set: after SetUp, advance(60) gives 1'700'000'060.
void PlayerWorld::advance(int64_t seconds) { setNow(device_ + seconds); }

int32_t PlayerWorld::now() const { return CommonUtil::GetCurrentTime(); }

// Uses find because operator[] is not available on a const map; a message not yet sent counts as
// 0.
int PlayerWorld::events(const std::string& name) const {
  const auto it = events_.find(name);
  return it == events_.end() ? 0 : it->second;
}

// Leaves the player and the clock alone, so a test can also call it midway to check a later step
// by itself.
void PlayerWorld::clearRecords() {
  notices.clear();
  gains.clear();
  offlineViews.clear();
  views.clear();
  events_.clear();
}

}  // namespace qy::test
