#pragma once
// The texts of velmora-cli's usage and help: one source for `--help`, a
// command's `--help`, the usage shown after a wrong call and, through the
// program's own --help, the manual page.

#include <string>
#include <string_view>

namespace velmora::cli {

// Every command's usage lines, then what each command does, how numbers are
// written and the exit status.
std::string fullHelp();
// Every command's usage lines, shown when no command is given.
std::string allUsage();
// "Usage: velmora-cli COMMAND ..." with its further lines; empty for a name
// that is no command.
std::string commandUsage(std::string_view command);
// The usage of one command, then what it does: its --help.
std::string commandHelp(std::string_view command);
// The usage of one command on standard error; returns 2, the exit status of
// wrong usage.
int wrongUsage(std::string_view command);
// The program's name and version, as --version prints it (without a line end).
std::string versionText();

} // namespace velmora::cli
