// One save of a late-game player (build the record, print it, encrypt, encode, store) against
// the raw cost of encrypting and encoding the same bytes and the store's write and flush
// alone. Goals: the save text costs at most 1.5 times the raw cipher work, also when every
// count and piece changed; the main thread's part of a save (DataManager::save hands the JSON
// to the writer thread, which enciphers and stores it) stays under 0.1 ms.
// The save keeps its record and texts from one save to the next (SaveText::encode of a
// player), so the repeated save of an unchanged player is the common case; the save where
// every count and piece changed shows the other end.
#include <benchmark/benchmark.h>

#include <chrono>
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

// The whole save's work, store included, as the writer thread and the main thread do it
// between them.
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

// A late-game player that differs from test::makeRichPlayer() in every item count, task
// progress and piece of equipment.
std::unique_ptr<PlyPlayer> makeAllChangedPlayer() {
  auto p = test::makeRichPlayer();
  for (auto& [id, item] : p->item_array) item.count += 1;
  for (auto& [id, item] : p->hook_item_array) item.count += 1;
  for (auto& [id, task] : p->task_array) task.progress += 1;
  for (auto& [id, e] : p->equip_array) e.upgrade_level += 1;
  for (auto& [type, e] : p->wear_equip_array) e.upgrade_level += 1;
  return p;
}

// The player each iteration saves: with argument 0 the same late-game player every time (the
// common case: texts kept from the last save are reused); with 1 that player and the
// all-changed one in turn, so nothing kept from the last save can be reused.
struct Turns {
  Turns(benchmark::State& state, World& w) : w(w), other(state.range(0) ? makeAllChangedPlayer() : nullptr) {}
  const PlyPlayer& next() {
    turn = !turn;
    return other && turn ? *other : *w.player;
  }
  World& w;
  std::unique_ptr<PlyPlayer> other;
  bool turn = false;
};

// What a save costs the main thread: DataManager::save, which builds the JSON and hands it to
// the writer thread, timed alone; the previous save is written first (saves are a second or
// more apart).
void BM_SaveMainThread(benchmark::State& state) {
  World& w = world();
  DataManager::Release();
  DataManager& dm = DataManager::Instance();
  dm.Init();
  dm.player = test::makeRichPlayer();
  std::unique_ptr<PlyPlayer> other = state.range(0) ? makeAllChangedPlayer() : nullptr;
  for (auto _ : state) {
    if (other) std::swap(dm.player, other);
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(dm.save());
    const auto stall = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(std::chrono::duration<double>(stall).count());
    dm.finishSaves();
  }
  DataManager::Release();
  counters(state, w);
}
BENCHMARK(BM_SaveMainThread)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

// The save text without the store: record, JSON, cipher, Base64.
void BM_SaveText(benchmark::State& state) {
  World& w = world();
  Turns players(state, w);
  for (auto _ : state) benchmark::DoNotOptimize(SaveText::encode(players.next()));
  counters(state, w);
}
BENCHMARK(BM_SaveText)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Building the record and printing it, and the record alone, in buffers kept between saves as
// the save does.
void BM_RecordAndJson(benchmark::State& state) {
  World& w = world();
  Turns players(state, w);
  DBPlayer record;
  SaveRecordMemo memo;
  std::string json;
  for (auto _ : state) {
    fillSaveRecord(players.next(), record, &memo);
    json.clear();
    record.appendJson(json);
    benchmark::DoNotOptimize(json.data());
  }
  counters(state, w);
}
BENCHMARK(BM_RecordAndJson)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_RecordOnly(benchmark::State& state) {
  World& w = world();
  Turns players(state, w);
  DBPlayer record;
  SaveRecordMemo memo;
  for (auto _ : state) {
    fillSaveRecord(players.next(), record, &memo);
    benchmark::DoNotOptimize(&record);
  }
  counters(state, w);
}
BENCHMARK(BM_RecordOnly)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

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
