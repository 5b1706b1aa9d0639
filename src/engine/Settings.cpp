/*
 * Keeps text settings in three layers and writes two of them to a JSON file. A lookup tries the
 * overrides of this run, then the values from the file, then the declared defaults. Declarations
 * may come before or after load: load writes the missing ones in one go, while a later declare
 * writes the file itself. Until load has set the file name, nothing is written.
 */
#include "engine/Settings.h"

#include <rapidjson/prettywriter.h>
#include <rapidjson/stringbuffer.h>

#include <algorithm>
#include <filesystem>

#include "engine/Json.h"
#include "engine/KeyValueStore.h"
#include "engine/Log.h"
#include "engine/Resources.h"

namespace qy {

Settings& Settings::instance() {
  static Settings s;
  return s;
}

void Settings::overrideForRun(std::string_view key, std::string value) {
  for (auto& [k, v] : overrides_) {
    if (k == key) {
      v = std::move(value);
      return;
    }
  }
  overrides_.emplace_back(std::string(key), std::move(value));
}

// Clearing the file name as well means that declare and set touch no file until the next load.
void Settings::reset() {
  overrides_.clear();
  file_.clear();
  keepFile_ = false;
  values_.clear();
  declared_.clear();
}

void Settings::load(const std::string& dataDir) {
  file_ = (std::filesystem::path(dataDir) / "settings.json").string();
  // Only the file's values are dropped; declarations and overrides made before load stay in force.
  values_.clear();
  keepFile_ = false;
  StoredText stored = readStoredFile(file_);
  if (stored.unreadable()) {
    // A file that is there but cannot be read (permissions, an I/O error) holds the player's
    // settings all the same: the defaults serve this run and the file is left as it is.
    keepFile_ = true;
    log::error("settings file " + file_ + " cannot be read (" + stored.why +
               "); defaults used and the file left untouched this run");
    return;
  }
  std::optional<std::string> text;
  if (stored.present()) text = std::move(stored.text);
  bool rewrite = !text.has_value();
  if (text) {
    // The engine's reader bounds the nesting: a hostile file of deep brackets is refused like
    // any other broken one instead of exhausting the stack.
    JsonDocument doc = JsonDocument::parse(*text);
    if (!doc.ok() || !doc.root().isObject()) {
      std::string aside = file_ + ".bad";
      std::error_code ec;
      // The rename comes before the rewrite below, which would otherwise replace the broken file's
      // content.
      std::filesystem::rename(file_, aside, ec);
      log::error("settings file " + file_ + " cannot be read (" + (doc.ok() ? "not an object" : doc.error()) +
                 "); kept as " + aside + ", defaults used");
      rewrite = true;
    } else {
      for (JsonMember m : doc.root().members()) {
        if (!m.value().isString()) {
          log::error("setting " + std::string(m.key) + " is not a text; ignored");
          continue;
        }
        values_.emplace_back(std::string(m.key), std::string(m.value().asString()));
      }
    }
  }
  // Declarations missing from the file only trigger a rewrite; they are not copied into values_.
  // Once written, though, the next load reads them as stored values, so a default changed in code
  // later no longer applies to that file.
  for (auto& d : declared_) {
    bool present = false;
    for (auto& [k, v] : values_) present |= k == d.key;
    if (!present) rewrite = true;
  }
  if (rewrite) writeFile();
}

void Settings::declare(std::string key, std::string defaultValue, std::string meaning) {
  // Declaring a key again replaces its default and meaning in place, without writing the file.
  for (auto& d : declared_) {
    if (d.key == key) {
      d.defaultValue = std::move(defaultValue);
      d.meaning = std::move(meaning);
      return;
    }
  }
  declared_.push_back({std::move(key), std::move(defaultValue), std::move(meaning)});
  if (!file_.empty()) {
    bool present = false;
    for (auto& [k, v] : values_) present |= k == declared_.back().key;
    if (!present) writeFile();
  }
}

std::string Settings::get(std::string_view key, std::string_view fallback) const {
  for (auto& [k, v] : overrides_)
    if (k == key) return v;
  for (auto& [k, v] : values_)
    if (k == key) return v;
  for (auto& d : declared_)
    if (d.key == key) return d.defaultValue;
  return std::string(fallback);
}

// The value applies in memory even when the result is false, which means the file was not written.
// An override of the same key still wins in get().
bool Settings::set(std::string_view key, std::string value) {
  bool found = false;
  for (auto& [k, v] : values_) {
    if (k == key) {
      // Copied, not moved, because the loop goes on after a match and value may be needed again.
      v = value;
      found = true;
    }
  }
  if (!found) values_.emplace_back(std::string(key), std::move(value));
  return file_.empty() || writeFile();
}

bool Settings::writeFile() const {
  if (file_.empty() || keepFile_) return false;
  rapidjson::StringBuffer buf;
  rapidjson::PrettyWriter<rapidjson::StringBuffer> w(buf);
  w.StartObject();
  std::vector<std::string> written;
  for (auto& [k, v] : values_) {
    w.Key(k.c_str());
    w.String(v.c_str());
    written.push_back(k);
  }
  // Stored values come first in file order, then the declared defaults they lack: with b=1 stored
  // and a=x, b=y declared, the file gets b=1, then a=x.
  for (auto& d : declared_) {
    if (std::find(written.begin(), written.end(), d.key) != written.end()) continue;
    w.Key(d.key.c_str());
    w.String(d.defaultValue.c_str());
  }
  w.EndObject();
  std::string err;
  if (!writeFileDurably(file_, std::string_view(buf.GetString(), buf.GetSize()), &err)) {
    log::error("settings cannot be written: " + err);
    return false;
  }
  return true;
}

}  // namespace qy
