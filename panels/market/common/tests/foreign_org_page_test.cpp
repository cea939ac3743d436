// The statistics-file gate on a page, on the page fixture against the simulators: the
// organisations of the foreign-capital file the fake web service publishes as the user sees
// them, the stamp recorded, no second download on a later visit, and a failed download shown
// with a retry that fetches it again.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "panels/market/common/stat_time_file.h"
#include "panels/market/common/tests/foreign_org_test_page.h"
#include "panels/market/kit/page_registry.h"
#include "platform/gdi.h"
#include "testing/page_fixture/page_fixture.h"
#include "testing/web_server/file_hosts.h"
#include "testing/web_server/stat_publish.h"

namespace {

using qrvl_testing::web::FileHost;
using qrvl_testing::web::FileMode;
using stat_gate_test::ForeignOrgTestPage;

class ForeignOrgPageTest : public qrvl_testing::PageFixture {
 protected:
  ForeignOrgTestPage* Open() {
    if (!OpenPage(ForeignOrgTestPage::kType)) return nullptr;
    return dynamic_cast<ForeignOrgTestPage*>(Page());
  }
  std::string DataPath(int period = 0) const {
    return "/foreign/" + qrvl_testing::web::StatTradeDate(nullptr) + "/foreignorg-" + std::to_string(period + 1) +
           ".xml.gz";
  }
  size_t Fetches(const std::string& path) { return web_service().files().Count(FileHost::kSource, path); }
  bool Shown(const std::wstring& text) {
    const std::vector<std::wstring> texts = TextsOf("");
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
  static std::wstring Percent(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.2f%%", value);
    return Utf8ToWide(text);
  }

  page_kit::ScopedPageRegistration page_{ForeignOrgTestPage::kType, [](const PageCreateContext& context) {
                                           return std::make_unique<ForeignOrgTestPage>(context);
                                         }};
};

TEST_F(ForeignOrgPageTest, ThePublishedOrganisationsAsTheUserSeesThem) {
  const std::vector<qrvl_testing::web::StatOrganisation> published = qrvl_testing::web::ForeignOrganisations(nullptr, 1);
  ForeignOrgTestPage* page = Open();
  ASSERT_TRUE(page);
  ASSERT_TRUE(RunUntil([&] { return page->list()->GetCount() == static_cast<int>(published.size()); }));
  PumpUntilIdle();
  for (const auto& org : published) {
    SCOPED_TRACE(org.name);
    EXPECT_TRUE(Shown(Utf8ToWide(org.name)));
    EXPECT_TRUE(Shown(std::to_wstring(org.stock_num)));
    EXPECT_TRUE(Shown(Percent(org.avg_profit_ratio)));
  }
  EXPECT_FALSE(Shown(L"加载中"));
  EXPECT_FALSE(Role<DuiLib::CButtonUI>("retry")->IsVisible());
  platform::gdi::SetBoxFontMode(false);
  SavePagePng("stat_gate_foreign_organisations");
  platform::gdi::SetBoxFontMode(true);

  // The stamp of the time file stands in the family's record, under the data file's section.
  EXPECT_EQ(market_common::ReadFileMd5(page->gate()->Folder(), "foreignorg-1.xml.gz"),
            qrvl_testing::web::StatStamp(nullptr));
  EXPECT_EQ(Fetches(DataPath()), 1u);

  // A later visit and a new check of the period: the time file again, the data file not, and
  // the rows the page holds are not parsed again.
  const size_t times = Fetches("/foreign/FOREIGN_CIR_HOLDER_HERO.xml");
  ASSERT_TRUE(OpenPage(1));
  page = Open();
  ASSERT_TRUE(page);
  const int shows = page->shows(), parses = page->parses();
  page->gate()->Select(0);
  ASSERT_TRUE(RunUntil([&] { return page->shows() > shows; }));
  EXPECT_EQ(Fetches("/foreign/FOREIGN_CIR_HOLDER_HERO.xml"), times + 1);
  EXPECT_EQ(Fetches(DataPath()), 1u);
  EXPECT_EQ(page->parses(), parses);
  EXPECT_EQ(page->list()->GetCount(), static_cast<int>(published.size()));
}

// Each period shows its own file's figures; a period read before is shown from the rows the page
// keeps, without a download or a second parse.
TEST_F(ForeignOrgPageTest, EachPeriodShowsItsOwnFile) {
  ForeignOrgTestPage* page = Open();
  ASSERT_TRUE(page);
  ASSERT_TRUE(RunUntil([&] { return page->shows() == 1; }));
  for (int period : {2, 0, 2}) {
    SCOPED_TRACE(period);
    const std::vector<qrvl_testing::web::StatOrganisation> published =
        qrvl_testing::web::ForeignOrganisations(nullptr, period + 1);
    const int shows = page->shows();
    page->SelectPeriod(period);
    ASSERT_TRUE(RunUntil([&] { return page->shows() > shows; }));
    PumpUntilIdle();
    EXPECT_EQ(Fetches(DataPath(period)), 1u);
    ASSERT_EQ(page->list()->GetCount(), static_cast<int>(published.size()));
    for (const auto& org : published) EXPECT_TRUE(Shown(Percent(org.avg_profit_ratio))) << org.name;
  }
  EXPECT_EQ(page->parses(), 2);
}

TEST_F(ForeignOrgPageTest, AFailedDownloadOffersARetryThatFetchesItAgain) {
  ASSERT_TRUE(web_service().files().SetMode(DataPath(), FileHost::kSource, FileMode::kCutShort));
  ForeignOrgTestPage* page = Open();
  ASSERT_TRUE(page);
  ASSERT_TRUE(RunUntil([&] { return page->gate()->state() == market_common::StatGateState::kFailed; }));
  PumpUntilIdle();
  EXPECT_TRUE(Shown(L"加载失败"));
  EXPECT_TRUE(Role<DuiLib::CButtonUI>("retry")->IsVisible());
  EXPECT_EQ(page->list()->GetCount(), 0);
  EXPECT_EQ(market_common::ReadFileMd5(page->gate()->Folder(), "foreignorg-1.xml.gz"), "");

  ASSERT_TRUE(web_service().files().SetMode(DataPath(), FileHost::kSource, FileMode::kGood));
  const size_t fetched = Fetches(DataPath());
  ASSERT_TRUE(Click(window(), L"org_retry"));
  ASSERT_TRUE(RunUntil([&] { return page->list()->GetCount() > 0; }));
  EXPECT_EQ(Fetches(DataPath()), fetched + 1);
  EXPECT_FALSE(Role<DuiLib::CButtonUI>("retry")->IsVisible());
  EXPECT_EQ(market_common::ReadFileMd5(page->gate()->Folder(), "foreignorg-1.xml.gz"),
            qrvl_testing::web::StatStamp(nullptr));
}

}  // namespace
