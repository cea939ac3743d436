/*
 * Keeps one program-wide list in a function-local static. Setting replaces it whole, and lookup
 * scans it for an exact, case-sensitive keyword, so an empty list permits nothing.
 */
#include "shell/command_permissions.h"

namespace {
std::vector<CommandPermission>& List() {
  static std::vector<CommandPermission> list;
  return list;
}
}  // namespace

void SetCommandPermissions(std::vector<CommandPermission> list) { List() = std::move(list); }

const std::vector<CommandPermission>& GetCommandPermissions() { return List(); }

bool HasCommandPermission(const std::wstring& keyword) {
  for (const CommandPermission& item : List())
    if (item.keyword == keyword) return true;
  return false;
}

void ClearCommandPermissions() { List().clear(); }
