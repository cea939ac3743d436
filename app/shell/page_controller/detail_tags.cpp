/*
 * Builds page tags for stock details and carries out the panel steps the window controllers share.
 * A tag points at one of three forwarders, which report its activation or hiding through the two
 * hooks given at construction.
 */
#include "app/shell/page_controller/detail_tags.h"

#include <utility>

#include "src/logmgr/fw_log.h"

DetailTags::DetailTags(ActiveHook onActive, HideHook onHide)
    : m_onActive(std::move(onActive)), m_onHide(std::move(onHide)) {}

pagetag::tagPageTagData DetailTags::Tag(int32_t kind, int32_t market, const std::wstring& code) {
  pagetag::tagPageTagData tag;
  tag.kind = static_cast<uint16_t>(kind);
  tag.stock.market = market;
  tag.SetCode(code);
  // These point into this object, so it has to outlive every tag made from it.
  tag.stock.singleHandler = &m_single;
  tag.stock.blockHandler = &m_block;
  tag.stock.indexHandler = &m_index;
  return tag;
}

void BindAndShowDetailPanel(SingleDetailPanelBase* panel, SingleDetailPanelBase* previous, int32_t setcode,
                            const std::wstring& code, int32_t entryId, const wchar_t* owner) {
  // A panel that shows the security already (an indicator added to the stock on screen) only
  // takes the new entry: that is no failure.
  const bool alreadyBound = panel->GetStockSetcode() == setcode && panel->GetStockCode() == code;
  if (!panel->Bind(setcode, code, entryId) && !alreadyBound)
    fw::log::LogError(L"[%s] failed to bind single setcode[%d], code[%s].", owner, setcode, code);
  if (previous) {
    previous->HidePanel();
    panel->UpdateRemeberState(previous->GetRememberStateGetter());
  }
  panel->ShowPanel();
}

bool DetailPanelTookGoBack(std::initializer_list<SingleDetailPanelBase*> panels) {
  for (SingleDetailPanelBase* panel : panels) {
    // Only the first visible panel is asked. If it declines, the result is false even when a later
    // panel is visible too.
    if (panel && panel->IsPanelVisible()) return panel->HandleGoBack();
  }
  return false;
}
