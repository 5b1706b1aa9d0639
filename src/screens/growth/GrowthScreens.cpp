/*
 * Turns the saved level and held chips of a chip-levelled piece into the text, progress fraction
 * and refusal notice its screen shows, and registers the growth views. chipStep copies what it
 * needs from the player and the chip table into a ChipStep, whose own methods read only that copy.
 * After an upgrade a new ChipStep has to be taken, as the old one keeps the old numbers.
 */
#include "screens/growth/GrowthScreens.h"

#include <algorithm>

#include "core/CommonUtil.h"
#include "core/StringManager.h"
#include "engine/Component.h"
#include "masterdata/MasterManager.h"
#include "masterdata/MstEquip.h"
#include "player/GrowthSteps.h"
#include "player/PlyPlayer.h"
#include "screens/growth/UIArtifactViews.h"
#include "screens/growth/UIRoleTalentViews.h"
#include "screens/growth/UISkillView.h"
#include "screens/growth/UISwordViews.h"
#include "ui/NoticeManager.h"
#include "screens/growth/UITalentView.h"

namespace qy {

void registerGrowthScreens() {
  ComponentRegistry::add<UISkillView>("UISkillView");
  ComponentRegistry::add<UITalentView>("UITalentView");
  ComponentRegistry::add<UISwordStarView>("UISwordStarView");
  ComponentRegistry::add<UISwordAdvanceView>("UISwordAdvanceView");
  ComponentRegistry::add<UIRoleStarView>("UIRoleStarView");
  ComponentRegistry::add<UIRoleFormView>("UIRoleFormView");
  ComponentRegistry::add<UIArtifactView>("UIArtifactView");
  ComponentRegistry::add<UISpiritTalentView>("UISpiritTalentView");
  ComponentRegistry::add<UIRoleTalentView>("UIRoleTalentView");
  ComponentRegistry::add<UIRoleTalentListView>("UIRoleTalentListView");
  ComponentRegistry::add<UIRoleTalentDetialView>("UIRoleTalentDetialView");
}

std::string propertyText(const Property& p) {
  return '[' + StringManager::GetPropertyString(p.id) + "] " + StringManager::GetPropertyValueStr(p);
}

ChipStep chipStep(const PlyPlayer& p, int32_t pieceId, int32_t savedLevel) {
  ChipStep s;
  s.level = growth::chipLevel(savedLevel);
  s.owned = p.getItemCount(pieceId);
  if (s.owned < 0) s.owned = BigInteger(0);
  // The cost sits in the row of the level to be reached: at level 4 the row of level 5 is read.
  // Without such a row need stays 0, which is what maxed() tests.
  if (const MstChipUpgrade* next = UIBaseView::tables().getChipUpgrade(s.level + 1)) {
    s.need = std::max(next->need_chip_count, 0);
  }
  return s;
}

void refusedChipUpgrade(bool maxed) { NoticeManager::Instance().addMessage(maxed ? "已达最大等级" : "材料不足"); }

std::string ChipStep::chipText() const {
  if (maxed()) return "已达最大等级";
  return CommonUtil::FormatNumber(owned) + "/" + CommonUtil::FormatNumber(BigInteger(need));
}

float ChipStep::progress() const {
  // Has to come before the division, since need is 0 here. Otherwise 30 held of 40 needed gives
  // 0.75, and 50 of 40 is cut to 1.
  if (maxed()) return 1.0f;
  return std::clamp(owned.toFloat() / static_cast<float>(need), 0.0f, 1.0f);
}

}  // namespace qy
