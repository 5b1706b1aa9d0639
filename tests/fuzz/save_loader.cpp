// libFuzzer target for the save loader: each input is tried as a stored save text and, after
// encryption with the save key, as the record's JSON, so the fuzzer reaches the JSON reader and
// the record mapping as well as the Base64 and cipher checks. Whatever the game writes it must
// read back: an accepted record saves and loads again, and so does a player holding the input
// as a text (a gift code typed in any encoding).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include <unistd.h>

#include "core/GameClock.h"
#include "engine/Crypto.h"
#include "engine/Device.h"
#include "engine/Log.h"
#include "persistence/DataManager.h"
#include "persistence/SaveText.h"
#include "player/PlyPlayer.h"

namespace {

qy::DataManager& dataManager() {
  static qy::DataManager* dm = [] {
    auto dir = std::filesystem::temp_directory_path() / ("qy-fuzz-save-" + std::to_string(::getpid()));
    qy::Device::setDataDir(dir.string());
    qy::GameClock::instance().setServerTime(1766400000);
    qy::log::setCapture(true);  // refusals are logged; keep the fuzzer's output readable
    qy::DataManager::Instance().Init();
    return &qy::DataManager::Instance();
  }();
  return *dm;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qy::DataManager& dm = dataManager();
  std::string_view input(reinterpret_cast<const char*>(data), size);
  dm.loadFromCloud(input);
  if (dm.loadFromCloud(qy::Crypto::aesEncode(input, qy::SaveText::aesKey(), qy::SaveText::aesIv()))) {
    // What was accepted must save and load again.
    std::string once = dm.getSaveContent();
    if (once.empty() || !dm.loadFromCloud(once)) __builtin_trap();
  }
  dm.player->active_code_array.assign(1, std::string(input));
  std::string withText = dm.getSaveContent();
  if (withText.empty() || !dm.loadFromCloud(withText) || dm.player->active_code_array.size() != 1) __builtin_trap();
  qy::log::clearCaptured();
  return 0;
}
