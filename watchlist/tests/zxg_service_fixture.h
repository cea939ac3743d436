// The watch-list manager on the application fixture with the local web service: a code table of
// twenty Shanghai codes (600000 to 600019) and Shenzhen 000001, 000002 and 200000 to 200999,
// three scripted groups (the default one sorted last by the service) and their list, and what
// the two watch-list signals said.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "data_center/store/ptdb_engine.h"
#include "platform/sigslot/sigslot.h"
#include "testing/app_fixture/app_fixture.h"
#include "testing/web_server/canned_replies.h"
#include "watchlist/zxg_mgr_center.h"

namespace zxg_testing {

class ZxgServiceTest : public qrvl_testing::AppFixture, public sigslot::has_slots<> {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    std::vector<data_center::structs::MarketCodeInfo> sh, sz;
    for (int i = 0; i < 20; ++i) {
      data_center::structs::MarketCodeInfo code;
      code.sCode = std::to_string(600000 + i);
      code.shtType = 2;
      sh.push_back(code);
    }
    std::vector<std::string> codes = {"000001", "000002"};
    for (int i = 0; i < 1000; ++i) codes.push_back(std::to_string(200000 + i));
    for (const std::string& c : codes) {
      data_center::structs::MarketCodeInfo code;
      code.sCode = c;
      code.shtType = 7;
      sz.push_back(code);
    }
    data_center::CPTDBEngine::GetInstance()->UpdateMarketCodes(1, 1, "", sh);
    data_center::CPTDBEngine::GetInstance()->UpdateMarketCodes(0, 1, "", sz);
    center_.SetWebClient(&web_client());
    GetZxgStockChangedSignal().connect(this, &ZxgServiceTest::OnStocks);
    GetZxgPlateChangedSignal().connect(this, &ZxgServiceTest::OnPlates);
  }
  void TearDown() override {
    GetZxgStockChangedSignal().disconnect(this);
    GetZxgPlateChangedSignal().disconnect(this);
    AppFixture::TearDown();
  }
  void OnStocks(int kind, int, int plate) { stock_signals.emplace_back(kind, plate); }
  void OnPlates(int kind, int, int plate) { plate_signals.emplace_back(kind, plate); }

  void ScriptJson(const std::string& key, const std::string& body) {
    qrvl_testing::HttpReply reply;
    reply.headers = {{"Content-Type", "application/json"}};
    reply.body = body;
    ASSERT_TRUE(web_service().Script(key, reply));
  }
  void ScriptStatus(const std::string& key, const std::string& status) {
    ASSERT_TRUE(web_service().Script(key, qrvl_testing::web::WatchListStatusReply(status)));
  }
  // Groups "默认" (id 1, default, sorted last), "B" (7) and "C" (9); plate 0 holds 600000 and
  // 600010, plate 1 000001 and |filler| more (200000 on).
  static std::string Groups() {
    return "{\"status\":\"1\",\"data\":[{\"groupName\":\"B\",\"id\":7,\"defaultGroup\":0,\"sortNum\":0},"
           "{\"groupName\":\"C\",\"id\":9,\"defaultGroup\":0,\"sortNum\":1},"
           "{\"groupName\":\"\xE9\xBB\x98\xE8\xAE\xA4\",\"id\":1,\"defaultGroup\":1,\"sortNum\":5}]}";
  }
  static std::string List(int filler = 0) {
    std::string list = "{\"status\":\"1\",\"data\":[{\"groupId\":1,\"list\":["
                       "{\"stockCode\":\"600000.XSHG\",\"groupId\":1},{\"stockCode\":\"600010.XSHG\",\"groupId\":1}]},"
                       "{\"groupId\":7,\"list\":[{\"stockCode\":\"000001.XSHE\",\"groupId\":7}";
    for (int i = 0; i < filler; ++i)
      list += ",{\"stockCode\":\"" + std::to_string(200000 + i) + ".XSHE\",\"groupId\":7}";
    return list + "]}]}";
  }
  // Loads the scripted groups and list; then every later list pull fails, so that the rows
  // stay as the replies under test leave them.
  bool Loaded(int filler = 0) {
    ScriptJson("IDR_URL_GET_ZXG_GROUP", Groups());
    ScriptJson("IDR_URL_GET_ALL_ZXG_LIST", List(filler));
    center_.Load();
    if (!RunUntil([&] { return center_.Settled() && center_.GetPlateList().size() == 3 && center_.IsInZxg(0, L"000001", 1); }))
      return false;
    qrvl_testing::HttpReply failing;
    failing.status = 500;
    EXPECT_TRUE(web_service().Script("IDR_URL_GET_ALL_ZXG_LIST", failing));
    stock_signals.clear();
    plate_signals.clear();
    return true;
  }
  // The codes the plate holds, known to the code table or not, in the plate's order.
  std::vector<std::wstring> Codes(int plate) {
    std::vector<std::wstring> codes;
    for (const ZxgStockInfo& stock : GetZxgPlate(plate)->stocks()) codes.push_back(stock.code);
    return codes;
  }
  std::vector<std::string> Bodies(const std::string& key) {
    std::vector<std::string> bodies;
    for (const auto& request : web_service().RequestsFor(key)) bodies.push_back(request.body);
    return bodies;
  }
  const ZxgPlateRecord* Row(int plate_id) {
    rows_ = center_.GetPlateRecords(true);
    for (const ZxgPlateRecord& row : rows_)
      if (row.plate_id == plate_id) return &row;
    return nullptr;
  }

  ZxgMgrCenter center_;
  std::vector<std::pair<int, int>> stock_signals;  // kind, plate
  std::vector<std::pair<int, int>> plate_signals;
  std::vector<ZxgPlateRecord> rows_;
};

}  // namespace zxg_testing
