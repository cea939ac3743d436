// CKLineChartPanelUI: the K-line chart of one security. This part is its data side: binding a
// security, the per-period bar stores and the period switch, the K-line requests with paging
// and up to three overlaid securities, the disk caches, the quote subscriptions with the side
// data of the sub-charts (money flow, Stock Connect figures), and the newest bar that follows
// the pushed quote. For the intraday periods 100 and 101 it embeds an intraday chart and hands
// the security to it; that chart reaches back only through IFSLineChartOwner.
//
// The other files add the ex-rights adjustment, the layout, the visible window with its
// indicator regions, the painting, and the input: the cross cursor with its bar read-out, zoom,
// scroll and the drags, the interval statistics, the right-click and period menus with their
// commands, the notifications, and one day's intraday dialog. What the chart reaches in parts
// it does not own (event marks, chip view, stock compare) goes through IKLineChartPeers; without
// one those calls are skipped. The user's drawings live in the chart's drawing store, which
// follows the security and period; the main window's drawing toolbar is bound to the chart
// that shows it.
//
// Floor plan: the control owns its parts and is the only one that calls them; a part calls no
// part beside it and never the control (the painters read the store and the viewport in the
// scene they are handed, and call nothing).
//   kline::BarStore (bar_store.h): the bars of every period, the ex-rights adjustment, the
//     shown map by position and the newest bar; no window, no device context.
//   kline::Viewport (viewport.h): the visible window by position in the shown map, the slots
//     over the price plot, bars to pixels and back, zoom, scroll and the cursor's step, and the
//     date axis's groups and labels; it sees the bars only as the control hands them.
//   kline::StaticLayerPainter, kline::MovingLayerPainter (static_layer_painter.h,
//     moving_layer_painter.h), with kline::RegionPainter for the indicator regions: they read
//     a kline::LayerScene the control builds per paint and hand back what it keeps.
//   kline::Input (input.h): the gestures in progress and what the keys and drags ask for; the
//     control carries it out on the viewport, the cursor and the interval.
//
// Connection bookkeeping: on "lost" every period forgets its pending request ids without
// sending anything (their answers will never come on the new connection), the chart releases
// its quote subscription, and "connected" subscribes again and sends the push request anew.
//
// Thread safety: UI thread only (checked in debug builds); the hubs emit on the UI thread.
#pragma once

#include <cfloat>
#include <climits>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "UIlib.h"
#include "shell/block_trade.h"
#include "shell/kline_nav_target.h"
#include "shell/shortcut_handler.h"
#include "charts/chip/chip_data_mgr.h"
#include "charts/intraday/base_line.h"
#include "charts/common/fxt_info_frame.h"
#include "charts/common/interval_statistics.h"
#include "charts/common/kline_tab_bar.h"
#include "charts/drawing/draw_obj_mgr.h"
#include "charts/drawing/rect_map_data.h"
#include "charts/intraday/fs_line_chart_owner.h"
#include "charts/kline/bar_store.h"
#include "charts/kline/input.h"
#include "charts/kline/kline_cache.h"
#include "charts/kline/kline_controls.h"
#include "charts/kline/kline_defs.h"
#include "charts/kline/kline_exrights.h"
#include "charts/kline/kline_label_select_wnd.h"
#include "charts/kline/kline_live_bar.h"
#include "charts/kline/kline_overlay.h"
#include "charts/kline/kline_peers.h"
#include "charts/kline/kline_right_menu_info.h"
#include "charts/kline/layer_scene.h"
#include "charts/kline/rebuild_pacer.h"
#include "charts/kline/marks/event_mark_stores.h"
#include "charts/kline/marks/simu_frame_owner.h"
#include "charts/kline/viewport.h"
#include "data_center/structs/minute_records.h"
#include "data_center/structs/money_flow_records.h"
#include "data_center/structs/records.h"
#include "data_center/structs/requests.h"
#include "platform/sigslot/sigslot.h"
#include "platform/threading/thread_checker.h"
#include "ui/grid/mf_button.h"

class CFSLineChartPanelUI;
class CKHis_TLineDlg;
class KLine_Stock_Compare;
class KLineMarkReceivers;
class KLineSideDataReceivers;
class KLineIndicatorReceivers;
class CMenuKLineRight;
class DataWeb;
class ZBRegionList;
namespace data_web_signal {
struct GetHSGTZBRsp;
struct GetHSGTMoneyRsp;
// The marks' replies (kline_marks.cpp).
struct GetLhbMd5OfDateFileRsp;
struct GetManagerMd5OfDateFileRsp;
struct HttpRequestFileRsp;
struct GetSmChangeDateRsp;
struct GetLhbLastestOnListStockInfoRsp;
struct LhbOnListStock;
struct GetCirHolderChangeZbDataRsp;
}  // namespace data_web_signal

namespace data_center::structs {
struct RegCodes_ans;
struct RegCodes_req;
struct RegStockHq_ans;
struct GetStockMFlow_req;
}  // namespace data_center::structs

// The chip view and the web-data replies (kline_chip.cpp, kline_web_data.cpp).
class CChipPainter;
namespace data_center::structs {
struct GetChip_ans;
struct GetChip_req;
}  // namespace data_center::structs
namespace data_web_signal {
struct HttpRequestFileCDNFirstRsp;
struct GetZbDataShxRsp;
struct GetZbDataForeignHoldRsp;
struct GetZbDataMarginDeltaRsp;
struct GetZbDataVvtrRsp;
struct GetZbDataWxppeRsp;
struct GetZbDataCIRsp;
}  // namespace data_web_signal

