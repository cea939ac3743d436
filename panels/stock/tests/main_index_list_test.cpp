// The main-index list of the index panel in a harness window: the rows it builds, what a quote
// push writes (the closed market, the previous close of 0, "-0.00%"), the sorts with their
// header clicks and arrows, the order of rates that differ below a hundredth, and activating a
// row under a list command.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "shell/tests/null_page_tag_handler.h"
#include "shell/ui_signals.h"
#include "base/text/encoding.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/stock/index/main_index_list.h"
#include "platform/testing/test_window.h"
#include "platform/testing/ui_test.h"
#include "ui/grid/controls/detail_paging.h"

namespace {

namespace structs = data_center::structs;
using Strings = std::vector<std::string>;

constexpr const wchar_t* kMainIndexMarkup =
    L"<VerticalLayout name=\"index_panel\">"
    L"<HorizontalLayout height=\"24\">"
    L"<Button name=\"name_header\" width=\"90\" text=\"name\"/><Control name=\"sort_name\" width=\"7\" height=\"9\"/>"
    L"<Button name=\"updown_header\" width=\"70\" text=\"rate\"/><Control name=\"sort_updown\" width=\"7\" height=\"9\"/>"
    L"<Button name=\"newprice_header\" text=\"price\"/><Control name=\"sort_newprice\" width=\"7\" height=\"9\"/>"
    L"</HorizontalLayout>"
    L"<List name=\"main_index_list\"/>"
    L"</VerticalLayout>";

// The window's page handler: records the paging command it takes and the index it shows.
class ShowRecorder : public shell_test::NullPageTagHandler {
 public:
  int32_t UpdateShowSingleDetailEnterInfo(std::unique_ptr<SingleDetailPanelEnterBase> command) override {
    taken = std::move(command);
    return 41;
  }
  void ShowIndexStock(int16_t setcode, const std::wstring& code, const std::wstring& name, int32_t id, int, int option,
                      global::ZBConfigs) override {
    shows.push_back(std::to_string(setcode) + ":" + WideToUtf8(code) + " " + WideToUtf8(name) + " #" +
                    std::to_string(id) + " option " + std::to_string(option));
  }
  std::unique_ptr<SingleDetailPanelEnterBase> taken;
  Strings shows;
};

data_center::MarketCodeInfo IndexEntry(const std::string& code, int16_t type) {
  data_center::MarketCodeInfo info;
  info.sCode = code;
  info.sName = "N" + code;
  info.shtType = type;
  return info;
}

class MainIndexListTest : public platform::testing::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ASSERT_TRUE(DuiLib::CResourceManager::GetInstance().LoadText(L"i18n/string_bundle.xml"));
    auto* store = data_center::CPTDBEngine::GetInstance();
    store->ResetForTesting();
    store->UpdateMarketCodes(1, 1, "", {IndexEntry("000001", 1), IndexEntry("000300", 1), IndexEntry("000016", 1),
                                        IndexEntry("000905", 1), IndexEntry("000688", 1)});
    store->UpdateMarketCodes(0, 1, "", {IndexEntry("399001", 6), IndexEntry("399006", 6), IndexEntry("399005", 6)});
    SetStatus(1, 5);
    SetStatus(0, 5);
    window_ = std::make_unique<duitest::MarkupWindow>(duitest::InWindow(kMainIndexMarkup, 300, 300));
    hwnd_ = window_->Open(0, 0, 300, 300);
    auto* root = Find<DuiLib::CContainerUI>(hwnd_, L"index_panel");
    ASSERT_NE(nullptr, root);
    list_.Attach(root, root);
    ASSERT_NE(nullptr, list_.list());
    RegisterPageTagHandler(hwnd_, &host_);
    list_.BuildMainIndexList();
  }
  void TearDown() override {
    UnRegisterPageTagHandler(hwnd_);
    window_.reset();
    data_center::CPTDBEngine::GetInstance()->ResetForTesting();
    UiTest::TearDown();
  }
  // The status of every index of a market (the status type of its index codes).
  static void SetStatus(int16_t market, int32_t status) {
    auto* store = data_center::CPTDBEngine::GetInstance();
    int32_t type = -1;
    ASSERT_TRUE(store->GetMarketStatusType(market, market == 1 ? "000001" : "399001", type));
    store->UpdateMarketStatus(market, {{type, status}});
  }
  static structs::HStockHq Quote(int16_t market, const std::string& code, double rate, double price, double close) {
    structs::HStockHq q;
    q.shtMarket = market;
    q.sCode = code;
    q.dChangePercent = rate;
    q.dNowPrice = price;
    q.dPreClose = close;
    return q;
  }
  DuiLib::CControlUI* Label(int row, const wchar_t* name) {
    auto* item = static_cast<DuiLib::CContainerUI*>(list_.list()->GetItemAt(row)->GetInterface(L"Container"));
    return item ? item->FindSubControl(name) : nullptr;
  }
  // "code rate price" of each row in the order shown.
  Strings Shown() {
    Strings out;
    for (int i = 0; i < list_.list()->GetCount(); ++i) {
      out.push_back(WideToUtf8(list_.list()->GetItemAt(i)->GetUserData().GetData()) + " " +
                    WideToUtf8(Label(i, L"upDownRate")->GetText().GetData()) + " " +
                    WideToUtf8(Label(i, L"newPrice")->GetText().GetData()));
    }
    return out;
  }
  std::string Codes() {
    std::string out;
    for (int i = 0; i < list_.list()->GetCount(); ++i) out += WideToUtf8(list_.list()->GetItemAt(i)->GetUserData().GetData()) + " ";
    return out;
  }
  // The arrows: "name/updown/newprice" visibility and the shown arrow's image.
  std::string Arrows() {
    std::string out;
    for (const wchar_t* name : {L"sort_name", L"sort_updown", L"sort_newprice"}) {
      DuiLib::CControlUI* arrow = Find(hwnd_, name);
      if (!arrow->IsVisible()) continue;
      out += WideToUtf8(name) + (std::wstring(arrow->GetBkImage()) == MainIndexList::kArrowUp ? " up" : " down");
    }
    return out;
  }
  void Header(const wchar_t* name) {
    DuiLib::TNotifyUI msg;
    msg.sType = L"headerclick";
    msg.pSender = Find(hwnd_, name);
    EXPECT_TRUE(list_.OnMainIndexHeaderClick(msg)) << WideToUtf8(name);
  }

  std::unique_ptr<duitest::MarkupWindow> window_;
  HWND hwnd_ = nullptr;
  MainIndexList list_;
  ShowRecorder host_;
};

