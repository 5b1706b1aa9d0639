#pragma once
// UI tests that open views by name: the master-data registry holds the shipped master tables
// with a view table of test views in place of the shipped one; the test templates live in a
// temporary assets folder.
#include <memory>
#include <string>

#include "masterdata/MasterManager.h"
#include "ui/UIManager.h"
#include "UiFixture.h"

namespace qy::test {

class ViewFixture : public UiFixture {
 protected:
  // The view table of the tests, and the templates they use.
  static constexpr const char* kViewTable = R"([
    {"name":"UIProbe","layer":"NormalLayer","view":"ProbeView","prefab_path":"Prefabs/UI/UIProbe"},
    {"name":"UIProbeTop","layer":"TopLayer","view":"ProbeView","prefab_path":"Prefabs/UI/UIProbe"},
    {"name":"UIWrongLayer","layer":"BackgroundLayer","view":"ProbeView","prefab_path":"Prefabs/UI/UIProbe"},
    {"name":"UILowerCase","layer":"normallayer","view":"ProbeView","prefab_path":"Prefabs/UI/UIProbe"},
    {"name":"UINoClass","layer":"NormalLayer","view":"NoSuchView","prefab_path":"Prefabs/UI/UIProbe"},
    {"name":"UINoTemplate","layer":"NormalLayer","view":"ProbeView","prefab_path":"Prefabs/UI/NoSuchTemplate"},
    {"name":"UINotice","layer":"TipLayer","view":"TestNoticeView","prefab_path":"Prefabs/UI/UITestNotice"}
  ])";

  static void SetUpTestSuite() {
    assets = new TempDir();
    assets->write("Prefabs/UI/UIProbe.json",
                  R"({"name":"UIProbe","children":[{"name":"ContentRoot","children":[
                      {"name":"Title","components":[{"type":"Text","text":"<color=#FFD700FF>标题</color>"}]}]}]})");
    assets->write("Prefabs/UI/UITestNotice.json",
                  R"({"name":"UINotice","children":[{"name":"ContentRoot","children":[{"name":"NoticePanel"}]}]})");
    Resources::setRoot(assets->path());
    loaded = MasterManager::Instance().Load([](std::string_view path) -> std::optional<std::string> {
      if (path == "Config/GameUIConfig") return std::string(kViewTable);
      return readFile(std::string(QY_SOURCE_ASSETS) + "/" + std::string(path) + ".json");
    });
  }
  static void TearDownTestSuite() {
    delete assets;
    assets = nullptr;
  }

  void SetUp() override {
    UiFixture::SetUp();
    ASSERT_TRUE(loaded) << MasterManager::Instance().error();
    Resources::setRoot(assets->path());
  }

  static inline TempDir* assets = nullptr;
  static inline bool loaded = false;
};

}  // namespace qy::test
