// CSuperFSLineChartUI: the compact intraday chart of one security that the level-2 order-book
// pane shows: today's price and average curves over a price area, the minute volumes under it,
// the call-auction points of 09:15 to 09:25 in a narrow area on the left, a cursor with its
// labels, a legend strip and the floating information window of the full display.
//
// It has a pipeline of its own, smaller than the intraday panel's: one minute query for today
// (an uncounted minute-line request answered with the whole day), then the kind-10 quote
// registration whose pushed quotes update or extend the last minute, and the market clock
// that starts a new trading day. Showing the chart (CBaseLine::OnVisible) connects it, hiding it
// releases the registration.
//
// Feed bookkeeping: the registration id and a pending query id are forgotten without a release
// when the quote link comes back ("connected"): the login emptied the service's counts and the
// old connection will never answer the query. A shown chart then connects again. A re-bind
// while shown moves the feed to the new security.
//
// The parts live in
//   super_fs_line_data.cpp   construction, binding, connection, requests, merges, clock;
//   super_fs_line_paint.cpp  layout, scale, coordinates and series, the paint pass;
//   super_fs_line_input.cpp  events, keys, mouse, the cursor, the information window, the tip.
//
// Thread safety: UI thread only (checked in debug builds); the hub emits on the UI thread.
#pragma once

#include <cfloat>
#include <climits>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "UIlib.h"
#include "shell/ui_data/link_watch.h"
#include "charts/intraday/base_line.h"
#include "data_center/structs/minute_records.h"
#include "data_center/structs/records.h"
#include "data_center/structs/store_answer_records.h"
#include "platform/sigslot/sigslot.h"

namespace data_center::structs {
struct RegCPTMin_ans;
struct RegCPTMin_req;
struct RegStockHq_ans;
struct RegStockHq_req;
struct GetMinData_req;
}  // namespace data_center::structs

// One call-auction point, made from a pushed quote.
struct SuperJhjjPoint {
  int time = 0;  // hhmmss; 92500 closes the auction
  double price = 0;
  int64_t matched = 0;
  int64_t unmatched = 0;
  bool buySide = false;  // the unmatched volume is on the buy side
};

// The market's trading clock as the chart keeps it.
struct SuperCptClock {
  int tradeDay = 0;  // yyyymmdd
  int date = 0;      // calendar date
  int time = 0;      // hhmmss
};

