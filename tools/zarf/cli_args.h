#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// One option a sub-command accepts.
struct CliOption {
  std::string name;       // long form without dashes, e.g. "start"
  char shortName = 0;     // e.g. 'o' for -o, 0 for none
  bool takesValue = false;
  bool repeatable = false;
};

// The command line of one sub-command, parsed against its options:
// "--name VALUE", "--name=VALUE", "-o VALUE", flags, and positional
// arguments (everything after "--" is positional). "--help" and "-h" are
// always accepted. Parse errors throw a usage CliError.
class CliArgs {
 public:
  CliArgs(const std::vector<std::string>& argv, const std::vector<CliOption>& options);

  bool HelpRequested() const { return help_; }
  const std::vector<std::string>& Positional() const { return positional_; }

  bool Has(const std::string& name) const { return values_.count(name) != 0; }
  // The last value given for the option, or the fallback.
  std::string Value(const std::string& name, const std::string& fallback = "") const;
  // Every value given for a repeatable option, in order.
  std::vector<std::string> Values(const std::string& name) const;
  // An unsigned count; "all" gives ZRF_COUNT_UNLIMITED when allowAll is set.
  uint64_t Count(const std::string& name, uint64_t fallback, bool allowAll = false) const;
  // A finite number greater than zero.
  double Positive(const std::string& name, double fallback) const;

 private:
  const CliOption* Find(const std::string& longName, char shortName) const;

  std::vector<CliOption> options_;
  std::map<std::string, std::vector<std::string>> values_;
  std::vector<std::string> positional_;
  bool help_ = false;
};

// Parses a whole unsigned decimal number; false when text is not one.
bool ParseCount(const std::string& text, uint64_t* out);
