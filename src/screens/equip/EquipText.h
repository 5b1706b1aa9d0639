#pragma once
// Display texts of equipment pieces shared by the bag cells and the detail panel.
#include <cstdint>
#include <string>

namespace qy {

struct PlyEquip;

namespace EquipText {
// "武器" ... "佩饰" for types 1..5; "装备" for any other.
std::string typeName(int32_t type);
// "凡品" ... "圣品" for qualities 1..5; "" for any other.
std::string qualityName(int32_t quality);
// The piece's name in the colour of its quality; "未知装备" when the tables name neither part.
std::string coloredName(const PlyEquip& e);
// "攻击 +1234" for an affix word and value; "" when the word is unknown.
std::string affix(int32_t wordId, int64_t value);
// The picture of the piece: its img_id model's path, else its model's; "" when neither exists.
std::string picture(const PlyEquip& e);
}  // namespace EquipText

}  // namespace qy
