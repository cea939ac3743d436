// The fund-ranking page in the main window on the page fixture, against the local file hosts:
// the three rankings of a day's file, the data-server fallback, the newest day missing at
// start-up, the cache by date, the download buttons and the explanation link.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/files/app_paths.h"
#include "base/text/encoding.h"
#include "data_center/store/ptdb_engine.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/overview/mainforce/fund_ranking_page.h"
#include "testing/market/calendar.h"
#include "testing/page_fixture/page_fixture.h"
#include "testing/web_server/ranking_files.h"
#include "ui/controls/date_time_ex_ui.h"
#include "ui/grid/controls/common_grid_ui.h"
#include "ui/trade_days/trade_day_mgr.h"

namespace market_overview {
namespace {

namespace fs = std::filesystem;
using qrvl_testing::web::FileHost;
using qrvl_testing::web::FileMode;

// A day's file: three one-day rows written out of rank order, two of three days, one of five
// and a line of a period the file may not carry. The first one-day row's ratio tells the day
// apart: 1.78%, 2.78%, 3.78% for the days oldest first.
std::string DayFile(int day_index) {
  // The ratio is in hundredths of a percent: day 0 gives 1 * 100 + 78 = 178, drawn as 1.78%. An
  // index beyond the three days gives a ratio that no day of the set-up has, such as 678 for index
  // 5.
  const std::string ratio = std::to_string((day_index + 1) * 100 + 78);
  return "id,rank,period,security,netbuy,ratio\n"
         "1,3,1,100600519,-250000,-120\n"
         "2, 1, 1 ,200000001,1234500," + ratio + "\n"
         "3,2,1,100600000,56700,45\n"
         "4,1,2,100600519,999,9\n"
         "5,2,3,100600000,10,1\n"
         "6,1,3,100600519,20,2\n"
         "7,1,5,100600519,30,3\n";
}

// The codes in the order of the rank column, not of the lines: the one-day lines carry ranks 3, 1
// and 2. The file's security number has a market digit in front of the code, so 200000001 is
// 000001. Periods 1, 2 and 3 in the file stand for one, three and five days; the line with period
// 5 belongs in none of the lists.
const std::vector<std::wstring> kOneDay = {L"000001", L"600000", L"600519"};
const std::vector<std::wstring> kThreeDays = {L"600519", L"600000"};
const std::vector<std::wstring> kFiveDays = {L"600519"};

// Publishes one file for each of three trading days and offers helpers that open the page and read
// its grids, tab and picker. The calendar and the files are in place before a test calls Open,
// because the page asks for the newest day as it starts. A test that needs a missing file or
// another setting therefore arranges it before Open.
class FundRankingPageTest : public qrvl_testing::PageFixture {
 protected:
  void SetUp() override {
    PageFixture::SetUp();
    days_ = qrvl_testing::market::TradingDaysEndingAt(quote_server().TradeDate(), 3);
    TradeDayMgr::GetInstance()->MergeTradeDates(std::vector<int>(days_.begin(), days_.end()));
    // The provider reads the day list when it is called, not when it is set, so a test can still
    // empty the list before it opens the page.
    DuiLib::SetTradeDaysProvider([] {
      const std::vector<int>& d = TradeDayMgr::GetInstance()->m_tradeDates;
      return std::vector<int32_t>(d.begin(), d.end());
    });
    for (size_t i = 0; i < days_.size(); ++i) web_service().files().Publish(Path(days_[i]), DayFile(static_cast<int>(i)));
  }
  void TearDown() override {
    // The provider and the day list outlive the fixture object, so both are emptied here to keep
    // one test's days out of the next.
    DuiLib::SetTradeDaysProvider({});
    TradeDayMgr::GetInstance()->Clear();
    PageFixture::TearDown();
  }

