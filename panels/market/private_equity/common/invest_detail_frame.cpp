/*
 * Builds a modal window that lists the stocks handed to it, one row per stock made from a row
 * layout. ShowInvestDetail creates the frame; InitWindow looks up the list, SetStocks fills it,
 * and ShowModal then runs until the window closes. SetStocks has to come after Create, because
 * without the list it returns at once.
 */
#include "panels/market/private_equity/common/invest_detail_frame.h"

#include <string>

#include "panels/market/common/row_cells.h"
#include "src/logmgr/fw_log.h"

namespace private_equity {

namespace {

constexpr const wchar_t* kInvestLayout =
    L"panel_layout/market_hushenpanel/market_hushen_tool_panel/market_hushen_tool_panel_smlj/pe_inverst_detail.xml";
constexpr const wchar_t* kInvestRowLayout =
    L"panel_layout/market_hushenpanel/market_hushen_tool_panel/market_hushen_tool_panel_smlj/pe_inverst_detail_item.xml";
constexpr DWORD kInvestGrey = 0xFFE6E6E6;
constexpr DWORD kInvestNameColour = 0xFFF4F636;

// Searches below this row only, since every row carries the same control names. Gives null when
// the row has no manager or the control is missing or no label; callers then skip that cell.
DuiLib::CLabelUI* LabelIn(DuiLib::CContainerUI* row, const wchar_t* name) {
  DuiLib::CPaintManagerUI* pm = row->GetManager();
  return pm ? dynamic_cast<DuiLib::CLabelUI*>(pm->FindSubControlByName(row, name)) : nullptr;
}

}  // namespace

DuiLib::CDuiString PEInvestDetailFrame::GetSkinFile() { return kInvestLayout; }

void PEInvestDetailFrame::InitWindow() {
  list_ = dynamic_cast<DuiLib::CListUI*>(m_PaintManager.FindControl(L"investment_detail_list"));
}

void PEInvestDetailFrame::Notify(DuiLib::TNotifyUI& msg) {
  if (msg.sType == DUI_MSGTYPE_CLICK && msg.pSender && msg.pSender->GetName() == L"investmet_detail_close_btn") {
    Close(1);
    return;
  }
  FrameBase::Notify(msg);
}

void PEInvestDetailFrame::SetStocks(const std::vector<data_web_signal::CirHolderJointStockItem>& stocks) {
  if (!list_ || stocks.empty()) return;
  DuiLib::CDialogBuilder builder;
  bool parsed = false;
  for (const data_web_signal::CirHolderJointStockItem& stock : stocks) {
    // The layout is parsed once; later rows are built from its markup again.
    DuiLib::CControlUI* made = parsed ? builder.Create(nullptr, &m_PaintManager, nullptr)
                                      : builder.Create(kInvestRowLayout, nullptr, nullptr, &m_PaintManager, nullptr);
    parsed = true;
    auto* row = dynamic_cast<DuiLib::CContainerUI*>(made);
    if (!row) {
      // A root that is no container never reached the list, so it is still owned here; deleting
      // null does nothing.
      delete made;
      fw::log::LogError(L"PEInvestDetailFrame::SetStocks | the row layout did not build: %ls", std::wstring(kInvestRowLayout));
      continue;
    }
    // Counted before the row goes in: an empty list gives 0 + 1 = 1, and a row that did not build
    // leaves no gap in the numbers.
    const std::wstring number = std::to_wstring(list_->GetCount() + 1);
    list_->Add(row);
    if (DuiLib::CLabelUI* label = LabelIn(row, L"num")) market_common::SetCellText(label, number, kInvestGrey);
    if (DuiLib::CLabelUI* label = LabelIn(row, L"code")) market_common::SetCellText(label, stock.stockCode, kInvestNameColour);
    if (DuiLib::CLabelUI* label = LabelIn(row, L"name")) market_common::SetCellText(label, stock.stockName, kInvestNameColour);
    if (DuiLib::CLabelUI* label = LabelIn(row, L"date")) market_common::SetCellText(label, stock.declareDate, kInvestGrey);
  }
  if (list_->GetCount() > 0) list_->SelectItem(0);
}

void ShowInvestDetail(HWND parent, const std::vector<data_web_signal::CirHolderJointStockItem>& stocks) {
  // Can live on the stack because ShowModal returns only after the window has closed.
  PEInvestDetailFrame frame;
  if (!frame.Create(parent, L"交易记录",
                    WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU, 0, 0, 0, 0, 0))
    return;
  frame.SetStocks(stocks);
  frame.CenterWindow();
  frame.ShowModal();
}

}  // namespace private_equity