class CKLineChartPanelUI : public DuiLib::CVerticalLayoutUI,
                           public CBaseLine,
                           public sigslot::has_slots<sigslot::multi_threaded_local>,
                           public shortcut_rel::IShortCutHandler,
                           public IKLineConfigInterface,
                           public IFSLineChartOwner,
                           public IRectMapData,
                           public IIntervalStatOwner,
                           public IKLineLabelSelectWndClose {
 public:
  using MoneyFlowMap = kline::MoneyFlowMap;
  static constexpr const wchar_t* kClassName = L"CKLineChartPanelUI";

  CKLineChartPanelUI();
  ~CKLineChartPanelUI() override;

  const wchar_t* GetClass() const override { return kClassName; }
  // The chart chooses its own pointer shapes.
  UINT GetControlFlags() const override { return UIFLAG_SETCURSOR; }
  LPVOID GetInterface(const wchar_t* name) override;
  // Repaints the control's own rectangle of the host window, only while the host is a live
  // window and the control is visible. Serves both bases.
  void Invalidate() override;

  // ---- CBaseLine
  // The host's listener (an IChartInfoChangedInterface address); passed on to the embedded chart.
  void SetOwner(intptr_t value) override;
  bool OnConnect() override;
  bool OnDisConnect() override;

  // ---- added operations, in slot order
  virtual bool Notify(void* param);
  virtual bool OnSelectChanged(void* param);
  virtual bool OnClick(void* param);
  virtual void SetStock(int16_t market, const std::wstring& code, bool connect, int date, int value);
  virtual void GetStock(int16_t* market, std::wstring* code);
  virtual bool Reserved() { return false; }
  virtual void GetCurShareInfo();
  virtual void Regist();
  virtual void UnRegist();
  virtual bool IsShowing();

  void LoadStockKLine(int16_t market, const std::wstring& code, int64_t dateKey, int unused);
  void OnNetStatusChangedCb(const data_center::structs::NetStatus& status);
  void RegCodesHandleData(const data_center::structs::RegCodes_ans& ans, const data_center::structs::RegCodes_req& req,
                          const data_center::structs::ResultMsg& result);
  // The bound security: its market and its code as the requests carry it.
  int16_t Market() const { return m_nMarket; }
  const std::string& NarrowCode() const { return m_strCodeA; }
  // The price plot's area, chart-local pixels.
  const RECT& PriceArea() const { return m_rcPrice; }
  // The embedded intraday chart of the periods 100 and 101; null before the parts are made.
  CFSLineChartPanelUI* EmbeddedIntraday() const { return m_pFSLineChart.get(); }
  const KLineBar* GetShowBar(int index) const { return m_bars.ShownBar(index); }
  const KLineBar* GetCurPeriodBar(int index) const;
  int64_t GetShowBarKey(int index) const { return m_bars.ShownKey(index); }

  // ---- periods
  // The second value, passed by the embedded intraday chart and by hosts, is not read.
  void SetPeriod(int period, int unused = 0) override;
  // Lets Insert and Delete add the chart's security to and remove it from the watch-list
  // while the chart has the focus.
  void SetWatchListKeys(bool on) { m_bWatchListKeys = on; }
  void SetShowMode(int mode);
  void ClearAll();
  bool IsDayPeriod() const { return kline::IsDayLikePeriod(m_bars.Period()); }
  CycleData* GetPeriodData(int period) { return m_bars.PeriodData(period); }
  // The bars of every period, the ex-rights adjustment and the newest bar.
  kline::BarStore& Bars() { return m_bars; }
  const kline::BarStore& Bars() const { return m_bars; }
  // The visible window of bars, their slots over the price plot and the mapping to pixels.
  kline::Viewport& View() { return m_view; }
  const kline::Viewport& View() const { return m_view; }
  void InitPeriodData();
  bool GetConfig(KLineConfig* config) override;
  bool SetConfig(const KLineConfig& config) override;
  int OnPeriodTabEvent(int event, int period, CKLineChartPanelUI* chart);

  // ---- bar requests and replies
  void KLineDataReq(KLStruct::Type type, bool bKLineSyncPush);
  void KLineSyncReq(int64_t key, int32_t count, bool push);
  void KLineOverlaySyncReq(int64_t key, int32_t count, bool push);
  void KLineDayBaseReq(int64_t key);
  void KLineSyncResponse(const data_center::structs::RegKLine_ans& ans, const data_center::structs::RegKLine_req& req,
                         const data_center::structs::ResultMsg& result);
  void InitData(int period, const KLineBarMap& bars, bool history);
  void DisposeHisData(int period, bool history);
  void OnOverlayKLine(const data_center::structs::RegKLine_ans& ans, const data_center::structs::RegKLine_req& req,
                      const data_center::structs::ResultMsg& result);
  void RekeyPeriodBars(KLineBarMap& bars) { m_bars.RekeyPeriodBars(bars); }
  // Adds an overlay in a free colour slot; false at three overlays or for the chart's own
  // security. Subscribes its quote and asks for its bars at the day period.
  bool AddOverlay(int16_t market, const std::string& code);
  void ClearOverlays();
  static int32_t MakeCompareKey(int16_t market, const std::string& code);

  // ---- quote subscriptions and side data
  void HQReq();
  void HQUnReq();
  void OverlayHQReq(int16_t market, const std::string& code);
  void OverlayHQReqAll();
  void OverlayHQUnReq();
  void ReqMFlowByDay();
  void ReqMFlowByDayEx();
  void ReqHSGTZB();
  void ReqHSGTMoney(int16_t market);
  void HQDataResponse(const data_center::structs::RegStockHq_ans& ans, const data_center::structs::RegStockHq_req& req,
                      const data_center::structs::ResultMsg& result);
  void MinDataResponse(const data_center::structs::GetMinData_ans& ans, const data_center::structs::GetMinData_req& req,
                       const data_center::structs::ResultMsg& result);
  void OnMFlowByDay(const data_center::structs::GetStockMFlowByDay_ans& ans,
                    const data_center::structs::GetStockMFlowByDay_req& req,
                    const data_center::structs::ResultMsg& result);
  void OnMFlowByDayEx(const data_center::structs::GetStockMFlowByDay_ans& ans,
                      const data_center::structs::GetStockMFlowByDay_req& req,
                      const data_center::structs::ResultMsg& result);
  void OnMFlow(const data_center::structs::GetStockMFlow_ans& ans, const data_center::structs::GetStockMFlow_req& req,
               const data_center::structs::ResultMsg& result);
  void OnMFlowEx(const data_center::structs::GetStockMFlow_ans& ans, const data_center::structs::GetStockMFlow_req& req,
                 const data_center::structs::ResultMsg& result);
  void OnHSGTZB(int success, const data_web_signal::GetHSGTZBRsp& rsp);
  void OnHSGTMoney(int success, const data_web_signal::GetHSGTMoneyRsp& rsp);
  // ---- what the detail panels set
  // The user's K-line settings: the interval statistics' and the stock comparison's values are
  // kept as they come; the chart redraws when the bar alignment changes.
  void ApplyUserSettings(int32_t intervalStat, int32_t compare, bool alignBars);
  // The three switches of the main header's Trevanor lines; a change redraws.
  void SetDisplaySwitches(const bool (&wanted)[3]);
  // The event-mark kinds shown (see m_bEventMarks) as the user saved them, and as they are now.
  void SetEventMarks(const bool (&marks)[7]);
  const bool* EventMarks() const { return m_bEventMarks; }

  // The web client of the Stock Connect requests (tests give their own); null: the process's.
  void SetWebClient(DataWeb* web) { m_pWeb = web; }

  // ---- live bar
  void OnStockHq(const data_center::structs::HStockHq& hq);
  void OnOverlayHq(const data_center::structs::HStockHq& hq);
  void OnMinData(const data_center::structs::GetMinData_ans& ans);
  bool UpdateLastBar();
  bool UpdateOverlayLastBar(KLineOverlay& overlay);
  // A pushed tick of the security, or of another series its indicators read (`otherSeries`:
  // the related security's quote, today's money flow), which rebuilds even while the bars
  // are still asked for: rebuilds now, or once the pacer's gap has passed (a chart without a
  // window rebuilds at once).
  void PaceLiveRebuild(bool otherSeries);
  // The held ticks applied: the newest bar, its adjusted copies and the rebuilt window.
  void ApplyLiveTicks();
  static constexpr int kLiveRebuildTimerId = 75220;
  static constexpr int64_t kLiveRebuildGapMs = 500;
  int64_t BarBucketOf(int64_t t) const { return kline::BarBucketOf(m_bars.Period(), t); }

  void ResetStockData();

  // ---- the chip distribution beside the chart (kline_chip.cpp)
  // The detail panel's painter; null: no chip view. The chart feeds it, asks and loads only
  // while its enabled flag is on (the panel's chip tab shows).
  void SetChipPainter(CChipPainter* painter);
  CChipPainter* GetChipPainter() const { return m_pChipPainter; }
  CChipDataMgr& ChipData() { return m_chipDataMgr; }
  // Today's distribution from the quote server (command 501), with a painter attached and on.
  void ReqChipData();
  // Taken only while a request of the current binding is out: the answer names no security.
  void OnChipAns(const data_center::structs::GetChip_ans& ans, const data_center::structs::GetChip_req& req,
                 const data_center::structs::ResultMsg& result);
  // The minute timer: today's distribution again while today (or no date) is shown.
  void OnChipTimer();
  // The yearly history files back to the first visible bar: the current year always
  // downloaded, earlier years read from the chip folder or downloaded when missing there.
  void LoadChipHistory();
  // Points the painter at the record of the bar's date and the level at y.
  void UpdateChipCursor(int index, int y, bool force);
  // A binding starts the chip view afresh: no records, no requests out, no date shown.
  void ResetChipData();
  // The painter's price area follows the main region in every paint while its control shows.
  void FeedChipPainterArea();
  // Gives |painter| the main region's price rows, counted from the top of the painter's
  // control (the chart's own top without one), so a level's line meets its price on the chart.
  void FeedChipPriceRows(CChipPainter& painter);
  // "cost_" + market base + code + ".dat", e.g. cost_100600000.dat.
  static std::wstring ChipFileName(int16_t market, const std::string& code);
  std::wstring ChipFolder() const;
  // Downloads of the embedded intraday chart's minute file and of the chip years.
  void OnCdnFirstFileDownloaded(int ok, const data_web_signal::HttpRequestFileCDNFirstRsp& rsp);
  // The slots of the file downloads and the web-data replies; the full-mode chart's.
  void ConnectWebReplySlots();
  static constexpr const wchar_t* kChipPathPrefix = L"/tdata/cost_dist/";

  // ---- the compact chart's header line: period badge, title and info line
  // (kline_compact_header.cpp)
  void PaintCompactHeader(HDC hdc);

  // ---- web-data indicator replies (kline_web_data.cpp)
  void OnZbDataShx(int ok, const data_web_signal::GetZbDataShxRsp& rsp);
  void OnZbDataForeignHold(int ok, const data_web_signal::GetZbDataForeignHoldRsp& rsp);
  void OnZbDataMarginDelta(int ok, const data_web_signal::GetZbDataMarginDeltaRsp& rsp);
  void OnZbDataVvtr(int ok, const data_web_signal::GetZbDataVvtrRsp& rsp);
  void OnZbDataWxppe(int ok, const data_web_signal::GetZbDataWxppeRsp& rsp);
  void OnZbDataCI(int ok, const data_web_signal::GetZbDataCIRsp& rsp);
  // The reference security of the last strength reply, kept subscribed; its quotes
  // recalculate the indicators.
  bool IsRelatedSecurity(int16_t market, const std::string& code) const;

  // ---- ex-rights adjustment (kline_qx.cpp)
  void SetQXType(int type);
  // Date INT_MAX: adjusts the bar's four prices in place and returns `price`; another date:
  // returns `price` adjusted as a price of that date.
  double TQData(int64_t date, KLineBar* bar, int type, double price);
  void TQDataOverlay(KLineBar* bar, int type, const KLineOverlay& overlay);
  void TQDataBar(KLineBar* bar, int type, const std::vector<kline::QXRecord>& records);
  bool TQVolData(int type, KLineBar* bar);
  bool TQBarMap(KLineBarMap& bars, int type);
  bool TQOverlayBarMap(KLineBarMap& bars, int type, const KLineOverlay& overlay);
  void ResetQXData();
  bool AddQXData(KLineBarMap bars);
  bool AddQXDataOverLay(KLineOverlay& overlay, const KLineBarMap& bars);
  void SelectShownBars();
  bool GetQXData();
  bool GetShareChgData();
  const kline::ShareChgRecord* FindTotalShares(int32_t date) const { return m_bars.FindTotalShares(date); }
  const kline::ShareChgRecord* FindTradableShares(int32_t date) const { return m_bars.FindTradableShares(date); }
  void BuildQXEventTexts(int64_t start, int64_t end, std::vector<QXEventMark>* out) const;
  void ClearQXEventTexts() { m_vecQXEventMarks.clear(); }
  void ShowTipWindow(POINT pt, const std::wstring& text);

  // ---- indicators and the visible window (kline_window.cpp)
  void InitZB();
  void AdjustZB();
  bool InputZBData();
  bool CalcOneZB(unsigned region, bool recalc);
  bool CalcAllZB(bool recalc);
  void OnZBChanged(int region);
  bool AddZB(const std::wstring& name);
  bool ChangeRegionZB(int region, const std::wstring& name);
  bool DelZBRegion(int region);
  void DelAllZB();
  // The daily money flow, asked for and drawn in the detail mode too; takes effect from the
  // next stock set.
  void SetMoneyFlowWanted(bool wanted) { m_bMoneyFlowWanted = wanted; }
  bool MoneyFlowWanted() const { return m_bMoneyFlowWanted; }
  // Turns the Stock Connect and private-fund regions into what the bound security can show.
  void FitRegionsToSecurity();
  void ResetCurShowData(bool recalc);
  void ResetCurDataRule();
  int GetFirstRightBtnPosX(int region);
  void UpdateHoverRegion();
  bool HitTestSubRegion(int* index, POINT pt) const;
  int RegionValueToY(double value, int region) const;
  double RegionYToValue(int region, int y) const;
  int GetRegionDecimals(int region, bool skipCompactRule) const;
  bool KeepTodayBar() const;
  bool KeepOverlayTodayBar(const KLineOverlay& overlay) const;
  int ShowBarCount() const { return m_bars.ShownSize(); }
  ZBRegionList* RegionList() const { return m_pZBRegionList.get(); }
  const RegionGrid* GridOf(int region) const;

  // ---- geometry (kline_geometry.cpp)
  int XToIndex(int x) const { return m_view.XToIndex(x); }
  int IndexToX(int index) const { return m_view.IndexToX(index); }
  int IndexToCenterX(int index) const { return m_view.IndexToCenterX(index); }
  int ValueToY(double value, int region) const;
  double YToValue(int y, int region) const;
  void ScrollByPixels(int pixels);
  bool ZoomToRange(int a, int b);
  void ResetIntervalSelect();

  // ---- IRectMapData (kline_geometry.cpp)
  int TimeToX(int64_t time) override;
  int64_t XToTime(int x) override;
  int BarsBetween(int x1, int x2) override;
  int PriceToY(double price) override;
  int PriceToYLinear(double price) override;
  double YToPrice(int y) override;
  void Invalidate(const RECT* rect) override;
  HWND GetHWND() override;
  void OnDrawToolBarClosed(int code) override;

  // ---- layout and input (kline_layout.cpp)
  void SetPos(RECT rc, bool bNeedInvalidate = true) override;
  void DoInit() override;
  void DoEvent(DuiLib::TEventUI& event) override;
  void DoPaint(HDC hDC, const RECT& rcPaint) override;
  // Its layer is copied over its whole rectangle whenever the chart area has a size.
  bool PaintsOpaque(const RECT& rect) const override;
  void OnVisibleHook(bool visible) override;
  // The chart's message procedure; lParam holds the point in window coordinates, the size
  // message a pointer to the rectangle.
  LRESULT HandleChartMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void AdjustLayout();
  // The rectangles the shown window's rebuild depends on: the price area and every region.
  std::vector<RECT> LaidOutGeometry() const;
  void CreateEmbeddedParts();
  // ---- the user's drawings (kline_drawing.cpp)
  // The main window's drawing toolbar by the chart's rule: shown without activation, bound to
  // this chart's store, in full mode for a K-line period while the chart's switch is on; hidden
  // otherwise, when it is bound to this chart.
  void ShowDrawToolBar(bool show);
  void AttachDrawToolBar();
  // The context menu's "tools": turns the switch on and shows the toolbar by the rule.
  void OpenDrawToolBar();
  // Posts a toolbar command (1229 line colour, 1230 delete all, 1231 edit the selected text) to
  // the toolbar window, bound to this chart's store first; false without a toolbar.
  bool PostDrawToolBar(UINT message);
  // The store follows the chart's market, code and period; `clearSelection` drops the selection
  // and an object still being placed first.
  void BindDrawStore(bool clearSelection);
  // The store's objects over the main region's plot, in full mode for a K-line period.
  void PaintDrawObjects(HDC hdc);
  // The key, mouse and leave handlers, with chart-local points (kline_input.cpp).
  void OnChartMouse(UINT message, WPARAM wParam, POINT pt);
  static constexpr UINT kSizeMessage = WM_SIZE;

  // ---- painting (kline_paint.cpp): the layers' painters read one scene built per paint.
  void PaintChart(HDC hdc);
  // The part of the chart's place (the layer being w by h) that the embedded intraday chart
  // paints over right after PaintChart; empty outside an intraday period.
  RECT CoveredByEmbeddedChart(int w, int h) const;
  // Copies the cached layer (w by h) to the chart's place on |hdc|, less |covered|.
  void BlitLayer(HDC hdc, int w, int h, const RECT& covered);
  kline::LayerScene BuildScene() const;
  void PaintStaticLayer(HDC hdc, const kline::LayerScene& scene);
  void PaintDynamicLayer(HDC hdc, const kline::LayerScene& scene);
  // The full chart's header lines, or the compact chart's header.
  void PaintHeader(HDC hdc, const kline::LayerScene& scene);
  void PaintButtonLayer(HDC hdc);
  // The overlays' scale onto the main bars at the comparison base, widening the axis range.
  void ScaleOverlays();

  // ---- mouse and keyboard (kline_input.cpp)
  static constexpr int kChipTimerId = 75219;
  void OnMouseMove(POINT pt);
  void OnLButtonDown(POINT pt);
  bool OnLButtonUp(POINT pt);
  void OnRButtonDown(POINT pt);
  void OnRButtonUp(POINT pt);
  bool OnLButtonDblClk(POINT pt);
  void OnMouseLeave();
  void OnKeyDown(UINT vk);
  void OnKeyUp(UINT vk);
  void MoveCursor(bool leftward);
  void ToggleCross();
  void ZoomIn();
  void ZoomOut();
  bool IsLeftDragging() const;
  // The gestures in progress (the left and right drags, the interval's handles).
  const kline::Input& Gestures() const { return m_input; }
  // The part of the drawn interval under a chart-local point.
  kline::Input::IntervalPart IntervalPartAt(POINT pt) const;
  // The bar under x of the date axis strip (none outside it), for the interval's ends.
  int StripXToIndex(int x) const;
  // x clamped to the plot and put on the centre line of the bar under it.
  int SnapToBarCentre(int x) const;
  void ReleaseClip();
  // The pointer's shape at a chart-local point: west-east over the date axis, an interval
  // handle or a handle being dragged, four-way between the handles, else the arrow.
  const wchar_t* CursorShapeAt(POINT pt) const;

  // ---- read-out and interval statistics (kline_readout.cpp)
  void UpdateBarInfo();
  void HideFxtInfoFrame();
  // The rows of the bar-information window for `bar`.
  std::vector<FxtInfoItem> BarInfoRows(int bar) const;
  void ShowIntervalStatistics(bool place);
  // The record of bars s..e; false when either is missing.
  bool BuildIntervalStat(int s, int e, IntervalStatData* out);
  void OpenGeneResult();
  void SetMarkRange(int64_t startKey, int64_t endKey, bool flag);
  void SetIntervalEnds(int start, int end);
  void NudgeInterval(int kind) override;
  void ResetIntervalSel() override;
  void ExtractGene() override;

  // ---- notifications, menus and commands (kline_notify.cpp)
  bool OnChartNotify(DuiLib::TNotifyUI& msg);
  bool OnRightMenuCommand(const KLineRightMenuInfo& info);
  void ShowRightMenu(POINT local);
  // The menus last opened, while they are open; null otherwise.
  CMenuKLineRight* RightMenu() const;
  DuiLib::CMenuWnd* PeriodMenu() const;
  void ShowPeriodMenu();
  bool OnPeriodMenuNotify(void* param);
  void OverlayShIndex();
  void BeginCompareStock();
  void ShowLastBars(bool rebuild);
  void ChangeIntervalDate(int step);
  void SetPeers(IKLineChartPeers* peers) { m_pPeers = peers; }
  IKLineChartPeers* Peers() const { return m_pPeers; }
  // The detail panel that shows a block-trade mark's trades (not owned; null: the marks open
  // nothing). A mark click calls it with the security key and the mark's date.
  void SetBlockTrade(global::IBlockTrade* handler) { m_pBlockTrade = handler; }
  global::IBlockTrade* BlockTrade() const { return m_pBlockTrade; }
  CDrawObjMgr& DrawStore() { return m_drawObjMgr; }

  // ---- header buttons and indicator usage (kline_header_buttons.cpp, kline_zb_usage.cpp)
  // A header button's id is its kind << 16 | its region.
  enum HeaderKind {
    kHdrDefaultNum = 2, kHdrAddNum = 3, kHdrDecNum = 4, kHdrTrevanor1 = 5, kHdrTrevanor2 = 6, kHdrTrevanor3 = 7,
    kHdrClose = 8, kHdrLhxw = 12, kHdrFundTrack = 13, kHdrManager = 14, kHdrSmbd = 15, kHdrExplain = 16,
    kHdrDays = 17, kHdrGraph = 18, kHdrTools = 19, kHdrMarkSelect = 20, kHdrFunction = 21, kHdrSetting = 22,
    kHdrHsgtGraph = 23
  };
  void BuildMainHeaderButtons();
  void AdjustMFButtons();
  void OnHeaderButton(int id);
  void BuildSubRegionButtons();
  void AdjustSubRegionButtons();
  void FreeSubRegionButtons();
  void PaintHeaderButtons(HDC hdc);
  void ForwardMsgToButtons(UINT message, WPARAM wParam, LPARAM lParam);
  // The main-region button of a kind, or the sub-region's; null when there is none.
  EvntButton* MainHeaderButton(int kind) const;
  EvntButton* SubRegionButton(int region, int kind) const;
  void OpenFunctionTechPage(int region);
  // The money-flow settings dialog of a region (kline_zb_menus.cpp) and the inflows' graph menu.
  void ShowZBParamDialog(int region);
  void ShowZBGraphMenu(int region);
  bool OnZBGraphMenuItem(void* param);
  DuiLib::CMenuWnd* GraphMenu() const;
  // The windows of the main header (kline_chart_dialogs.cpp).
  void ShowToolsMenu(int region);
  void ShowMarkLabelSelector();
  void OnLabelSelectWndClose(CKLineLabelSelectWnd* wnd) override;
  void ShowKLineSetting();
  void AddCustomOverlay();
  // The comparison window over the selected interval, run modally; a page outside 0-2 opens 0.
  void OpenStockCompare(int page);
  // The open comparison window, the host's (peers) or the chart's own.
  bool IsCompareOpen();
  bool CompareStock(int16_t* market, std::string* code, std::wstring* name);
  void CompareDates(int32_t start, int32_t end);
  void CompareChange(float change);
  bool CloseCompare(int result);
  // Once the compared security's bars arrive: both changes over the interval.
  void UpdateCompareChanges(int32_t overlayKey);
  // The indicator tab bars under the chart and their navigation menus (kline_zb_tabs.cpp).
  bool BuildZBTabs();
  void RefreshZBTabs();
  void ClearZBTabSelection();
  void PaintZBTabs(HDC hdc, const RECT& rcPaint);
  void PaintChildControls(HDC hdc, const RECT& rcPaint);
  void ShowZBNavMenu(const std::wstring& name, int l, int t, int r, int b);
  bool OnZBNavMenuItem(void* param);
  DuiLib::CMenuWnd* NavMenu() const;
  void SetNavTarget(global::KLineNavTarget* target) { m_pNavTarget = target; }
  void ShowZBExplain(int region);
  // The explanation text of a region's first formula; empty without one.
  std::wstring RegionZBExplanation(int region) const;
  std::wstring RegionFirstZB(int region) const;
  void UpdateZBUsage(const std::set<std::wstring>& names);
  void RestartZBUsage();
  // The names of the first formulas of the regions, handed to the usage timing.
  void RefreshZBUsage();
  bool OnShortCut(uint16_t id, bool released, const shortcut_rel::KeyCombination& combination) override;
  void AddToWatchListByKey();
  void DelFromWatchListByKey();
  // The chart's three hot keys: Enter/F5, Insert and Delete.
  void RegisterShortcuts();
  void UnRegisterShortcuts();
  // Between the day chart and today's intraday chart.
  void FSKLineSwitch();

  struct IndicatorUsageRecord {
    std::wstring name;
    int64_t start = 0, end = 0;
    int16_t market = 0;
    std::wstring code, stockName;
  };

  // ---- the historical intraday dialog (khis_tline_dlg.cpp)
  bool CanShowHisTimeline(int* bar, int x, int y);
  void ShowHisTimeline(int bar, bool show, bool load);
  void SetHisTimelineStock(int day, bool load);
  // The dialog while it exists; null before the first use and after its host went.
  CKHis_TLineDlg* HisTimelineDlg() const { return m_pHisDlg && m_hisDlgAlive && *m_hisDlgAlive ? m_pHisDlg : nullptr; }
  void HideHisTimeline();

  // ---- event marks: the date stores, their requests and replies, the marks drawn and clicked,
  // and the pop-ups a click opens (kline_marks.cpp, kline_marks_paint.cpp)
  void ReqLhbDateFileMd5();
  void ReqManagerDateFileMd5();
  void ReqPublicOfferingDateFileMd5();
  void ReqBlockTradeDateFileMd5();
  void OnLhbDateFileMd5(int ok, const data_web_signal::GetLhbMd5OfDateFileRsp& rsp);
  void OnManagerDateFileMd5(int ok, const data_web_signal::GetManagerMd5OfDateFileRsp& rsp);
  void OnDateFileDownloaded(int ok, const data_web_signal::HttpRequestFileRsp& rsp);
  void ParseLhbDateFile();
  void ParseManagerDateFile();
  void ParsePublicOfferingDateFile();
  void ParseBlockTradeDateFile();
  void ReqSmChangeDate(int16_t market, const std::wstring& code);
  void OnSmChangeDate(int ok, const data_web_signal::GetSmChangeDateRsp& rsp);
  void ReqLhbStockInfo(int date);
  void OnLhbStockInfo(int ok, const data_web_signal::GetLhbLastestOnListStockInfoRsp& rsp);
  void ShowLongHuBangFrame(const std::vector<data_web_signal::LhbOnListStock>& list);
  void OnCirHolderChangeZbData(int ok, const data_web_signal::GetCirHolderChangeZbDataRsp& rsp);
  // A private-fund window asked for a holder's series: its answer redraws that indicator.
  void OnHolderSeriesRequested(int64_t requestId, const std::string& holderName);
  // The mode-0 slots of the marks; the requests of a refresh (`all`: the public-fund and
  // block-trade files too).
  void ConnectMarkSlots();
  void RequestMarks(bool all);
  // The current security's items of the shared file stores (none unless it is a Shanghai or
  // Shenzhen single stock), copied so that this chart's rectangles are its own.
  void TakeMarkItems();
  void OnMarkFileChanged(int kind);
  // Binding another security: the private-fund list is emptied and, in full mode, asked again.
  void OnMarksRebound();
  // Places the marks of one painted bar; clears the rectangles of items outside the window.
  void PlaceBarMarks(int bar, int cx, int yLow, int yHigh);
  void ClearMarkBoxesOutside(int32_t firstDate, int32_t lastDate);
  void PaintEventMarks(HDC hdc);
  // The window of the mark under a chart-local point; true when one opened.
  bool OpenEventMarkAt(POINT pt);

  // The chart's colours (the painters read them through the scene).
  using Colours = kline::ChartColours;

 private:
  // Test code reaches the state through one peer (charts/kline/tests/kline_chart_peer.h).
  friend class KLineChartTestPeer;

  // ---- state
  CChipPainter* m_pChipPainter = nullptr;
  CChipDataMgr m_chipDataMgr;
  int32_t m_nChipShowDate = -1;  // the date the painter shows; -1 none fixed
  int m_nChipReqOut = 0;         // chip requests of the current binding not yet answered
  std::wstring m_strChipPathPrefix;
  std::map<int64_t, int32_t> m_mapChipDownloads;  // pending chip download id -> its year
  // No request sends these five kinds yet: their ids stay 0.
  int64_t m_nForeignHoldReqID = 0, m_nMarginDeltaReqID = 0, m_nVvtrReqID = 0, m_nWxppeReqID = 0, m_nCIReqID = 0;
  std::vector<std::unique_ptr<EvntButton>> m_vecMainButtons;
  std::vector<std::vector<std::unique_ptr<EvntButton>>> m_vecSubButtons;  // region 1 first
  bool m_bShowOption[3] = {true, true, true};
  bool m_bShowLhxw = false, m_bShowManager = false, m_bShowSmbd = false, m_bShowMarkSelect = false;
  bool m_bShowFunction = true, m_bShowSetting = false;
  bool m_bWatchListKeys = false;  // set by a host that lets the chart take Insert and Delete
  int32_t m_nHisDate = 0;         // a history day shown instead of today (no day/intraday switch)
  std::map<std::wstring, IndicatorUsageRecord> m_mapZBUsage;
  // Seams: how a link opens and where a usage span goes (the shell's by default).
  std::function<void(const std::wstring&)> m_fnOpenLink;
  std::function<void(const IndicatorUsageRecord&)> m_fnReportUsage;
  std::function<int64_t()> m_fnNow;
  // Called with each modal window the chart opens, just before its modal loop (tests drive it).
  std::function<void(DuiLib::WindowImplBase*)> m_fnBeforeModal;
  DuiLib::CMenuWnd* m_pGraphMenu = nullptr;
  DuiLib::CMenuWnd* m_pNavMenu = nullptr;
  std::shared_ptr<const bool> m_navMenuAlive;
  DuiLib::CControlUI *m_pZBTabSpacer = nullptr, *m_pKLineZBTab = nullptr, *m_pTLineZBTab = nullptr;
  global::KLineNavTarget* m_pNavTarget = nullptr;
  // The event-mark kinds shown: top-trader days and ratings, private funds, famous investors,
  // public funds, executives, block trades.
  bool m_bEventMarks[7] = {};
  CKLineLabelSelectWnd* m_pLabelSelector = nullptr;  // while open
  std::unique_ptr<KLine_Stock_Compare> m_pStockCompare;  // while open
  std::shared_ptr<const bool> m_graphMenuAlive;
  std::vector<kline_marks::TopTraderItem> m_vecLhbMarks;
  std::vector<kline_marks::ExecItem> m_vecExecBuyMarks, m_vecExecSellMarks;
  std::vector<kline_marks::PublicFundItem> m_vecFundMarks;
  std::vector<kline_marks::BlockTradeItem> m_vecBlockMarks;
  kline_marks::PrivateFundStore m_mapSmMarks;
  int64_t m_nSmChangeReqID = 0x7FFFFFFF, m_nSmSecurityID = 0;
  int64_t m_nLhbStockInfoReqID = 0, m_nHolderChangeReqID = 0;
  std::string m_strHolderName;
  bool m_bMarkSlots = false;
  global::IBlockTrade* m_pBlockTrade = nullptr;
  std::unique_ptr<ISiMuFrameOwner> m_pSiMuOwner;
  int16_t m_nMarket = -1;
  std::wstring m_strCode;
  std::string m_strCodeA;
  std::wstring m_strName;
  uint8_t m_nDecimals = 2, m_nDecimals2 = 2;
  int32_t m_nListDate = INT_MAX;
  double m_dIssuePrice = DBL_MAX;
  int m_nShowMode = 1;
  int m_nHostKind = 0;
  int32_t m_nHqReqID = INT_MAX;
  KLStruct::Type m_eHisDataType = KLStruct::eHisDataNone;
  bool m_bHisDataEnd = false;
  int64_t m_nHSGTZBReqID = 0, m_nHSGTMoneyReqID = 0, m_nZbFileReqID = 0;
  bool m_bCacheEnable = false;
  std::wstring m_strKLineCacheDir, m_strMFlowCacheDir, m_strMFlowExCacheDir;
  int32_t m_nRelatedSecurity = 0;
  bool m_bOverlayEnable = true;
  bool m_bMoneyFlowWanted = false;
  // The user's K-line settings as the detail panels hand them on: the interval statistics and
  // the stock comparison, and the bar alignment, whose change redraws the chart.
  int32_t m_nIntervalStatSetting = 0;
  int32_t m_nCompareSetting = 0;
  bool m_bAlignBars = false;
  std::deque<int> m_overlayColorSlots{0, 1, 2};
  MoneyFlowMap m_mapMFlowDay, m_mapMFlowDayEx;
  std::map<int32_t, KLineOverlay> m_mapOverlay, m_mapOverlaySaved;
  int m_nCursorBar = INT_MAX;
  std::unique_ptr<CFSLineChartPanelUI> m_pFSLineChart;
  // ex-rights
  std::vector<QXEventMark> m_vecQXEventMarks;
  // indicators and the visible window
  std::unique_ptr<ZBRegionList> m_pZBRegionList;
  std::vector<RegionGrid> m_vecRegionGrid;
  double m_dLowest = 0, m_dHighest = 0, m_dMinAmount = 0, m_dMaxAmount = 0;
  int m_nLowestIndex = 0, m_nHighestIndex = 0, m_nMinAmountIndex = 0, m_nMaxAmountIndex = 0;
  double m_dAxisMin = 0, m_dAxisMax = 0;
  int m_nHoverRegion = INT_MAX;
  std::vector<int64_t> m_vecVisibleKeys;
  // areas (chart-local pixels) and the stored window rectangle
  RECT m_rcStored{}, m_rcChart{}, m_rcLocal{}, m_rcFrame{}, m_rcBottom{}, m_rcDateStrip{}, m_rcDateInner{};
  RECT m_rcHeader{}, m_rcTitle{}, m_rcPeriodBtn{}, m_rcChartArea{}, m_rcPrice{};
  CKLineTabBar m_tabBar;
  bool m_bTabBarWanted = false, m_bTabBarPresent = false, m_bCreated = false;
  bool m_bPeriodBadge = false, m_bPeriodButtonWanted = false, m_bDrawToolBarWanted = false;
  std::wstring m_strTitle;
  RECT m_rcEmbedded{};           // the embedded intraday chart's place, window coordinates
  bool m_bDrawToolBarShown = false;
  int m_nInputCount = 0;         // messages that reached the chart's own handlers
  // input
  bool m_bKeyCursor = false;
  int m_nInfoIndex = INT_MAX;      // the bar last shown in the bar-information window
  POINT m_ptCross{INT_MAX, INT_MAX};
  POINT m_ptIntervalStart{INT_MAX, INT_MAX}, m_ptIntervalEnd{INT_MAX, INT_MAX};
  int m_nIntervalStart = INT_MAX, m_nIntervalEnd = INT_MAX;
  bool m_bIntervalHeld = false;
  int m_nClickedRegion = INT_MAX;
  bool m_bClipped = false;
  bool m_bCursorAllowed = true;
  bool m_bOnPeriodButton = false;
  int m_nHisTimelineBar = INT_MAX;  // the bar recorded when the right-click menu opened
  CKHis_TLineDlg* m_pHisDlg = nullptr;
  std::shared_ptr<const bool> m_hisDlgAlive;
  int64_t m_nMarkStartKey = 0, m_nMarkEndKey = 0;
  bool m_bMarkRange = false;
  CDrawObjMgr m_drawObjMgr;
  IKLineChartPeers* m_pPeers = nullptr;
  CMenuKLineRight* m_pRightMenu = nullptr;
  std::shared_ptr<const bool> m_rightMenuAlive;
  DuiLib::CMenuWnd* m_pPeriodMenu = nullptr;
  std::shared_ptr<const bool> m_periodMenuAlive;
  // painting
  bool m_bLayerDirty = true;
  HBITMAP m_hLayerBmp = nullptr;
  HDC m_hLayerDC = nullptr;
  HFONT m_hChartFont = nullptr;
  SIZE m_szLayer{0, 0};
  RECT m_rcLayerLeftOut{};  // the part of the layer its last painting left out (layer coordinates)
  bool m_bPercentAxis = true;  // the main region's axis in percent while overlays are shown
  POINT m_ptMouse{INT_MAX, INT_MAX};
  bool m_bFollowClose = false;
  int64_t m_nIntervalBeginKey = 0, m_nIntervalEndKey = 0;
  int m_nIntervalX1 = INT_MAX, m_nIntervalX2 = INT_MAX;
  RECT m_rcIntervalGrab1{}, m_rcIntervalGrab2{};
  bool m_bIntervalCenterLines = true, m_bIntervalHandles = true;
  int m_nGapCount = 0;
  bool m_bRightAxisLabels = false;
  std::wstring m_strFontFace = L"微软雅黑";
  int m_nFontHeight = -14, m_nTitleFontHeight = -14;
  Colours m_colours;

  IChartInfoChangedInterface* Listener() const;
  bool CodeExists() const;
  bool CodeExists(int16_t market, const std::string& code) const;
  bool IsOwnSecurity(int16_t market, const std::string& code) const;
  int ShownCount() const { return m_nShowMode == 0 ? kline::kShownFull : kline::kShownCompact; }
  bool SendStockHq(const std::vector<data_center::structs::StkInfo>& stocks, int32_t pushFlag, int32_t reqId);
  void ReqMFlow(bool extended);
  // Hands the chart's daily money-flow map to the indicator manager's store of the security.
  void PublishMoneyFlow(bool extended);
  void OnMFlowDays(bool extended, const data_center::structs::GetStockMFlowByDay_ans& ans,
                   const data_center::structs::ResultMsg& result);
  void OnMFlowToday(bool extended, const data_center::structs::GetStockMFlow_ans& ans,
                    const data_center::structs::ResultMsg& result);
  void StoreOverlayBars(KLineOverlay& overlay, const KLineBarMap& bars);
  // Tells the quote subscription the securities besides the chart's own whose quotes it shows
  // (the related security and the overlays); called when either set grows.
  void WatchQuoteSecurities();
  DataWeb* Web() const;

  void MergeNewestAdjusted() { m_bars.MergeNewestAdjusted(); }
  void ReleaseLayer();

  void ForgetShownIndex() const { m_bars.ForgetShownIndex(); }
  std::unique_ptr<KLineMarkReceivers> m_pMarkReceivers;  // with the marks' slots
  std::unique_ptr<KLineSideDataReceivers> m_pSideReceivers;  // while registered for side data
  std::unique_ptr<KLineIndicatorReceivers> m_pIndicatorReceivers;  // from the first full mode on
  // The quote service's answers through the subscription kit: the link status and the chip
  // answers for the chart's life, the quotes, minutes, bars and code table while it is
  // registered, the money flow while it shows it (kline_panel.cpp).
  struct StandingFeeds;
  struct QuoteFeeds;
  struct MoneyFeeds;
  std::unique_ptr<StandingFeeds> m_pStandingFeeds;
  std::unique_ptr<QuoteFeeds> m_pQuoteFeeds;
  std::unique_ptr<MoneyFeeds> m_pMoneyFeeds;
  kline::BarStore m_bars;
  kline::RebuildPacer m_livePacer{kLiveRebuildGapMs};
  bool m_bSeriesTickHeld = false;  // a held tick of another series (see PaceLiveRebuild)
  // LaidOutGeometry() when the shown window was last rebuilt for a layout; empty before.
  std::vector<RECT> m_vecLaidOut;
  kline::Viewport m_view;
  kline::Input m_input;
  DataWeb* m_pWeb = nullptr;
  platform::ThreadChecker m_threadChecker;
};

