/*
 * Takes JSON text through the reader's three layers: parsing to a document or an error with its
 * offset, null-tolerant views into that document, and a record reader that turns wrong or missing
 * keys into messages. Text becomes a JsonDocument, its root() gives a JsonValue, and lookups give
 * further views whose missing results can be looked into again. A JsonFieldReader wraps one such
 * view, remembers which members were read and keeps the first fault, which nested readers report
 * to their parent. The tests share no state, as each parses its own text.
 */
#include "engine/Json.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace qy {
namespace {

TEST(JsonTest, ParseReportsTheReasonAndOffset) {
  JsonDocument bad = JsonDocument::parse(R"({"a": 1,})");
  EXPECT_FALSE(bad.ok());
  // Counted from 0: the comma is at 7, and the brace that stands where a key should be is at 8.
  EXPECT_NE(bad.error().find("offset 8"), std::string::npos) << bad.error();
  EXPECT_TRUE(bad.root().isNull());
  EXPECT_FALSE(JsonDocument::parse("").ok());
  EXPECT_EQ(JsonDocument::parse(" \n").error(), "The document is empty. (at offset 2)");
  EXPECT_EQ(JsonDocument::parse(" x").error(), "Invalid value. (at offset 1)");
  EXPECT_FALSE(JsonDocument::parse("[1] trailing").ok());
  EXPECT_FALSE(JsonDocument::parse("[\"\xff\xfe\"]").ok());  // not UTF-8

  // Deep nesting is refused rather than walked: a hostile reply cannot exhaust the stack.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  JsonDocument tooDeep = JsonDocument::parse(deep);
  EXPECT_FALSE(tooDeep.ok());
  EXPECT_NE(tooDeep.error().find("Nesting"), std::string::npos) << tooDeep.error();
  // Offsets count from 0, so the bracket at offset n opens level n + 1: 256 levels are accepted
  // and the bracket at offset 256 is refused.
  EXPECT_EQ(tooDeep.errorOffset(), 256u) << "the bracket that opens level 257";
  EXPECT_TRUE(JsonDocument::parse(std::string(200, '[') + std::string(200, ']')).ok());

  // The view is only what the text says, even if the text is not null-terminated.
  const std::string text = "[1,2,3]xyz";
  JsonDocument good = JsonDocument::parse(std::string_view(text).substr(0, 7));
  ASSERT_TRUE(good.ok()) << good.error();
  EXPECT_EQ(good.root().size(), 3u);
}

// Strings and keys must be UTF-8 as RFC 3629 has it; the fault is named with its offset.
TEST(JsonTest, TextsMustBeUtf8) {
  struct Case {
    std::string bytes;  // the content of a string
    bool valid;
    std::size_t badAt = 0;  // where the bad sequence starts in it
  };
  const std::string plain(40, 'a');  // long runs of plain bytes are checked in bulk
  const Case cases[] = {
      {"\xe2\x82\xac", true},              // euro sign
      {"\xf0\x9f\x98\x80", true},          // outside the basic plane
      {"\xed\x9f\xbf", true},              // last before the surrogates
      {"\xee\x80\x80", true},              // first after them
      {"\xf4\x8f\xbf\xbf", true},          // U+10FFFF
      {plain + "\xe7\x81\xb5" + plain, true},
      {"\xff\xfe", false},
      {"\xc0\xaf", false},                  // overlong
      {"\xe0\x9f\xbf", false},              // overlong
      {"\xf0\x8f\xbf\xbf", false},          // overlong
      {"\xed\xa0\x80", false},              // a surrogate
      {"\xf4\x90\x80\x80", false},          // past U+10FFFF
      {"\xe2\x82", false},                  // cut short by the quote
      {"\xe2\x28\xa1", false},              // not a continuation byte
      {"\x80", false},
      {plain + "\xc3" + plain, false, plain.size()},
  };
  for (const Case& c : cases) {
    // Tried both as an array element and as a member's key. Either way two bytes come before the
    // content, hence the 2 added to `badAt` below: for the plain run with a lone lead byte in it
    // the offset is 2 + 40 = 42.
    for (const std::string& text : {"[\"" + c.bytes + "\"]", "{\"" + c.bytes + "\": 1}"}) {
      JsonDocument doc = JsonDocument::parse(text);
      EXPECT_EQ(doc.ok(), c.valid) << text << ": " << doc.error();
      if (doc.ok()) continue;
      EXPECT_EQ(doc.error().rfind("Invalid encoding in string.", 0), 0u) << text << ": " << doc.error();
      EXPECT_EQ(doc.errorOffset(), 2 + c.badAt) << text;
    }
  }
  // Text after the end of the value is not read, whatever it holds.
  EXPECT_TRUE(JsonDocument::parse(std::string("[1]\0\xff", 5)).ok());
}

TEST(JsonTest, OwnedTextKeepsItsViews) {
  std::string text = R"({"name": "a\"b\u7075", "list": [1, 2]})";
  JsonDocument doc = JsonDocument::parseOwned(std::move(text));
  text = "overwritten";
  ASSERT_TRUE(doc.ok()) << doc.error();
  JsonDocument moved = std::move(doc);
  EXPECT_EQ(moved.root()["name"].asString(), "a\"b灵");
  EXPECT_EQ(moved.root()["list"][1].asInt(), 2);
  EXPECT_FALSE(JsonDocument::parseOwned("[1,").ok());
}

