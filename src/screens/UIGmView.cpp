#include "screens/UIGmView.h"

#include <algorithm>

#include "core/GameHooks.h"
#include "core/Logger.h"
#include "engine/Messenger.h"
#include "masterdata/MasterManager.h"
#include "masterdata/MstEquip.h"
#include "masterdata/MstGrowth.h"
#include "masterdata/MstWorld.h"
#include "persistence/DataManager.h"
#include "player/DropModule.h"
#include "player/PlyPlayer.h"
#include "screens/ViewKit.h"

namespace qy {
namespace {
constexpr int32_t kDiamond = 6000, kCoin = 6001, kExp = 6003;

void grant(PlyPlayer& p, int32_t id, const char* count) { DropModule::dropOne(p, 1, id, BigInteger::fromString(count)); }

// A level the level table lacks has no realm name and no experience need, and the level
// would never rise again: the level jumps stop at the table's last level.
int32_t clampLevel(int32_t level) {
  int32_t last = 0;
  for (const MstLevel& l : UIBaseView::tables().MstLevelDict) last = std::max(last, l.id);
  return std::min(level, last);
}
}  // namespace

void UIGmView::onCreate() {
  for (int n = 1; n <= 19; ++n) {
    bindClick(node(), "ContentRoot/TestBtn" + std::to_string(n), [n] {
      PlyPlayer* p = player();
      if (!p) return;
      runTest(n, *p);
      // TestBtn4 replaced the player; the refresh shows whichever is current.
      Messenger::Broadcast("OnSavePlayerData");
      Messenger::Broadcast("OnUILobbyRefresh");
    });
  }
  bindClose(node(), "UIGm");
}

void UIGmView::runTest(int n, PlyPlayer& p) {
  Logger::Log("GM TestBtn" + std::to_string(n));
  switch (n) {
    case 1:
      grant(p, kCoin, "100000");
      grant(p, kDiamond, "10000");
      break;
    case 2:
      for (int32_t id : {1005, 1006, 1008, 1011, 1012, 1301}) grant(p, id, "100000");
      for (int32_t id = 400001; id < 400001 + 24; ++id) grant(p, id, "1000");
      break;
    case 3: {
      p.level = clampLevel(3000);
      p.sword_level = 800;
      p.sword_advance_level = 80;
      p.role_star_level = 80;
      p.pass_max_map_id = 20;
      p.pass_max_map_level = 100;
      p.pass_max_map_time = 16;
      p.equip_level = 10;
      p.tower_level = 120;
      for (int32_t id : {11001, 11002, 11003, 11004}) {
        if (!p.skill_array.contains(id)) p.skill_array.emplace(id, PlySkill{id, 800});
      }
      p.recalculate(1);
      break;
    }
    case 4:
      DataManager::Instance().createNewSave();
      break;
    case 5:
      DropModule::dropOne(p, 2, 1001, BigInteger(10));
      break;
    case 6:
      grant(p, kExp, "10000000000");
      break;
    case 7:
      p.level = clampLevel(p.level + 1000);
      p.onLevelUpgrade();
      break;
    case 8:
      p.onCrossDay();
      break;
    case 9: {
      // What the growth lines are levelled with: every skill's and ancient piece's chips, the
      // sword's chips and the advancement, star and form materials.
      auto& mm = tables();
      for (const MstSkill& s : mm.MstSkillDict) grant(p, s.id, "1000");
      for (const MstAncientWeapon& w : mm.MstAncientWeaponDict) grant(p, w.id, "1000");
      for (const MstAncientCloth& c : mm.MstAncientClothDict) grant(p, c.id, "1000");
      if (const MstSwordStar* s = mm.getSwordStar(1)) grant(p, s->cost_item_id, "100000");
      for (int32_t id : {ItemId::SwordAdvance, ItemId::RoleStar, ItemId::RoleForm}) grant(p, id, "100000");
      break;
    }
    case 10:
      grant(p, kDiamond, "10000");
      break;
    case 11: {
      // The next map, when there is one; the last map stays chosen otherwise.
      int32_t next = p.choose_map_id + 1;
      if (tables().getMap(next)) {
        p.choose_map_id = next;
        p.choose_map_level = 1;
      }
      GameHooks::battleGameOver();
      break;
    }
    case 12: grant(p, kCoin, "10000000000"); break;
    case 13: grant(p, kCoin, "100000"); break;
    case 14: grant(p, kCoin, "1000000"); break;
    case 15: grant(p, kCoin, "100000"); break;
    case 16: grant(p, kCoin, "1000000"); break;
    case 17: grant(p, kCoin, "10000000"); break;
    case 18: grant(p, kCoin, "100000000"); break;
    case 19: grant(p, kDiamond, "1000"); break;
    default: break;
  }
}

}  // namespace qy
