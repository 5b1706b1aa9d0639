#pragma once
// A small world for the player rules: master tables given as JSON texts (every table empty
// unless a test fills it), a settable clock, and the notices and events the rules
// send, recorded for the checks.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/ParamInfo.h"
#include "engine/BigInteger.h"
#include "player/PlyPlayer.h"

namespace qy::test {

// JSON text builders for fixture records; every key a table requires is written.
std::string itemJson(int32_t id, int32_t type, const std::string& param = "{\"value\":0}");
std::string levelJson(int32_t id, int32_t group, const std::string& needExp);
std::string mapJson(int32_t id, int32_t totalLevel, int32_t levelRange, const std::string& baseCoin,
                    const std::string& addCoin, const std::string& randomRewards = "[]");
std::string practiceJson(int32_t id, int32_t group, int32_t level, const std::string& totalExp,
                         const std::string& cost);
std::string mountainJson(int32_t id, int32_t group, int32_t level, int32_t health, const std::string& cost,
                         const std::string& coin, const std::string& exp);
std::string travelJson(int32_t id, const std::string& cost, int32_t time, int32_t herbs, const std::string& exp);
std::string warJson(int32_t id, int32_t limit, int32_t cd);
std::string artifactJson(int32_t id, int32_t type, int32_t propertyId, int32_t value);
std::string artifactGoldJson(int32_t id, int32_t type, int32_t propertyId, int32_t value);
std::string roleTalentJson(int32_t id, int32_t type, int32_t propertyId, const std::string& value);
std::string spiritTalentJson(int32_t id, int32_t type, int32_t value);
std::string taskJson(int32_t id, int32_t taskType, int32_t finishType, int64_t target);

class PlayerWorld : public ::testing::Test {
 protected:
  // Table name ("Item", "Level", ...) -> the JSON objects of its file.
  std::map<std::string, std::vector<std::string>> tables;

  void SetUp() override;
  void TearDown() override;

  // The tables most rules need: the fixed items, levels 0..5 in groups 1..3, practice steps.
  void addBasics();
  // The slow map incomes: tower currency 1005 (floor 1 pays 7 a period) and skill material
  // 1009 (maps 1 and 2 pay 1 + 2 and 10 + 5 per level passed).
  void addMapIncome();
  // Loads the tables; then makes a fresh player.
  void load();
  // Loads the shipped tables of assets/Config instead.
  void loadShipped();

  // The game clock (whole seconds) and the device clock, set to the same time.
  void setNow(int64_t deviceSeconds);
  void advance(int64_t seconds);
  int32_t now() const;

  int events(const std::string& name) const;
  void clearRecords();

  std::unique_ptr<PlyPlayer> player;
  std::vector<std::string> notices;
  std::vector<std::pair<int32_t, BigInteger>> gains;
  std::vector<std::string> views;
  // The offline view's parameters each time it was opened: seconds paid and the result keys.
  std::vector<std::pair<int32_t, std::map<int32_t, BigInteger>>> offlineViews;

 private:
  std::map<std::string, int> events_;
  std::function<void(const std::string&)> savedNotice_;
  std::function<void(int32_t, const BigInteger&)> savedGainNotice_;
  std::function<void(const std::string&)> savedOpenView_;
  std::function<void(const std::string&, ParamInfo)> savedOpenViewWith_;
  int64_t device_ = 0;
};

BigInteger big(const char* digits);

}  // namespace qy::test
