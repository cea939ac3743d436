// Helpers the grid model tests share: reading a cell as the grid reads it, a watch list of
// chosen codes, and what the local quote server holds of the full-market subscriptions.
#pragma once

#include <cstdint>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "data_center/hq_request.h"
#include "testing/quote_server/quote_server.h"
#include "ui/grid/controls/grid_services.h"
#include "ui/grid/grid_data_model.h"
#include "testing/app_fixture/app_fixture.h"
#include "platform/testing/test_window.h"
#include "ui/grid/controls/grid_registration.h"

namespace grid_model_tests {

// The application fixture with the grid controls registered and a test window, which is
// closed before the fixture's servers stop.
class GridWindowTest : public qrvl_testing::AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    RegisterGridControls();
  }
  void TearDown() override {
    window_.reset();
    AppFixture::TearDown();
  }
  std::unique_ptr<duitest::MarkupWindow> window_;
};

// One cell as the grid reads it.
struct ShownCell {
  std::wstring text;
  COLORREF colour = 0;
  COLORREF background = 0;
  UINT format = 0;
  bool rich = false;
};

// The cell of a row and column the model must have (a failure otherwise).
inline ShownCell ReadCell(GridListDataModel& model, int row, int column, bool selected = false) {
  ShownCell cell;
  EXPECT_EQ(0, model.GetCellData(row, column, selected, cell.text, cell.colour, cell.background, cell.format,
                                 cell.rich))
      << row << "," << column;
  return cell;
}

// The result code of a cell read (-1 outside the rows or columns).
inline int CellResult(GridListDataModel& model, int row, int column) {
  ShownCell cell;
  return model.GetCellData(row, column, false, cell.text, cell.colour, cell.background, cell.format, cell.rich);
}

// A watch list holding the (market, code) pairs of `held`, asked about any plate.
class HeldCodes : public IGridWatchList {
 public:
  std::set<std::pair<short, std::wstring>> held;
  bool IsInZxg(short market, const std::wstring& code, int plate_id) override {
    EXPECT_EQ(-1, plate_id);
    return held.count({market, code}) > 0;
  }
  int AddToZxg(short, const std::wstring&, int) override { return 0; }
  int DelFromZxg(short, const std::wstring&, int) override { return 0; }
  int AddToZxgBatchEx(const std::vector<ZxgStockItem>&, int) override { return 0; }
  int DelFromZxgBatchEx(const std::vector<ZxgStockItem>&) override { return 0; }
  std::vector<ZxgPlateInfo> GetPlateList() override { return {}; }
};

// Full-market subscribe (+) or release (-) frames of the A-share kinds a server received.
inline size_t FullMarketFrames(qrvl_testing::quote::QuoteServer& server, char sign) {
  constexpr int32_t kSubscribeFrame = 10010;
  const std::regex pattern(std::string("^[12]00000000=\\") + sign + "536870912$");
  size_t n = 0;
  for (const qrvl_testing::quote::ClientMessage& f : server.Frames())
    n += f.type == kSubscribeFrame && std::regex_search(f.text, pattern);
  return n;
}

// The subscribe and release frames (type 10010) a server holds once it has caught up with the
// client: a registration that must not reach the wire leaves the count as it was, whatever else
// the program's start still sends.
inline size_t SubscribeFrames(qrvl_testing::quote::QuoteServer& server) {
  size_t n = 0;
  for (const qrvl_testing::quote::ClientMessage& f : server.Frames()) n += f.type == 10010;
  return n;
}

// Whether the request functions refuse for want of a link (a one-off get, which the service
// does not count).
inline bool QuoteLinkRefuses() {
  data_center::structs::RegType2StockSimple_req probe;
  probe.eBlockType = 10;
  probe.ePushFlag = data_center::structs::kPushGet;
  int32_t id = 0;
  return !data_center::net::HQ_RegType2StockSimple(probe, &id);
}

// Whether a connection of the server holds both A-share full-market kinds.
inline bool BothAShareKindsHeld(qrvl_testing::quote::QuoteServer& server) {
  const std::pair<int32_t, int32_t> sh{100000000, 0x20000000};
  const std::pair<int32_t, int32_t> sz{200000000, 0x20000000};
  for (uint64_t c : server.Connections()) {
    const auto keys = server.FullMarketSubscriptions(c);
    if (keys.count(sh) && keys.count(sz)) return true;
  }
  return false;
}

// Whether no connection of the server holds any full-market kind.
inline bool NoFullMarketKindHeld(qrvl_testing::quote::QuoteServer& server) {
  for (uint64_t c : server.Connections())
    if (!server.FullMarketSubscriptions(c).empty()) return false;
  return true;
}

}  // namespace grid_model_tests