TEST(JsonTest, ViewsTellKindsAndMissingValuesAreNull) {
  JsonDocument doc = JsonDocument::parse(
      R"({"i": 7, "l": 5000000000, "u": 18446744073709551615, "d": 2.5, "s": "文本", "b": true,
          "n": null, "a": [10, "x"], "o": {"k": 1}})");
  ASSERT_TRUE(doc.ok());
  JsonValue r = doc.root();
  EXPECT_TRUE(r.isObject());
  EXPECT_EQ(r.size(), 9u);
  EXPECT_TRUE(r["i"].isInt());
  EXPECT_TRUE(r["i"].isInt64());
  // 5000000000 is past 2147483647, so it is an int64 but not an int, and 2^64 - 1 further down
  // fits only uint64.
  EXPECT_FALSE(r["l"].isInt());
  EXPECT_TRUE(r["l"].isInt64());
  EXPECT_FALSE(r["u"].isInt64());
  EXPECT_TRUE(r["u"].isUint64());
  EXPECT_TRUE(r["d"].isDouble());
  EXPECT_FALSE(r["i"].isDouble());
  EXPECT_EQ(r["s"].asString(), "文本");
  EXPECT_TRUE(r["b"].asBool());
  EXPECT_TRUE(r["n"].isNull());
  // A null written in the file and a missing member both answer isNull(); present() tells them
  // apart.
  EXPECT_TRUE(r["n"].present());
  EXPECT_EQ(r["a"][0].asInt(), 10);
  EXPECT_EQ(r["a"][1].asString(), "x");
  EXPECT_EQ(r["o"]["k"].asInt(), 1);

  // Missing members and elements, and lookups on the wrong kind, give null views.
  EXPECT_FALSE(r["missing"].present());
  EXPECT_TRUE(r["missing"].isNull());
  EXPECT_FALSE(r["a"][5].present());
  EXPECT_FALSE(r["a"][-1].present());
  EXPECT_FALSE(r["i"]["x"].present());
  EXPECT_FALSE(r["missing"]["deeper"][3].present());
  EXPECT_EQ(r["missing"].size(), 0u);

  // Plain reads fall back on the wrong kind.
  EXPECT_EQ(r["s"].asInt(-1), -1);
  // A number out of range gives the fallback too, not a truncated value.
  EXPECT_EQ(r["l"].asInt(-1), -1);
  EXPECT_EQ(r["l"].asInt64(), 5000000000);
  EXPECT_EQ(r["i"].asString("none"), "none");
  EXPECT_DOUBLE_EQ(r["i"].asDouble(), 7.0);
}

TEST(JsonTest, MembersIterateInFileOrder) {
  JsonDocument doc = JsonDocument::parse(R"({"z": 1, "a": 2, "m": [3, 4]})");
  std::string keys;
  for (JsonMember m : doc.root().members()) keys += std::string(m.key) + "=" + m.value().toCompactString() + ";";
  EXPECT_EQ(keys, "z=1;a=2;m=[3,4];");
  int sum = 0;
  for (JsonValue e : doc.root()["m"].elements()) sum += e.asInt();
  EXPECT_EQ(sum, 7);
  int none = 0;
  // A number has no elements, so the loop body must not run; the + 1 makes a pass show even if the
  // value read were 0.
  for (JsonValue e : doc.root()["z"].elements()) none += e.asInt() + 1;
  EXPECT_EQ(none, 0);
}

TEST(JsonTest, MovedDocumentKeepsItsViews) {
  JsonDocument doc = JsonDocument::parse(R"({"a": [1, 2]})");
  // Taken before the move and read after it: moving a document must not move the values its views
  // point to.
  JsonValue a = doc.root()["a"];
  JsonDocument moved = std::move(doc);
  EXPECT_EQ(a[1].asInt(), 2);
  EXPECT_EQ(moved.root()["a"].size(), 2u);
}

