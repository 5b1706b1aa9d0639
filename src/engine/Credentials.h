#pragma once
// The player's remembered account password, kept where the system keeps secrets: the
// desktop's secret service (libsecret: GNOME Keyring, KWallet and the like) when the session
// has one, else the file DATA_DIR/credentials.json that only its owner may read (mode 0600).
// Never among the plain settings, never in the log.
//
// The secret service is asked only when the session has a message bus, and each question is
// given a few seconds: a keyring that hangs or waits for an unlock prompt nobody answers costs
// the game those seconds once, then the file serves for the rest of the run.
#include <optional>
#include <string>

namespace qy {

class Credentials {
 public:
  enum class Where { Nowhere, SecretService, File };

  // Remembers `password` for `account`, replacing what was remembered (of any account). In the
  // secret service when there is one, and then no copy stays in the file; else in the file.
  static Where save(const std::string& account, const std::string& password, std::string* why = nullptr);
  // The password remembered for `account`, from the secret service or the file.
  static std::optional<std::string> load(const std::string& account);
  // Forgets the password of `account` in both places.
  static void forget(const std::string& account);
  // The file of the fallback, in the data folder.
  static std::string fileName();
  static constexpr int kSecretServiceSeconds = 3;
};

}  // namespace qy
