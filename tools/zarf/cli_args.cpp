// Parsing the options and arguments of a sub-command.
#include "cli_args.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "cli_error.h"
#include "zarf.h"

// Parses a sub-command's arguments once, in the constructor, and answers typed questions about
// them afterwards. Options are stored under their long name, whichever form was typed, and the
// rest goes to the positional list. Count and Positive convert the stored text when asked, so a
// malformed number is reported at that point and not while parsing.
bool ParseCount(const std::string& text, uint64_t* out) {
  // UINT64_MAX has 20 digits, so longer text is refused, even if it is padded with zeros.
  if (text.empty() || text.size() > 20) return false;
  uint64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    const uint64_t digit = static_cast<uint64_t>(c - '0');
    // Tests for overflow before it happens. At 1844674407370955161 a further 5 just fits, giving
    // UINT64_MAX, while a 6 is refused.
    if (value > (UINT64_MAX - digit) / 10) return false;
    value = value * 10 + digit;
  }
  *out = value;
  return true;
}

CliArgs::CliArgs(const std::vector<std::string>& argv, const std::vector<CliOption>& options)
    : options_(options) {
  bool onlyPositional = false;
  for (size_t i = 0; i < argv.size(); ++i) {
    const std::string& arg = argv[i];
    // A lone "-" and an empty argument count as positional.
    if (onlyPositional || arg.size() < 2 || arg[0] != '-') {
      positional_.push_back(arg);
      continue;
    }
    if (arg == "--") {
      onlyPositional = true;
      continue;
    }
    // Parsing goes on after a help request, so a later mistake still throws.
    if (arg == "--help" || arg == "-h") {
      help_ = true;
      continue;
    }
    std::string name = arg;
    std::string value;
    bool inlineValue = false;
    const CliOption* option = nullptr;
    if (arg[1] == '-') {
      name = arg.substr(2);
      const size_t equals = name.find('=');
      if (equals != std::string::npos) {
        value = name.substr(equals + 1);
        name.resize(equals);
        inlineValue = true;
      }
      option = Find(name, 0);
    } else if (arg.size() == 2) {
      // Short options stand alone: "-oFILE" leaves option null and is reported as unknown.
      option = Find("", arg[1]);
    }
    if (option == nullptr) UsageError("unknown option " + arg);
    if (option->takesValue && !inlineValue) {
      if (i + 1 >= argv.size()) UsageError("option " + arg + " needs a value");
      // The next argument is taken as it is, even when it begins with a dash, so a value such as
      // -5 or --help can be given.
      value = argv[++i];
    } else if (!option->takesValue && inlineValue) {
      UsageError("option --" + option->name + " takes no value");
    }
    // A flag stores an empty string. That makes its slot non-empty, which is what Has and the test
    // for repeats rely on.
    std::vector<std::string>& slot = values_[option->name];
    if (!slot.empty() && !option->repeatable) UsageError("option --" + option->name + " given twice");
    slot.push_back(value);
  }
}

const CliOption* CliArgs::Find(const std::string& longName, char shortName) const {
  for (const CliOption& option : options_) {
    // An empty long name or a zero short name means "not asked for" and must not match, because
    // options without a short form also hold 0.
    if (!longName.empty() && option.name == longName) return &option;
    if (shortName != 0 && option.shortName == shortName) return &option;
  }
  return nullptr;
}

std::string CliArgs::Value(const std::string& name, const std::string& fallback) const {
  const auto it = values_.find(name);
  // back() is valid because the constructor adds a value to each slot it creates.
  return it == values_.end() ? fallback : it->second.back();
}

std::vector<std::string> CliArgs::Values(const std::string& name) const {
  const auto it = values_.find(name);
  return it == values_.end() ? std::vector<std::string>{} : it->second;
}

uint64_t CliArgs::Count(const std::string& name, uint64_t fallback, bool allowAll) const {
  if (!Has(name)) return fallback;
  const std::string text = Value(name);
  // Without allowAll the word falls through to ParseCount and is refused like other text.
  if (allowAll && text == "all") return ZRF_COUNT_UNLIMITED;
  uint64_t value = 0;
  if (!ParseCount(text, &value)) {
    UsageError("--" + name + " needs a whole number" + (allowAll ? " or \"all\"" : "") + ", not \"" + text + "\"");
  }
  return value;
}

double CliArgs::Positive(const std::string& name, double fallback) const {
  if (!Has(name)) return fallback;
  const std::string text = Value(name);
  char* end = nullptr;
  // strtod sets errno on a range error but does not clear it on success, so an old value would
  // look like a failure.
  errno = 0;
  const double value = std::strtod(text.c_str(), &end);
  // *end must be the terminator, so "2x" is refused. strtod also accepts "inf" and "nan", which
  // isfinite turns away.
  if (text.empty() || *end != '\0' || errno != 0 || !std::isfinite(value) || value <= 0) {
    UsageError("--" + name + " needs a number greater than 0, not \"" + text + "\"");
  }
  return value;
}
