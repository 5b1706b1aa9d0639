// The save record's printer writes the text itself; it must give byte for byte what RapidJSON's
// compact writer gives for the same record, as saves written before and the cloud's copies
// were made that way.
#include <gtest/gtest.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <string>
#include <vector>

#include "core/GameClock.h"
#include "engine/Crypto.h"
#include "persistence/DBPlayer.h"
#include "persistence/SaveText.h"
#include "RichPlayer.h"

namespace qy {
namespace {

// Walks the record's field list with RapidJSON's own writer.
class ReferencePrinter {
 public:
  using Writer = rapidjson::Writer<rapidjson::StringBuffer>;
  explicit ReferencePrinter(Writer& w) : w_(w) {}

  void i32(std::string_view key, int32_t v) { name(key), w_.Int(v); }
  void i64(std::string_view key, int64_t v) { name(key), w_.Int64(v); }
  void big(std::string_view key, const std::string& v) { text(key, v); }
  void text(std::string_view key, const std::string& v) { name(key), element(v); }
  template <class T>
  void record(std::string_view key, const std::optional<T>& v) {
    name(key);
    if (v) element(*v);
    else w_.Null();
  }
  template <class T>
  void list(std::string_view key, const DBList<T>& v) {
    name(key);
    if (!v) {
      w_.Null();
      return;
    }
    w_.StartArray();
    for (const T& e : *v) element(e);
    w_.EndArray();
  }

