/*
 * Reads one switch: a missing file or key leaves it on, and any nonzero number counts as on.
 */
#include "app/global/config_opt_stock.h"

#include <windows.h>

namespace gconfig {

ConfigOptStock::ConfigOptStock(std::wstring ini_path) : ini_path_(std::move(ini_path)) {}

bool ConfigOptStock::LoadLocal() {
  m_old_logic = GetPrivateProfileIntW(L"optstock", L"old_logic", 1, ini_path_.c_str()) != 0;
  return true;
}

}  // namespace gconfig
