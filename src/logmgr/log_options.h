// What the command line asks of a log manager: a console and/or a verbosity.
#pragma once

#include <string>
#include <vector>

namespace fw {
namespace log {

struct LogOptions {
  bool console = false;
  int level = 40000;  // ERROR unless the command line says otherwise
};

// Applies the words "oc", "info", "warn", "error" found anywhere inside each argument (the
// program path excluded); the first word that matches decides for that argument and a later
// argument overrides the level of an earlier one.
LogOptions ParseLogOptions(const std::vector<std::wstring>& args_after_program);

// The current process's arguments after the program path.
std::vector<std::wstring> ProcessArguments();

}  // namespace log
}  // namespace fw
