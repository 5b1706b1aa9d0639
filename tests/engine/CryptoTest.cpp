#include "engine/Crypto.h"

#include <gtest/gtest.h>

#include <string>

namespace qy {
namespace {

constexpr std::string_view kSaveKey = "7b05a9e31fd8c64270ab3e5d19c8f64a";

Bytes fromHex(std::string_view hex) {
  Bytes out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
  return out;
}

std::string hex(std::span<const uint8_t> bytes) {
  static constexpr char k[] = "0123456789abcdef";
  std::string out;
  for (uint8_t b : bytes) {
    out.push_back(k[b >> 4]);
    out.push_back(k[b & 15]);
  }
  return out;
}

std::string asText(const Bytes& b) { return std::string(b.begin(), b.end()); }

// NIST SP 800-38A, F.2.5 CBC-AES256.Encrypt, the first two blocks.
TEST(CryptoAes, MatchesTheNistCbcVector) {
  const std::string key = asText(fromHex("603deb1015ca71be2b73aef0857d77811f352c073b6108d72d9810a30914dff4"));
  const std::string iv = asText(fromHex("000102030405060708090a0b0c0d0e0f"));
  const std::string plain = asText(fromHex("6bc1bee22e409f96e93d7e117393172aae2d8a571e03ac9c9eb76fac45af8e51"));

  const std::string encoded = Crypto::aesEncode(plain, key, iv);
  auto cipher = Crypto::base64Decode(encoded);
  ASSERT_TRUE(cipher);
  EXPECT_EQ(hex(*cipher), "f58c4c04d6e5f1ba779eabfb5f7bfbd69cfc4e967edb808d679f777bc6702c7d");
  EXPECT_EQ(Crypto::aesDecode(encoded, key, iv), plain);
}

// The save key and the default vector, against the openssl command line with the zero padding
// made by hand.
TEST(CryptoAes, ZeroPaddingWithTheSaveKey) {
  struct Case {
    std::string plain;
    size_t cipherBytes;
    std::string base64;  // empty: only the length is checked
  };
  const Case cases[] = {
      {"", 0, ""},
      {"hello", 16, "tuSK47wEteN7YAsNYR0+3g=="},
      {R"({"level":12,"coin":"1000","x":1})", 32, "hqQFk0uuBltbtQXcTxt0H67TCQoqmJdInReSh8lFcbQ="},
      {R"({"level":12,"coin":"1000","x":12})", 48, ""},
      {std::string(16, 'a'), 16, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.plain);
    const std::string encoded = Crypto::aesEncode(c.plain, kSaveKey);
    if (!c.base64.empty() || c.cipherBytes == 0) {
      EXPECT_EQ(encoded, c.base64);
    }
    auto cipher = Crypto::base64Decode(encoded);
    ASSERT_TRUE(cipher);
    EXPECT_EQ(cipher->size(), c.cipherBytes);

    auto back = Crypto::aesDecode(encoded, kSaveKey);
    ASSERT_TRUE(back);
    // The padding stays on the decoded text; the text itself comes back in front of it.
    EXPECT_EQ(back->size(), c.cipherBytes);
    EXPECT_EQ(back->substr(0, c.plain.size()), c.plain);
    EXPECT_EQ(back->find_first_not_of('\0', c.plain.size()), std::string::npos);
  }
}

TEST(CryptoAes, ChineseTextRoundTripsAsUtf8) {
  const std::string text = R"({"name":"炼气三层","coin":"12345678901234567890"})";
  auto back = Crypto::aesDecode(Crypto::aesEncode(text, kSaveKey), kSaveKey);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->c_str(), text);  // c_str: up to the first padding NUL
}

TEST(CryptoAes, DamagedTextIsRefusedNotCrashed) {
  EXPECT_FALSE(Crypto::aesDecode("not base64!", kSaveKey));
  EXPECT_FALSE(Crypto::aesDecode("aGVsbG8=", kSaveKey));  // 5 bytes: not a whole block
  // A wrong-size key is refused on both sides.
  EXPECT_EQ(Crypto::aesEncode("hello", "short"), "");
  EXPECT_FALSE(Crypto::aesDecode("tuSK47wEteN7YAsNYR0+3g==", "short"));
}

TEST(CryptoBase64, EncodesAndDecodesStrictly) {
  // RFC 4648 section 10.
  const std::pair<std::string, std::string> vectors[] = {
      {"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
  };
  for (const auto& [plain, encoded] : vectors) {
    EXPECT_EQ(Crypto::base64Encode(plain), encoded);
    auto back = Crypto::base64Decode(encoded);
    ASSERT_TRUE(back) << encoded;
    EXPECT_EQ(asText(*back), plain);
  }
  for (const char* bad : {"Zg=", "Zg", "Z===", "Zm=v", "Zm9v\n", " Zm9v", "Zm9v====", "Zm-v"}) {
    EXPECT_FALSE(Crypto::base64Decode(bad)) << bad;
  }
}

TEST(CryptoMd5, LowercaseHexOfTheUtf8Bytes) {
  EXPECT_EQ(Crypto::md5(""), "d41d8cd98f00b204e9800998ecf8427e");
  EXPECT_EQ(Crypto::md5("abc"), "900150983cd24fb0d6963f7d28e17f72");  // RFC 1321
  EXPECT_EQ(Crypto::md5("修炼"), "3c9438d7caa21dbb29c5f201245585f2");
}

// The vector that the xxtea libraries for PHP, JavaScript, Dart and C all check.
TEST(CryptoXxtea, MatchesTheLibraryVectorInAllFourForms) {
  const std::string text = "Hello World! 你好，中国🇨🇳！";
  const std::string key = "1234567890";
  const std::string expected = "D4t0rVXUDl3bnWdERhqJmFIanfn/6zAxAY9jD6n9MSMQNoD8TOS4rHHcGuE=";
  const Bytes textBytes(text.begin(), text.end());
  const Bytes keyBytes(key.begin(), key.end());

  EXPECT_EQ(Crypto::encryptXXTEA(text, key), expected);
  EXPECT_EQ(Crypto::encryptXXTEA(textBytes, key), expected);
  EXPECT_EQ(Crypto::encryptXXTEA(text, keyBytes), expected);
  EXPECT_EQ(Crypto::encryptXXTEA(textBytes, keyBytes), expected);

  auto back = Crypto::decryptXXTEA(expected, key);
  ASSERT_TRUE(back);
  EXPECT_EQ(asText(*back), text);
}

TEST(CryptoXxtea, BareBlockVectors) {
  struct Case {
    std::string key, plain, cipher;  // hex
  };
  const Case cases[] = {
      // From the xxtea-nostd crate's example.
      {"0102040810204080fffefcf8f0e0c080", "fffefcf8f0e0c080", "8c3707c01c7fccc4"},
      // "How do you do?" padded to 16 bytes with PKCS#7 under "Fine. And you?  " (the Python and
      // Ruby xxtea packages).
      {hex(Bytes{'F', 'i', 'n', 'e', '.', ' ', 'A', 'n', 'd', ' ', 'y', 'o', 'u', '?', ' ', ' '}),
       "486f7720646f20796f7520646f3f0202", "78f465eb1b4985887d11842ede853621"},
  };
  for (const auto& c : cases) {
    const Bytes key = fromHex(c.key);
    Bytes data = fromHex(c.plain);
    std::span<const uint8_t, 16> k(key.data(), 16);
    Crypto::xxteaEncryptBlock(data, k);
    EXPECT_EQ(hex(data), c.cipher);
    Crypto::xxteaDecryptBlock(data, k);
    EXPECT_EQ(hex(data), c.plain);
  }
}

TEST(CryptoXxtea, OnlyTheFirstSixteenKeyBytesCount) {
  // The login key is a 32-character prefix followed by the account: accounts never reach the
  // part of the key that is used.
  const std::string prefix = "7b05a9e31fd8c64270ab3e5d19c8f64a";
  EXPECT_EQ(Crypto::encryptXXTEA("470258", prefix + "device-one"), Crypto::encryptXXTEA("470258", prefix + "another"));
  EXPECT_EQ(Crypto::encryptXXTEA("470258", prefix), Crypto::encryptXXTEA("470258", prefix.substr(0, 16)));
  // A short key is zero-extended.
  EXPECT_EQ(Crypto::encryptXXTEA("470258", "abc"), Crypto::encryptXXTEA("470258", std::string("abc\0\0\0", 6)));
  EXPECT_NE(Crypto::encryptXXTEA("470258", "abc"), Crypto::encryptXXTEA("470258", "abd"));
}

TEST(CryptoXxtea, EdgesOfTheByteForm) {
  EXPECT_EQ(Crypto::encryptXXTEA("", "key"), "");
  // One byte becomes two words: the data word and the length word.
  auto raw = Crypto::base64Decode(Crypto::encryptXXTEA("x", "key"));
  ASSERT_TRUE(raw);
  EXPECT_EQ(raw->size(), 8u);
  for (std::string text : {"x", "abcd", "abcde", "470258"}) {
    auto back = Crypto::decryptXXTEA(Crypto::encryptXXTEA(text, "key"), "key");
    ASSERT_TRUE(back) << text;
    EXPECT_EQ(asText(*back), text);
  }
  EXPECT_FALSE(Crypto::decryptXXTEA("@@@@", "key"));
  EXPECT_FALSE(Crypto::decryptXXTEA("AAAA", "key"));  // 3 bytes
}

}  // namespace
}  // namespace qy
