// KLine_Stock_Compare: compares the K-line chart's security with a second one over the interval
// selected on the chart: by private-fund holdings (page 0), top-trader activity (1) or
// executives' trades (2). Row 0 of a page is each security's change over the interval, which the
// chart hands in; the other rows come from a web request started with "begin_compare". The
// date buttons and the cancel button are handed to the chart as notifications.
//
// Thread safety: UI thread only; the reply arrives on the UI thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/frame_base.h"
#include "platform/sigslot/sigslot.h"

class CKLineChartPanelUI;
class CSearchEditUI;
class DataWeb;
namespace data_web_signal {
struct GetStockCompareRsp;
}

class KLine_Stock_Compare : public duilib_base::FrameBase, public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  static constexpr UINT_PTR kPageTimer = 2024;
  static constexpr int kRows = 6;

  // Creates the window over the owner's window; a page outside 0-2 shows page 0.
  KLine_Stock_Compare(DuiLib::CControlUI* owner, CKLineChartPanelUI* chart, int page, DataWeb* web = nullptr);
  ~KLine_Stock_Compare() override;

  void SetStock1(int16_t market, const std::wstring& code, const std::wstring& name);
  void SetDates(int begin, int end);
  void SetChange1(float change);
  void SetChange2(float change);
  void GetStock2(int16_t* market, std::wstring* code, std::wstring* name) const;
  void SelectPage(int page);
  int page() const { return page_; }
  CKLineChartPanelUI* chart() const { return chart_; }
  int64_t pendingRequest() const { return request_id_; }
  // A row's cell (0 title, 1 and 2 the securities); null outside the page.
  DuiLib::CControlUI* Cell(int row, int cell) const;

 protected:
  DuiLib::CDuiString GetSkinFile() override { return L"frame_layout/kline/kline_stock_compare.xml"; }
  void InitWindow() override;
  void Notify(DuiLib::TNotifyUI& msg) override;
  LRESULT HandleCustomMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;

 private:
  void BeginCompare();
  void OnCompareRsp(int success, const data_web_signal::GetStockCompareRsp& rsp);
  void SetChange(int cell, float change);
  void SendToOwner(const wchar_t* type, WPARAM wParam);
  void HideDropDown();

  DuiLib::CControlUI* owner_;
  CKLineChartPanelUI* chart_;
  DataWeb* web_;
  int page_ = 0;
  int16_t market1_ = 0, market2_ = 0;
  std::wstring code1_, name1_, code2_, name2_;
  int64_t request_id_ = 0;
  std::vector<std::wstring> titles_[3];
  DuiLib::CTabLayoutUI* tab_ = nullptr;
  DuiLib::CControlUI *stock1_ = nullptr, *begin_ = nullptr, *end_ = nullptr;
  CSearchEditUI* search_ = nullptr;
  DuiLib::CContainerUI* list_ = nullptr;
  DuiLib::CControlUI *name1_label_ = nullptr, *name2_label_ = nullptr;
};
