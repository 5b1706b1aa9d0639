#pragma once
// The settings store: DATA_DIR/settings.json, a flat JSON object of texts. Every setting is
// declared once with its default and meaning (declare()); a value in the file overrides the
// default. Declared settings missing from the file are written into it, so a player can see
// and change them. The file is written with owner-only permissions: it holds keys.
#include <string>
#include <string_view>
#include <vector>

namespace qy {

class Settings {
 public:
  struct Declaration {
    std::string key;
    std::string defaultValue;
    std::string meaning;
  };

  static Settings& instance();

  // Reads DIR/settings.json (a broken file is logged and kept aside, the defaults apply).
  void load(const std::string& dataDir);
  void declare(std::string key, std::string defaultValue, std::string meaning);
  // The stored value, else the declared default, else `fallback`.
  std::string get(std::string_view key, std::string_view fallback = {}) const;
  // Changes a value for this run and in the file.
  bool set(std::string_view key, std::string value);
  // Changes a value for this run only (a command-line option); the file keeps its value.
  void overrideForRun(std::string_view key, std::string value);
  const std::vector<Declaration>& declarations() const { return declared_; }
  // Forgets every value and declaration (tests).
  void reset();

 private:
  bool writeFile() const;
  std::string file_;
  // The file is there but could not be read: it is never written over in this run.
  bool keepFile_ = false;
  std::vector<std::pair<std::string, std::string>> values_;  // file order
  std::vector<Declaration> declared_;
  std::vector<std::pair<std::string, std::string>> overrides_;
};

}  // namespace qy
