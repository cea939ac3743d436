// The monitor wall on the page fixture: a code table of named and generated securities set
// directly, the default watch-list plate set directly, the monitored stocks stored for the
// fixture's user before the page opens, and the page's rows and charts as the user sees them.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "base/userdata/user_data_mgr.h"
#include "charts/kline/kline_chart_panel.h"
#include "charts/indicators/zb_mgr.h"
#include "charts/kline/kline_controls.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/tools/monitor/handicap_kill_page.h"
#include "testing/page_fixture/page_fixture.h"
#include "ui/controls/tick_list_ui.h"
#include "watchlist/tests/zxg_local_plates.h"
#include "watchlist/zxg_mgr_center.h"
#include "win32/format.h"

namespace monitor_test {

using Keys = std::vector<std::wstring>;

// "market:code" of a list.
inline Keys KeysOf(const std::vector<MonitorStockItem>& items) {
  Keys out;
  for (const MonitorStockItem& item : items) out.push_back(std::to_wstring(item.market) + L":" + item.code);
  return out;
}

// "0:002001" becomes market 0 and code "002001".
inline ZxgStockInfo StockOf(const std::wstring& key) {
  const size_t colon = key.find(L':');
  return zxg_testing::Stock(static_cast<int16_t>(std::stoi(key.substr(0, colon))), key.substr(colon + 1));
}

// Shenzhen codes "002001", "002002", ... of the generated stocks.
inline std::wstring Generated(int i) { return platform::FormatW(L"0:%06d", 2001 + i); }

// A drawn text colour of an ARGB colour.
inline COLORREF DrawnColour(uint32_t argb) { return RGB((argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF); }

// Prepares what the page needs before it is built and reads back what it shows. A test calls
// Monitor and SetPlate0 first, then Open, and after that the helpers that look at rows and charts
// or send input; those rely on the page_ that Open sets.
class HandicapKillPageTest : public qrvl_testing::PageFixture {
 protected:
  // Generated(0) to Generated(29) are the codes 002001 to 002030. As a list shows one 32-pixel row
  // fewer than fit, all thirty need a height of 992 pixels; a lower list has to scroll.
  static constexpr int kGenerated = 30;

  void SetUp() override {
    // The charts' indicators come from the shipped formula set, opened before the page builds.
    std::string folder = (std::filesystem::temp_directory_path() / "monitor_formulas_XXXXXX").string();
    // mkdtemp replaces the X's in the folder string itself and returns a pointer to it, so the
    // path is copied into formulas_ for TearDown.
    formulas_ = mkdtemp(folder.data());
    std::filesystem::create_directories(formulas_ + "/formulas");
    // The eight group files are copied, so the indicators work on a folder that belongs to this
    // test and can be deleted afterwards.
    for (int g = 0; g < 8; ++g) {
      const std::string name = "/group" + std::to_string(g) + ".fml";
      std::filesystem::copy_file(std::string(FORMULA_FILES_DIR) + name, formulas_ + "/formulas" + name);
    }
    ASSERT_TRUE(ZBMgr::GetInstance().Init(fc::RootOptions{formulas_.c_str(), CALCPLUG_SO_PATH}));
    PageFixture::SetUp();
    RegisterKLineChartControls();
    // Comes after the base SetUp and before any Open, so rows find their names in the table when
    // the page first draws them.
    SeedCodes();
  }
  void TearDown() override {
    ZxgMgrCenter::GetInstance()->Clear();
    PumpUntilIdle();
    PageFixture::TearDown();
    // The formula set is reset after the base class has taken the page down, and its folder is
    // removed last, so neither goes away while charts may still use it.
    ZBMgr::GetInstance().ResetForTesting();
    // With an error code a failed removal does not throw out of TearDown.
    std::error_code ec;
    std::filesystem::remove_all(formulas_, ec);
  }
  // Code 000001 exists in market 1 as an index and in market 0 as a bank, so a stock is identified
  // by market and code together. Types differ between the entries, which gives tests shares,
  // indexes and a block to try.
  static void SeedCodes() {
    auto entry = [](const std::string& code, int16_t type, const std::wstring& name) {
      data_center::MarketCodeInfo info;
      info.sCode = code;
      info.sName = WideToAnsi(name);
      info.shtType = type;
      info.cDecimals = 2;
      return info;
    };
    std::vector<data_center::MarketCodeInfo> sz = {entry("000001", 7, L"平安银行"), entry("000002", 7, L"万科Ａ"),
                                                   entry("200002", 8, L"万科Ｂ"), entry("399001", 6, L"深证成指")};
    // substr(2) drops the "0:" that Generated puts in front. These stocks share one name, so tests
    // must tell their rows apart by code.
    for (int i = 0; i < kGenerated; ++i) sz.push_back(entry(WideToAnsi(Generated(i).substr(2)), 7, L"样本"));
    auto* store = data_center::CPTDBEngine::GetInstance();
    store->UpdateMarketCodes(1, 1, "",
                             {entry("600000", 2, L"浦发银行"), entry("600519", 2, L"贵州茅台"), entry("600036", 2, L"招商银行"),
                              entry("000001", 1, L"上证指数"), entry("900901", 3, L"云赛Ｂ股")});
    store->UpdateMarketCodes(0, 1, "", sz);
    store->UpdateMarketCodes(8, 1, "", {entry("880001", 24, L"板块")});
  }
  // The monitored stocks of the fixture's user, stored before the page opens.
  static void Monitor(const Keys& keys) {
    CMonitorStockDBObject db;
    // Must be the user the page will run under, as stocks are stored per user.
    const std::wstring user = UserDataMgr::GetInstance().GetUserName();
    ASSERT_TRUE(db.InitUserDir(user));
    db.InitMonitorStockDB();
    db.LoadMonitorStock();
    for (const std::wstring& key : keys) {
      const ZxgStockInfo s = StockOf(key);
      // Adding the same key twice would fail here, because a stored stock is not added again; the
      // message names the key.
      ASSERT_EQ(0, db.AddMonitorStock(s.market, s.code, user)) << WideToUtf8(key);
    }
  }
  static void SetPlate0(const Keys& keys) {
    std::vector<ZxgStockInfo> stocks;
    for (const std::wstring& key : keys) stocks.push_back(StockOf(key));
    zxg_testing::SetLocalPlates({{0, stocks}}, 1);
  }
  // Returns null when the page does not open or is of another class. EXPECT is used because an
  // ASSERT cannot leave a function that returns a value.
  MarketHuShenToolHandicapKillPanel* Open() {
    EXPECT_TRUE(WaitForLinkUp());
    if (!OpenPage(MarketHuShenToolHandicapKillPanel::kType)) return nullptr;
    page_ = dynamic_cast<MarketHuShenToolHandicapKillPanel*>(Page());
    return page_;
  }
  DuiLib::CControlUI* Control(const wchar_t* name) {
    return page_ && page_->GetManager() ? page_->GetManager()->FindSubControlByName(page_, name) : nullptr;
  }
  template <class T>
  T* ControlAs(const wchar_t* name) {
    return dynamic_cast<T*>(Control(name));
  }
  CTickListUI* List() { return ControlAs<CTickListUI>(L"monitor_stock_list"); }
  DuiLib::CControlUI* Row(int i) {
    CTickListUI* list = List();
    return list && i < list->GetCount() ? list->GetItemAt(i) : nullptr;
  }
  std::wstring RowText(int i, const wchar_t* name) {
    DuiLib::CControlUI* row = Row(i);
    DuiLib::CControlUI* c = row ? page_->GetManager()->FindSubControlByName(row, name) : nullptr;
    return c ? c->GetText().GetData() : L"<none>";
  }
  DuiLib::COptionUI* RowCheck(int i) {
    DuiLib::CControlUI* row = Row(i);
    return row ? dynamic_cast<DuiLib::COptionUI*>(page_->GetManager()->FindSubControlByName(row, L"monitor_stock_check"))
               : nullptr;
  }
  // The row of |code|, or -1.
  int RowOf(const std::wstring& code) {
    // Codes alone are compared, so with 000001 of both markets in the list the upper row is found.
    for (int i = 0; List() && i < List()->GetCount(); ++i)
      if (RowText(i, L"code") == code) return i;
    return -1;
  }
  // The codes the rows show, in order.
  Keys RowCodes() {
    Keys out;
    for (int i = 0; List() && i < List()->GetCount(); ++i) out.push_back(RowText(i, L"code"));
    return out;
  }
  // What each chart shows: "market:code", "" for an empty chart, "<none>" for no chart.
  Keys ChartStocks() {
    Keys out;
    // Covers the charts of the present wall size, not all six the page can hold.
    for (int i = 0; i < page_->charts_per_page(); ++i) {
      CKLineChartPanelUI* chart = page_->chart(i);
      if (!chart) {
        out.push_back(L"<none>");
      } else if (chart->Market() < 0 || chart->NarrowCode().empty()) {
        out.push_back(L"");
      } else {
        out.push_back(std::to_wstring(chart->Market()) + L":" + AnsiToWide(chart->NarrowCode()));
      }
    }
    return out;
  }
  // The list |height| pixels high, laid out.
  void SetListHeight(int height) {
    List()->SetFixedHeight(height);
    page_->NeedUpdate();
    PumpUntilIdle();
    // The height is read back after layout, so a test stops being meaningful visibly, here, if the
    // parent gave the list another height than asked.
    const RECT pos = List()->GetPos();
    ASSERT_EQ(height, pos.bottom - pos.top);
  }
  // Hands the event straight to the page's DoEvent, with no hit test, so the pointer's position
  // plays no part.
  void Wheel(WPARAM direction) {
    DuiLib::TEventUI event;
    event.Type = DuiLib::UIEVENT_SCROLLWHEEL;
    event.wParam = direction;
    event.pSender = page_;
    page_->DoEvent(event);
    PumpUntilIdle();
  }
  // Chooses rows and columns as the combos' items show them.
  void ChooseWall(const wchar_t* rows, const wchar_t* columns) {
    // Rows are chosen before columns, so the page may pass through an in-between wall size; the
    // messages are pumped after both. A text that no item shows leaves its combo as it was.
    for (auto [name, text] : {std::pair{L"handicap_kill_row_num_combo", rows}, std::pair{L"handicap_kill_column_num_combo", columns}}) {
      auto* combo = ControlAs<DuiLib::CComboUI>(name);
      ASSERT_NE(nullptr, combo);
      for (int i = 0; i < combo->GetCount(); ++i) {
        if (std::wstring(combo->GetItemAt(i)->GetText().GetData()) == text) combo->SelectItem(i, true);
      }
    }
    PumpUntilIdle();
  }

  std::string formulas_;
  // Not owned; null until Open succeeds.
  MarketHuShenToolHandicapKillPanel* page_ = nullptr;
  // Being a member, the registration is in place before SetUp runs and lasts as long as the
  // fixture, so Open can find the page type.
  page_kit::ScopedPageRegistration registration_{MarketHuShenToolHandicapKillPanel::kType,
                                                  page_kit::KitPageCreator<MarketHuShenToolHandicapKillPanel>()};
};

}  // namespace monitor_test
