#pragma once
// Small master tables written to a temporary folder and loaded into a fresh registry. Files a
// test does not write are empty tables, so each test writes only what it is about.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "engine/Resources.h"
#include "masterdata/MasterManager.h"
#include "support/TempDir.h"

namespace qy::test {

class MasterFixture : public ::testing::Test {
 protected:
  // `table` is the path without "Config/" and ".json": "MstItemConfig".
  void table(const std::string& name, const std::string& jsonArray) {
    files_[name] = jsonArray;
    written_.erase(name);
  }
  // The file is not written at all.
  void omit(const std::string& name) { omitted_.insert(name); }

  bool load(MasterLoadReport* report = nullptr) {
    writeFiles();
    std::string root = dir_.path();
    return registry.Load([root](std::string_view path) { return readFile(root + "/" + std::string(path) + ".json"); },
                         report);
  }

  // Writes every file (empty tables where none was given) and returns the assets folder.
  std::string writeFiles() {
    for (std::string_view path : MasterManager::filePaths()) {
      std::string name(path.substr(path.find('/') + 1));
      if (omitted_.count(name) || !written_.insert(name).second) continue;
      auto it = files_.find(name);
      dir_.write(std::string(path) + ".json", it == files_.end() ? "[]" : it->second);
    }
    return dir_.path();
  }

  MasterManager registry;

 private:
  TempDir dir_;
  std::map<std::string, std::string> files_;
  std::set<std::string> omitted_;
  std::set<std::string> written_;  // files already on disk as they stand
};

// Whole records with every key their table reads, for the tables several tests use.
inline std::string itemJson(int id, int type, const std::string& param, int quality = 1, const std::string& name = "物品") {
  return "{\"id\":" + std::to_string(id) + ",\"name\":\"" + name + "\",\"desc\":\"d\",\"quality\":" +
         std::to_string(quality) + ",\"type\":" + std::to_string(type) +
         ",\"sell_price\":0,\"max_stack_size\":99,\"bag_type\":2,\"path\":\"Images/i/" + std::to_string(id) +
         "\",\"param\":" + param + "}";
}

inline std::string talentJson(int id, int group, int floor, int pos, const std::string& param3 = "5") {
  return "{\"id\":" + std::to_string(id) + ",\"name\":\"t\",\"group\":" + std::to_string(group) +
         ",\"floor\":" + std::to_string(floor) + ",\"pos\":" + std::to_string(pos) +
         ",\"need_point\":0,\"level_limit\":5,\"desc\":\"d\",\"type\":1,\"property\":{\"param1\":1,\"param2\":1,"
         "\"param3\":" + param3 + "}}";
}

inline std::string shopJson(int id, int orderId, int shopId, const std::string& costCount = "10") {
  return "{\"id\":" + std::to_string(id) + ",\"order_id\":" + std::to_string(orderId) +
         ",\"shop_id\":" + std::to_string(shopId) +
         ",\"buy_limit\":5,\"cost\":{\"type\":1,\"model_id\":6000,\"count\":" + costCount +
         "},\"reward\":{\"type\":1,\"model_id\":1003,\"count\":2}}";
}

inline std::string upgradeJson(int id, int minLevel, int maxLevel) {
  return "{\"id\":" + std::to_string(id) + ",\"min_level\":" + std::to_string(minLevel) +
         ",\"max_level\":" + std::to_string(maxLevel) +
         ",\"level_range\":10,\"cost_item_id\":1003,\"base_cost\":10,\"add_cost\":2,\"base_total_cost\":0}";
}

}  // namespace qy::test
