#pragma once
// Badges: what the player can claim or buy right now, marked by a red dot on the button that
// leads there. Each badge is due exactly when one of the operations behind that button would
// act (its own check says yes), so a dot never promises what a press refuses.
//
// Mail is known only to the game server; its badge comes from outside (BadgeBoard::setMail).
#include <cstdint>

namespace qy {

class PlyPlayer;

enum class Badge : int32_t {
  Sign,          // today's sign-in not taken
  OnlineReward,  // an online-time reward reached and not taken
  Task,          // a task complete and its reward not taken
  MapBox,        // the map's treasure box holds coin to collect
  Practice,      // the practice step the character screen offers can be paid
  Mountain,      // an open mountain's next difficulty can be paid
  RoleProperty,  // a role property's next level can be paid
  SwordStar,     // the sword's next level
  SwordAdvance,  // the sword's next advance
  RoleStar,      // the next role star
  RoleForm,      // a role form that can be unlocked
  Mail,          // a mail not read yet, or a reward in one not taken (told by the mail box)
  Achievement,   // an achievement reached and its reward not taken
  Count
};

// Whether the badge is due for this record. Mail is never due here.
bool badgeDue(const PlyPlayer& p, Badge b);

}  // namespace qy
