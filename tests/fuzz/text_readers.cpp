// Fuzz target: the readers of outside text (master tables, server replies, log formats,
// colour texts, decimal numbers) must never crash on any input.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/Logger.h"
#include "engine/BigInteger.h"
#include "engine/Color.h"
#include "engine/Json.h"

namespace {

// Reads a value in several ways whatever its kind, then descends. An object gets its own
// sub-reader for its keys, while array elements go on with the reader they were given.
void walk(qy::JsonValue v, qy::JsonFieldReader& reader, int depth) {
  // The root is depth 0, so values down to depth 64 are read and deeper ones skipped, which bounds
  // the recursion.
  if (depth > 64) return;
  (void)v.readBig();
  (void)v.readBigFloat();
  (void)v.readInt64();
  (void)v.toCompactString();
  if (v.isObject()) {
    qy::JsonFieldReader sub = reader.sub(v, "o");
    for (qy::JsonMember m : v.members()) {
      std::string key(m.key);
      (void)sub.readInt(key);
      (void)sub.readBig(key);
      (void)sub.readBigFloat(key);
      walk(m.value(), sub, depth + 1);
    }
  } else {
    for (qy::JsonValue e : v.elements()) walk(e, reader, depth + 1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  qy::JsonDocument doc = qy::JsonDocument::parse(text);
  qy::JsonFieldReader reader(doc.root(), "fuzz", 0);
  walk(doc.root(), reader, 0);
  (void)reader.unreadKeys();

  if (auto v = qy::BigInteger::parse(text)) {
    // Constant divisors rule out division by zero. For 10 this is 100 - 3 + 3 = 100.
    const qy::BigInteger w = *v * *v - *v / 3 + *v % 7;
    (void)w.toExponentString(2);
    // A failed second parse also compares unequal to the value, so it traps too.
    if (qy::BigInteger::parse(v->toString()) != *v) __builtin_trap();
  }
  (void)qy::Color::parseHtml(text);
  (void)qy::Logger::Format(text, std::vector<std::string>{"a", "灵石"});
  return 0;
}
