/*
 * Takes the relaunch command line apart at its blanks and reads the two cache switches by
 * position. ParseRestartSwitchText works on its arguments alone; ParseRestartSwitches feeds it the
 * global flags, stores the result back and, when the data flag is set, deletes the data folder
 * between the two hooks.
 */
#include "app/main/restart_switches.h"

#include <vector>

#include "base/files/file_ops.h"
#include "base/text/string_util.h"

bool ClearCefCacheFlag = false;
bool ClearDataCacheFlag = false;

namespace {

// True when `piece` is "<name>=<value>" with exactly that name and a value other than "0".
bool SwitchOn(const std::wstring& piece, const wchar_t* name, bool* recognised) {
  const std::vector<std::wstring> parts = SplitWString(piece, L"=", false);
  *recognised = parts.size() >= 2;
  // Having an "=" is enough to be recognised: "-other=1" sets *recognised but returns false, so
  // the caller turns its flag off instead of keeping the current value.
  return *recognised && parts[0] == name && parts[1] != L"0";
}

}  // namespace

RestartSwitches ParseRestartSwitchText(const std::wstring& command_line, RestartSwitches current) {
  if (command_line == L"update.exe") return current;
  if (command_line.find(L"relaunch.exe") == std::wstring::npos) return current;
  const std::vector<std::wstring> pieces = SplitWString(command_line, L" ", false);
  if (pieces.size() < 3) return current;
  bool recognised = false;
  const bool cef = SwitchOn(pieces[1], L"-clearcefcache", &recognised);
  if (recognised) current.clear_cef_cache = cef;
  const bool data = SwitchOn(pieces[2], L"-cleardatacahce", &recognised);
  if (recognised) current.clear_data_cache = data;
  return current;
}

void ParseRestartSwitches(std::wstring command_line, const std::wstring& app_data_dir,
                          const ClearDataHooks& hooks) {
  // The globals go in as starting values, so a data flag that was already true still leads to the
  // deletion below.
  const RestartSwitches flags =
      ParseRestartSwitchText(command_line, {ClearCefCacheFlag, ClearDataCacheFlag});
  ClearCefCacheFlag = flags.clear_cef_cache;
  ClearDataCacheFlag = flags.clear_data_cache;
  if (!ClearDataCacheFlag || app_data_dir.empty()) return;
  std::wstring folder = app_data_dir;
  while (folder.size() > 1 && (folder.back() == L'/' || folder.back() == L'\\')) folder.pop_back();
  if (hooks.before_delete) hooks.before_delete();
  DeleteDirRecursive(folder);
  if (hooks.after_delete) hooks.after_delete();
}