 private:
  void name(std::string_view key) { w_.Key(key.data(), static_cast<rapidjson::SizeType>(key.size())); }
  void element(int32_t v) { w_.Int(v); }
  void element(int64_t v) { w_.Int64(v); }
  void element(const std::string& v) { w_.String(v.data(), static_cast<rapidjson::SizeType>(v.size())); }
  template <class T>
  void element(const T& rec) {
    w_.StartObject();
    T::fields(rec, *this);
    w_.EndObject();
  }
  Writer& w_;
};

std::string reference(const DBPlayer& d) {
  rapidjson::StringBuffer buf;
  ReferencePrinter::Writer w(buf);
  ReferencePrinter p(w);
  w.StartObject();
  DBPlayer::fields(d, p);
  w.EndObject();
  return std::string(buf.GetString(), buf.GetSize());
}

// Every ASCII byte once, UTF-8 of every length, and the characters JSON treats specially next
// to each other.
std::vector<std::string> awkwardTexts() {
  std::string every;
  for (int c = 0; c < 128; ++c) every += static_cast<char>(c);
  return {every, "", std::string("a\0b", 3), "\"\\/\b\f\n\r\t", "灵石礼包\xF0\x9F\x8E\x81", "\xC2\x80\xDF\xBF\xEF\xBF\xBF",
          std::string(5000, '"'), "abcdefghij\"", "abcdefgh\n", "0123456789abcdef\\x", "12345678灵"};
}

TEST(SavePrinter, PrintsWhatRapidJsonsCompactWriterPrints) {
  GameClock::instance().setServerTime(1766400000);
  struct Case {
    const char* name;
    DBPlayer record;
  };
  std::vector<Case> cases;
  cases.push_back({"empty record", DBPlayer{}});
  cases.push_back({"late-game player", test::makeRichPlayer()->saveToData()});

  DBPlayer odd;
  odd.record_id = INT64_MIN;
  odd.level = INT32_MIN;
  odd.offline_time = INT32_MAX;
  odd.coin = "-123456789012345678901234567890";
  odd.advertise_info = DBAdvertiseInfo{};
  odd.item_array = std::vector<DBItem>{};
  odd.equip_array = std::vector<DBEquip>{};
  odd.online_reward_array = std::vector<int32_t>{};
  odd.accumulative_advertise_array = std::vector<int32_t>{INT32_MIN, -1, 0, INT32_MAX};
  odd.active_code_array = awkwardTexts();
  for (const std::string& t : awkwardTexts()) {
    odd.item_array->push_back(DBItem{t});
    odd.equip_array->push_back(DBEquip{t, t + t});
  }
  cases.push_back({"extreme numbers and awkward texts", odd});

  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string want = reference(c.record);
    EXPECT_EQ(c.record.toJson(), want);
    // Appending keeps what the buffer held and prints the same text behind it, also when the
    // buffer starts without room.
    std::string out = "kept";
    c.record.appendJson(out);
    EXPECT_EQ(out, "kept" + want);
    std::string roomy;
    roomy.reserve(want.size() * 3);
    c.record.appendJson(roomy);
    EXPECT_EQ(roomy, want);
  }
}

// A text the game holds need not be UTF-8 (typed or pasted in another encoding); the reader
// refuses such a record, so each byte outside a well-formed sequence is written as U+FFFD and
// the record reads back.
TEST(SavePrinter, BytesOutsideWellFormedUtf8AreWrittenAsReplacementCharacters) {
  const std::string R = "\xEF\xBF\xBD";
  std::string high, highWant;
  for (int c = 0x80; c < 0x100; ++c) high += static_cast<char>(c), highWant += R;
  struct Case {
    const char* name;
    std::string text, want;
  };
  const Case cases[] = {
      {"lone bytes", "\xC3\x28\xFF", R + "(" + R},
      {"every byte of 0x80 and above alone", high, highWant},
      {"overlong slash", "\xC0\xAF", R + R},
      {"overlong three bytes", "\xE0\x80\xAF", R + R + R},
      {"surrogate", "a\xED\xA0\x80" "b", "a" + R + R + R + "b"},
      {"past U+10FFFF", "\xF4\x90\x80\x80", R + R + R + R},
      {"cut at the end", "灵石\xE7\x81", "灵石" + R + R},
      {"after eight plain bytes", "abcdefgh\x80", "abcdefgh" + R},
      {"inside a long run", "0123456789\xFE" "0123456789", "0123456789" + R + "0123456789"},
      {"well-formed kept", "\xF0\x9F\x8E\x81\xF4\x8F\xBF\xBF\xED\x9F\xBF", "\xF0\x9F\x8E\x81\xF4\x8F\xBF\xBF\xED\x9F\xBF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DBPlayer d;
    d.active_code_array = std::vector<std::string>{c.text};
    d.item_array = std::vector<DBItem>{{c.text}};
    const std::string json = d.toJson();
    auto back = DBPlayer::fromJson(json);
    ASSERT_TRUE(back);
    EXPECT_EQ((*back->active_code_array)[0], c.want);
    EXPECT_EQ((*back->item_array)[0].s, c.want);
    EXPECT_EQ(back->toJson(), json);
  }
}

// The save cipher works through its input in pieces of some kilobytes; lengths around the
// pieces' edges and the cipher blocks' edges come back whole, with the zero padding.
TEST(SaveCipher, TextsOfEveryLengthAroundThePiecesComeBackWithTheirPadding) {
  const std::string key = SaveText::aesKey(), iv = SaveText::aesIv();
  for (size_t n : {1u, 15u, 16u, 17u, 47u, 48u, 3071u, 3072u, 3073u, 3088u, 6144u, 6150u, 80000u}) {
    SCOPED_TRACE(n);
    std::string plain(n, '\0');
    for (size_t i = 0; i < n; ++i) plain[i] = static_cast<char>('!' + (i * 31 + n) % 90);
    const std::string text = Crypto::aesEncode(plain, key, iv);
    const size_t padded = (n + 15) / 16 * 16;
    EXPECT_EQ(text.size(), 4 * ((padded + 2) / 3));
    auto back = Crypto::aesDecode(text, key, iv);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, plain + std::string(padded - n, '\0'));
  }
  EXPECT_EQ(Crypto::aesEncode("", key, iv), "");
}

}  // namespace
}  // namespace qy
