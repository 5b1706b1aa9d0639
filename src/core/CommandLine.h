#pragma once
// The command lines of the game's programs (qingyun, qy_bot, qingyun-server) read by one
// parser, from one table of options each: the table gives every option's value, default and
// range, so the --help text and the checks come from the same rows and cannot drift apart.
//
// What every program does alike:
//   --help (also -h) prints the usage and every option on standard output and ends with 0;
//   --version prints "PROGRAM VERSION" on standard output and ends with 0;
//   an option no table row names is refused by its name ("qingyun: unknown option --bogus"),
//   as is a missing value or one outside its range, with exit code 2 and a pointer to --help
//   on standard error; nothing else has happened by then.
#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace qy::cli {

struct Option {
  std::string name = {};      // without the leading "--"
  std::string value = {};     // what the value stands for ("N", "DIR"); empty: a switch without one
  std::string help = {};      // what it does
  std::string fallback = {};  // the default as the help shows it; empty when there is none
  // Whole numbers only, from min to max (both shown in the help).
  std::optional<std::pair<long long, long long>> range = {};
  // The only values taken ("on", "off"), when not empty.
  std::vector<std::string> choices = {};
};

struct Parsed {
  std::vector<std::string> words;              // the arguments that are no option, in order
  std::map<std::string, std::string> values;   // option name -> value ("" for a switch)
  bool has(const std::string& name) const { return values.count(name) > 0; }
  // The option's value, or `fallback` when it was not given.
  std::string get(const std::string& name, const std::string& fallback = "") const;
  // A whole-number option already checked against its range.
  long long number(const std::string& name, long long fallback) const;
};

// The whole number `text` when it is one from min to max (decimal digits, an optional minus).
std::optional<long long> wholeNumber(const std::string& text, long long min, long long max);

// The lines of an option table for the help: "  --fps N   frames a second (default 30; 1 to 1000)".
std::string describe(const std::vector<Option>& options);

class Program {
 public:
  // `usage` is the text before the options, starting with "usage: NAME ..."; `notes` follow them.
  Program(std::string name, std::string version, std::string usage, std::string notes = "");

  const std::string& name() const { return name_; }
  // The whole --help text: the usage, the options (with --help and --version), the notes.
  std::string help(const std::vector<Option>& options) const;
  // A program of several commands writes its own text (each command's options under its line).
  void setHelp(std::string text) { helpText_ = std::move(text); }
  // The option lines of --help and --version, for such a text.
  static std::vector<Option> standardOptions();

  // Reads `args` (the arguments after the program's name) against `options`. None, with the
  // exit code in `exitCode`, when the run ends here: 0 after --help or --version (written to
  // `out`), 2 after a refusal (written to `err`). `wordsAllowed` says how many words may stand
  // beside the options. Every switch of `options` and --help, -h and --version take no value;
  // every other option takes the next argument, whatever it looks like.
  std::optional<Parsed> parse(const std::vector<std::string>& args, const std::vector<Option>& options,
                              std::ostream& out, std::ostream& err, int& exitCode,
                              size_t wordsAllowed = 0) const;
  // The same refusal for a problem found after parsing (two options that exclude each other):
  // the reason and the pointer to --help on `err`; the exit code 2.
  int refuse(std::ostream& err, const std::string& why) const;

 private:
  std::string name_, version_, usage_, notes_, helpText_;
};

}  // namespace qy::cli
