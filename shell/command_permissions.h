// The logged-in user's command-permission list: the commands (entry buttons of the main window)
// the user may use, as the login window received them. Empty until a login filled it.
// Thread safety: UI thread only (filled by the login window, read by the main window).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct CommandPermission {
  int32_t functionId = 0;
  std::wstring keyword;  // what the main window looks for, compared exactly
  std::wstring name;
};

void SetCommandPermissions(std::vector<CommandPermission> list);
const std::vector<CommandPermission>& GetCommandPermissions();
bool HasCommandPermission(const std::wstring& keyword);
void ClearCommandPermissions();
