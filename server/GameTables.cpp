#include "GameTables.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <filesystem>
#include <stdexcept>

#include "engine/Resources.h"

namespace qy::server {

namespace {

// The "id" of every row of a table (a JSON array of objects).
std::set<int64_t> ids(const std::string& folder, const char* table) {
  const std::string path = (std::filesystem::path(folder) / (std::string(table) + ".json")).string();
  auto text = readFile(path);
  if (!text) throw std::runtime_error("cannot read the game's table " + path + " (--assets names the folder)");
  rapidjson::Document doc;
  doc.Parse(text->c_str(), text->size());
  if (doc.HasParseError() || !doc.IsArray()) throw std::runtime_error("the game's table " + path + " is not a JSON array");
  std::set<int64_t> out;
  for (const auto& row : doc.GetArray())
    if (row.IsObject() && row.HasMember("id") && row["id"].IsInt64()) out.insert(row["id"].GetInt64());
  if (out.empty()) throw std::runtime_error("the game's table " + path + " has no rows");
  return out;
}

}  // namespace

GameTables GameTables::load(const std::string& folder) {
  GameTables t;
  t.items_ = ids(folder, "MstItemConfig");
  t.equipDrops_ = ids(folder, "MstEquipDropConfig");
  t.maxLevel_ = *ids(folder, "MstLevelConfig").rbegin();
  return t;
}

std::string GameTables::defaultFolder() { return (std::filesystem::path(Resources::root()) / "Config").string(); }

std::optional<std::string> GameTables::checkReward(const std::string& json, std::string& why) const {
  rapidjson::Document doc;
  doc.Parse(json.c_str(), json.size());
  if (doc.HasParseError() || !doc.IsArray() || doc.Empty()) {
    why = "a reward is a JSON array of {\"type\":N,\"model_id\":N,\"count\":N}";
    return std::nullopt;
  }
  rapidjson::StringBuffer buf;
  rapidjson::Writer<rapidjson::StringBuffer> w(buf);
  w.StartArray();
  for (const auto& item : doc.GetArray()) {
    auto whole = [&](const char* key, int64_t min) -> std::optional<int64_t> {
      if (!item.IsObject()) return std::nullopt;
      auto it = item.FindMember(key);
      if (it == item.MemberEnd() || !it->value.IsInt64() || it->value.GetInt64() < min) return std::nullopt;
      return it->value.GetInt64();
    };
    auto type = whole("type", 1), id = whole("model_id", 0), count = whole("count", 1);
    if (!type || !id || !count) {
      why = "a reward is a JSON array of {\"type\":N,\"model_id\":N,\"count\":N} with a count of at least 1";
      return std::nullopt;
    }
    if (*type == 1 ? !hasItem(*id) : *type == 2 ? !hasEquipDrop(*id) : true) {
      why = *type == 1   ? "the game has no item " + std::to_string(*id)
            : *type == 2 ? "the game has no equipment drop " + std::to_string(*id)
                         : "reward type " + std::to_string(*type) + " is neither 1 (item) nor 2 (equipment)";
      return std::nullopt;
    }
    w.StartObject();
    w.Key("type");
    w.Int64(*type);
    w.Key("model_id");
    w.Int64(*id);
    w.Key("count");
    w.Int64(*count);
    w.EndObject();
  }
  w.EndArray();
  return std::string(buf.GetString(), buf.GetSize());
}

}  // namespace qy::server