  static std::string Path(int32_t date) { return qrvl_testing::web::FundRankingFilePath(date); }
  // Counts requests, not successes: one answered with "not found" counts as well.
  size_t Fetches(FileHost host, int32_t date) { return web_service().files().Count(host, Path(date)); }
  static fs::path LocalFile(int32_t date) {
    return fs::path(WideToUtf8(GetAppDataDir())) / "work" / "zjph2" /
           ("inst_percent_ranking_" + std::to_string(date) + ".txt");
  }
  // Both hosts have to lack the file, because a miss on the first one sends the page to the
  // second.
  void Miss(int32_t date) {
    web_service().files().SetMode(Path(date), FileHost::kCdn, FileMode::kNotFound);
    web_service().files().SetMode(Path(date), FileHost::kSource, FileMode::kNotFound);
  }
  void AimDataServerAtTheSource() {
    const fs::path ini = fs::path(TempDir()) / "home" / "config" / "server.ini";
    // Opened for appending, so the settings already in the file stay.
    std::ofstream(ini, std::ios::app) << "\n[dataserver]\nhttpbase=" << web_service().files().BaseUrl(FileHost::kSource)
                                      << "\n";
  }

  MarketHushenHangqingZJPHPanel* Open() {
    if (!OpenPage(MarketHushenHangqingZJPHPanel::kType)) return nullptr;
    return dynamic_cast<MarketHushenHangqingZJPHPanel*>(Page());
  }
  CCommonGridUI* Grid(const char* role) { return Role<CCommonGridUI>(role); }
  // Reads the codes from the rows' user data instead of the drawn text, so rows out of view are
  // included. A row without data becomes "?" and spoils the comparison instead of dropping out
  // unnoticed; a missing grid or model gives an empty list.
  static std::vector<std::wstring> Codes(CCommonGridUI* grid) {
    std::vector<std::wstring> codes;
    GridListDataModel* model = grid ? grid->GetDataModel() : nullptr;
    for (int row = 0; model && row < model->GetRowCount(); ++row) {
      const auto index = std::static_pointer_cast<HQRowIndex>(grid->GetRowUserData(row));
      codes.push_back(index ? index->code : L"?");
    }
    return codes;
  }
  bool Draws(const char* role, const std::wstring& text) {
    for (const std::wstring& t : TextsOf(role))
      if (t == text) return true;
    return false;
  }
  std::string Dump() {
    std::string out = " codes:";
    for (auto& c : Codes(Grid("grid_1"))) out += WideToUtf8(c) + ",";
    out += " texts:";
    for (auto& t : TextsOf("grid_1")) out += WideToUtf8(t) + "|";
    return out;
  }
  int TabItem() { return Role<DuiLib::CTabLayoutUI>("tab")->GetCurSel(); }
  // The page's tab on the grids with the day whose first one-day ratio is |ratio|.
  bool ShowsDay(const std::wstring& ratio) {
    // All three conditions are needed: the grids keep their old rows behind the loading and failed
    // items, the codes are the same for every day, and only the ratio tells the days apart.
    return TabItem() == MarketHushenHangqingZJPHPanel::kGridsItem && Codes(Grid("grid_1")) == kOneDay &&
           Draws("grid_1", ratio);
  }
  void Click(const wchar_t* name) {
    DuiLib::CPaintManagerUI* manager = Page()->GetManager();
    DuiLib::CControlUI* button = manager->FindControl(name);
    ASSERT_NE(nullptr, button) << WideToUtf8(name);
    // The last argument makes the notification synchronous, so the page's handler has finished
    // when Click returns and a test can check the state right after it.
    manager->SendNotify(button, DUI_MSGTYPE_CLICK, 0, 0, false);
  }
  static std::wstring DayText(int32_t date) {
    wchar_t text[16];
    // A date is one number of the form yyyymmdd: dividing by 10000 leaves the year, dividing by
    // 100 and taking the remainder of 100 the month, and the remainder of 100 the day.
    swprintf(text, 16, L"%04d-%02d-%02d", date / 10000, date / 100 % 100, date % 100);
    return text;
  }
  void Pick(int32_t date) {
    Role<DuiLib::CDateTimeExUI>("date")->PickDate(date / 10000, date / 100 % 100, date % 100);
  }

