// What the intraday chart tests share: the application fixture with the chart controls
// registered, a code table and a trading clock of their own, a watch list that records what it
// is asked, a fake owner chart, and helpers that read the quote server's recorded frames and
// the quote service's registration counts (the oracle of every feed test).
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "base/text/encoding.h"
#include "charts/intraday/fs_line_chart_panel.h"
#include "charts/intraday/tests/fs_line_chart_peer.h"
#include "data_center/datacenter_signal.h"
#include "data_center/net/hq_connection.h"
#include "data_center/net/hq_frame_builder.h"
#include "data_center/security_id.h"
#include "data_center/store/ptdb_engine.h"
#include "data_center/structs/file_records.h"
#include "data_center/trade_date.h"
#include "platform/testing/test_window.h"
#include "testing/app_fixture/app_fixture.h"
#include "testing/quote_server/quote_server.h"
#include "testing/quote_server/quote_wire.h"
#include "ui/grid/controls/grid_services.h"

namespace intraday_tests {

namespace wire = qrvl_testing::quote;
namespace structs = data_center::structs;

constexpr int32_t kSubscribeFrame = 10010;

// Shanghai 600000 and 600036 (A shares), Shenzhen 000001 (A share), the Shanghai index 000001
// and a Shenzhen B share that the code table knows but the server does not trade.
inline data_center::MarketCodeInfo CodeEntry(const char* code, int16_t type, const wchar_t* name) {
  data_center::MarketCodeInfo info;
  info.sCode = code;
  info.shtType = type;
  info.sName = WideToAnsi(name);
  info.cDecimals = 2;
  return info;
}

// The watch list the right menu asks: which securities it holds and which plates exist.
class RecordingWatchList : public IGridWatchList {
 public:
  std::set<std::pair<short, std::wstring>> held;
  std::vector<ZxgPlateInfo> plates;
  std::vector<int> asked_plates;
  bool IsInZxg(short market, const std::wstring& code, int plate_id) override {
    asked_plates.push_back(plate_id);
    return held.count({market, code}) > 0;
  }
  // "add 1 600000 12", "del 1 600000 0": the calls that change the list.
  std::vector<std::string> changes;
  int AddToZxg(short market, const std::wstring& code, int plate_id) override {
    changes.push_back("add " + std::to_string(market) + " " + WideToUtf8(code) + " " + std::to_string(plate_id));
    return 0;
  }
  int DelFromZxg(short market, const std::wstring& code, int plate_id) override {
    changes.push_back("del " + std::to_string(market) + " " + WideToUtf8(code) + " " + std::to_string(plate_id));
    return 0;
  }
  int AddToZxgBatchEx(const std::vector<ZxgStockItem>&, int) override { return 0; }
  int DelFromZxgBatchEx(const std::vector<ZxgStockItem>&) override { return 0; }
  std::vector<ZxgPlateInfo> GetPlateList() override { return plates; }
};

// The K-line chart as the panel sees it: it records period switches and passes them on.
class FakeOwner : public IFSLineChartOwner {
 public:
  explicit FakeOwner(CFSLineChartPanelUI* panel) : panel_(panel) {}
  void SetPeriod(int period, int) override {
    periods.push_back(period);
    panel_->SetPeriod(period);
  }
  std::vector<int> periods;

 private:
  CFSLineChartPanelUI* panel_;
};

// A temporary program folder holding the eight formula groups under "formulas", as the
// indicator manager reads them; the caller removes it.
inline std::string MakeFormulaFolder(const char* prefix) {
  std::string templ = (std::filesystem::temp_directory_path() / (std::string(prefix) + "XXXXXX")).string();
  std::string folder = mkdtemp(templ.data());
  std::filesystem::create_directories(folder + "/formulas");
  for (int g = 0; g < 8; ++g) {
    const std::string name = "/group" + std::to_string(g) + ".fml";
    std::filesystem::copy_file(std::string(FORMULA_FILES_DIR) + name, folder + "/formulas" + name);
  }
  return folder;
}

class IntradayTest : public qrvl_testing::AppFixture {
 protected:
  static constexpr int32_t kPufa = 100000000 + 600000;  // Shanghai 600000
  static constexpr int32_t kZhaoshang = 100000000 + 600036;
  static constexpr int32_t kPingan = 200000000 + 1;  // Shenzhen 000001
  static constexpr int32_t kMarketIndex = 900888004;

