// One save of a late-game player (build the record, print it, encrypt, encode, store) against
// the raw cost of encrypting and encoding the same bytes and the store's write and flush
// alone. Goal: a save costs at most 1.5 times the raw cipher work plus the store's flush.
// The save keeps its record and texts from one save to the next (SaveText::encode of a
// player), so the repeated save of an unchanged player is the common case; the save where
// every count and piece changed shows the other end.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include <unistd.h>

#include "../tests/persistence/RichPlayer.h"
#include "core/GameClock.h"
#include "engine/Crypto.h"
#include "engine/Device.h"
#include "persistence/DBPlayer.h"
#include "persistence/DataManager.h"
#include "persistence/PlayerSaveMapping.h"
#include "persistence/SaveManager.h"
#include "persistence/SaveText.h"

namespace {

using namespace qy;

struct World {
  World() {
    dir = std::filesystem::temp_directory_path() / ("qy-bench-save-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    Device::setDataDir(dir.string());
    GameClock::instance().setServerTime(1766400000);
    player = test::makeRichPlayer();
    json = player->saveToData().toJson();
    key = SaveText::aesKey();
    iv = SaveText::aesIv();
  }
  ~World() {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::filesystem::path dir;
  std::unique_ptr<PlyPlayer> player;
  std::string json, key, iv;
};

World& world() {
  static World w;
  return w;
}

void counters(benchmark::State& state, const World& w) {
  state.counters["json_bytes"] = static_cast<double>(w.json.size());
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(w.json.size()));
}

// The whole save as the game does it, store included.
void BM_SaveLateGame(benchmark::State& state) {
  World& w = world();
  for (auto _ : state) {
    std::string text = SaveText::encode(*w.player);
    bool ok = SaveManager::Instance().SaveData("e9mt709q", text);
    benchmark::DoNotOptimize(ok);
  }
  counters(state, w);
}
BENCHMARK(BM_SaveLateGame)->Unit(benchmark::kMicrosecond);

// The save without the store: record, JSON, cipher, Base64.
void BM_SaveTextLateGame(benchmark::State& state) {
  World& w = world();
  for (auto _ : state) benchmark::DoNotOptimize(SaveText::encode(*w.player));
  counters(state, w);
}
BENCHMARK(BM_SaveTextLateGame)->Unit(benchmark::kMicrosecond);

// The save text when every item count, task progress and piece of equipment differs from the
// last save's: two players that differ in all of them are saved in turn, so no text kept from
// the last save can be reused.
void BM_SaveTextAllChanged(benchmark::State& state) {
  World& w = world();
  auto other = test::makeRichPlayer();
  for (auto& [id, item] : other->item_array) item.count += 1;
  for (auto& [id, item] : other->hook_item_array) item.count += 1;
  for (auto& [id, task] : other->task_array) task.progress += 1;
  for (auto& [id, e] : other->equip_array) e.upgrade_level += 1;
  for (auto& [type, e] : other->wear_equip_array) e.upgrade_level += 1;
  bool turn = false;
  for (auto _ : state) {
    turn = !turn;
    benchmark::DoNotOptimize(SaveText::encode(turn ? *other : *w.player));
  }
  counters(state, w);
}
BENCHMARK(BM_SaveTextAllChanged)->Unit(benchmark::kMicrosecond);

// Building the record and printing it, and each step alone, in buffers kept between saves as
// the save does.
void BM_RecordAndJson(benchmark::State& state) {
  World& w = world();
  DBPlayer record;
  SaveRecordMemo memo;
  std::string json;
  for (auto _ : state) {
    fillSaveRecord(*w.player, record, &memo);
    json.clear();
    record.appendJson(json);
    benchmark::DoNotOptimize(json.data());
  }
  counters(state, w);
}
BENCHMARK(BM_RecordAndJson)->Unit(benchmark::kMicrosecond);

void BM_RecordOnly(benchmark::State& state) {
  World& w = world();
  DBPlayer record;
  SaveRecordMemo memo;
  for (auto _ : state) {
    fillSaveRecord(*w.player, record, &memo);
    benchmark::DoNotOptimize(&record);
  }
  counters(state, w);
}
BENCHMARK(BM_RecordOnly)->Unit(benchmark::kMicrosecond);

void BM_JsonOnly(benchmark::State& state) {
  World& w = world();
  DBPlayer record = w.player->saveToData();
  std::string json;
  for (auto _ : state) {
    json.clear();
    record.appendJson(json);
    benchmark::DoNotOptimize(json.data());
  }
  counters(state, w);
}
BENCHMARK(BM_JsonOnly)->Unit(benchmark::kMicrosecond);

// A new record and text each time (PlyPlayer::saveToData and DBPlayer::toJson, as tests and
// the script driver print a player).
void BM_NewRecordAndJson(benchmark::State& state) {
  World& w = world();
  for (auto _ : state) benchmark::DoNotOptimize(w.player->saveToData().toJson());
  counters(state, w);
}
BENCHMARK(BM_NewRecordAndJson)->Unit(benchmark::kMicrosecond);

// The raw cost: AES-256-CBC and Base64 of the same bytes.
void BM_RawEncryptEncode(benchmark::State& state) {
  World& w = world();
  for (auto _ : state) benchmark::DoNotOptimize(Crypto::aesEncode(w.json, w.key, w.iv));
  counters(state, w);
}
BENCHMARK(BM_RawEncryptEncode)->Unit(benchmark::kMicrosecond);

// The store's write of a ready text: new file, flush, rename, folder flush.
void BM_StoreWrite(benchmark::State& state) {
  World& w = world();
  std::string text = Crypto::aesEncode(w.json, w.key, w.iv);
  for (auto _ : state) {
    bool ok = SaveManager::Instance().SaveData("e9mt709q", text);
    benchmark::DoNotOptimize(ok);
  }
  state.counters["text_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_StoreWrite)->Unit(benchmark::kMicrosecond);

// Loading the same save back (decode and apply onto a fresh player).
void BM_LoadLateGame(benchmark::State& state) {
  World& w = world();
  std::string text = SaveText::encode(*w.player);
  for (auto _ : state) {
    auto rec = SaveText::decode(text);
    auto p = PlyPlayer::Create();
    p->loadFromData(*rec);
    benchmark::DoNotOptimize(p);
  }
  counters(state, w);
}
BENCHMARK(BM_LoadLateGame)->Unit(benchmark::kMicrosecond);

}  // namespace
