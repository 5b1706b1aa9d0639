/*
 * Turns byte strings into AES, XXTEA, Base64 and MD5 text and back, using OpenSSL except for
 * XXTEA, which is computed here. Encoding runs from bytes through a cipher to Base64; decoding
 * checks the Base64 first, then the block size, then deciphers. The XXTEA functions share one
 * path: bytes are packed into words, changed in place by the word routines and unpacked again. No
 * state is kept between calls except the fetched AES implementation.
 */
#include "engine/Crypto.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

#include "engine/Log.h"

namespace qy {

namespace {

// A view, not a copy: the text must outlive the span.
std::span<const uint8_t> bytesOf(std::string_view text) {
  return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// Lets the unique_ptr free the context on every early return.
struct CipherCtxFree {
  void operator()(EVP_CIPHER_CTX* ctx) const { EVP_CIPHER_CTX_free(ctx); }
};
using CipherCtx = std::unique_ptr<EVP_CIPHER_CTX, CipherCtxFree>;

// The AES-256-CBC implementation, fetched once: naming the cipher anew on every use makes the
// library look it up again each time.
const EVP_CIPHER* aes256Cbc() {
  // A static local is initialised once, even with several threads calling; the result is kept for
  // the life of the process and not freed.
  static EVP_CIPHER* fetched = EVP_CIPHER_fetch(nullptr, "AES-256-CBC", nullptr);
  // If the fetch fails, the built-in cipher object serves instead.
  return fetched ? fetched : EVP_aes_256_cbc();
}

// One pass of AES-256-CBC without OpenSSL's own padding; `data` is a whole number of blocks.
std::optional<Bytes> aesRun(bool encrypt, std::span<const uint8_t> data, std::string_view key,
                            std::string_view iv) {
  if (key.size() != 32 || iv.size() != 16) {
    log::error("aes: key must be 32 bytes and iv 16, got " + std::to_string(key.size()) + " and " +
               std::to_string(iv.size()));
    return std::nullopt;
  }
  // The spare 16 bytes are room for one more block, which the cipher interface may ask of an
  // output buffer; the resize below cuts it off again.
  Bytes out(data.size() + 16);
  if (data.empty()) return Bytes{};
  CipherCtx ctx(EVP_CIPHER_CTX_new());
  int len = 0, tail = 0;
  const auto* k = reinterpret_cast<const unsigned char*>(key.data());
  const auto* v = reinterpret_cast<const unsigned char*>(iv.data());
  // The chain stops at the first failing step. With padding off, the final call adds no bytes and
  // fails if a partial block is left over, which is why the data must be whole blocks.
  bool ok = ctx && EVP_CipherInit_ex(ctx.get(), aes256Cbc(), nullptr, k, v, encrypt ? 1 : 0) == 1 &&
            EVP_CIPHER_CTX_set_padding(ctx.get(), 0) == 1 &&
            EVP_CipherUpdate(ctx.get(), out.data(), &len, data.data(), static_cast<int>(data.size())) == 1 &&
            EVP_CipherFinal_ex(ctx.get(), out.data() + len, &tail) == 1;
  if (!ok) {
    log::error("aes: cipher failed");
    return std::nullopt;
  }
  out.resize(static_cast<size_t>(len + tail));
  return out;
}

constexpr uint32_t kDelta = 0x9e3779b9u;

uint32_t mx(uint32_t sum, uint32_t y, uint32_t z, uint32_t p, uint32_t e, const uint32_t* k) {
  // z is the word before the one being changed and y the word after it. Both p & 3 and e lie in
  // 0..3, so their exclusive or picks one of the four key words.
  return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (k[(p & 3) ^ e] ^ z));
}

// Changes each word from its two neighbours, treating the words as a ring. Fewer than two words
// are left as they are.
void xxteaEncryptWords(std::span<uint32_t> v, const uint32_t* k) {
  const uint32_t n = static_cast<uint32_t>(v.size()) - 1;
  if (v.size() < 2) return;
  uint32_t z = v[n], y, sum = 0;
  // Short data gets more rounds: 2 words give 6 + 26 = 32, 3 words give 6 + 17 = 23, and from 53
  // words on it is 6.
  for (uint32_t q = 6 + 52 / (n + 1); q > 0; --q) {
    sum += kDelta;
    const uint32_t e = (sum >> 2) & 3;
    uint32_t p = 0;
    for (; p < n; ++p) {
      y = v[p + 1];
      z = v[p] += mx(sum, y, z, p, e, k);
    }
    // The last word's follower is the first word, which this round has already changed; decryption
    // relies on that order. Here p equals n.
    y = v[0];
    z = v[n] += mx(sum, y, z, p, e, k);
  }
}

// Undoes the encryption by walking the rounds, and the words within each round, in the opposite
// order, so that each subtraction sees the same neighbours the addition saw.
void xxteaDecryptWords(std::span<uint32_t> v, const uint32_t* k) {
  const uint32_t n = static_cast<uint32_t>(v.size()) - 1;
  if (v.size() < 2) return;
  uint32_t y = v[0], z;
  const uint32_t rounds = 6 + 52 / (n + 1);
  // The product wraps modulo 2^32, just as the repeated additions did. kDelta is odd, so the sum
  // comes back to 0 after exactly this number of rounds, and the loop needs no counter.
  uint32_t sum = rounds * kDelta;
  while (sum != 0) {
    const uint32_t e = (sum >> 2) & 3;
    uint32_t p = n;
    for (; p > 0; --p) {
      z = v[p - 1];
      y = v[p] -= mx(sum, y, z, p, e, k);
    }
    z = v[n];
    y = v[0] -= mx(sum, y, z, p, e, k);
    sum -= kDelta;
  }
}

// Little-endian packing, independent of the machine's byte order.
std::vector<uint32_t> toWords(std::span<const uint8_t> data) {
  std::vector<uint32_t> words((data.size() + 3) / 4, 0);
  // The cast comes before the shift so that a byte of 0x80 or more can move up 24 bits without
  // overflowing a signed int. Bytes 01 02 03 04 become 0x04030201; missing bytes of the last word
  // stay 0.
  for (size_t i = 0; i < data.size(); ++i) words[i >> 2] |= uint32_t(data[i]) << ((i & 3) * 8);
  return words;
}

Bytes fromWords(std::span<const uint32_t> words) {
  Bytes out(words.size() * 4);
  for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<uint8_t>(words[i >> 2] >> ((i & 3) * 8));
  return out;
}

std::array<uint32_t, 4> xxteaKey(std::span<const uint8_t> key) {
  // The zero fill extends a short key, and the fixed size makes toWords give exactly four words,
  // as many as k holds.
  std::array<uint8_t, 16> fixed{};
  std::memcpy(fixed.data(), key.data(), std::min<size_t>(key.size(), 16));
  std::array<uint32_t, 4> k{};
  const auto words = toWords(fixed);
  std::copy(words.begin(), words.end(), k.begin());
  return k;
}

}  // namespace

// Empty input also gives the empty text, so a caller can tell it from a failure only by the log.
std::string Crypto::aesEncode(std::string_view input, std::string_view key, std::string_view iv) {
  if (key.size() != 32 || iv.size() != 16) {
    log::error("aes: key must be 32 bytes and iv 16, got " + std::to_string(key.size()) + " and " +
               std::to_string(iv.size()));
    return {};
  }
  // Rounds up to whole blocks: 5 bytes become 16, while 16 stay 16.
  const size_t padded = (input.size() + 15) / 16 * 16;
  if (padded == 0) return {};
  CipherCtx ctx(EVP_CIPHER_CTX_new());
  const auto* k = reinterpret_cast<const unsigned char*>(key.data());
  const auto* v = reinterpret_cast<const unsigned char*>(iv.data());
  if (!ctx || EVP_EncryptInit_ex(ctx.get(), aes256Cbc(), nullptr, k, v) != 1 ||
      EVP_CIPHER_CTX_set_padding(ctx.get(), 0) != 1) {
    log::error("aes: cipher failed");
    return {};
  }
  // The text is made in one pass of chunks: a chunk is enciphered into a buffer on the stack
  // and written out as Base64 at once, so neither a padded copy of the input nor the whole
  // cipher text is ever held. A chunk is whole cipher blocks and whole Base64 groups (48 bytes
  // are both), so the pieces join into exactly the text of the whole.
  constexpr size_t kChunk = 48 * 64;
  // The exact Base64 length: 16 padded bytes need 4 * 6 = 24 characters. A full chunk of 3072
  // bytes gives 4096.
  std::string out(4 * ((padded + 2) / 3), '\0');
  unsigned char plain[kChunk];
  unsigned char cipher[kChunk];
  size_t written = 0;
  for (size_t at = 0; at < padded; at += kChunk) {
    const size_t n = std::min(kChunk, padded - at);
    const auto* from = reinterpret_cast<const unsigned char*>(input.data()) + at;
    // Full chunks are read straight from the input. For 3080 bytes, padded to 3088, the second
    // chunk starts at 3072 with n = 16: 8 bytes are copied and 8 zeros added.
    if (at + n > input.size()) {  // the last chunk: the input's end and its zero padding
      const size_t have = input.size() - at;
      std::memcpy(plain, from, have);
      std::memset(plain + have, 0, n - have);
      from = plain;
    }
    int len = 0;
    // The context carries the chaining from chunk to chunk, so one context must serve them all, in
    // order. Whole blocks without padding leave nothing behind for a final call.
    if (EVP_EncryptUpdate(ctx.get(), cipher, &len, from, static_cast<int>(n)) != 1 ||
        static_cast<size_t>(len) != n) {
      log::error("aes: cipher failed");
      return {};
    }
    // EVP_EncodeBlock also writes a NUL after its text. The next piece overwrites it, and the last
    // one falls on the string's own terminator.
    written += static_cast<size_t>(EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()) + written,
                                                   cipher, len));
  }
  out.resize(written);
  return out;
}

