// The block and index panels as the program hosts them: the single-stock panel's host (the page
// controller in a headless frame with the real detail tab layout and skin, the local quote
// server and the real store), plus the blocks and indexes of the quote server in the code table
// and block files in a test folder that give the blocks their kinds and members.
#pragma once

#include <map>
#include <string>

#include "data_center/datacenter_signal.h"
#include "platform/sigslot/sigslot.h"

#include "data_center/blocks/block_file_data.h"
#include "data_center/blocks/tests/block_folder.h"
#include "panels/stock/block/block_stock_panel.h"
#include "panels/stock/index/index_stock_panel.h"
#include "panels/stock/tests/single_stock_panel_fixture.h"
#include "ui/grid/controls/grid_registration.h"

namespace aggregate_panel_test {

namespace structs = data_center::structs;
using single_panel_test::kGreen;
using single_panel_test::kGreyText;
using single_panel_test::kRed;
using single_panel_test::Narrow;

// The last quote of each security the hub delivered, as the panels' controllers hear them.
class HubQuotes : public sigslot::has_slots<sigslot::multi_threaded_local> {
 public:
  HubQuotes() { data_center::GetStockHqSignal().connect(this, &HubQuotes::On); }
  ~HubQuotes() override { disconnect_all(); }
  void On(const structs::RegStockHq_ans& answer, const structs::RegStockHq_req&, const structs::ResultMsg& result) {
    if (result.code != 0) return;
    for (const structs::HStockHq& q : answer) {
      last[Key(q.shtMarket, q.sCode)] = q;
      ++count[Key(q.shtMarket, q.sCode)];
    }
  }
  static std::string Key(int16_t market, const std::string& code) { return std::to_string(market) + ":" + code; }
  // The last quote of (market, code) with a price; null before one came.
  const structs::HStockHq* Last(int16_t market, const std::string& code) const {
    auto it = last.find(Key(market, code));
    return it == last.end() || it->second.dNowPrice == 0 ? nullptr : &it->second;
  }
  int Count(int16_t market, const std::string& code) const {
    auto it = count.find(Key(market, code));
    return it == count.end() ? 0 : it->second;
  }
  std::map<std::string, structs::HStockHq> last;
  std::map<std::string, int> count;
};

class AggregatePanelTest : public single_panel_test::SingleStockPanelTest {
 protected:
  void SetUp() override {
    RegisterGridControls();
    // Kinds as the sector file files them: 880301 an industry, 880302 a concept, 880303 a
    // region; 880201 to 801011 the other kinds; 880309 in no kind.
    folder_.WriteCache("sector_SecuritySample.xml", data_center_testing::Gbk(
        L"<?xml version=\"1.0\" encoding=\"gb2312\"?>\n<SecurityBlocks>\n"
        L"<SecurityBlock BlockID=\"800880301\" BlockName=\"银行\" BlockTypeName=\"行业板块\">"
        L"<Security>100600000</Security><Security>100600036</Security><Security>200000001</Security></SecurityBlock>\n"
        L"<SecurityBlock BlockID=\"800880302\" BlockName=\"芯片\" BlockTypeName=\"概念板块\">"
        L"<Security>100688001</Security></SecurityBlock>\n"
        L"<SecurityBlock BlockID=\"800880303\" BlockName=\"上海\" BlockTypeName=\"地区板块\">"
        L"<Security>100600519</Security></SecurityBlock>\n"
        L"<SecurityBlock BlockID=\"800880400\" BlockName=\"大盘\" BlockTypeName=\"风格板块\"/>\n"
        L"<SecurityBlock BlockID=\"800801010\" BlockName=\"申万银行\" BlockTypeName=\"申万一级行业\"/>\n"
        L"<SecurityBlock BlockID=\"800801011\" BlockName=\"国有大行\" BlockTypeName=\"申万二级行业\"/>\n"
        L"</SecurityBlocks>\n"));
    blocks_.Init(folder_.HomeDir(), folder_.CacheDir());
    blocks_.LoadData();
    // After the application's start, which gives the store its own block files.
    SingleStockPanelTest::SetUp();
    data_center::CPTDBEngine::GetInstance()->SetBlockFileData(&blocks_);
  }
  void TearDown() override {
    SingleStockPanelTest::TearDown();
    data_center::CPTDBEngine::GetInstance()->SetBlockFileData(nullptr);
  }

