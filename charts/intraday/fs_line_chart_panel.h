// CFSLineChartPanelUI: the full intraday chart of one security. It shows today's minutes live,
// up to ten trading days side by side, one past day read from a downloaded minute file, and up
// to four overlaid securities, with the indicator regions under the curves and the user's
// drawings on top. It is a toolkit container and a quote-service client at once: it registers
// its security's intraday feed, takes the minutes, quote, clock and call-auction points from
// the data-center hub and repaints from them.
//
// The K-line chart embeds one panel and drives it: it binds the security (SetStock), shows and
// hides it (CBaseLine::OnVisible), hands it its host window and paint manager, and passes the
// history-day download back (LoadPlaybackFile). The panel reaches that chart only through
// IFSLineChartOwner, so this folder never depends on the K-line chart.
//
// This file declares the whole class; its parts live in
//   fs_line_panel.cpp   construction, binding, feed connection, notifications, right menu;
//   fs_line_data.cpp    the data pipeline (subscriptions, merges, batch, history day, overlays);
//   fs_line_layout.cpp  areas, scales, slot and price maps, series access, day count, stepping;
//   fs_line_paint.cpp   the paint pass, its cached layer and every element of the chart;
//   fs_line_cursor.cpp  the cross cursor, information windows, open-price tip, legend, titles;
//   fs_line_input.cpp   window messages, selection gestures, keys, the interval statistics;
//   fs_line_menus.cpp   right-menu actions, indicator menus, tab bar, indicator changes, periods.
//
// Feed bookkeeping: every kind-10 registration the panel makes is remembered, released once
// (on hide, removal, destruction) and forgotten without a release when the quote link comes
// back ("connected"), since the login empties the service's counts; a shown live panel then
// registers again.
//
// Thread safety: UI thread only (checked in debug builds); the hub emits on the UI thread.
#pragma once

#include <cfloat>
#include <climits>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "UIlib.h"
#include "shell/ui_data/link_watch.h"
#include "charts/common/interval_statistics.h"
#include "charts/drawing/draw_obj_mgr.h"
#include "charts/drawing/rect_map_data.h"
#include "charts/intraday/base_line.h"
#include "charts/intraday/fs_line_chart_owner.h"
#include "data_center/structs/minute_records.h"
#include "data_center/structs/records.h"
#include "data_center/structs/requests.h"
#include "data_center/structs/store_answer_records.h"
#include "platform/sigslot/sigslot.h"
#include "ui/controls/tool_tips.h"

class CCControlMenu;
class CShare_Name_Dlg;
class DataWeb;
class EvntButton;
class FxtInfoFrame;
class ZBRegionList;
struct tagTREGION;

namespace data_center::structs {
struct RegCPTMin_ans;
struct RegCPTMin_req;
struct RegStockHq_ans;
struct GetOverlayMinData_ans;
}  // namespace data_center::structs

// One call-auction point; only the matched volume carries data here.
struct FSJhjjPoint {
  int32_t time = 0;  // hhmmss
  double price = 0;
  int64_t matched = 0;
  int64_t unmatched = 0;
  bool unmatched_buy = false;
};