// The value kinds of the master tables, by the JSON form written in the file.
TEST(JsonTest, MasterValueKinds) {
  struct Case {
    const char* json;
    // Expected text of readBig() and readBigFloat(), followed by the results of readInt() and
    // readInt64(). A 0 stands for a value the read does not take.
    const char* big;
    const char* bigFloat;
    int32_t asInt;
    int64_t asInt64;
  };
  // A number with a fraction or exponent is a double: readBig() and readBigFloat() cut it towards
  // zero (-2.5 gives -2) and the integer reads give 0, even for 1000.0. A whole number is the
  // reverse: readBigFloat() gives 0 for it, and the integer reads take it if it fits, so
  // 5000000000 is 0 by readInt() and complete by readInt64(). Text counts for readBig() when the
  // whole of it is a number, so "-42" works and "12abc" gives 0.
  const Case cases[] = {
      {"1000", "1000", "0", 1000, 1000},
      {"1000.0", "1000", "1000", 0, 0},
      {"2.5", "2", "2", 0, 0},
      {"-2.5", "-2", "-2", 0, 0},
      {"1.5E+20", "150000000000000000000", "150000000000000000000", 0, 0},
      {"5000000000", "5000000000", "0", 0, 5000000000},
      {"18446744073709551615", "18446744073709551615", "0", 0, 0},
      {R"("123456789012345678901234567890")", "123456789012345678901234567890", "0", 0, 0},
      {R"("-42")", "-42", "0", 0, 0},
      {R"("12abc")", "0", "0", 0, 0},
      {"true", "0", "0", 0, 0},
      {"null", "0", "0", 0, 0},
      {"[1]", "0", "0", 0, 0},
      {R"({"v": 1})", "0", "0", 0, 0},
  };
  for (const Case& c : cases) {
    JsonDocument doc = JsonDocument::parse(c.json);
    ASSERT_TRUE(doc.ok()) << c.json;
    JsonValue v = doc.root();
    EXPECT_EQ(v.readBig().toString(), c.big) << c.json;
    EXPECT_EQ(v.readBigFloat().toString(), c.bigFloat) << c.json;
    EXPECT_EQ(v.readInt(), c.asInt) << c.json;
    EXPECT_EQ(v.readInt64(), c.asInt64) << c.json;
  }
  EXPECT_EQ(JsonValue().readBig(), 0);
  EXPECT_EQ(JsonValue().readText(), "");
}

// Floating-point numbers are converted exactly (the nearest double), whatever their length.
TEST(JsonTest, NumbersConvertExactly) {
  const std::string longMantissa = "0." + std::string(400, '1') + "9e5";
  // 9007199254740993 is 2^53 + 1, halfway between two doubles; the .0 makes it a double instead of
  // an integer.
  const char* texts[] = {"0.184467440737095516159", "1.5E+20", "9007199254740993.0", "2.220446049250313e-16",
                         "123456789012345678901234567890.5", "-7.25e-3", longMantissa.c_str()};
  for (const char* text : texts) {
    JsonDocument doc = JsonDocument::parse(text);
    ASSERT_TRUE(doc.ok()) << text << ": " << doc.error();
    ASSERT_TRUE(doc.root().isDouble()) << text;
    EXPECT_EQ(doc.root().asDouble(), std::strtod(text, nullptr)) << text;
  }
  EXPECT_EQ(JsonDocument::parse("1.5E+20").root().readBigFloat().toString(), "150000000000000000000");

  JsonDocument tiny = JsonDocument::parse("[1e-400, -1e-400]");
  ASSERT_TRUE(tiny.ok()) << tiny.error();
  // Too small a number becomes 0 and is accepted, with -1 ruling out the fallback; too large a one
  // makes the whole document fail.
  EXPECT_EQ(tiny.root()[0].asDouble(-1), 0.0);
  JsonDocument huge = JsonDocument::parse("[1, 1e400]");
  EXPECT_FALSE(huge.ok());
  EXPECT_NE(huge.error().find("too big"), std::string::npos) << huge.error();

  // Whole numbers keep their kinds at the edges of each range.
  JsonDocument edges = JsonDocument::parse(
      "[2147483647, 2147483648, -2147483648, -2147483649, 9223372036854775807, 9223372036854775808, "
      "18446744073709551616, -9223372036854775809, -0, -9223372036854775808, 9999999999999999999, "
      "-9999999999999999999, 10000000000000000000000]");
  ASSERT_TRUE(edges.ok()) << edges.error();
  JsonValue e = edges.root();
  // The elements sit on either side of a limit. Index 4 is the largest int64 and index 5 one more,
  // so uint64; index 6 is 2^64 and index 7 one below the smallest int64, so both fall to double.
  EXPECT_TRUE(e[0].isInt());
  EXPECT_TRUE(!e[1].isInt() && e[1].isInt64());
  EXPECT_TRUE(e[2].isInt());
  EXPECT_TRUE(!e[3].isInt() && e[3].isInt64());
  EXPECT_TRUE(e[4].isInt64());
  EXPECT_TRUE(!e[5].isInt64() && e[5].isUint64());
  EXPECT_TRUE(e[6].isDouble());
  EXPECT_TRUE(e[7].isDouble());
  EXPECT_TRUE(e[8].isInt());
  EXPECT_TRUE(e[9].isInt64());
  EXPECT_EQ(e[9].asInt64(), INT64_MIN);
  // 9999999999999999999 is above the int64 limit but below 2^64, so it stays exact as uint64. Its
  // negative fits no whole kind and becomes a double.
  EXPECT_TRUE(!e[10].isInt64() && e[10].isUint64());
  EXPECT_EQ(e[10].readBig().toString(), "9999999999999999999");
  EXPECT_TRUE(e[11].isDouble());
  EXPECT_TRUE(e[12].isDouble());
  EXPECT_EQ(e[5].readBig().toString(), "9223372036854775808");
}