  void SetUp() override {
    AppFixture::SetUp();
    RegisterIntradayChartControls();
    auto* store = data_center::CPTDBEngine::GetInstance();
    store->UpdateMarketCodes(1, 1, "",
                             {CodeEntry("600000", 2, L"浦发银行"), CodeEntry("600036", 2, L"招商银行"),
                              CodeEntry("000001", 1, L"上证指数")});
    store->UpdateMarketCodes(0, 1, "", {CodeEntry("000001", 7, L"平安银行"), CodeEntry("200002", 8, L"万科B")});
    trade_date_ = quote_server().TradeDate();
    // The login's "GlobalInfo.dat" sets the process's trading date, but its answer may come
    // after the first pushed quote, which would then be dated by the machine's calendar.
    data_center::SetCurrentTradeDate(trade_date_);
    SetClock(0, trade_date_, trade_date_);
    SetClock(1, trade_date_, trade_date_);
    SetGridWatchList(&watch_list_);
    CFSLineChartPanelUI::s_bCrossCursorOn = false;
  }
  void TearDown() override {
    window_.reset();
    SetGridWatchList(nullptr);
    CFSLineChartPanelUI::s_bCrossCursorOn = false;
    AppFixture::TearDown();
  }

  // The market's clock in the store; with `emit` also on the hub, as the service tells windows.
  void SetClock(int16_t market, int trading_day, int calendar_date, bool emit = false) {
    data_center::CPTMinInfo clock;
    clock.dwTradeSequence = static_cast<uint32_t>(trading_day);
    clock.dwTradeDate = static_cast<uint32_t>(calendar_date);
    clock.dwTradeTime = 93000;
    data_center::CPTDBEngine::GetInstance()->UpdateCPTMin(market, clock);
    if (!emit) return;
    structs::RegCPTMin_ans ans;
    ans.dwTradeSequence = clock.dwTradeSequence;
    ans.dwTradeDate = clock.dwTradeDate;
    ans.dwTradeTime = clock.dwTradeTime;
    structs::RegCPTMin_req req;
    req.market = market;
    data_center::GetCPTMinSignal().emit(ans, req, structs::ResultMsg());
  }

  // A panel in a window of its own, laid out over the window's client area.
  CFSLineChartPanelUI* OpenPanel(int width = 800, int height = 600) {
    window_ = std::make_unique<duitest::MarkupWindow>(
        duitest::InWindow(L"<VerticalLayout bkcolor=\"#FF090910\"><FSLineChartPanel name=\"fs\"/></VerticalLayout>",
                          width, height));
    HWND hwnd = window_->Open(0, 0, width, height);
    PumpUntilIdle();
    return Find<CFSLineChartPanelUI>(hwnd, L"fs");
  }

  static int32_t HqRef(int32_t security, int32_t type) {
    return data_center::net::HqConnection::GetInstance()->builder().HqRef(security, type);
  }

  // Subscription frames of `server` whose text matches `pattern` entirely.
  static size_t SubscribeFrames(wire::QuoteServer& server, const std::string& pattern) {
    const std::regex re("^" + pattern + "$");
    size_t n = 0;
    for (const wire::ClientMessage& f : server.Frames()) n += f.type == kSubscribeFrame && std::regex_match(f.text, re);
    return n;
  }
  size_t SubscribeFrames(const std::string& pattern) { return SubscribeFrames(quote_server(), pattern); }

  // One minute record pushed as the service pushes a running minute; index > 0 (index 0 also
  // carries the opening record).
  static std::string MinuteFrame(int32_t security, int32_t index, double price, int64_t volume = 1000) {
    wire::Bar bar;
    bar.time = index;
    bar.pre_close = 100000;
    bar.open = bar.high = bar.low = bar.close = static_cast<uint32_t>(price * 10000 + 0.5);
    bar.volume = volume;
    bar.amount = static_cast<int64_t>(price * static_cast<double>(volume) * 100);
    return wire::MinutePush(120, security, {bar});
  }

  // Runs the simulated market `seconds` seconds on, so that its minute line has minutes.
  void RunMarket(int seconds) {
    for (int i = 0; i < seconds; ++i) quote_server().Tick();
  }

  const std::vector<structs::MinItem>& Today(CFSLineChartPanelUI* panel) {
    return Peer(panel).m_mapDayMin[trade_date_];
  }

  int trade_date_ = 0;
  RecordingWatchList watch_list_;
  std::unique_ptr<duitest::MarkupWindow> window_;
};

}  // namespace intraday_tests
