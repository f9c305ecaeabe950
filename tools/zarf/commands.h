#pragma once

#include <string>
#include <vector>

// One sub-command of the tool: its name, a one-line summary for the
// overview, its manual page for "zarf COMMAND --help", and the function that
// runs it on the arguments after its name. Run returns the exit status and
// reports failures by throwing a CliError.
struct Command {
  const char* name;
  const char* summary;
  const char* manual;
  int (*run)(const std::vector<std::string>& args);
};

extern const Command kInfoCommand;
extern const Command kDumpCommand;
extern const Command kPlotCommand;
extern const Command kCheckCommand;
extern const Command kDefragCommand;
extern const Command kConvertCommand;
extern const Command kDeleteCommand;
extern const Command kRepairCommand;
extern const Command kDemoCommand;
extern const Command kLsCommand;
extern const Command kDiffCommand;
extern const Command kCopyCommand;
extern const Command kViewCommand;
