// The host of the signal pickers' tests: the page fixture with the shipped formulas (the charts
// show the signals' indicators), the day list scripted, and the helpers that read the bodies the
// local web service recorded and the indicators the chart shows.
#pragma once

#include <gtest/gtest.h>

#include <stdlib.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "charts/indicators/zb_mgr.h"
#include "charts/indicators/zb_region.h"
#include "charts/kline/kline_chart_panel.h"
#include "testing/market/market_model.h"
#include "testing/page_fixture/page_fixture.h"
#include "testing/web_server/stock_pick_replies.h"

namespace signal_pages_test {

namespace market = qrvl_testing::market;
namespace stock_pick = qrvl_testing::web::stock_pick;

constexpr const char kDayListKey[] = "IDR_URL_GET_SEARCHSERVER_DATE_LIST";
constexpr int32_t kNewestDay = 20261218;

inline market::Security Listed(int32_t id, int market, int32_t code) {
  market::Security s;
  s.id = id;
  s.market = market;
  s.code = code;
  return s;
}

inline qrvl_testing::HttpReply Reply(std::string body, int status = 200) {
  qrvl_testing::HttpReply reply;
  reply.status = status;
  reply.body = std::move(body);
  return reply;
}

class SignalPageTest : public qrvl_testing::PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    std::string folder = (std::filesystem::temp_directory_path() / "signal_pages_XXXXXX").string();
    ASSERT_NE(nullptr, mkdtemp(folder.data()));
    formulas_ = folder;
    std::filesystem::create_directories(formulas_ + "/formulas");
    for (int g = 0; g < 8; ++g) {
      const std::string name = "/group" + std::to_string(g) + ".fml";
      std::filesystem::copy_file(std::string(FORMULA_FILES_DIR) + name, formulas_ + "/formulas" + name);
    }
    ASSERT_TRUE(ZBMgr::GetInstance().Init(fc::RootOptions{formulas_.c_str(), CALCPLUG_SO_PATH}));
    ASSERT_TRUE(web_service().Script(kDayListKey, Reply(stock_pick::DayListReply({kNewestDay, 20261217}))));
  }
  void TearDown() override {
    PageFixture::TearDown();
    ZBMgr::GetInstance().ResetForTesting();
    std::error_code ec;
    std::filesystem::remove_all(formulas_, ec);
  }
  std::vector<std::string> Bodies(const char* key) {
    std::vector<std::string> bodies;
    for (const auto& request : web_service().RequestsFor(key)) bodies.push_back(request.body);
    return bodies;
  }
  DuiLib::CControlUI* Control(const wchar_t* name) { return Page()->GetManager()->FindSubControlByName(Page(), name); }
  // The first indicator of each region the chart shows, top to bottom.
  static std::vector<std::wstring> Indicators(CKLineChartPanelUI* chart) {
    std::vector<std::wstring> shown;
    ZBRegionList* regions = chart->RegionList();
    for (int i = 0; regions && i < regions->GetRegionCount(); ++i) shown.push_back(chart->RegionFirstZB(i));
    return shown;
  }
  // The last |n| of them (the chart keeps its price region on top).
  static std::vector<std::wstring> LastIndicators(CKLineChartPanelUI* chart, size_t n) {
    std::vector<std::wstring> shown = Indicators(chart);
    if (shown.size() > n) shown.erase(shown.begin(), shown.end() - n);
    return shown;
  }
  static std::string Encoded(const std::wstring& text) { return WideToUtf8(text); }

  std::string formulas_;
};

}  // namespace signal_pages_test
