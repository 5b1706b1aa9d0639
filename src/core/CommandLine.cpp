/*
 * Parses a program's command line against a list of options and prints the matching help text.
 * Program::parse first looks for help and version, then walks the arguments once, sorting them
 * into plain words and option values and checking each value as it is read. The first mistake ends
 * the parse through refuse, with a message and exit code 2. Callers must look at the returned
 * optional before using it: it is empty both after a mistake and after help or version, and only
 * exitCode tells these apart.
 */
#include "core/CommandLine.h"

#include <algorithm>
#include <charconv>
#include <ostream>

namespace qy::cli {

namespace {

// The result points into the caller's list, so it is good only as long as that list is unchanged.
const Option* find(const std::vector<Option>& options, const std::string& name) {
  for (const Option& o : options)
    if (o.name == name) return &o;
  return nullptr;
}

std::string joined(const std::vector<std::string>& parts, const char* between) {
  std::string s;
  for (const std::string& p : parts) s += (s.empty() ? "" : between) + p;
  return s;
}

// "a", "a or b", "a, b or c".
std::string alternatives(const std::vector<std::string>& choices) {
  std::string s;
  for (size_t i = 0; i < choices.size(); ++i)
    s += (i == 0 ? "" : i + 1 == choices.size() ? " or " : ", ") + choices[i];
  return s;
}

// Why `value` is no value of `o`, or empty when it is one.
std::string checkValue(const Option& o, const std::string& value) {
  // The range and the choices are tested separately, so an option that has both must satisfy both.
  if (o.range && !wholeNumber(value, o.range->first, o.range->second))
    return "--" + o.name + " wants a whole number from " + std::to_string(o.range->first) + " to " +
           std::to_string(o.range->second) + ", not \"" + value + "\"";
  if (!o.choices.empty() && std::find(o.choices.begin(), o.choices.end(), value) == o.choices.end())
    return "--" + o.name + " wants " + alternatives(o.choices) + ", not \"" + value + "\"";
  return {};
}

}  // namespace

std::string Parsed::get(const std::string& name, const std::string& fallback) const {
  auto it = values.find(name);
  return it == values.end() ? fallback : it->second;
}

long long Parsed::number(const std::string& name, long long fallback) const {
  auto it = values.find(name);
  if (it == values.end()) return fallback;
  // The wide limits only serve to reuse wholeNumber. Text that is no number gives the fallback,
  // just as a missing option does.
  return wholeNumber(it->second, -(1LL << 62), 1LL << 62).value_or(fallback);
}

std::optional<long long> wholeNumber(const std::string& text, long long min, long long max) {
  long long v = 0;
  const char* end = text.data() + text.size();
  auto [at, ec] = std::from_chars(text.data(), end, v);
  // Requiring at == end refuses trailing text such as "12x", which from_chars alone would read as
  // 12. It also takes no leading space or plus sign, so " 5" and "+5" are refused. Both limits are
  // inclusive.
  if (text.empty() || ec != std::errc() || at != end || v < min || v > max) return std::nullopt;
  return v;
}

// Works in two passes: the first builds the option heads and finds the widest, the second sets the
// help texts in one column beside them.
std::string describe(const std::vector<Option>& options) {
  std::vector<std::string> heads;
  size_t width = 0;
  for (const Option& o : options) {
    std::string head = "--" + o.name;
    if (!o.choices.empty()) {
      head += ' ' + joined(o.choices, "|");
    } else if (!o.value.empty()) {
      head += " " + o.value;
    }
    width = std::max(width, head.size());
    heads.push_back(std::move(head));
  }
  std::string text;
  for (size_t i = 0; i < options.size(); ++i) {
    const Option& o = options[i];
    std::string tail;
    if (!o.fallback.empty()) tail = "default " + o.fallback;
    if (o.range)
      tail += (tail.empty() ? "" : "; ") + std::to_string(o.range->first) + " to " + std::to_string(o.range->second);
    std::string words = o.help + (tail.empty() ? "" : " (" + tail + ")");
    // Wrapped at the page width, continued under the first word of the text.
    const size_t indent = width + 4, page = 100;
    // Two spaces, the head and the padding add up to width + 4, which is the indent. With a widest
    // head of 10, every text starts after 14 characters.
    std::string line = "  " + heads[i] + std::string(width + 2 - heads[i].size(), ' ');
    size_t used = line.size();
    for (size_t at = 0; at < words.size();) {
      size_t end = words.find(' ', at);
      if (end == std::string::npos) end = words.size();
      const std::string word = words.substr(at, end - at);
      // used > indent means that the line already holds a word. Without that test, a word too long
      // for the page would leave an empty line before it.
      if (used > indent && used + 1 + word.size() > page) {
        text += line + "\n";
        line = std::string(indent, ' ');
        used = indent;
      } else if (used > indent) {
        line += ' ';
        ++used;
      }
      line += word;
      used += word.size();
      at = end + 1;
    }
    text += line + "\n";
  }
  return text;
}

Program::Program(std::string name, std::string version, std::string usage, std::string notes)
    : name_(std::move(name)), version_(std::move(version)), usage_(std::move(usage)), notes_(std::move(notes)) {}

std::vector<Option> Program::standardOptions() {
  return {{"help", "", "print this text and end (also -h)"}, {"version", "", "print the version and end"}};
}

std::string Program::help(const std::vector<Option>& options) const {
  // A help text set beforehand replaces the generated one entirely, including the option list.
  if (!helpText_.empty()) return helpText_;
  std::vector<Option> all = options;
  for (Option& o : standardOptions()) all.push_back(std::move(o));
  return usage_ + "\noptions:\n" + describe(all) + (notes_.empty() ? "" : "\n" + notes_);
}

// Returns the code that parse also sets for a mistake, so a caller can refuse a line for its own
// reasons and end the same way.
int Program::refuse(std::ostream& err, const std::string& why) const {
  err << name_ << ": " << why << "\n" << "Try '" << name_ << " --help' for the options.\n";
  return 2;
}

std::optional<Parsed> Program::parse(const std::vector<std::string>& args, const std::vector<Option>& options,
                                     std::ostream& out, std::ostream& err, int& exitCode,
                                     size_t wordsAllowed) const {
  // --help and --version win wherever they stand, whatever else the line holds.
  for (const std::string& a : args) {
    if (a == "--help" || a == "-h") {
      out << help(options);
      exitCode = 0;
      return std::nullopt;
    }
    if (a == "--version") {
      out << name_ << " " << version_ << "\n";
      exitCode = 0;
      return std::nullopt;
    }
  }
  // Assumes failure, so that the early returns below need not set the code; only reaching the end
  // turns it back to 0.
  exitCode = 2;
  Parsed p;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // A lone "-" and an empty argument count as words. "-5" does not: standing by itself it is
    // refused as an unknown option.
    if (a.size() < 2 || a[0] != '-') {
      if (p.words.size() >= wordsAllowed) {
        refuse(err, wordsAllowed == 0 ? "unexpected argument \"" + a + "\"" : "too many arguments: \"" + a + "\"");
        return std::nullopt;
      }
      p.words.push_back(a);
      continue;
    }
    // "--name=value" is taken as "--name value".
    std::string name = a.starts_with("--") ? a.substr(2) : a.substr(1);
    std::optional<std::string> inlineValue;
    // Splits at the first equals sign, so "--set=a=b" gives the name "set" and the value "a=b".
    if (size_t eq = name.find('='); eq != std::string::npos) {
      inlineValue = name.substr(eq + 1);
      name.resize(eq);
    }
    // Options match only with two dashes; the one short form accepted is -h, handled above.
    const Option* o = a.starts_with("--") ? find(options, name) : nullptr;
    if (!o) {
      refuse(err, "unknown option " + (inlineValue ? a.substr(0, a.find('=')) : a));
      return std::nullopt;
    }
    if (p.has(name)) {
      refuse(err, "--" + name + " is given twice");
      return std::nullopt;
    }
    // An option with neither a value name nor choices is a plain flag. It is stored with an empty
    // value, so its presence is what counts.
    const bool takesValue = !o->value.empty() || !o->choices.empty();
    std::string value;
    if (!takesValue) {
      if (inlineValue) {
        refuse(err, "--" + name + " takes no value");
        return std::nullopt;
      }
    } else if (inlineValue) {
      value = *inlineValue;
    } else if (i + 1 < args.size()) {
      // Takes the next argument whatever it looks like, so a negative number can follow its
      // option. The increment keeps the loop from reading it again as an argument.
      value = args[++i];
    } else {
      refuse(err, "--" + name + " needs a value (" + (o->value.empty() ? joined(o->choices, "|") : o->value) + ")");
      return std::nullopt;
    }
    if (std::string why = takesValue ? checkValue(*o, value) : ""; !why.empty()) {
      refuse(err, why);
      return std::nullopt;
    }
    p.values[name] = value;
  }
  exitCode = 0;
  return p;
}

}  // namespace qy::cli
