#pragma once
// The save text: Base64 (standard alphabet, "=" padding) of AES-256-CBC with zero padding over
// the UTF-8 bytes of the record's compact JSON. The same text is stored under the save key and
// exchanged with the cloud save.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "persistence/DBPlayer.h"

namespace qy {

class PlyPlayer;

class SaveText {
 public:
  // Registers the cipher's initialisation vector as a setting ("save_aes_iv"); the key is
  // GameConst::GameUrlKey1 ("game_url_key1").
  static void DeclareSettings();
  static std::string aesKey();
  static std::string aesIv();
  // Empty when the key and vector settings can be used (32 and 16 bytes); else what is wrong.
  static std::string cipherProblem();
  // A short text that differs between keys and vectors without telling either: the cipher
  // of a fixed block under them. Kept beside the save, it tells a save written under other
  // settings from a damaged one. Empty when the settings cannot be used.
  static std::string cipherCheck();

  // Empty when the cipher settings are unusable (logged); never a half-made text.
  static std::string encode(const DBPlayer& record);
  // The save text of the live player, the same as encode(player.saveToData()). The record and
  // its JSON are made in buffers this thread keeps from one save to the next, so a save
  // allocates only the text it answers.
  static std::string encode(const PlyPlayer& player);
  // The live player's record as compact JSON appended to `out`, through the same kept buffers:
  // the part of a save that reads the player, before the cipher.
  static void appendJson(const PlyPlayer& player, std::string& out);
  // The record, or none with `why` saying which step failed: not Base64 or not whole cipher
  // blocks, not UTF-8 JSON, not an object, none of the record's keys. `repaired` counts the
  // fields that took their defaults and the list elements skipped; `unknownKeys` names the
  // keys no record of this version has (DBPlayer::fromJson).
  static std::optional<DBPlayer> decode(std::string_view text, std::string* why = nullptr,
                                        int* repaired = nullptr,
                                        std::vector<std::string>* unknownKeys = nullptr);
  // The same with everything a strict reader wants to know (DBPlayer::ReadReport).
  static std::optional<DBPlayer> decode(std::string_view text, DBPlayer::ReadReport& report);
  // True when the text's first cipher block deciphers to the start of a record ('{"'): a text
  // that begins so and still does not decode was cut short (only its beginning was copied).
  static bool beginsAsSave(std::string_view text);
  // The record of a save text that comes from outside the store (an import, a backup), only
  // when it reads whole and makes sense: it decodes, no field took its default, no key is
  // unknown (a save of a newer version, whose fields the next save would drop) or given twice,
  // and every value lies in its field's range and reads without repair (checkSaveRecord).
  // Otherwise none, with `problem` telling the player why (Chinese, naming the field) and the
  // details logged.
  static std::optional<DBPlayer> decodeWhole(std::string_view text, std::string* problem);
};

}  // namespace qy
