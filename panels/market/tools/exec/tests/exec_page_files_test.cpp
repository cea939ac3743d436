// The test page hosting the increase pool's files as a pool page does, against the local file
// hosts: the tab it shows while a date is checked, the rows its grid paints, and the failure
// item whose retry button asks again.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/text/encoding.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/tools/exec/tests/exec_sub_page_fixture.h"
#include "panels/market/tools/exec/tests/exec_test_page.h"
#include "panels/market/tools/tool_tab_items.h"
#include "platform/gdi.h"
#include "testing/data_files/data_file_writer.h"
#include "testing/page_fixture/page_fixture.h"
#include "testing/web_server/exec_stat_files.h"
#include "testing/web_server/file_hosts.h"
#include "testing/web_server/stat_files.h"
#include "ui/grid_models/tool_pages/exec_models.h"

namespace exec_test {
namespace {

using qrvl_testing::web::FileHost;
using qrvl_testing::web::FileMode;

constexpr int32_t kDay = 20261217;
const std::string kTimePath = "/manage/20261217/Top_Manage_Trade_Date.xml";
const std::string kDataPath = "/manage/20261217/TopManagerTrade_Incr.xml.gz";

class ExecPageFilesTest : public exec_test::ExecSubPageFixture<ExecTestPage, qrvl_testing::PageFixture> {
 protected:
  ExecTestPage* Open() { return OpenSubPage(); }
  bool Shown(const std::wstring& text) {
    const std::vector<std::wstring> texts = TextsOf("");
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  }
  size_t Fetches(const std::string& path) { return web_service().files().Count(FileHost::kSource, path); }

};

TEST_F(ExecPageFilesTest, TheServedRowsFillTheGridAndAFailedCheckOffersItsRetry) {
  qrvl_testing::web::StatExecStock a;
  a.id = 1;
  a.market_type = 2;
  a.code = "600000";
  a.incr_strength = 4.25;
  a.incr_cost_year = 9.87;
  a.rate_return_month6 = 12.5;
  qrvl_testing::web::StatExecStock b = a;
  b.id = 2;
  b.market_type = 1;
  b.code = "000001";
  web_service().files().Publish(kTimePath, qrvl_testing::web::StatTimeFileText("20261217", "e1"), FileMode::kNotFound);
  web_service().files().Publish(kDataPath, qrvl_testing::data_files::Gzip(qrvl_testing::web::ExecStatFileText({a, b})));
  // Real fonts for the picture: the grid makes its fonts when it is first painted.
  struct RealFonts {
    RealFonts() { platform::gdi::SetBoxFontMode(false); }
    ~RealFonts() { platform::gdi::SetBoxFontMode(true); }
  } real_fonts;
  ExecTestPage* page = Open();
  ASSERT_NE(nullptr, page);

  page->files().ChooseDate(kDay);
  EXPECT_EQ(market_tools::kTabLoading, page->tab()->GetCurSel());
  ASSERT_TRUE(RunUntil([&] { return page->tab()->GetCurSel() == market_tools::kTabFailed; }));
  PumpUntilIdle();
  EXPECT_TRUE(Shown(L"重新加载"));

  ASSERT_TRUE(web_service().files().SetMode(kTimePath, FileHost::kSource, FileMode::kGood));
  DuiLib::CButtonUI* retry = Role<DuiLib::CButtonUI>("retry");
  ASSERT_NE(nullptr, retry);
  retry->GetManager()->SendNotify(retry, DUI_MSGTYPE_CLICK, 0, 0, false);
  ASSERT_TRUE(RunUntil([&] { return page->tab()->GetCurSel() == market_tools::kTabContent; }));
  EXPECT_EQ(2u, Fetches(kTimePath));
  EXPECT_EQ(1u, Fetches(kDataPath));
  ASSERT_EQ(2, page->model()->GetRowCount());
  PumpUntilIdle();
  // The rows' codes, strength and six-month return as the grid paints them.
  EXPECT_TRUE(Shown(L"600000"));
  EXPECT_TRUE(Shown(L"000001"));
  EXPECT_TRUE(Shown(L"4.25"));
  EXPECT_TRUE(Shown(L"12.50%"));
  EXPECT_FALSE(Shown(L"重新加载"));
  SavePagePng("exec_increase_files_grid");
}

}  // namespace
}  // namespace exec_test
