// The watch-list as a user sees it on a market page: the plates the manager loads from the local
// web service's canned watch-list, each with the names of its stocks from the code table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/kit/kit_page.h"
#include "panels/market/kit/page_registry.h"
#include "platform/sigslot/sigslot.h"
#include "testing/page_fixture/page_fixture.h"
#include "watchlist/zxg_mgr_center.h"

namespace {

// One line per plate: its name, then the names of its stocks, as a watch-list page lists them.
class PlatesPage : public page_kit::KitPageWith<>, public sigslot::has_slots<> {
 public:
  explicit PlatesPage(const PageCreateContext& context)
      : KitPageWith(context, L"<VerticalLayout><Label name=\"plates\" height=\"24\" textcolor=\"#FFFFFFFF\"/>"
                             L"<Label name=\"stocks\" height=\"24\" textcolor=\"#FF02E2F4\"/></VerticalLayout>") {}

 private:
  std::vector<page_kit::RoleBinding> Roles() override {
    return {page_kit::Role("plates", L"plates", &plates_), page_kit::Role("stocks", L"stocks", &stocks_)};
  }
  bool OnCreated() override {
    GetZxgStockChangedSignal().connect(this, &PlatesPage::OnChanged);
    GetZxgPlateChangedSignal().connect(this, &PlatesPage::OnChanged);
    Show();
    return true;
  }
  void OnChanged(int, int, int) { Show(); }
  void Show() {
    ZxgMgrCenter* center = ZxgMgrCenter::GetInstance();
    std::wstring plates, stocks;
    for (const ZxgPlateInfo& plate : center->GetPlateList()) {
      if (!plates.empty()) plates += L" ";
      plates += plate.name;
      std::vector<ZxgStockInfo> list;
      GetZxgPlate(plate.plate_id)->GetZxgList(list);
      for (const ZxgStockInfo& stock : list) {
        std::string name;
        data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(stock.market, WideToAnsi(stock.code), name);
        if (!stocks.empty()) stocks += L" ";
        stocks += AnsiToWide(name);
      }
    }
    plates_->SetText(plates.c_str());
    stocks_->SetText(stocks.c_str());
  }
  DuiLib::CLabelUI* plates_ = nullptr;
  DuiLib::CLabelUI* stocks_ = nullptr;
};

struct WatchListPageTest : qrvl_testing::PageFixture {
  void TearDown() override {
    ZxgMgrCenter::GetInstance()->SetWebClient(nullptr);
    ZxgMgrCenter::GetInstance()->Clear();
    PageFixture::TearDown();
  }
  page_kit::ScopedPageRegistration page_{57, page_kit::KitPageCreator<PlatesPage>()};
};

TEST_F(WatchListPageTest, TheCannedWatchListShowsItsGroupWithTheNamesOfItsStocks) {
  ZxgMgrCenter* center = ZxgMgrCenter::GetInstance();
  center->Clear();
  center->SetWebClient(&web_client());
  ASSERT_TRUE(OpenPage(57));
  EXPECT_EQ(std::vector<std::wstring>{}, TextsOf("plates"));
  center->Load();
  ASSERT_TRUE(RunUntil([&] { return center->Settled() && TextsOf("stocks") == std::vector<std::wstring>{L"浦发银行 平安银行"}; }))
      << (TextsOf("stocks").empty() ? std::string("nothing") : WideToUtf8(TextsOf("stocks")[0]));
  EXPECT_EQ(std::vector<std::wstring>{L"自选股"}, TextsOf("plates"));
  SavePagePng("watch_list_plates");
}

}  // namespace