std::optional<std::string> Crypto::aesDecode(std::string_view input, std::string_view key,
                                             std::string_view iv) {
  auto cipher = base64Decode(input);
  if (!cipher) {
    log::error("aes decode: the text is not Base64");
    return std::nullopt;
  }
  if (cipher->size() % 16 != 0) {
    log::error("aes decode: " + std::to_string(cipher->size()) + " bytes is not a whole number of blocks");
    return std::nullopt;
  }
  auto plain = aesRun(false, *cipher, key, iv);
  if (!plain) return std::nullopt;
  return std::string(plain->begin(), plain->end());
}

std::string Crypto::base64Encode(std::span<const uint8_t> data) {
  std::string out(4 * ((data.size() + 2) / 3), '\0');
  if (data.empty()) return out;
  const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()), data.data(),
                                static_cast<int>(data.size()));
  out.resize(static_cast<size_t>(n));
  return out;
}

std::string Crypto::base64Encode(std::string_view text) { return base64Encode(bytesOf(text)); }

std::optional<Bytes> Crypto::base64Decode(std::string_view text) {
  if (text.size() % 4 != 0) return std::nullopt;
  // Counts at most two "="; a third is left for the alphabet check below, which refuses it.
  size_t pad = 0;
  while (pad < 2 && pad < text.size() && text[text.size() - 1 - pad] == '=') ++pad;
  // Checked here because EVP_DecodeBlock itself tolerates some surrounding white space.
  for (size_t i = 0; i + pad < text.size(); ++i) {
    const char c = text[i];
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
    if (!ok) return std::nullopt;
  }
  if (text.empty()) return Bytes{};
  Bytes out(text.size() / 4 * 3);
  const int n = EVP_DecodeBlock(out.data(), reinterpret_cast<const unsigned char*>(text.data()),
                                static_cast<int>(text.size()));
  if (n < 0) return std::nullopt;
  // EVP_DecodeBlock counts the padding characters as zero bytes.
  out.resize(static_cast<size_t>(n) - pad);
  // For "QQ==" the decoder reports 3 bytes and pad is 2, which leaves the single byte "A".
  return out;
}

