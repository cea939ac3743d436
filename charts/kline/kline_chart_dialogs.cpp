// CKLineChartPanelUI: the windows the main region's header opens: the tools menu (the
// right-click menu without its watch-list, cross, drawing and day items), the event-mark
// selector and the K-line settings dialog; and the custom overlay, a security typed by the
// user and drawn over the chart's candles.
#include <windows.h>

#include <cmath>

#include "ui/search_windows/search_result_frame.h"
#include "base/text/encoding.h"
#include "charts/indicators/zb_region.h"
#include "charts/kline/kline_chart_panel.h"
#include "charts/kline/kline_right_menu.h"
#include "charts/kline/kline_overlay_dlg.h"
#include "charts/kline/kline_setting_dlg.h"
#include "charts/kline/kline_stock_compare.h"
#include "ui/controls/msg_box.h"

// Opens only for the main region, region 0; the switches set to false below turn off the items
// that belong to the right-click menu.
void CKLineChartPanelUI::ShowToolsMenu(int region) {
  DuiLib::CPaintManagerUI* pm = GetManager();
  const tagTREGION* r = m_pZBRegionList ? m_pZBRegionList->GetRegion(0) : nullptr;
  if (region != 0 || !pm || !m_hWnd || !r) return;
  const RECT h = r->GetHeaderRect();
  CMenuKLineRight::Args args;
  args.market = m_nMarket;
  args.code = m_strCode;
  args.chart = this;
  args.notInZxg = false;
  args.qxType = m_bars.QXType();
  args.period = m_bars.Period();
  args.overlayAllowed = m_nShowMode == 0 && m_bars.Period() == kline::kPeriodDay;
  args.zxgAllowed = false;
  args.crossAllowed = false;
  args.drawSelected = false;
  args.lineWidth = 1;
  args.textObject = false;
  args.hisTimelineAllowed = false;
  args.gap = m_nGapCount;
  auto* menu = new CMenuKLineRight(std::move(args));
  // The flag is taken before Init because the menu may already be gone when Init returns; the
  // pointer is kept only if the flag still says alive.
  const std::shared_ptr<const bool> alive = menu->AliveFlag();
  // The header rectangle is chart-local, so the chart's top is added before the conversion to
  // screen coordinates.
  POINT p{right - 195, top + h.bottom};
  ::ClientToScreen(m_hWnd, &p);
  menu->Init(nullptr, L"menu_layout/menu_kline_right.xml", p.x, p.y, pm, 6);
  if (*alive) {
    m_pRightMenu = menu;
    m_rightMenuAlive = alive;
  }
}

void CKLineChartPanelUI::ShowMarkLabelSelector() {
  EvntButton* button = MainHeaderButton(kHdrMarkSelect);
  if (!button || !m_hWnd) return;
  auto* selector = new CKLineLabelSelectWnd();
  // The selector starts from the chart's current switches and hands them back through
  // OnLabelSelectWndClose.
  for (int i = 0; i < CKLineLabelSelectWnd::kKinds; ++i) selector->SetFlag(i, m_bEventMarks[i]);
  const RECT r = button->GetRect();
  POINT p{r.left, r.bottom + 5};
  ::ClientToScreen(m_hWnd, &p);
  selector->Show(this, this, p.x, p.y, this);
  m_pLabelSelector = selector;
}

void CKLineChartPanelUI::OnLabelSelectWndClose(CKLineLabelSelectWnd* wnd) {
  if (!wnd) return;
  for (int i = 0; i < CKLineLabelSelectWnd::kKinds; ++i) m_bEventMarks[i] = wnd->Flag(i);
  // Only the selector on record is forgotten, so an older one closing late does not clear a newer
  // one's pointer.
  if (m_pLabelSelector == wnd) m_pLabelSelector = nullptr;
  m_bLayerDirty = true;
  Invalidate();
}

void CKLineChartPanelUI::ShowKLineSetting() {
  if (!m_hWnd) return;
  KLine_Setting dialog;
  if (!dialog.Create(m_hWnd, L"", WS_POPUPWINDOW | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_DLGFRAME, 0, 0, 0,
                     532, 258)) {
    return;
  }
  dialog.CenterWindow();
  // The hook has to run first, since ShowModal does not return until the dialog closes.
  if (m_fnBeforeModal) m_fnBeforeModal(&dialog);
  dialog.ShowModal();
}

// Every refusal comes before the colour slot is taken, so a cancelled dialog, an unknown text or a
// duplicate costs no slot. With slots 0, 1 and 2 free, the first overlay gets 0 and leaves 1 and
// 2; a fourth overlay is turned away before the dialog opens.
void CKLineChartPanelUI::AddCustomOverlay() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  if (!m_pZBRegionList || !m_pZBRegionList->GetRegion(0) || !m_hWnd) return;
  if (m_mapOverlay.size() >= 3 || m_overlayColorSlots.empty()) {
    ShowMsgBox(m_hWnd, L"提示", L"", L"叠加不得超过3个，请删除叠加后重新添加", 0, 2);
    return;
  }
  KLine_overlay dialog(m_hWnd);
  if (m_fnBeforeModal) m_fnBeforeModal(&dialog);
  if (dialog.DoModal() != 1) return;
  const std::wstring text = dialog.GetResult();
  if (text.empty()) return;
  std::vector<SearchResultItem> hits;
  if (!DoKeyboardSearch(text, hits) || hits.empty()) return;
  const SearchResultItem& hit = hits.front();
  // The search also returns entries of the type "功能" (function), which are not securities and have
  // no bars.
  if (hit.typeText == L"功能") return;
  const std::string code = WideToAnsi(hit.code);
  const int32_t key = MakeCompareKey(hit.market, code);
  if (m_mapOverlay.count(key)) return;
  KLineOverlay overlay;
  overlay.market = hit.market;
  overlay.code = code;
  overlay.name = hit.name;
  overlay.colorSlot = m_overlayColorSlots.front();
  m_overlayColorSlots.pop_front();
  // Loaded before the overlay is copied into the two maps, so both copies carry the ex-rights
  // records.
  overlay.qx = kline::LoadQXRecords(hit.market, code);
  m_mapOverlay[key] = overlay;
  m_mapOverlaySaved[key] = overlay;
  // Asks for as many bars as the chart shows. With none shown, only the quote subscription below
  // is made.
  const int n = ShowBarCount();
  if (n > 0) {
    ShowLastBars(false);
    KLineOverlaySyncReq(0, n, true);
  }
  OverlayHQReq(hit.market, code);
}