  // Oldest first, so back() is the newest day, the quote server's trade date.
  std::vector<int32_t> days_;
  page_kit::ScopedPageRegistration page_{MarketHushenHangqingZJPHPanel::kType,
                                         page_kit::KitPageCreator<MarketHushenHangqingZJPHPanel>()};
};

TEST_F(FundRankingPageTest, TheNewestDaysFileFillsTheThreeGridsByRankWithTheNamesAndFigures) {
  MarketHushenHangqingZJPHPanel* page = Open();
  ASSERT_NE(nullptr, page);
  ASSERT_TRUE(RunUntil([&] { return ShowsDay(L"3.78%"); })) << "tab " << TabItem() << Dump();
  EXPECT_EQ(days_.back(), page->current_date());
  EXPECT_EQ(kThreeDays, Codes(Grid("grid_3")));
  EXPECT_EQ(kFiveDays, Codes(Grid("grid_5")));
  EXPECT_EQ(std::vector<std::wstring>{DayText(days_.back())}, TextsOf("date"));
  EXPECT_TRUE(Role<DuiLib::CDateTimeExUI>("date")->IsEnabled());
  EXPECT_EQ(days_.size(), Role<DuiLib::CDateTimeExUI>("date")->enabledDays.size());
  // The names come from the market's code table, the figures from the file.
  std::string first;
  // Market 0 with code 000001 is the file's security 200000001, the stock with rank 1.
  ASSERT_TRUE(data_center::CPTDBEngine::GetInstance()->GetMarketCodeInfo(0, "000001", first));
  EXPECT_TRUE(Draws("grid_1", AnsiToWide(first))) << first;
  // Net buying is stored in hundredths: 1234500 is 12345, drawn as 1.23万, and 56700 is 567, too
  // small for the 万 unit. The ratio -120 becomes -1.20%.
  for (const wchar_t* figure : {L"1.23万", L"567", L"0.45%", L"-2500", L"-1.20%"}) {
    EXPECT_TRUE(Draws("grid_1", figure)) << WideToUtf8(figure);
  }
  // The second host must stay unasked as long as the first one delivers the file.
  EXPECT_EQ(1u, Fetches(FileHost::kCdn, days_.back()));
  EXPECT_EQ(0u, Fetches(FileHost::kSource, days_.back()));
  EXPECT_TRUE(fs::exists(LocalFile(days_.back())));
  SavePagePng("fund_ranking_page");
}

// Without the setting the fallback asks the picked quote host, which serves no files: the
// start-up then shows the day before.
TEST_F(FundRankingPageTest, ACdnMissIsFetchedFromTheDataServerOfTheSetting) {
  web_service().files().SetMode(Path(days_.back()), FileHost::kCdn, FileMode::kNotFound);
  // Has to come before Open, as the page needs the setting for its first download.
  AimDataServerAtTheSource();
  MarketHushenHangqingZJPHPanel* page = Open();
  ASSERT_NE(nullptr, page);
  ASSERT_TRUE(RunUntil([&] { return ShowsDay(L"3.78%"); })) << "tab " << TabItem();
  EXPECT_EQ(days_.back(), page->current_date());
  // One request on each host: the first was answered "not found" and is not repeated.
  EXPECT_EQ(1u, Fetches(FileHost::kCdn, days_.back()));
  EXPECT_EQ(1u, Fetches(FileHost::kSource, days_.back()));
}

TEST_F(FundRankingPageTest, TheNewestDayMissingAtStartUpLeavesItOutAndShowsTheDayBefore) {
  // With the file missing on both hosts, the fallback cannot rescue the newest day either.
  Miss(days_.back());
  MarketHushenHangqingZJPHPanel* page = Open();
  ASSERT_NE(nullptr, page);
  ASSERT_TRUE(RunUntil([&] { return ShowsDay(L"2.78%"); })) << "tab " << TabItem();
  const int32_t before = days_[days_.size() - 2];
  EXPECT_EQ(before, page->current_date());
  // The day without a file is taken out of the picker, which leaves two of the three days to
  // choose.
  EXPECT_EQ(days_.size() - 1, Role<DuiLib::CDateTimeExUI>("date")->enabledDays.size());
  EXPECT_EQ(std::vector<std::wstring>{DayText(before)}, TextsOf("date"));
  EXPECT_EQ(1u, Fetches(FileHost::kCdn, before));
}

TEST_F(FundRankingPageTest, ADateShownBeforeTouchesNeitherDiskNorNetwork) {
  ASSERT_NE(nullptr, Open());
  ASSERT_TRUE(RunUntil([&] { return ShowsDay(L"3.78%"); }));
  const int32_t newest = days_.back(), before = days_[days_.size() - 2];
  Pick(before);
  ASSERT_TRUE(RunUntil([&] { return ShowsDay(L"2.78%"); })) << "tab " << TabItem();
  // With both local copies gone, reading the disk would fail and asking a host would raise the
  // counts below, so only the page's memory can still supply the two days.
  fs::remove(LocalFile(newest));
  fs::remove(LocalFile(before));
  // Starts with the newest day because the day before is the one selected now; that way each pick
  // is a real change of date.
  const int32_t order[] = {newest, before, newest};
  for (int32_t date : order) {
    SCOPED_TRACE(date);
    Pick(date);
    PumpUntilIdle();
    EXPECT_TRUE(ShowsDay(date == newest ? L"3.78%" : L"2.78%")) << "tab " << TabItem();
  }
  EXPECT_EQ(1u, Fetches(FileHost::kCdn, newest));
  EXPECT_EQ(1u, Fetches(FileHost::kCdn, before));
  // The files must not come back: a new copy on disk would mean that the page had downloaded or
  // saved the day again.
  EXPECT_FALSE(fs::exists(LocalFile(newest)));
  EXPECT_FALSE(fs::exists(LocalFile(before)));
}

TEST_F(FundRankingPageTest, TheButtonsDownloadAgainAndAFailedDownloadShowsTheRetryItem) {
  ASSERT_NE(nullptr, Open());
  ASSERT_TRUE(RunUntil([&] { return ShowsDay(L"3.78%"); }));
  const int32_t newest = days_.back();
  auto* picker = Role<DuiLib::CDateTimeExUI>("date");
  // A changed file on the host: the button's download replaces the cached day.
  web_service().files().Publish(Path(newest), DayFile(5));
  Click(L"refresh_btn");
  // Checked without running the message loop in between, as the loading item and the disabled
  // picker last only until the download ends.
  EXPECT_EQ(MarketHushenHangqingZJPHPanel::kLoadingItem, TabItem());
  EXPECT_FALSE(picker->IsEnabled());
  ASSERT_TRUE(RunUntil([&] { return ShowsDay(L"6.78%"); })) << "tab " << TabItem();
  // Two requests: the one at the opening and the one of the button. The day held in memory did not
  // keep the button from asking the host.
  EXPECT_EQ(2u, Fetches(FileHost::kCdn, newest));
  EXPECT_TRUE(picker->IsEnabled());

  Miss(newest);
  Click(L"refresh_btn");
  ASSERT_TRUE(RunUntil([&] { return TabItem() == MarketHushenHangqingZJPHPanel::kFailedItem; })) << "tab " << TabItem();
  // The picker must work again after a failure too, or the user could not move to another date.
  EXPECT_TRUE(picker->IsEnabled());
  EXPECT_EQ(kOneDay, Codes(Grid("grid_1"))) << "the grids lost their rows";

  // Publishing the path again also ends the "not found" mode that Miss set, so the retry finds a
  // file.
  web_service().files().Publish(Path(newest), DayFile(2));
  Click(L"retry_load");
  ASSERT_TRUE(RunUntil([&] { return ShowsDay(L"3.78%"); })) << "tab " << TabItem();
  // Four requests in all: the opening, the refresh that worked, the refresh that failed and the
  // retry.
  EXPECT_EQ(4u, Fetches(FileHost::kCdn, newest));
}

TEST_F(FundRankingPageTest, WithoutTradingDaysThePickerIsEnabledButEmptyAndNothingIsAsked) {
  // Undoes part of SetUp: the provider is still set, but it now returns an empty list.
  TradeDayMgr::GetInstance()->Clear();
  MarketHushenHangqingZJPHPanel* page = Open();
  ASSERT_NE(nullptr, page);
  // Nothing is expected to happen, so there is no condition to wait for; the page is run until it
  // is idle before the checks.
  PumpUntilIdle();
  auto* picker = Role<DuiLib::CDateTimeExUI>("date");
  EXPECT_TRUE(picker->IsEnabled());
  EXPECT_TRUE(picker->enabledDays.empty());
  for (const char* grid : {"grid_1", "grid_3", "grid_5"}) {
    SCOPED_TRACE(grid);
    EXPECT_TRUE(Codes(Grid(grid)).empty());
  }
  // Counts are unsigned, so a sum of 0 means that neither host was asked for that day.
  for (int32_t date : days_) EXPECT_EQ(0u, Fetches(FileHost::kCdn, date) + Fetches(FileHost::kSource, date));
}

TEST_F(FundRankingPageTest, TheExplanationOpensOnlyAWebAddress) {
  MarketHushenHangqingZJPHPanel* page = Open();
  ASSERT_NE(nullptr, page);
  std::vector<std::wstring> opened;
  // Collects the links in a list, so nothing is opened outside the test and the exact text can be
  // compared.
  page->SetLinkOpener([&](const std::wstring& link) { opened.push_back(link); });
  // Only http and https links may open, whatever the case of the scheme; a file link, a plain path
  // and a script link must be dropped. An accepted link is passed on unchanged, so the capital
  // letters of the third case are expected in the result as well.
  const struct {
    const char* link;
    bool opens;
  } cases[] = {
      {"https://help.example/zjph?id=1", true},
      {"file:///etc/passwd", false},
      {"HTTP://help.example/a", true},
      {"/usr/bin/xterm", false},
      {"javascript:alert(1)", false},
  };
  size_t asked = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.link);
    opened.clear();
    qrvl_testing::HttpReply reply;
    reply.headers = {{"Content-Type", "application/json"}};
    reply.body = std::string("{\"status\":\"1\",\"data\":[{\"link\":\"") + c.link + "\"}]}";
    ASSERT_TRUE(web_service().Script("IDR_URL_FUNCTION_EXPLAIN", reply));
    Click(L"zjph_btn_jump2detail");
    // Makes sure that a request is under way; without this check the wait below would end at once
    // for a click that did nothing.
    ASSERT_TRUE(page->explain_pending());
    ASSERT_TRUE(RunUntil([&] { return !page->explain_pending(); }));
    // The count grows by one with each click, so the page asks for the link anew every time, also
    // after a link it did not open.
    EXPECT_EQ(++asked, web_service().RequestsFor("IDR_URL_FUNCTION_EXPLAIN").size());
    const std::vector<std::wstring> want = c.opens ? std::vector<std::wstring>{Utf8ToWide(c.link)}
                                                   : std::vector<std::wstring>{};
    EXPECT_EQ(want, opened);
  }
  EXPECT_NE(std::string::npos, web_service().RequestsFor("IDR_URL_FUNCTION_EXPLAIN").front().target.find("PCZJPH"));
}

}  // namespace
}  // namespace market_overview
