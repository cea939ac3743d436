/*
 * Hands out paging commands by number: a command is created, given to the tab layout, which owns
 * it from then on, and later found by id to read or clear its entry flags. Ids rise from 1 and no
 * method removes a command, so an id stays valid while the control lives.
 */
#include "panels/stock/single_detail_tab_layout.h"

#include <cstring>

#include "src/logmgr/fw_log.h"

void CreateSingleDetailJPJLEnterCommand(std::unique_ptr<SingleDetailPanelEnterBase>* out) {
  if (out) *out = std::make_unique<SingleDetailPanelJPJLEnter>();
}

void CreateSingleDetailListEnterCommand(int32_t start, const std::vector<StockCodeItem>& codes,
                                        std::unique_ptr<SingleDetailPanelEnterBase>* out) {
  if (!out) return;
  auto command = std::make_unique<SingleDetailPanelListEnter>();
  command->current = start;
  command->codes = codes;
  *out = std::move(command);
}

const wchar_t* CSingleDetailTabLayoutUI::GetClass() const { return L"SingleDetailTabLayoutUI"; }

LPVOID CSingleDetailTabLayoutUI::GetInterface(const wchar_t* name) {
  // The result is untyped, so callers must cast it to exactly CSingleDetailTabLayoutUI.
  if (name && wcscmp(name, L"SingleDetailTabLayout") == 0) return this;
  return DuiLib::CTabLayoutUI::GetInterface(name);
}

int32_t CSingleDetailTabLayoutUI::AddSingleDetailEnterCommand(std::unique_ptr<SingleDetailPanelEnterBase> command) {
  if (!command) return 0;
  const int32_t id = nextId_++;
  commands_[id] = std::move(command);
  return id;
}

SingleDetailPanelEnterBase* CSingleDetailTabLayoutUI::FindCommand(int32_t id) const {
  auto it = commands_.find(id);
  return it == commands_.end() ? nullptr : it->second.get();
}

bool CSingleDetailTabLayoutUI::GetSingleDetailEnterCommandByID(int32_t id, uint8_t flags[3]) const {
  const SingleDetailPanelEnterBase* command = FindCommand(id);
  if (!command) {
    fw::log::LogInfo(L"[CSingleDetailTabLayoutUI] no paging command with id[%d]", id);
    return false;
  }
  // The array parameter is really a pointer, hence the literal size; an unknown id leaves the
  // caller's bytes untouched.
  std::memcpy(flags, command->flags, 3);
  return true;
}

// An unknown id is ignored, without a log line.
void CSingleDetailTabLayoutUI::ClearFirstFlag(int32_t id) {
  if (SingleDetailPanelEnterBase* command = FindCommand(id)) command->flags[0] = 0;
}

void CSingleDetailTabLayoutUI::ClearSecondFlag(int32_t id) {
  if (SingleDetailPanelEnterBase* command = FindCommand(id)) command->flags[1] = 0;
}

void RegisterSingleDetailTabLayout() {
  // Has to run before a layout that names this control is built.
  DUI_REGISTER_CONTROL(CSingleDetailTabLayoutUI);
}