std::string Crypto::md5(std::string_view msg) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  // An empty message is valid and has a digest; only a failure gives the empty text.
  if (EVP_Digest(msg.data(), msg.size(), digest, &len, EVP_md5(), nullptr) != 1) {
    log::error("md5: digest failed");
    return {};
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(len * 2);
  for (unsigned int i = 0; i < len; ++i) {
    out.push_back(kHex[digest[i] >> 4]);
    out.push_back(kHex[digest[i] & 15]);
  }
  return out;
}

std::string Crypto::encryptXXTEA(std::span<const uint8_t> data, std::span<const uint8_t> key) {
  if (data.empty()) return {};
  auto words = toWords(data);
  // The length lets decryption drop the zero fill. It also guarantees the two words the cipher
  // needs: 5 bytes make 2 data words and 1 length word, 12 bytes in all.
  words.push_back(static_cast<uint32_t>(data.size()));
  const auto k = xxteaKey(key);
  xxteaEncryptWords(words, k.data());
  return base64Encode(fromWords(words));
}

std::string Crypto::encryptXXTEA(std::span<const uint8_t> data, std::string_view key) {
  return encryptXXTEA(data, bytesOf(key));
}

std::string Crypto::encryptXXTEA(std::string_view data, std::span<const uint8_t> key) {
  return encryptXXTEA(bytesOf(data), key);
}