  // The program's creator; every chart's web-data requests go to the fixture's web client.
  MainPanelController::Services MakeServices() override {
    MainPanelController::Services s;
    s.detailPanelCreator = [this](int32_t kind, const DetailPanelOwners& owners, DuiLib::CNotifyPump* pump) {
      SingleDetailPanelBase* panel = UseTestWebClient(CreateDetailPanel(kind, owners, pump));
      auto* aggregate = dynamic_cast<AggregateDetailPanel*>(panel);
      if (aggregate && aggregate->GetChart()) aggregate->GetChart()->SetWebClient(&web_client());
      return panel;
    };
    return s;
  }

  void SeedCodes() override {
    SingleStockPanelTest::SeedCodes();
    auto* store = data_center::CPTDBEngine::GetInstance();
    store->UpdateMarketCodes(1, 1, "",
                             {Entry("600000", 2, "浦发银行"), Entry("600036", 2, "招商银行"),
                              Entry("688001", 4, "华兴源创"), Entry("600519", 2, "贵州茅台", 3),
                              Entry("000001", 1, "上证指数"), Entry("000300", 1, "沪深300", 3),
                              Entry("000016", 1, "上证50")});
    store->UpdateMarketCodes(0, 1, "",
                             {Entry("000001", 7, "平安银行"), Entry("300750", 10, "宁德时代"),
                              Entry("399001", 1, "深证成指"), Entry("399006", 1, "创业板指")});
    store->UpdateMarketCodes(8, 1, "",
                             {Entry("880301", 22, "银行"), Entry("880302", 23, "芯片"), Entry("880303", 24, "上海"),
                              Entry("880309", 25, "其他")});
  }

  BlockStockPanel* OpenBlock(const std::wstring& code) {
    controller_->ShowBlockStock(8, code, L"", 0, Pump(), {});
    PumpUntilIdle();
    return Block();
  }
  IndexStockPanel* OpenIndex(int32_t setcode, const std::wstring& code) {
    controller_->ShowIndexStock(setcode, code, L"", 0, Pump(), {});
    PumpUntilIdle();
    return Index();
  }
  BlockStockPanel* Block() const {
    return static_cast<BlockStockPanel*>(controller_ ? controller_->GetDetailPanel(kDetailBlock) : nullptr);
  }
  IndexStockPanel* Index() const {
    return static_cast<IndexStockPanel*>(controller_ ? controller_->GetDetailPanel(kDetailIndex) : nullptr);
  }
  static std::string Text(AggregateDetailPanel* panel, const wchar_t* name) {
    return TextOf(panel->FindPanelControl(name));
  }
  static DWORD Colour(AggregateDetailPanel* panel, const wchar_t* name) {
    return ColourOf(panel->FindPanelControl(name));
  }

  // A quote of the bound security with every header field valid.
  static structs::HStockHq Quote(int16_t market, const std::string& code, double now = 1010.5, double preClose = 1000) {
    structs::HStockHq q;
    q.shtMarket = market;
    q.sCode = code;
    q.dNowPrice = now;
    q.dPreClose = preClose;
    q.dOpen = 1001.25;
    q.dHigh = 1020;
    q.dLow = 990;
    q.lVolume = 12345;
    q.dAmount = 98765432.0;
    q.dChange = now - preClose;
    q.dChangePercent = (now - preClose) / preClose * 100;
    q.dTotalMarketValue = 3.2e11;
    q.dCirculateValue = 2.9e11;
    q.depth.dTurnoverRate = 1.234;
    q.hqExt.iCount[3] = 21;
    q.hqExt.iCount[4] = 9;
    q.hqExt.iCount[1] = 3;
    return q;
  }

  data_center_testing::BlockFolder folder_;
  data_center::BlockFileData blocks_;
};

}  // namespace aggregate_panel_test
