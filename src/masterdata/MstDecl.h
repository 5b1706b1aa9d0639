#pragma once
// The registry's record classes, declared: what a header needs to name a record (a pointer,
// a reference, a lookup's answer) without the record's members. A file that reads a record's
// fields includes the record's own header.
namespace qy {

// The world (masterdata/MstWorld.h)
struct UIConfig;
struct MstItemValue;
struct MstItem;
struct MstLevel;
struct MstLevelName;
struct MstMap;
struct MstMonsterRecord;
struct MstChallenge;
struct MstTower;
struct MstEquipLevel;
struct MstParam;

// Rewards, shops and tasks (masterdata/MstRewards.h)
struct MstSign;
struct MstShop;
struct MstLottery;
struct MstLotteryLevel;
struct MstOnlineReward;
struct MstAccumulativeAdvertise;
struct MstTask;
struct MstAchievement;
struct MstGoldFinger;

// Growth lines and activities (masterdata/MstGrowth.h)
struct MstTalent;
struct MstRoleTalent;
struct MstSpiritTalent;
struct MstSpiritTalentPoint;
struct MstSkill;
struct MstSkillUpgrade;
struct MstSkillStar;
struct MstArtifact;
struct MstArtifactGold;
struct MstSwordStar;
struct MstSwordAdvance;
struct MstRoleStar;
struct MstRoleForm;
struct MstRoleProperty;
struct MstPractice;
struct MstMountain;
struct MstTravel;
struct MstWar;
struct MstMedicine;
struct MstMedicineBox;

// Equipment (masterdata/MstEquip.h)
struct MstEquipDrop;
struct MstEquipBase;
struct MstEquipFirstName;
struct MstEquipModel;
struct MstEquipWord;
struct MstEquipProperty;
struct MstEquipUpgrade;
struct MstAncientGear;
struct MstChipUpgrade;
using MstAncientWeapon = MstAncientGear;
using MstAncientCloth = MstAncientGear;

// A typed attribute value as the tables write it (`param1` type, `param2` id, `param3`
// value): the game's one attribute record (core/Property.h).
struct Property;
using MstProperty = Property;

// One entry of a reward or cost list (masterdata/DropConfigElement.h).
struct DropConfigElement;

// Each record lists its JSON keys once, as a table of fields (masterdata/MstFields.h).
template <class R>
struct Field;

// Builds one record from one element of its file. Instantiated beside each record's table of
// fields, so that reading every kind of record is compiled once, in the record's own file.
class JsonFieldReader;
template <class R>
R readRecord(JsonFieldReader& in);

}  // namespace qy
