#pragma once
// The game's ciphers and encodings:
//   - AES-256-CBC with zero padding, carried as Base64 text (the local save and the cloud save);
//   - Base64, standard alphabet with "=" padding;
//   - MD5 as 32 lowercase hex digits;
//   - XXTEA (the corrected block TEA) in its common byte form, carried as Base64 text (the
//     login password).
// Texts are taken as their UTF-8 bytes. Bad input never throws: decoders answer none and log.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qy {

using Bytes = std::vector<uint8_t>;

class Crypto {
 public:
  // The initialisation vector of the save cipher when no other is given.
  static constexpr std::string_view kDefaultAesIv = "q7Lm2Xv9Rk4Tz8Wp";

  // AES-256-CBC over the bytes of `input`, extended with 0 bytes to the next multiple of 16
  // (nothing added when it already is one). `key` must be 32 bytes and `iv` 16; any other
  // length is a programming fault: it is logged and the answer is the empty text.
  static std::string aesEncode(std::string_view input, std::string_view key,
                               std::string_view iv = kDefaultAesIv);
  // The reverse of aesEncode. The zero padding is kept (the answer may end in up to 15 NUL
  // characters). None when the text is not Base64 or not a whole number of blocks.
  static std::optional<std::string> aesDecode(std::string_view input, std::string_view key,
                                              std::string_view iv = kDefaultAesIv);

  static std::string base64Encode(std::span<const uint8_t> data);
  static std::string base64Encode(std::string_view text);
  // Strict: only the standard alphabet, length a multiple of 4, "=" only as the last one or
  // two characters. None otherwise.
  static std::optional<Bytes> base64Decode(std::string_view text);

  static std::string md5(std::string_view msg);

  // XXTEA in the byte form most libraries share: the data is packed into little-endian 32-bit
  // words with its byte length appended as a final word; the key is cut to its first 16 bytes
  // or zero-extended to 16. Empty data gives the empty text.
  static std::string encryptXXTEA(std::span<const uint8_t> data, std::span<const uint8_t> key);
  static std::string encryptXXTEA(std::span<const uint8_t> data, std::string_view key);
  static std::string encryptXXTEA(std::string_view data, std::span<const uint8_t> key);
  static std::string encryptXXTEA(std::string_view data, std::string_view key);
  // The reverse of encryptXXTEA; none when the text is not Base64 or its length word does not
  // fit (a wrong key shows up this way most of the time).
  static std::optional<Bytes> decryptXXTEA(std::string_view base64, std::string_view key);

  // The bare block cipher: `data` (a multiple of 4 bytes, at least 8) enciphered in place as
  // little-endian words under a 16-byte key. Shown separately because the published block
  // vectors are stated for it.
  static void xxteaEncryptBlock(std::span<uint8_t> data, std::span<const uint8_t, 16> key);
  static void xxteaDecryptBlock(std::span<uint8_t> data, std::span<const uint8_t, 16> key);
};

}  // namespace qy