TEST(JsonTest, FieldReaderReadsARecordAndReportsTheFirstFault) {
  JsonDocument doc = JsonDocument::parse(R"([
    {"id": 1, "name": "灵石", "need_exp": 1000.0, "count": "30", "big_id": 5000000000},
    {"id": "2", "name": 7, "need_exp": 1000, "count": 2.5},
    {"name": "x"}
  ])");
  ASSERT_TRUE(doc.ok());

  JsonFieldReader good(doc.root()[0], "Config/MstItemConfig", 0);
  EXPECT_EQ(good.readInt("id"), 1);
  EXPECT_EQ(good.readText("name"), "灵石");
  EXPECT_EQ(good.readBigFloat("need_exp"), 1000);
  EXPECT_EQ(good.readBig("count"), 30);
  EXPECT_EQ(good.readInt64("big_id"), 5000000000);
  EXPECT_TRUE(good.ok()) << good.error();
  EXPECT_TRUE(good.unreadKeys().empty());

  // Wrong kinds for int and text are faults; big and big-float never are.
  JsonFieldReader wrong(doc.root()[1], "Config/MstItemConfig", 1);
  // The first fault is kept: `name` is wrong as well, but the message stays with `id`. A failed
  // read gives 0 or an empty text, so reading can go on to the end of the record.
  EXPECT_EQ(wrong.readInt("id"), 0);
  EXPECT_EQ(wrong.readText("name"), "");
  EXPECT_EQ(wrong.readBigFloat("need_exp"), 0);
  EXPECT_EQ(wrong.readBig("count"), 2);
  EXPECT_FALSE(wrong.ok());
  EXPECT_EQ(wrong.error(), "Config/MstItemConfig: element 1: id: expected int");

  JsonFieldReader missing(doc.root()[2], "Config/MstItemConfig", 2);
  EXPECT_EQ(missing.readText("name"), "x");
  // Big forgives a wrong kind but not a missing key.
  EXPECT_EQ(missing.readBig("count"), 0);
  EXPECT_EQ(missing.error(), "Config/MstItemConfig: element 2: count: expected big, key missing");

  // Index 9 is past the end, so the reader gets a missing view. The fault is there from
  // construction, and later reads do not replace it.
  JsonFieldReader notObject(doc.root()[9], "Config/MstItemConfig", 9);
  EXPECT_FALSE(notObject.ok());
  EXPECT_EQ(notObject.readInt("id"), 0);
  EXPECT_EQ(notObject.error(), "Config/MstItemConfig: element 9: expected object");
}