void CKLineChartPanelUI::OpenStockCompare(int page) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  // Drops an earlier window first; the assignment alone would build the new one while the old
  // still existed.
  m_pStockCompare.reset();
  m_pStockCompare = std::make_unique<KLine_Stock_Compare>(this, this, page, Web());
  if (!::IsWindow(m_pStockCompare->GetHWND())) {
    m_pStockCompare.reset();
    return;
  }
  m_pStockCompare->SelectPage(page);
  m_pStockCompare->SetStock1(m_nMarket, m_strCode, m_strName);
  // INT_MAX marks an end that is not set. The dates are passed on only when both ends have a bar;
  // otherwise the window keeps its own.
  const KLineBar* first = m_nIntervalStart != INT_MAX ? GetShowBar(m_nIntervalStart) : nullptr;
  const KLineBar* last = m_nIntervalEnd != INT_MAX ? GetShowBar(m_nIntervalEnd) : nullptr;
  if (first && last) m_pStockCompare->SetDates(first->iDate, last->iDate);
  m_pStockCompare->CenterWindow();
  if (m_fnBeforeModal) m_fnBeforeModal(m_pStockCompare.get());
  // The member stays set while the modal loop runs, so the functions below can reach the window;
  // it is cleared once the loop ends.
  m_pStockCompare->ShowModal();
  m_pStockCompare.reset();
}

// The comparison window is the host's when it installed peers, else the chart's own.
bool CKLineChartPanelUI::IsCompareOpen() {
  return m_pPeers ? m_pPeers->IsStockCompareOpen(*this) : m_pStockCompare != nullptr;
}

// On false without peers, the three outputs are left untouched. The window holds a wide code,
// while overlay keys and requests use the narrow one.
bool CKLineChartPanelUI::CompareStock(int16_t* market, std::string* code, std::wstring* name) {
  if (m_pPeers) return m_pPeers->GetCompareStock(*this, market, code, name);
  if (!m_pStockCompare) return false;
  std::wstring wide;
  m_pStockCompare->GetStock2(market, &wide, name);
  *code = WideToAnsi(wide);
  return true;
}

// With neither peers nor an own window open, the dates are dropped silently.
void CKLineChartPanelUI::CompareDates(int32_t start, int32_t end) {
  if (m_pPeers) {
    m_pPeers->SetCompareDates(*this, start, end);
  } else if (m_pStockCompare) {
    m_pStockCompare->SetDates(start, end);
  }
}

void CKLineChartPanelUI::CompareChange(float change) {
  if (m_pPeers) {
    m_pPeers->SetCompareChange(*this, change);
  } else if (m_pStockCompare) {
    m_pStockCompare->SetChange1(change);
  }
}

bool CKLineChartPanelUI::CloseCompare(int result) {
  if (m_pPeers) return m_pPeers->CloseStockCompare(*this, result);
  if (!m_pStockCompare) return false;
  // Only closes the window. The object must outlive the modal loop still running on it, so
  // OpenStockCompare frees it afterwards.
  m_pStockCompare->Close(static_cast<UINT>(result));
  return true;
}

// Works on the chart's own window only. The overlay whose bars arrived must be the security being
// compared, or the call does nothing.
void CKLineChartPanelUI::UpdateCompareChanges(int32_t overlayKey) {
  if (m_pPeers || !m_pStockCompare || m_nIntervalStart == INT_MAX || m_nIntervalEnd == INT_MAX) return;
  int16_t market = 0;
  std::string code;
  std::wstring name;
  if (!CompareStock(&market, &code, &name) || code.empty() || MakeCompareKey(market, code) != overlayKey) return;
  const auto it = m_mapOverlay.find(overlayKey);
  if (it == m_mapOverlay.end() || !it->second.shown) return;
  const KLineBarMap& bars = *it->second.shown;
  // The overlay's bars are looked up by key, not by position, because the two securities may lack
  // different days. If either end is missing, both figures stay as they were, so the window never
  // shows changes over different intervals.
  const auto first = bars.find(GetShowBarKey(m_nIntervalStart));
  const auto last = bars.find(GetShowBarKey(m_nIntervalEnd));
  if (first == bars.end() || last == bars.end()) return;
  m_pStockCompare->SetChange1(kline::IntervalChange(GetShowBar(m_nIntervalStart), GetShowBar(m_nIntervalEnd)));
  m_pStockCompare->SetChange2(kline::IntervalChange(&first->second, &last->second));
}
