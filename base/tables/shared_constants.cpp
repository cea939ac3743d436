/*
 * Implements the lookups over the small constant tables, where an unknown input gives an empty,
 * null, -1 or 0 result.
 */
#include "base/tables/shared_constants.h"

std::wstring PanelSwitchImages[2];

std::wstring BlockCategoryDisplayName(int32_t category) {
  // Turns away 0 as well, although the name array has an entry for it.
  if (category < 1 || category > 8) return std::wstring();
  return BlockCategoryNames[category];
}

std::wstring FormatTableSql(const wchar_t* tmpl, const std::wstring& table) {
  std::wstring sql = tmpl ? tmpl : L"";
  // Only the first "%s" is replaced; a template without one comes back unchanged.
  const size_t at = sql.find(L"%s");
  if (at != std::wstring::npos) sql.replace(at, 2, table);
  return sql;
}

const KeyboardCommand* FindKeyboardCommand(const std::wstring& text) {
  for (const KeyboardCommand& cmd : KeyboardCommandTable)
    if (text == cmd.code) return &cmd;
  return nullptr;
}

int32_t LhbSeatTypeNumber(const std::string& gbk_name) {
  for (int32_t i = 0; i < 6; ++i)
    if (gbk_name == LhbSeatTypeNames[i]) return i;
  return -1;
}

int32_t LhbSeatTypeRank(const std::string& gbk_name) {
  const int32_t n = LhbSeatTypeNumber(gbk_name);
  // Number 0 ranks 6 and number 5 ranks 1, leaving 0 free for unknown names.
  return n < 0 ? 0 : 6 - n;
}

void SetPanelSwitchImages() {
  PanelSwitchImages[0] = L"res='panel_layout\\res\\panel_switch.png' source='0,0,52,14'";
  PanelSwitchImages[1] = L"res='panel_layout\\res\\panel_switch.png' source='53,0,104,14'";
}