TEST_F(MainIndexListTest, BuiltRowsShowNoValuesSortedByRateWithItsArrow) {
  ASSERT_EQ(8, list_.list()->GetCount());
  EXPECT_EQ((Strings{"000001 --- ---", "399001 --- ---", "399006 --- ---", "399005 --- ---", "000300 --- ---",
                     "000016 --- ---", "000905 --- ---", "000688 --- ---"}),
            Shown());
  EXPECT_EQ(MainIndexList::kRateDown, list_.sort_type());
  EXPECT_EQ("sort_updown down", Arrows());
  EXPECT_EQ(L"沪深300", std::wstring(Label(4, L"indexName")->GetText().GetData()));
  EXPECT_EQ(0xFFBCBFC4u, static_cast<DuiLib::CLabelUI*>(Label(0, L"upDownRate"))->GetTextColor());
  EXPECT_EQ(1u, list_.list()->GetItemAt(0)->GetTag());  // 000001 of Shanghai
  EXPECT_EQ(0u, list_.list()->GetItemAt(1)->GetTag());
  PumpUntilIdle();
  SavePng(hwnd_, "main_index_list_built");
}

TEST_F(MainIndexListTest, QuotesWriteRatesAndValuesAndAClosedMarketBlanksItsRows) {
  SetStatus(0, 2);  // Shenzhen not open
  list_.PushMainIndexHQ({Quote(1, "000001", 1.5, 3012.346, 2967.8), Quote(0, "399001", 2.0, 9800, 9600),
                         Quote(1, "000300", -0.001, 3500.0, 3500.03), Quote(1, "000016", 0.5, 2500, 0),
                         Quote(1, "000905", -1.25, 5400, 5468)});
  // Sorted by rate descending; rows without a quote keep "---" and read as 0, and rows that
  // compare equal keep the order they had.
  EXPECT_EQ((Strings{"000001 1.50% 3012.35", "399001 --- ---", "399006 --- ---", "399005 --- ---",
                     "000300 0.00% 3500.00", "000016 --- ---", "000688 --- ---", "000905 -1.25% 5400.00"}),
            Shown());
  const auto colour = [&](int row, const wchar_t* name) {
    return static_cast<DuiLib::CLabelUI*>(Label(row, name))->GetTextColor();
  };
  EXPECT_EQ(0xFFEA2827u, colour(0, L"upDownRate"));
  EXPECT_EQ(0xFFEA2827u, colour(0, L"newPrice"));    // above its previous close
  EXPECT_EQ(0xFF0FBA0Fu, colour(4, L"upDownRate"));  // -0.001 is below 0 though shown as 0.00%
  EXPECT_EQ(0xFF0FBA0Fu, colour(7, L"newPrice"));
  EXPECT_EQ(0xFFBCBFC4u, colour(5, L"newPrice"));    // 000016: a previous close of 0

  // The Shanghai composite keeps its figures with a previous close of 0 or a closed market.
  SetStatus(1, 2);
  list_.PushMainIndexHQ({Quote(1, "000001", 0.7, 3010, 0), Quote(1, "000300", 0.3, 3510, 3500)});
  EXPECT_EQ("000001 0.70% 3010.00", Shown()[0]);
  EXPECT_EQ("000300 --- ---", Shown()[4]);
}

