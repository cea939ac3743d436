// MarketHuShenStockPickVisualPanel: the visual stock-picking page (page 74), a web application
// that shows the securities another picker hands over with its import button. The program
// loads the application, answers its "open.stock" calls with the stock view and pushes the
// handed-over list as remoteCallback("<Base64 of the list's JSON>").
//
// The main window's controller hands a list over (SetStocks, SetPushPending, PushStocksToWeb)
// after switching to this page, which may still be loading its application then: the push at
// every load end repeats the last list, so the first push after loading and every reload reach
// the application. Before the first hand-over nothing is pushed.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data_center/structs/records.h"
#include "panels/market/overview/webpages/web_page_base.h"
#include "platform/threading/thread_checker.h"
#include "shell/market_page_faces.h"

namespace picking_visual {

// The script that hands |stocks| to the application: their security ids, each followed by ",",
// as "stockIds" of {"data":{...},"type":""}, written compactly with its line feed, in Base64.
std::string VisualPushScript(const std::vector<data_center::structs::StkInfo>& stocks);

class MarketHuShenStockPickVisualPanel : public webpages::WebPageOf<IMarketVisualStockPickPanel> {
 public:
  static constexpr uint16_t kType = 74;

  explicit MarketHuShenStockPickVisualPanel(const PageCreateContext& context);
  ~MarketHuShenStockPickVisualPanel() override;

  // IMarketVisualStockPickPanel. |data| is the hand-over's text, which the application does not take.
  void SetStocks(const std::vector<data_center::structs::StkInfo>& stocks, const std::string& data) override;
  void SetPushPending(bool pending) override;
  // Does nothing without the web control or before the first hand-over.
  void PushStocksToWeb() override;

  const std::vector<data_center::structs::StkInfo>& stocks() const { return stocks_; }
  bool push_pending() const { return push_pending_; }

 private:
  bool InitPage() override;
  // Every call of the application goes to the default handling: "open.stock" opens the stock view.
  bool OwnCommand(const cefrel::JsonInfo& info, CCefWebUI* web) override;

  static void OnLoading(const std::wstring& url, const cefrel::LoadStateRecord& record, void* user);
  static void OnLoadEnd(const std::wstring& url, const cefrel::LoadStateRecord& record, void* user);
  static void OnLoadFailed(const std::wstring& url, const cefrel::LoadStateRecord& record, void* user);

  std::vector<data_center::structs::StkInfo> stocks_;
  bool push_pending_ = false;
  platform::ThreadChecker thread_checker_;
};

// Registers page type 74 with the page kit's registry; a type that already has a page keeps it.
bool RegisterStockPickVisualPage();

}  // namespace picking_visual