TEST(JsonTest, FieldReaderNestsAndListsUnreadKeys) {
  JsonDocument doc = JsonDocument::parse(R"({
    "id": 3, "typo_key": 1, "param": {"value": 4},
    "reward_array": [{"type": 1, "model_id": 6001, "count": 10}, {"type": 1, "modle_id": 6000, "count": 5}]
  })");
  ASSERT_TRUE(doc.ok());
  JsonFieldReader r(doc.root(), "Config/MstItemConfig", 0);
  r.readInt("id");
  // Marks `param` as read without opening a reader on it, so its inner `value` is not listed as
  // unread.
  EXPECT_TRUE(r.readAny("param").isObject());
  JsonValue list = r.readArray("reward_array");
  int index = 0;
  for (JsonValue e : list.elements()) {
    // The sub-reader reports to `r` under the given path. The second entry lacks model_id, so both
    // that fault and the unread modle_id come out on `r` with reward_array[1] in front.
    JsonFieldReader entry = r.sub(e, "reward_array[" + std::to_string(index++) + "]");
    entry.readInt("type");
    entry.readInt("model_id");
    entry.readBig("count");
  }
  EXPECT_EQ(r.error(), "Config/MstItemConfig: element 0: reward_array[1].model_id: expected int, key missing");
  const std::vector<std::string> unread = r.unreadKeys();
  const std::vector<std::string> want{"typo_key", "reward_array[1].modle_id"};
  EXPECT_EQ(unread, want);

  // Structured keys of the wrong kind are faults too.
  JsonFieldReader s(doc.root(), "f", 4);
  EXPECT_FALSE(s.readArray("param").present());
  EXPECT_EQ(s.error(), "f: element 4: param: expected array");
  JsonFieldReader o(doc.root(), "f", 4);
  EXPECT_FALSE(o.optional("absent").present());
  EXPECT_TRUE(o.ok());
}

// Reads are marked by member place: a key written twice leaves its second value unread, and
// objects of more than 64 members are marked to the end.
TEST(JsonTest, FieldReaderMarksMembersByPlace) {
  JsonDocument twice = JsonDocument::parse(R"({"id": 1, "count": 5, "id": 2})");
  ASSERT_TRUE(twice.ok());
  JsonFieldReader r(twice.root(), "f", 0);
  EXPECT_EQ(r.readInt("id"), 1);
  // A second read finds the first `id` again, so the later duplicate stays unread and is listed.
  EXPECT_EQ(r.readInt("id"), 1);
  r.readBig("count");
  EXPECT_EQ(r.unreadKeys(), std::vector<std::string>{"id"});

  std::string text = "{";
  for (int i = 0; i < 70; ++i) text += (i ? ", \"k" : "\"k") + std::to_string(i) + "\": " + std::to_string(i);
  text += R"(, "inner": {"a": 1, "b": 2}})";
  JsonDocument wide = JsonDocument::parse(text);
  ASSERT_TRUE(wide.ok()) << wide.error();
  JsonFieldReader w(wide.root(), "f", 0);
  // Read from last to first, leaving out one key below 64 and one above. The unread keys still
  // come out in file order, and `inner`, the 71st member, adds its own unread one.
  for (int i = 69; i >= 0; --i)
    if (i != 5 && i != 66) {
      EXPECT_EQ(w.readInt('k' + std::to_string(i)), i);
    }
  JsonFieldReader inner = w.sub(w.readObject("inner"), "inner");
  inner.readInt("b");
  EXPECT_TRUE(w.ok()) << w.error();
  EXPECT_EQ(w.unreadKeys(), (std::vector<std::string>{"k5", "k66", "inner.a"}));
}

// One record's fault or reads never carry over to the next record read.
TEST(JsonTest, FieldReaderStartsEachRecordAfresh) {
  JsonDocument doc = JsonDocument::parse(R"([{"id": "x", "extra": 1}, {"id": 2}, 7, {"id": 4, "more": 0}])");
  ASSERT_TRUE(doc.ok());
  std::vector<std::string> lines;
  std::size_t index = 0;
  for (JsonValue e : doc.root().elements()) {
    JsonFieldReader r(e, "Config/MstItemConfig", index++);
    r.readInt("id");
    std::string line = r.ok() ? "ok" : r.error();
    for (const std::string& key : r.unreadKeys()) line += " unread " + key;
    lines.push_back(line);
  }
  // Element 0 lists `extra` but not `id`, which counts as read despite its wrong kind. Element 2
  // is a plain number, so it has a fault and no keys to list.
  const std::vector<std::string> want{"Config/MstItemConfig: element 0: id: expected int unread extra", "ok",
                                      "Config/MstItemConfig: element 2: expected object",
                                      "ok unread more"};
  EXPECT_EQ(lines, want);
}

TEST(JsonTest, QuoteEscapes) {
  EXPECT_EQ(jsonQuote("a\"b\\c\n"), R"("a\"b\\c\n")");
  EXPECT_EQ(jsonQuote("灵石"), "\"灵石\"");
}

}  // namespace
}  // namespace qy
