// The fixture of the mini watch-list: the application fixture with the local quote and web
// servers, a code table of a few named securities and N generated ones, and the watch-list
// manager's plates set directly.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/windows/mini/watch/notify_throttle.h"
#include "base/text/encoding.h"
#include "data_center/store/ptdb_engine.h"
#include "testing/app_fixture/app_fixture.h"
#include "UIlib.h"
#include "watchlist/tests/zxg_local_plates.h"
#include "watchlist/zxg_mgr_center.h"
#include "win32/format.h"

namespace mini_watch_test {

// Security ids as the quote server keys them.
inline int32_t SecurityId(int16_t market, const std::string& code) {
  return (market == 1 ? 100000000 : 200000000) + std::stoi(code);
}

using zxg_testing::Stock;

// Shenzhen codes "002001", "002002", ... for generated rows.
inline std::wstring GeneratedCode(int i) { return platform::FormatW(L"%06d", 2001 + i); }

inline std::vector<ZxgStockInfo> Generated(int count, int from = 0) {
  std::vector<ZxgStockInfo> stocks;
  for (int i = from; i < from + count; ++i) stocks.push_back(Stock(0, GeneratedCode(i)));
  return stocks;
}

class MiniWatchFixture : public qrvl_testing::AppFixture {
 protected:
  static constexpr int kGeneratedCodes = 320;

  void SetUp() override {
    AppFixture::SetUp();
    ASSERT_TRUE(DuiLib::CResourceManager::GetInstance().LoadText(L"i18n/string_bundle.xml"));
    MiniNotifyThrottle::Get().Reset();
    SeedCodes();
  }
  void TearDown() override {
    ZxgMgrCenter::GetInstance()->Clear();
    PumpUntilIdle();
    MiniNotifyThrottle::Get().Reset();
    AppFixture::TearDown();
  }
  static void SeedCodes() {
    auto entry = [](const std::string& code, int16_t type, const std::wstring& name) {
      data_center::MarketCodeInfo info;
      info.sCode = code;
      info.sName = WideToAnsi(name);
      info.shtType = type;
      info.cDecimals = 2;
      return info;
    };
    std::vector<data_center::MarketCodeInfo> sz = {entry("000001", 7, L"平安银行"), entry("399001", 6, L"深证成指")};
    for (int i = 0; i < kGeneratedCodes; ++i) sz.push_back(entry(WideToAnsi(GeneratedCode(i)), 7, L"样本"));
    auto* store = data_center::CPTDBEngine::GetInstance();
    store->UpdateMarketCodes(1, 1, "", {entry("600000", 2, L"浦发银行"), entry("000001", 1, L"上证指数"),
                                        entry("600001", 50, L"其他")});
    store->UpdateMarketCodes(0, 1, "", sz);
    store->UpdateMarketCodes(8, 1, "", {entry("880001", 24, L"板块")});
  }
  // Plates 0 (default) to n-1, each with its list.
  static void SetPlates(const std::map<int, std::vector<ZxgStockInfo>>& lists, int plates = 3) {
    zxg_testing::SetLocalPlates(lists, plates);
  }
  // Whether the server's newest connection carries a quote of the security.
  bool Subscribed(int16_t market, const std::string& code) {
    const std::vector<uint64_t> connections = quote_server().Connections();
    if (connections.empty()) return false;
    const auto subs = quote_server().Subscriptions(connections.back());
    auto it = subs.find(SecurityId(market, code));
    return it != subs.end() && !it->second.empty();
  }
};

}  // namespace mini_watch_test