class CFSLineChartPanelUI : public DuiLib::CVerticalLayoutUI,
                            public CBaseLine,
                            public sigslot::has_slots<sigslot::multi_threaded_local>,
                            public IRectMapData,
                            public IIntervalStatOwner {
 public:
  using MinItem = data_center::structs::MinItem;
  using MinPairItem = data_center::structs::MinPairItem;
  using TradePeriod = data_center::structs::TradePeriod;

  static constexpr const wchar_t* kClassName = L"CFSLineChartPanelUI";
  static constexpr const char* kMarketIndexCode = "888004";
  static constexpr int16_t kMarketIndexMarket = 9;
  static constexpr int kMaxOverlays = 4;
  static constexpr int kMaxDays = 10;
  // The history-day file: 44-byte records, minute indexes 0 (09:30) to 240 (15:00).
  static constexpr size_t kPlaybackRecordSize = 44;
  static constexpr int32_t kPlaybackLastIndex = 240;

  CFSLineChartPanelUI();
  ~CFSLineChartPanelUI() override;

  // ---- toolkit
  const wchar_t* GetClass() const override { return kClassName; }
  LPVOID GetInterface(const wchar_t* name) override;
  void SetPos(RECT rc, bool bNeedInvalidate = true) override;
  void DoInit() override;
  void DoEvent(DuiLib::TEventUI& event) override;
  void DoPaint(HDC hDC, const RECT& rcPaint) override;
  // Whether DoPaint on a device context covers the chart's whole place (left, top, right,
  // bottom) with its cached picture: everything under it there is painted over.
  bool PaintCoversPlace() const { return IsVisible() && right > left && bottom > top; }
  // Repaints the control's own rectangle of the host window, only while the host is a live
  // window and the control is visible. Serves both bases.
  void Invalidate() override;

  // Hooks the options of an indicator tab bar (built from "zbtab_tline.xml") to the chart; the
  // K-line chart that embeds this one builds the bar under itself and hands it over.
  void BindZBTab(DuiLib::CControlUI* tab);
  // The day's high and low in the header (the large charts of a multi-chart page show them).
  void SetShowHighLow(bool on) { m_bShowHighLow = on; }
  bool ShowHighLow() const { return m_bShowHighLow; }

  // ---- added operations, in slot order
  virtual void ConnectSignals();
  virtual void DisconnectSignals();
  // Binds a security; date INT_MAX is live, another date a history day. The same triple does
  // nothing; an unknown code keeps the old binding. Subscribes nothing: the owner reconnects.
  virtual void SetStock(int16_t market, const std::wstring& code, int date, bool showMarketIndex);
  virtual bool Reserved() { return false; }

  // ---- CBaseLine
  void OnVisibleHook(bool visible) override;
  bool OnConnect() override;
  bool OnDisConnect() override;

  // ---- lifecycle
  // Creates the header buttons on the host window, once.
  void CreateIt();
  void ClearData();
  void ResetState();
  // The panel's toolkit notifications ("ZB_BTN_CLICK", "single_fs_share_name").
  bool Notify(void* param);
  // Full display only; (x, y) in chart coordinates.
  bool ShowRightMenu(int x, int y);
  int OnHeaderButton(int tag);
  // The right menu while it is open; null once it closed.
  CCControlMenu* RightMenu() const { return m_rightMenuAlive && *m_rightMenuAlive ? m_pRightMenu : nullptr; }
  void SetOwnerChart(IFSLineChartOwner* owner) { m_pKLinePanel = owner; }
  // The owner's period switch reaching the panel.
  void SetPeriod(int period) { m_nPeriod = period; }
  // The web client of the history-day downloads (tests give their own); null: the process's.
  void SetWebClient(DataWeb* web) { m_pWeb = web; }
  // The days shown side by side.
  int DayNum() const { return m_nDayNum; }
  // A saved configuration's day count, taken as it stands (no request, no period switch): the
  // next binding asks for that many days.
  void RestoreDayNum(int days) { m_nDayNum = days; }
  // The embedding chart's display mode: 0 full (menus, information windows, cursor labels), 1 the
  // compact pane.
  void SetSimpleMode(int mode) { m_nSimpleMode = mode; }
  // The past day this chart shows with that day's bar (its title line's figures); the minutes
  // come with the next binding or the history-day download.
  void SetHistoryDay(int date, double preClose, double high, double low, double close, double amount);
  // INT_MAX: live.
  int HistoryDate() const { return m_nTLineDate; }
  // The history-day download in flight; INT_MAX when none.
  int64_t PlaybackRequestId() const { return m_nPlaybackReqId; }

  // ---- cursor, information windows and title texts
  // The cursor part of a mouse move (chart coordinates).
  void UpdateCursor(int x, int y);
  void HideInfo();
  void ShowPriceInfo();
  void ShowJhjjInfo();
  void ShowOpenPriceTip(const std::vector<ColorTipItem>& lines);
  void HideOpenPriceTip();
  void DrawCursorLayer(HDC hdc);
  void DrawLegend(HDC hdc);
  // The K-line chart's title line for the intraday periods (simple display only).
  void DrawTitleInfo(HDC hdc, int l, int t, int r, int b);
  void DrawHisTitleInfo(HDC hdc, int l, int t, int r, int b);

  // ---- input (chart coordinates); the owner forwards its host window's messages
  int HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  int OnLButtonDown(int x, int y);
  int OnMouseMove(int x, int y);
  int OnLButtonUp(int x, int y);
  int OnLButtonDblClk(int x, int y);
  int OnRButtonDown(int x, int y);
  int OnRButtonUp(int x, int y);
  void OnMouseLeave();
  void OnKeyDown(WPARAM key);
  bool IsSelRectShown() const;

  // ---- menus and indicator tabs
  static const std::vector<std::wstring> kQuickZBNames;
  bool OnRightMenuNotify(void* param);
  void ShowQuickZBMenu();
  bool OnQuickZBMenuNotify(void* param);
  // The quick indicator menu while it is open; null once it closed.
  CCControlMenu* QuickMenu() const { return m_quickMenuAlive && *m_quickMenuAlive ? m_pQuickMenu : nullptr; }
  CCControlMenu* RegionMenu() const { return m_regionMenuAlive && *m_regionMenuAlive ? m_pRegionMenu : nullptr; }
  void CreateRegionList();
  void CreateZBTab();
  bool OnZBTabNotify(void* param);
  void ShowRegionZBMenu(int n);
  bool OnRegionZBMenuNotify(void* param);
  bool SetRegionZB(int n, const std::wstring& name);
  bool ToggleIndicator(const std::wstring& name);
  bool RemoveRegionZB(int n);
  void AfterZBChange(int n, int code);
  void SelectTabOption(const std::wstring& old_name, const std::wstring& new_name);
  void SyncZBSetOptions();
  // The owner's switch between the intraday (100) and multi-day (101) periods.
  void SetTimelinePeriod(int p);

  // ---- interval statistics
  void ResetIntervalSel() override;
  void UpdateIntervalStats(bool place);
  // The record of m_nSelBegin .. m_nSelEnd (cut to the data); none when an end has no record
  // or no price.
  std::optional<IntervalStatData> IntervalStats();
  void NudgeInterval(int kind) override;
  void ExtractGene() override {}
  void DrawIntervalBand(HDC hdc);
  void DrawSelRect(HDC hdc);

  // ---- data pipeline
  bool FSLineHQDataReq(int16_t market, const std::wstring& code);
  bool UnRegFSLineHQDataReq(int16_t market, const std::wstring& code);
  bool FSLineMultiDayMinReq(int date, int count);
  void FSLineHisTLineDataReq();
  void FSLineRequestOverlay();
  void LoadTradePeriods();
  bool IsHisTLineDateLatest();
  void RequestPlaybackFile(int16_t market, const std::wstring& code, int date);
  // Reads a downloaded history day; a file that is not a plain ascending day gives the empty
  // chart. The request id is cleared either way.
  void LoadPlaybackFile(const std::wstring& path);
  void CalcPlaybackAverage();
  // Opens the stock picker and overlays the chosen security.
  void PickOverlay();
  // Overlays one security (the picker's last step); false with the message box at the limit.
  bool AddOverlay(int16_t market, const std::string& code);
  // Drops every overlay and releases their feeds.
  void ClearOverlays();
  void RefreshData(bool withIndicators);
  void SetZBInput();
  // Main-region formula values of 0 become invalid (see the definition).
  void DropEmptyMainValues();

  // Hub handlers.
  void FSLineCPTMinResponse(const data_center::structs::RegCPTMin_ans& ans,
                            const data_center::structs::RegCPTMin_req& req,
                            const data_center::structs::ResultMsg& result);
  void FSLineHQDataResponse(const data_center::structs::RegStockHq_ans& ans,
                            const data_center::structs::RegStockHq_req& req,
                            const data_center::structs::ResultMsg& result);
  void OnTradePeriod(const data_center::structs::GetTradePeriod_ans& ans,
                     const data_center::structs::GetTradePeriod_req& req,
                     const data_center::structs::ResultMsg& result);
  void OnJhjjSnap(const data_center::structs::GetStockHqSnap_ans& ans,
                  const data_center::structs::GetStockHqSnap_req& req,
                  const data_center::structs::ResultMsg& result);
  void FSLineDataResponse(const data_center::structs::GetMinData_ans& ans,
                          const data_center::structs::GetMinData_req& req,
                          const data_center::structs::ResultMsg& result);
  void OnOverlayMinData(const data_center::structs::GetOverlayMinData_ans& ans,
                        const data_center::structs::GetMinData_req& req,
                        const data_center::structs::ResultMsg& result);
  void FSLineMultiDayMinResponse(const data_center::structs::GetHisMinBatchData_ans& ans,
                                 const data_center::structs::GetHisMinBatchData_req& req,
                                 const data_center::structs::ResultMsg& result);
  // The quote link is back after a loss: the login emptied the service's registrations.
  void OnLinkBack();

  // ---- layout and scale
  void Layout(const RECT& rect, bool withIndicators);
  void PlaceRegions();
  void LayoutAreas();
  void LayoutHeaderButtons();
  void CalcDataRange();
  void ResetCurData();
  int GetVolumeUnit() const;

  // ---- slots and series
  int GetDayMinuteCount(int16_t market) const;
  int GetShownSlotCount() const;
  int GetShownDataCount() const;
  int SlotToMinute(int slot) const;
  // The record of a shown slot (1-based), its day's date in *date; none for the slots of
  // missing days and past the shown slots, a blank record past the newest data.
  std::optional<MinItem> GetTLineDataByOffset(int slot, int* date);
  std::optional<MinItem> GetLastMinute() const;
  int GetCursorSlot() const;

  // ---- coordinates (chart coordinates)
  int SlotAtX(int x) const;
  int XOfSlot(int slot) const;
  int JhjjIndexAtX(int x) const;
  int JhjjXOfIndex(int index) const;
  int MinuteToX(int minute) const;
  int PriceToY(double price) override;
  double YToPrice(int y) override;
  double YToVolume(int y) const;
  int OverlayPriceToY(double price, double preClose, double high, double low) const;

  // ---- IRectMapData, for the drawing store
  int TimeToX(int64_t time) override;
  int64_t XToTime(int x) override;
  int BarsBetween(int x1, int x2) override;
  int PriceToYLinear(double price) override;
  void Invalidate(const RECT* rect) override;
  HWND GetHWND() override;
  void OnDrawToolBarClosed(int code) override;

  // ---- cursor stepping and day count
  void ShiftLeft();
  void ShiftRight();
  void SetDayNum(int days, bool request);
  void AddDayNum();
  void DecDayNum();
  void SetDefaultDayNum();

  // ---- painting (chart coordinates on a DC of the control's size)
  void PaintCache(HDC hdc);
  void DrawBackground(HDC hdc);
  void DrawTimeAxis(HDC hdc);
  void DrawAxes(HDC hdc);
  void DrawJhjj(HDC hdc);
  void DrawMinuteCurves(HDC hdc);
  void DrawOverlays(HDC hdc);
  void DrawRegionHeaders(HDC hdc);
  void DrawRegionVolSticks(HDC hdc);
  void PaintChildButtons(HDC hdc);
  void ReleasePaintBuffers();
  // y of a volume bar's top; INT_MAX outside 0 .. the axis maximum.
  int VolumeBarY(int64_t value) const;

 private:
  friend class FSLineChartTestPeer;
  // ---- a pushed minute's share of the cache (fs_line_tail.cpp)
  // What the cached layer draws from apart from the minutes and indicator values themselves,
  // with today's minutes and the indicator outputs, taken before a push is merged.
  struct TailSnapshot {
    std::vector<double> shape;
    std::vector<std::vector<double>> bands;
    std::vector<MinItem> today;
    std::vector<std::vector<float>> outputs;
  };
  // What every band of the cache is laid out by: the areas, the time scale and the regions'
  // places.
  std::vector<double> CacheShape() const;
  // The scales of each horizontal band: the main chart's (price and volume axes, band 0) and
  // each indicator region's below it.
  std::vector<std::vector<double>> BandShapes() const;
  // False when the cache holds drawing that a new minute can move anywhere (market-index
  // labels) or is to be rebuilt whole anyway.
  bool TakeTailSnapshot(TailSnapshot* out) const;
  // The leftmost x the merge since `before` changed, INT_MAX when nothing drawn changed, or
  // INT_MIN when the whole cache must be rebuilt (the layout or the time scale moved); the
  // bands whose scale moved are set in *moved, to be redrawn across their whole width.
  int ChangedFromX(const TailSnapshot& before, uint32_t* moved) const;
  // After a merge: rebuild the cache from ChangedFromX(before) rightwards and the moved bands
  // whole, or everything.
  void MarkTailChanged(const TailSnapshot* before);
  // The rows [top, bottom) of each band of a cache h pixels high; false when the regions do
  // not lie one below the other under the main chart.
  bool BandRows(int h, std::vector<std::pair<int, int>>* rows) const;
  // Whether drawing reaching rows [top, bottom) shows in the band being painted (all do
  // outside a band pass).
  bool InPaintedBand(int top, int bottom) const;
  // The same for what an indicator region draws in its plot.
  bool RegionInPaintedBand(const tagTREGION& r) const;
  // Points of lines left of this x change nothing a partial repaint shows (INT_MIN: all do).
  int PartialStrokeLimit() const;
  // The first bar of region r whose lines, sticks and dots a partial repaint draws.
  int32_t FirstPaintedBar(const tagTREGION& r) const;
  // Redraws the cache (w x h) right of x, and the `moved` bands whole, with the drawing of a
  // whole rebuild.
  void PaintCacheFrom(int x, uint32_t moved, int w, int h);

  // ---- state; the painting, input and menu parts read and set it directly.
  uint32_t m_clrBack = 0xFF090910, m_clrJhjjBack = 0xFF090910, m_clrAxisText = 0xFFBCBFC4;
  uint32_t m_clrRise = 0xFFEA2827, m_clrFall = 0xFF0FBA0F, m_clrFlat = 0xFFBCBFC4;
  uint32_t m_clrPriceLine = 0xFFF8F8F8, m_clrAvgLine = 0xFFF0F888, m_clrGrid = 0xFF25262A;
  uint32_t m_clrZeroChange = 0xFF999999, m_clrVolAxisText = 0xFFBCBFC4, m_clrCursor = 0xFFBCBFC4;
  uint32_t m_clrCursorLabelBack = 0xFF293E63, m_clrCursorLabelText = 0xFFFFFFFF;
  uint32_t m_clrFillTop = 0x331A4DAD, m_clrFillBottom = 0x002D3441, m_clrHeaderBack = 0xFF25262A;
  uint32_t m_clrJhjjGrid = 0xFF2B3133, m_clrLowText = 0xFF31ED24;
  std::wstring m_strFontName = L"微软雅黑";
  int m_nFontSize = -14;
  uint8_t m_nDecimals = 2;
  bool m_bShowOpenTip = false;
  RECT m_rcOpenPrice{};
  uint32_t m_clrOpenDot = 0xFFFF5555;
  uint32_t m_clrTipText = 0xFFFFFFFF;
  int m_nTLineDate = INT_MAX;
  bool m_bShowMarketIndex = false;
  uint32_t m_clrSelRect = 0xFF99A9C8, m_clrSelHandle = 0xFF6D96FF, m_clrSelBand = 0xFFB2CDFF;
  bool m_bShowHighLow = false;
  IFSLineChartOwner* m_pKLinePanel = nullptr;
  int m_nSimpleMode = 1;
  CDrawObjMgr m_drawObjMgr;
  int64_t m_nPlaybackReqId = INT_MAX;
  bool m_bPlayback = false;
  double m_dHisPreClose = 0, m_dHisClose = 0, m_dHisHigh = 0, m_dHisLow = 0, m_dHisAmount = 0;
  std::vector<MinItem> m_vecPlaybackMin;
  std::unique_ptr<EvntButton> m_btnHeader[5];
  std::unique_ptr<EvntButton> m_btnZB;
  HBITMAP m_hCacheBitmap = nullptr;
  HDC m_hCacheDC = nullptr;
  SIZE m_szBuffers{0, 0};  // the cache's size
  MinItem m_blankMin{};
  double m_dPixelPerMin = 0;
  int m_nDayNum = 1;
  bool m_bDataChanged = true;
  // Cache x from which the next paint redraws, under a clip; INT_MAX: nothing pending.
  int m_nDirtyFromX = INT_MAX;
  // Bands (bit n: band n) the next paint redraws across their whole width.
  uint32_t m_uMovedBands = 0;
  // The rows of the band a partial repaint is drawing; drawing wholly outside them is skipped.
  int m_nPaintTop = INT_MIN, m_nPaintBottom = INT_MAX;
  // The left edge of a partial repaint's clip; one-pixel bars left of it are not drawn.
  int m_nPaintLeft = INT_MIN;
  int m_nCursorZone = 0;
  int m_nCursorIndex = INT_MAX;
  int m_nJhjjCursorIndex = INT_MAX;
  int m_nInfoIndex = INT_MAX;
  ZBRegionList* m_pZBRegionList = nullptr;
  DuiLib::CControlUI* m_pZBTab = nullptr;
  DuiLib::CControlUI* m_pOptQiBao = nullptr;
  DuiLib::CControlUI* m_pOptKongPan = nullptr;
  POINT m_ptMouse{INT_MAX, INT_MAX};
  RECT m_rcChart{}, m_rcBand{}, m_rcClient{}, m_rcCurves{}, m_rcJhjj{}, m_rcPrice{}, m_rcVolume{};
  int m_nLeftAxisWidth = 70;
  int m_nHeaderHeight = 20;
  int m_nTimeAxisHeight = 32;
  int m_nPriceRows = 10;
  double m_dMaxPrice = DBL_MAX, m_dMinPrice = DBL_MAX;
  int64_t m_llMaxVolume = 50;
  double m_dPriceStep = 2147483647.0, m_dAxisTop = DBL_MAX, m_dAxisBottom = DBL_MAX, m_dRowHeight = DBL_MAX;
  double m_dPreClose = DBL_MAX;
  double m_dOpen = DBL_MAX;
  double m_dLiveChangePct = 0, m_dLivePrice = 0;
  double m_dHigh = 0, m_dLow = 0;
  double m_dVolStep = 2147483647.0, m_dVolRowHeight = 0;
  int m_nVolRows = 2;
  int64_t m_llVolAxisMax = 50;
  bool m_bShowVolume = true;
  bool m_bShowAvgLine = true;
  bool m_bShowJhjj = false;
  bool m_bIsIndex = false, m_bIsBlock = false;
  bool m_bHasJhjj = true;
  int m_nTradeDate = 0, m_nClockDate = 0, m_nClockTime = 0;
  std::map<int16_t, std::vector<TradePeriod>> m_mapTradePeriod;
  std::map<int, std::vector<MinItem>> m_mapDayMin;
  std::map<int, double> m_mapPreClose;
  std::vector<FSJhjjPoint> m_vecJhjj;
  std::map<int, std::vector<MinPairItem>> m_mapMarketIdx;
  int m_nPeriod = 100;
  int16_t m_nMarket = -1;
  std::wstring m_strCode;
  std::string m_strCodeA, m_strCodeA2;
  std::wstring m_strName;
  int m_nBatchReqId = INT_MAX, m_nHqReqId = INT_MAX;
  double m_dRiseLimitPrice = 0, m_dFallLimitPrice = 0;
  HFONT m_hFont = nullptr;
  DuiLib::CPaintManagerUI* m_pPaintManager = nullptr;
  std::map<std::string, std::map<int, MinItem>> m_mapOverlayData;
  std::map<int, std::string> m_mapOverlayReq;
  std::map<std::string, int16_t> m_mapOverlay;
  std::map<std::string, double> m_mapOverlayPreClose, m_mapOverlayMax, m_mapOverlayMin;
  std::vector<COLORREF> m_vecOverlayColor;
  bool m_bOverlayReq = false;
  CShare_Name_Dlg* m_pShareNameDlg = nullptr;
  int m_nQuickZBSel = 0;
  // The interval selection.
  bool m_bSelecting = false;
  POINT m_ptSelStart{INT_MAX, INT_MAX}, m_ptSelEnd{INT_MAX, INT_MAX};
  bool m_bHasSelection = false;
  int m_nSelX1 = 0, m_nSelY1 = 0, m_nSelX2 = 0, m_nSelY2 = 0;
  RECT m_rcSelHandleL{}, m_rcSelHandleR{};
  bool m_bDragLeft = false, m_bDragRight = false, m_bDragWhole = false;
  int m_nDragAnchor = 0;
  int m_nSelBegin = 0, m_nSelEnd = 0;

  struct IndexLabel {
    int x, y;
    std::wstring name;
  };
  // One time-axis label with its divider; centred labels keep 2 pixels right of the previous.
  void DrawTimeLabel(HDC hdc, int x, const std::wstring& text, int line_colour, bool centred, int* prev_right);
  void CollectIndexLabels(int date, int minute, int x, int y, std::map<std::string, IndexLabel>* upper,
                          std::map<std::string, IndexLabel>* lower) const;
  void DrawIndexLabels(HDC hdc, const std::map<std::string, IndexLabel>& labels, bool upper);
  void DrawCursorMarks(HDC hdc);
  int CursorLeftEdge() const;
  POINT ChartToScreen(int x, int y) const;
  // Shows a hidden information window at the chart's top-left below the header.
  void PlaceInfoFrame(FxtInfoFrame* frame);

  // One kind-10 registration (push flag 1) or release (2) under the numeric code as id.
  bool SendKind10(int16_t market, const std::string& code, int32_t pushFlag, int32_t* reqId);
  // The uncounted minute-line query that brings a whole day again (a gap in the pushes).
  bool RequestWholeDay(int16_t market, const std::string& code);
  // Merges one minute answer into `day` (M3); false after a gap emptied it and asked again.
  template <class Record>
  bool MergeMinutes(std::vector<Record>& day, const std::vector<Record>& answer, int16_t market,
                    const std::string& code);
  void RecalcAverages(std::vector<MinItem>& day) const;
  void FSLineDataHanding(const data_center::structs::GetMinData_ans& ans);
  void FSLineMarketIdxHanding(const std::vector<MinPairItem>& records);
  void HisTLineHanding(double preClose, const std::vector<MinItem>& minutes);
  void CPTMinHanding(const data_center::structs::RegCPTMin_ans& clock);
  void HqDataHanding(const data_center::structs::HStockHq& quote);
  void OverlayMerge(const std::string& code, const std::vector<MinItem>& minutes, double preClose);
  bool ReleaseOverlay(const std::string& code);
  // The minutes of a history file; false when the file is not a plain ascending day.
  bool ReadPlaybackFile(const std::wstring& path);
  void RefreshCursor(int slot);
  int FirstShownSlot() const;
  bool IsHistory() const { return m_nTLineDate != INT_MAX; }
  bool CodeExists() const;
  void ShowZBExplain(int n);
  bool CodeA(std::string* out) const;

  void SetCrossCursor(bool on);
  // Lays the regions and areas out again and refreshes the scale and the picture.
  void RelayoutAndRefresh();
  void NewRegionList();

  bool m_bCreated = false;
  CCControlMenu* m_pQuickMenu = nullptr;
  std::shared_ptr<const bool> m_quickMenuAlive;
  CCControlMenu* m_pRegionMenu = nullptr;
  std::shared_ptr<const bool> m_regionMenuAlive;
  DataWeb* m_pWeb = nullptr;
  CCControlMenu* m_pRightMenu = nullptr;
  std::shared_ptr<const bool> m_rightMenuAlive;
  // What this panel holds registered, as (market, narrow code).
  std::set<std::pair<int16_t, std::string>> m_registered;
  std::set<std::string> m_overlayRegistered;
  platform::ThreadChecker m_threadChecker;
  // The chart's answers through the subscription kit, from ConnectSignals to DisconnectSignals.
  struct Feeds;
  std::unique_ptr<Feeds> m_feeds;
  std::optional<ui_data::LinkWatch> m_linkWatch;  // last: stops listening before the rest goes
};

// Puts the panel into the toolkit's control factory under "CFSLineChartPanelUI".
void RegisterIntradayChartControls();
