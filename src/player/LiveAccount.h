#pragma once
// The account this run plays for, shared by the data manager and the game-server calls beside
// it (net/, which cannot include the data manager):
//   - sessionToken(): the session token of the last login, which the login sets and every call
//     for the account sends; DataManager::token is this string;
//   - liveAccount(): the live player the rank report reads and the server's GM flag, through a
//     slot the data manager fills when it is made (before, there is no player).
#include <functional>
#include <string>

namespace qy {

class PlyPlayer;

inline std::string& sessionToken() {
  static std::string token;
  return token;
}

struct LiveAccount {
  const PlyPlayer* player = nullptr;
  bool isGm = false;  // the game-info reply's GM flag
};

inline std::function<LiveAccount()> liveAccount = [] { return LiveAccount{}; };

}  // namespace qy