TEST_F(MainIndexListTest, HeaderClicksSortAscendingFirstAndMoveTheArrow) {
  list_.PushMainIndexHQ({Quote(1, "000001", 1.0, 3000, 2970), Quote(0, "399001", -2.0, 9000, 9180),
                         Quote(0, "399006", 3.0, 1800, 1747), Quote(0, "399005", 0.5, 6000, 5970),
                         Quote(1, "000300", 0.2, 3500, 3493), Quote(1, "000016", -0.5, 2500, 2512),
                         Quote(1, "000905", 2.0, 5400, 5294), Quote(1, "000688", -1.0, 900, 909)});
  EXPECT_EQ("399006 000905 000001 399005 000300 000016 000688 399001 ", Codes());
  struct Click {
    const wchar_t* header;
    int type;
    const char* order;
    const char* arrows;
  } clicks[] = {
      {L"updown_header", MainIndexList::kRateUp, "399001 000688 000016 000300 399005 000001 000905 399006 ",
       "sort_updown up"},
      {L"updown_header", MainIndexList::kRateDown, "399006 000905 000001 399005 000300 000016 000688 399001 ",
       "sort_updown down"},
      {L"newprice_header", MainIndexList::kPriceUp, "000688 399006 000016 000001 000300 000905 399005 399001 ",
       "sort_newprice up"},
      {L"name_header", MainIndexList::kNameUp, nullptr, "sort_name up"},
      {L"name_header", MainIndexList::kNameDown, nullptr, "sort_name down"},
  };
  for (const Click& c : clicks) {
    Header(c.header);
    EXPECT_EQ(c.type, list_.sort_type()) << WideToUtf8(c.header);
    if (c.order) {
      EXPECT_EQ(c.order, Codes()) << WideToUtf8(c.header);
    }
    EXPECT_EQ(c.arrows, Arrows()) << WideToUtf8(c.header);
  }
  // A later push keeps the chosen sort.
  list_.PushMainIndexHQ({Quote(1, "000001", 1.0, 3000, 2970)});
  EXPECT_EQ(MainIndexList::kNameDown, list_.sort_type());

  DuiLib::TNotifyUI other;
  other.sType = L"headerclick";
  other.pSender = list_.list();
  EXPECT_FALSE(list_.OnMainIndexHeaderClick(other));
}

TEST_F(MainIndexListTest, RatesWithinAHundredthCompareEqualAndKeepTheirOrderBothWays) {
  // Texts as a quote of more decimals would leave them: both read as 123 hundredths.
  DuiLib::CControlUI* a = nullptr;
  DuiLib::CControlUI* b = nullptr;
  for (int i = 0; i < list_.list()->GetCount(); ++i) {
    const std::wstring code = list_.list()->GetItemAt(i)->GetUserData().GetData();
    if (code == L"000300") a = list_.list()->GetItemAt(i), Label(i, L"upDownRate")->SetText(L"1.234%");
    if (code == L"000016") b = list_.list()->GetItemAt(i), Label(i, L"upDownRate")->SetText(L"1.239%");
  }
  ASSERT_TRUE(a && b);
  for (int type : {MainIndexList::kRateDown, MainIndexList::kRateUp}) {
    EXPECT_EQ(0, MainIndexList::CompareMainIndexItems(a, b, type)) << type;
    EXPECT_EQ(0, MainIndexList::CompareMainIndexItems(b, a, type)) << type;
  }
  const std::string before = Codes();
  Header(L"updown_header");
  Header(L"updown_header");
  Header(L"updown_header");
  const std::string shown = Codes();
  EXPECT_LT(shown.find("000300"), shown.find("000016"));  // the order they had before
  EXPECT_LT(before.find("000300"), before.find("000016"));
  // A row without its labels compares equal to any.
  DuiLib::CContainerUI bare;
  EXPECT_EQ(0, MainIndexList::CompareMainIndexItems(&bare, a, MainIndexList::kRateDown));
}

TEST_F(MainIndexListTest, ActivatingARowOpensItUnderAListCommandAtItsPosition) {
  DuiLib::CControlUI* row = nullptr;
  for (int i = 0; i < list_.list()->GetCount(); ++i) {
    if (std::wstring(list_.list()->GetItemAt(i)->GetUserData().GetData()) == L"399006") row = list_.list()->GetItemAt(i);
  }
  ASSERT_NE(nullptr, row);
  DuiLib::TNotifyUI msg;
  msg.sType = L"itemactivate";
  msg.pSender = row;
  EXPECT_TRUE(list_.OnItemActive(msg));
  EXPECT_EQ((Strings{"0:399006 创业板指 #41 option 18"}), host_.shows);
  auto* command = dynamic_cast<SingleDetailPanelListEnter*>(host_.taken.get());
  ASSERT_NE(nullptr, command);
  EXPECT_EQ(2, command->Index());
  ASSERT_EQ(8u, command->List().size());
  EXPECT_EQ(L"000001", command->List()[0].code);
  EXPECT_EQ(1, command->List()[0].market);
  EXPECT_EQ(L"000688", command->List()[7].code);

  // A control that is not a row of the list is not ours.
  msg.pSender = Find(hwnd_, L"name_header");
  EXPECT_FALSE(list_.OnItemActive(msg));
  EXPECT_EQ(1u, host_.shows.size());
}

}  // namespace