std::string Crypto::encryptXXTEA(std::string_view data, std::string_view key) {
  return encryptXXTEA(bytesOf(data), bytesOf(key));
}

std::optional<Bytes> Crypto::decryptXXTEA(std::string_view base64, std::string_view key) {
  auto raw = base64Decode(base64);
  if (!raw) return std::nullopt;
  if (raw->empty()) return Bytes{};
  // The smallest valid message is one data word and the length word.
  if (raw->size() % 4 != 0 || raw->size() < 8) return std::nullopt;
  auto words = toWords(*raw);
  const auto k = xxteaKey(bytesOf(key));
  xxteaDecryptWords(words, k.data());
  const uint32_t length = words.back();
  const size_t room = (words.size() - 1) * 4;
  // The length must fall within the last data word. With 3 words, room is 8 and only 5 to 8 pass:
  // 4 + 3 is less than 8, and 9 is more than 8.
  if (length > room || length + 3 < room) return std::nullopt;
  words.pop_back();
  Bytes out = fromWords(words);
  out.resize(length);
  return out;
}

// Adds no length word and no Base64, so the size stays the same; data of a wrong size is logged
// and left unchanged.
void Crypto::xxteaEncryptBlock(std::span<uint8_t> data, std::span<const uint8_t, 16> key) {
  if (data.size() % 4 != 0 || data.size() < 8) {
    log::error("xxtea: a block must be a multiple of 4 bytes and at least 8");
    return;
  }
  auto words = toWords(data);
  // The temporary key array lives until the end of this statement, long enough for the call.
  xxteaEncryptWords(words, xxteaKey(key).data());
  const Bytes out = fromWords(words);
  std::copy(out.begin(), out.end(), data.begin());
}

void Crypto::xxteaDecryptBlock(std::span<uint8_t> data, std::span<const uint8_t, 16> key) {
  if (data.size() % 4 != 0 || data.size() < 8) {
    log::error("xxtea: a block must be a multiple of 4 bytes and at least 8");
    return;
  }
  auto words = toWords(data);
  xxteaDecryptWords(words, xxteaKey(key).data());
  const Bytes out = fromWords(words);
  std::copy(out.begin(), out.end(), data.begin());
}

}  // namespace qy