class CSuperFSLineChartUI : public DuiLib::CVerticalLayoutUI,
                            public CBaseLine,
                            public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  using MinItem = data_center::structs::MinItem;
  using TradePeriod = data_center::structs::TradePeriod;

  static constexpr const wchar_t* kClassName = L"CSuperFSLineChartUI";

  CSuperFSLineChartUI();
  ~CSuperFSLineChartUI() override;

  // ---- toolkit
  const wchar_t* GetClass() const override { return kClassName; }
  LPVOID GetInterface(const wchar_t* name) override;
  void SetPos(RECT rc, bool bNeedInvalidate = true) override;
  void DoInit() override;
  void DoEvent(DuiLib::TEventUI& event) override;
  void DoPaint(HDC hDC, const RECT& rcPaint) override;
  // Only while the host is a live window and the control is visible.
  void Invalidate() override;

  // ---- added operations, in slot order
  virtual void ConnectSignals();
  virtual void DisconnectSignals();
  // Binds a security (the date is not used). A shown chart releases the old security's feed
  // and connects the new one.
  virtual void SetStock(int16_t market, const std::wstring& code, int date);

  // ---- CBaseLine
  bool OnConnect() override;
  bool OnDisConnect() override;

  // Test seams for the process-wide state.
  static void ResetSharedStateForTests();

  // ---- data pipeline
  void FSLineJHJJDataReq(int16_t market, const std::wstring& code);
  void FSLineDataReq(int16_t market, const std::wstring& code);
  void FSLineDataResponse(const data_center::structs::GetMinData_ans& ans,
                          const data_center::structs::GetMinData_req& req,
                          const data_center::structs::ResultMsg& result);
  void FSLineDataHanding(const data_center::structs::GetMinData_ans& ans);
  void FSLineHQDataReq(int16_t market, const std::wstring& code);
  void UnRegFSLineHQDataReq(int16_t market, const std::wstring& code);
  void OnStockHq(const data_center::structs::RegStockHq_ans& ans, const data_center::structs::RegStockHq_req& req,
                 const data_center::structs::ResultMsg& result);
  void HqDataHanding(const data_center::structs::HStockHq& quote);
  void FSLineCPTMinResponse(const data_center::structs::RegCPTMin_ans& ans,
                            const data_center::structs::RegCPTMin_req& req,
                            const data_center::structs::ResultMsg& result);
  void CPTMinHanding(const SuperCptClock& clock);
  void OnTradePeriod(const data_center::structs::GetTradePeriod_ans& ans,
                     const data_center::structs::GetTradePeriod_req& req,
                     const data_center::structs::ResultMsg& result);
  void GetTradePeriod();
  bool IsInTradeTime(int minute) const;
  // Whether `minute` follows the list's last minute; *last gets that minute.
  bool IsNextMinute(int minute, const std::vector<MinItem>& list, int* last) const;
  void ResetState(bool full);
  void DayChange(bool keepDays);
  void Refresh();
  // The quote link is back after a loss.
  void OnLinkBack();

  // ---- layout and scale
  void Layout();
  void CalcRange();
  void ResetCurData();
  int TotalMinutes() const;

  // ---- coordinates and series (slots are 1-based minute positions of the day)
  int TotalDataCount() const;
  int SlotX(int slot) const;
  int SlotAtX(int x) const;
  int PriceToY(double price) const;
  double YToPrice(int y) const;
  // y of a volume bar's top for `lots`; INT_MAX when it maps to no pixel.
  int VolumeToY(int64_t lots) const;
  int VolumeUnit() const;
  double YToVolume(int y) const;
  int MinuteOfSlot(int slot) const;
  // The record of a slot and its trading day; the blank record past the data.
  std::optional<MinItem> GetTLineDataByOffset(int slot, int* day);
  std::optional<MinItem> LastMinute() const;
  // x of the call-auction time (hhmmss).
  int JhjjX(int time) const;

  // ---- painting (chart coordinates)
  void PaintCache(HDC hdc);
  void DrawBackground(HDC hdc);
  void DrawTimeAxis(HDC hdc);
  void DrawAxes(HDC hdc);
  void DrawJhjj(HDC hdc);
  void DrawMinuteCurves(HDC hdc);
  void DrawLegend(HDC hdc);
  void DrawCursor(HDC hdc);

  // ---- input (coordinates of the host window's client area)
  int HandleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void ShiftLeft();
  void ShiftRight();
  void OnMouseMove(int x, int y);
  void OnMouseLeave();
  void ShowFxtInfoFrame();
  void HideFxtInfoFrame();

  // ---- settings of the page that embeds the chart
  // 0 full display (cursor, information window), 1 the compact pane.
  int SimpleMode() const { return m_nSimpleMode; }
  void SetSimpleMode(int mode) { m_nSimpleMode = mode; }
  // 100 intraday, 101 multi-day intraday.
  int Period() const { return m_nPeriod; }
  void SetPeriod(int period) { m_nPeriod = period; }
  // Drops the keyboard cursor: the cursor follows the mouse again.
  void ClearCursor() { m_nCursorIndex = INT_MAX; }

  // Every compact chart reads and writes the one clock; the time marks are shared too.
  static SuperCptClock s_cptClock;
  static std::map<int16_t, std::vector<int>> s_mapTimeMarks;

 private:
  friend class SuperFSLineChartTestPeer;

  // ---- state; the parts read and set it directly.
  int m_nSimpleMode = 1;
  int m_nDayNum = 1;
  bool m_bDataChanged = true;
  double m_dPreClose = DBL_MAX;
  double m_dMaxPrice = DBL_MAX, m_dMinPrice = DBL_MAX;
  int64_t m_llMaxVolume = 50;
  bool m_bShowJhjj = false;
  bool m_bIsIndex = false, m_bIsBlock = false;
  bool m_bHasJhjj = true;
  std::map<int16_t, std::vector<TradePeriod>> m_mapTradePeriod;
  std::map<int, std::vector<MinItem>> m_mapDayMin;
  std::map<int, double> m_mapPreClose;
  std::vector<SuperJhjjPoint> m_vecJhjj;
  int m_nPeriod = 100;
  int16_t m_nMarket = -1;
  std::wstring m_strCode;
  std::string m_strCodeA, m_strCodeA2;
  int m_nSnapReqId = INT_MAX, m_nMinReqId = INT_MAX, m_nHqReqId = INT_MAX;
  double m_dRiseLimitPrice = 0, m_dFallLimitPrice = 0;

  std::wstring m_strFontName = L"微软雅黑";
  int m_nFontSize = -12;
  uint8_t m_nDecimals = 2;
  HFONT m_hFont = nullptr;
  HBITMAP m_hCacheBitmap = nullptr;
  HDC m_hCacheDC = nullptr;
  SIZE m_szCache{};
  MinItem m_blankMin{};
  double m_dPixelPerMin = 0;
  int m_nTimeAxisTop = 0;
  RECT m_rcChart{}, m_rcBand{}, m_rcClient{}, m_rcCurves{}, m_rcJhjj{}, m_rcPrice{}, m_rcVolume{};
  int m_nLeftAxisWidth = 70, m_nRightAxisWidth = 60, m_nHeaderHeight = 20, m_nTimeAxisHeight = 22;
  int m_nTimeLabelOffset = 5;
  int m_nPriceRows = 10;
  double m_dPriceStep = 2147483647.0;
  double m_dAxisTop = DBL_MAX, m_dAxisBottom = DBL_MAX, m_dRowHeight = DBL_MAX;
  double m_dVolStep = 2147483647.0, m_dVolRowHeight = 0;
  int m_nVolRows = 2;
  int64_t m_llVolAxisMax = 50;
  bool m_bShowVolume = true;
  bool m_bShowAvgLine = true;

  uint32_t m_clrBack = 0xFF1C1D21, m_clrAxisText = 0xFFFFFFFF, m_clrPriceLine = 0xFF7D7D7D;
  uint32_t m_clrAvgLine = 0xFFF0F888, m_clrGrid = 0xFF25262A, m_clrVolAxisText = 0xFFFFFFFF;
  uint32_t m_clrCursor = 0xFF596271, m_clrCursorLabelBack = 0xFF293E63, m_clrCursorLabelText = 0xFFFFFFFF;
  uint32_t m_clrFillTop = 0x7D3A537D, m_clrFillBottom = 0x7D2D3441, m_clrHeaderBack = 0xFF25262A;
  uint32_t m_clrJhjjGrid = 0xFF2B3133;

  int m_nCursorIndex = INT_MAX;
  int m_nInfoIndex = INT_MAX;
  POINT m_ptMouse{INT_MAX, INT_MAX};
  DuiLib::CPaintManagerUI* m_pPaintManager = nullptr;

  bool CodeExists() const;
  // Points of the time axis: one label with its divider, pushed right of the previous one.
  void DrawTimeLabel(HDC hdc, int x, const std::wstring& text, uint32_t line, int line_top, int* prev_right);
  POINT ChartToScreen(int x, int y) const;
  // The cursor slot: the keyboard's, else the one under the mouse.
  int CursorSlot() const;

  platform::ThreadChecker m_threadChecker;
  // The chart's answers through the subscription kit, from ConnectSignals to DisconnectSignals.
  struct Feeds;
  std::unique_ptr<Feeds> m_feeds;
  std::optional<ui_data::LinkWatch> m_linkWatch;  // last: stops listening before the rest goes
};

// Puts the compact chart into the toolkit's control factory under "CSuperFSLineChartUI".
void RegisterSuperFSLineChartControl();
