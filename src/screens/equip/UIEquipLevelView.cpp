/*
 * Shows the player's current equipment tier and the map to clear for the next one, and starts the
 * tier challenge, closing itself when that succeeds.
 */
#include "screens/equip/UIEquipLevelView.h"

#include "masterdata/MasterManager.h"
#include "masterdata/MstWorld.h"
#include "player/PlyPlayer.h"
#include "screens/ViewKit.h"
#include "ui/NoticeManager.h"
#include "ui/UIManager.h"

namespace qy {

namespace {
constexpr const char* kName = "UIEquipLevel";
}  // namespace

void UIEquipLevelView::onCreate() {
  Node* r = node();
  bindClose(r, kName);
  nowLevel_ = requireText(r, "ContentRoot/NowLevel");
  nextLevel_ = requireText(r, "ContentRoot/NextLevel");
  bindClick(r, "ContentRoot/UpgradeBtn", [] {
    PlyPlayer* p = player();
    // A refused challenge leaves the view open and adds no message here.
    if (!p || !p->challengeEquipLevel()) return;
    NoticeManager::Instance().addMessage("发起挑战");
    UIManager::Instance().CloseUI(kName);
  });
}

void UIEquipLevelView::onStart() { refresh(); }

void UIEquipLevelView::refresh() {
  const PlyPlayer* p = player();
  if (!p) return;
  auto& mm = tables();
  setText(nowLevel_, "当前掉落仙器阶级：Lv" + std::to_string(p->equip_level));
  // The record under the current tier holds what the step to the next one needs.
  const MstEquipLevel* next = mm.getEquipLevel(p->equip_level);
  // The requirement names the map to have reached, so the one to clear is the map before it: a
  // need of 21 shows map 20.
  const MstMap* map = next ? mm.getMap(next->need_max_map_id - 1) : nullptr;
  // The maximum text appears when either the tier record or its map is not found.
  setText(nextLevel_, map ? "下一阶挑战需要通关地图：" + map->map_name + std::to_string(map->level_range) + "层"
                          : std::string("已达最大阶级"));
}

}  // namespace qy
