// The executives' container (page 69) on the page fixture against the local web service: each
// option makes its sub-page once, the handler face selects the options and the page controller's
// followed list reaches the followed page; the like list fills the followed map and is asked
// again for a new account.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "base/files/app_paths.h"
#include "base/text/encoding.h"
#include "base/userdata/user_data_mgr.h"
#include "data_center/security_id.h"
#include "charts/kline/kline_controls.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/tools/exec/exec_add_position_page.h"
#include "panels/market/tools/exec/exec_container_page.h"
#include "panels/market/tools/exec/exec_dec_position_page.h"
#include "panels/market/tools/exec/exec_like_page.h"
#include "panels/market/tools/exec/exec_monitor_pool_page.h"
#include "panels/market/tools/exec/exec_position_per_month_page.h"
#include "panels/market/tools/exec/like_map.h"
#include "panels/market/tools/exec/tests/exec_page_test_support.h"
#include "shell/market_page_faces.h"
#include "shell/ui_data/web_kinds.h"
#include "shell/ui_signals.h"
#include "panels/market/tools/tool_tab_items.h"
#include "testing/page_fixture/seeded_market_page.h"
#include "testing/web_server/exec_stat_files.h"
#include "testing/web_server/file_hosts.h"
#include "testing/web_server/market_replies.h"
#include "ui/grid/grid_data_model.h"
#include "ui/grid_models/tool_pages/exec_models.h"
#include "ui/trade_days/trade_day_mgr.h"

namespace exec_pages {
namespace {

// The same key scripts the reply and filters the recorded requests, so the counts in these tests
// cover like-list requests alone.
constexpr char kLikeListKey[] = "IDR_URL_GET_LIKE_LIST";

// Builds the service's reply body from the given contents: two entries give two objects parted by
// a comma, and an empty vector gives "data":[]. The contents go in without JSON escaping, so pass
// plain text such as digits.
std::string LikeListBody(const std::vector<std::string>& contents) {
  std::string items;
  for (const std::string& content : contents) {
    // The right side is evaluated before the append, so items is still empty for the first entry
    // and that one gets no leading comma.
    items += (items.empty() ? "" : ",") + std::string(R"({"moduleCode":"300","followContent":")") + content + R"("})";
  }
  return R"({"status":"1","data":[)" + items + "]}";
}

// Returns the keys in the map's own iteration order, so comparing the result with a literal vector
// checks the order as well as the contents.
std::vector<std::string> MapContents() {
  std::vector<std::string> contents;
  for (const auto& [content, item] : GetLikeMap().items()) contents.push_back(content);
  return contents;
}

// The like map, the trade days and the user id are reached through process-wide accessors, so each
// test starts by clearing or saving them and ends by putting them back. Otherwise a follow left by
// one test could satisfy another test's wait before any reply came in.
class ExecContainerPageTest : public qrvl_testing::SeededMarketPageFixture {
 protected:
  void SetUp() override {
    SeededMarketPageFixture::SetUp();
    RegisterKLineChartControls();
    GetLikeMap().ResetForTesting();
    TradeDayMgr::GetInstance()->Clear();
    // The account test overwrites the user id, so the value found here is kept for TearDown.
    user_id_ = UserDataMgr::GetInstance().user_id;
  }
  void TearDown() override {
    UserDataMgr::GetInstance().user_id = user_id_;
    GetLikeMap().ResetForTesting();
    TradeDayMgr::GetInstance()->Clear();
    SeededMarketPageFixture::TearDown();
  }
  // Gives null when the opened page is not the executives' container, so callers assert on the
  // result before using it.
  MarketHushenToolExecsPanel* Open() { return dynamic_cast<MarketHushenToolExecsPanel*>(OpenPage(MarketHushenToolExecsPanel::kType)); }
  std::vector<qrvl_testing::RecordedRequest> LikeAsks() { return web_service().RequestsFor(kLikeListKey); }

  // The sub-pages the container had made, by type.
  std::map<uint16_t, int> made_;
  // Opens the real container but hands it a factory that counts creations. The lambdas hold this
  // fixture, and made_ is declared above the registration, so it is built earlier and destroyed
  // later than the creator that leads to it.
  page_kit::ScopedPageRegistration registration_{
      MarketHushenToolExecsPanel::kType, [this](const PageCreateContext& context) -> std::unique_ptr<IMarketPage> {
        return std::make_unique<MarketHushenToolExecsPanel>(context, [this](uint16_t type) -> MarketPageCreator {
          MarketPageCreator real = BuiltInExecSubPage(type);
          // A type without a built-in creator must stay an empty creator. Wrapping it would give a
          // callable that looks valid and fails only when invoked.
          if (!real) return nullptr;
          // The real creator and the type are captured by value because the wrapper outlives this
          // call. The count rises when a page is actually made, not when its creator is looked up.
          return [this, real, type](const PageCreateContext& c) {
            ++made_[type];
            return real(c);
          };
        });
      }};
  int32_t user_id_ = 0;
};

// Goes through the options twice: round 0 makes and remembers the sub-pages, round 1 must come
// back to the same objects.
TEST_F(ExecContainerPageTest, EachOptionMakesItsSubPageOnceAndTheFaceSelectsTheOptions) {
  MarketHushenToolExecsPanel* container = Open();
  ASSERT_NE(nullptr, container);
  ASSERT_NE(nullptr, container->tab());
  // The monitoring pool comes with the container.
  DuiLib::CControlUI* monitor = container->GetPanelByType(0);
  ASSERT_NE(nullptr, dynamic_cast<MarketHuShenToolExecMonitorPoolPanel*>(monitor));
  EXPECT_EQ(monitor, container->tab()->GetItemAt(container->tab()->GetCurSel()));

  auto* face = FaceOf<IMarketHushenExecPanelHandler>(container);
  ASSERT_NE(nullptr, face);
  // Compares the address of the handler face itself, since a base class's address can differ from
  // that of the whole container.
  EXPECT_EQ(static_cast<void*>(face), container->GetInterface(L"IMarketHushenExecPanelHandler"));
  // Indexed by sub-page type, so the order matters: type 3 must find
  // option_exec_position_per_month and type 4 option_exec_like.
  const wchar_t* options[] = {L"option_exec_monitor_pool", L"option_add_position_pool", L"option_dec_position_pool",
                              L"option_exec_position_per_month", L"option_exec_like"};
  std::vector<DuiLib::CControlUI*> pages(5, nullptr);
  for (int round = 0; round < 2; ++round) {
    for (int32_t type = 0; type < 5; ++type) {
      SCOPED_TRACE("round " + std::to_string(round) + " type " + std::to_string(type));
      face->SelectSubPage(type);
      PumpUntilIdle();
      DuiLib::CControlUI* page = container->GetPanelByType(static_cast<uint16_t>(type));
      ASSERT_NE(nullptr, page);
      // In round 0 the comparison below holds trivially; it gains its meaning in round 1, when the
      // pointer comes from the first pass.
      if (round == 0) pages[type] = page;
      EXPECT_EQ(pages[type], page) << "made again";
      EXPECT_EQ(page, container->tab()->GetItemAt(container->tab()->GetCurSel()));
      EXPECT_TRUE(page->IsVisible());
      auto* option = dynamic_cast<DuiLib::COptionUI*>(container->GetManager()->FindControl(options[type]));
      ASSERT_NE(nullptr, option);
      EXPECT_TRUE(option->IsSelected());
      // Expected to be 1 in both rounds, and also for type 0, which was made with the container
      // before any option was selected.
      EXPECT_EQ(1, made_[static_cast<uint16_t>(type)]);
    }
  }
  EXPECT_EQ(5, container->tab()->GetCount());
  // Types outside the five change nothing.
  for (int32_t type : {5, -1, 69}) {
    // 5 is the first value past the end, and -1 would turn into 65535 if narrowed to the uint16_t
    // that sub-page types use. The loop above ended on type 4, so pages[4] must stay in front.
    face->SelectSubPage(type);
    PumpUntilIdle();
    EXPECT_EQ(pages[4], container->tab()->GetItemAt(container->tab()->GetCurSel())) << type;
    EXPECT_EQ(5, container->tab()->GetCount()) << type;
  }
}

TEST_F(ExecContainerPageTest, ThePageControllersFollowedListShowsTheFollowedPage) {
  ASSERT_NE(nullptr, OpenPage(47));  // another page in front first
  // With page 47 in front, the check on CurrentPage below passes only if this call itself brings
  // the container forward.
  panel()->controller()->ShowExecLikedList(nullptr);
  PumpUntilIdle();
  ASSERT_EQ(MarketHushenToolExecsPanel::kType, CurrentPage());
  auto* container = dynamic_cast<MarketHushenToolExecsPanel*>(Page());
  ASSERT_NE(nullptr, container);
  DuiLib::CControlUI* liked = container->GetPanelByType(MarketHuShenToolExecLikePanel::kSubPageType);
  ASSERT_NE(nullptr, dynamic_cast<MarketHuShenToolExecLikePanel*>(liked));
  EXPECT_EQ(liked, container->tab()->GetItemAt(container->tab()->GetCurSel()));
}

TEST_F(ExecContainerPageTest, TheLikeListFillsTheMapAndAnEmptyOrForeignReplyLeavesIt) {
  // Scripted before the container opens, because opening it is what sends the request.
  ASSERT_TRUE(web_service().Script(kLikeListKey, exec_test::JsonReply(LikeListBody({"100600000", "200000001"}))));
  MarketHushenToolExecsPanel* container = Open();
  ASSERT_NE(nullptr, container);
  // The reply arrives while messages are being run, so the test waits for both entries before
  // looking at the map.
  ASSERT_TRUE(RunUntil([] { return GetLikeMap().items().size() == 2; }));
  EXPECT_EQ((std::vector<std::string>{"100600000", "200000001"}), MapContents());
  const auto asked = LikeAsks();
  // Exactly one request for one opening; a second would mean the list is asked for twice.
  ASSERT_EQ(1u, asked.size());
  EXPECT_NE(std::string::npos,
            asked[0].target.find("userid=" + std::to_string(UserDataMgr::GetInstance().user_id) + "&modulecode=300"))
      << asked[0].target;

  // Carries a real item under an id that is not the container's request. If the id were not
  // compared, 100600036 would show up in the map.
  data_web_signal::GetLikeListRsp foreign;
  foreign.id = container->like_list_request() + 1000;
  foreign.items.resize(1);
  foreign.items[0].followContent = "100600036";
  ui_data::AnnounceWeb<ui_data::web_answers::GetLikeList>(1, foreign);
  // The opposite case: the id matches but there are no items, and the two earlier follows must
  // survive.
  data_web_signal::GetLikeListRsp empty;
  empty.id = container->like_list_request();
  ui_data::AnnounceWeb<ui_data::web_answers::GetLikeList>(1, empty);
  // Lets the announced answers be handled before the map is compared; without it, unchanged
  // contents could merely mean that nothing had run yet.
  PumpUntilIdle();
  EXPECT_EQ((std::vector<std::string>{"100600000", "200000001"}), MapContents());
}

// Sends login states 4 to 8 in turn; only 5 and 7 are to ask for the list again.
TEST_F(ExecContainerPageTest, AChangeOfAccountAsksTheListAgainForTheNewUser) {
  ASSERT_TRUE(web_service().Script(kLikeListKey, exec_test::JsonReply(LikeListBody({"100600000"}))));
  ASSERT_NE(nullptr, Open());
  ASSERT_TRUE(RunUntil([] { return GetLikeMap().Contains("100600000"); }));
  // Replaces the reply only after the first list has landed, so 200000002 can come only from a
  // later request. This one script serves the requests of both state 5 and state 7.
  ASSERT_TRUE(web_service().Script(kLikeListKey, exec_test::JsonReply(LikeListBody({"200000002"}))));
  struct Case {
    int state;
    bool asks;
  };
  for (const Case& c : {Case{4, false}, Case{5, true}, Case{6, false}, Case{7, true}, Case{8, false}}) {
    SCOPED_TRACE("state " + std::to_string(c.state));
    // Set before the signal so that the request carries the new id. Each state has its own, such
    // as 30005 for state 5, which ties the address checked below to this step.
    UserDataMgr::GetInstance().user_id = 30000 + c.state;
    // Puts the earlier follow back at every step, because state 5 leaves only 200000002 and state
    // 6 must still find 100600000 untouched.
    GetLikeMap().Put([] {
      data_web_signal::LikeItem item;
      item.followContent = "100600000";
      return item;
    }());
    // Taken just before the signal, so the difference afterwards belongs to this state alone.
    const size_t before = LikeAsks().size();
    GetUserLoginSignal()(c.state);
    if (!c.asks) {
      PumpUntilIdle();
      EXPECT_EQ(before, LikeAsks().size());
      EXPECT_TRUE(GetLikeMap().Contains("100600000"));
      continue;
    }
    // The previous account's follow goes; the new account's comes from the new list.
    ASSERT_TRUE(RunUntil([] { return GetLikeMap().Contains("200000002"); }));
    // Comparing the whole contents, not just one key, shows that 100600000 is gone.
    EXPECT_EQ((std::vector<std::string>{"200000002"}), MapContents());
    const auto asked = LikeAsks();
    ASSERT_EQ(before + 1, asked.size());
    // The newest request is the last one recorded, hence back().
    EXPECT_NE(std::string::npos, asked.back().target.find("userid=" + std::to_string(30000 + c.state))) << asked.back().target;
  }
}

// The five pages as a user goes through them on the served files and replies.
TEST_F(ExecContainerPageTest, AUserGoesThroughTheFivePagesOnTheServedFilesAndReplies) {
  const exec_test::RealFonts real_fonts;  // for the pictures
  qrvl_testing::web::PublishExecStatFiles(web_service().files(), Model());
  const std::vector<int32_t> days = qrvl_testing::web::ExecStatDays(*Model());
  // Guards days.back() further down, which names the folder of the record file.
  ASSERT_FALSE(days.empty());
  std::string list;
  for (int32_t day : days) list += (list.empty() ? "" : ",") + std::to_string(day);
  ASSERT_TRUE(web_service().Script("IDR_URL_GET_EXEC_DATE_LIST", exec_test::JsonReply(R"({"status":"1","data":[)" + list + "]}")));
  // The body is made from the same model as the published files, and is checked before it is
  // dereferenced.
  const auto trades = qrvl_testing::web::MarketReplyBody("IDR_URL_GET_EXEC_LIST", "", *Model());
  ASSERT_TRUE(trades);
  ASSERT_TRUE(web_service().Script("IDR_URL_GET_EXEC_LIST", exec_test::JsonReply(*trades)));
  // Three months, newest first. Their lastTradeDay values are the labels looked for later in the
  // month chart.
  ASSERT_TRUE(web_service().Script(
      "IDR_URL_GET_EXEC_PER_MONTH_POSITION_LIST",
      exec_test::JsonReply(R"({"status":"1","data":[{"incrNum":5,"decrNum":2,"lastTradeDay":20230331},)"
                           R"({"incrNum":7,"decrNum":3,"lastTradeDay":20230228},)"
                           R"({"incrNum":9,"decrNum":4,"lastTradeDay":20230131}]})")));
  // Two Shanghai stocks followed by the user.
  std::vector<std::wstring> names;
  std::vector<std::string> contents;
  // Takes the first two securities that trade, have a name and have a code of 600000 or above.
  // Both vectors are filled together, so names[i] and contents[i] describe the same stock: the id
  // goes into the reply, the name is looked for in the grid.
  for (const auto& security : Model()->securities()) {
    if (names.size() == 2) break;
    if (security.suspended || security.name.empty() || security.code < 600000) continue;
    names.push_back(Utf8ToWide(security.name));
    contents.push_back(std::to_string(data_center::GetSecurityID(static_cast<int16_t>(security.market), security.CodeText())));
  }
  ASSERT_EQ(2u, names.size());
  ASSERT_NE(nullptr, OpenPage(47));  // the window's login at its opening empties the map
  ASSERT_TRUE(web_service().Script(kLikeListKey, exec_test::JsonReply(LikeListBody(contents))));
  MarketHushenToolExecsPanel* container = Open();
  ASSERT_NE(nullptr, container);
  ASSERT_TRUE(RunUntil([] { return GetLikeMap().items().size() == 2; }));

  // Collects the texts drawn inside one named control. The waits below call it on every try, so
  // each try looks at what is drawn by then.
  auto drawn_in = [&](const wchar_t* control) {
    return Drawn().In(WideToUtf8(control)).Of("text").Texts();
  };
  auto has = [](const std::vector<std::wstring>& texts, const std::wstring& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
  };
  // Each pool's first row, as its grid draws it.
  struct Pool {
    uint16_t type;
    const char* picture;
  };
  // The three pools share the base ExecPoolPage, so one loop can drive them all.
  for (const Pool& pool : {Pool{0, "exec_container_monitor_pool"}, Pool{1, "exec_container_add_position"},
                           Pool{2, "exec_container_dec_position"}}) {
    SCOPED_TRACE(pool.picture);
    container->SelectSubPage(pool.type);
    auto* page = dynamic_cast<ExecPoolPage*>(container->GetPanelByType(pool.type));
    ASSERT_NE(nullptr, page);
    // Waits for the content tab as well as for rows; on failure the message gives the tab and the
    // stage at which loading stopped.
    ASSERT_TRUE(RunUntil([&] { return page->pool().tab_item() == market_tools::kTabContent && page->model()->GetRowCount() > 0; }))
        << "tab " << page->pool().tab_item() << " stage " << page->pool().failed_stage();
    // Held as a shared_ptr so that the row stays alive while its code is copied out.
    const std::shared_ptr<void> row = page->model()->GetRowUserData(0);
    ASSERT_NE(nullptr, row);
    const std::wstring code = static_cast<const HQRowIndex*>(row.get())->code;
    // Rows in the model do not prove that anything was painted, so the code has to turn up among
    // the grid's drawn texts before the picture is saved.
    ASSERT_TRUE(TickUntil([&] { return has(drawn_in(L"grid_stock"), code); }, 5)) << WideToUtf8(code);
    SavePagePng(pool.picture);
  }
  // The monitoring and the increase pools recorded their files' stamps in one record file.
  const std::filesystem::path ini =
      std::filesystem::path(WideToUtf8(GetAppDataDir())) / "work" / "exec" / std::to_string(days.back()) / "md5config.ini";
  // A file that cannot be opened reads as an empty string, so the searches below then fail and
  // print the path.
  std::ifstream in(ini, std::ios::binary);
  const std::string record((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (const char* file : {"TopManagerTrade_Short.xml.gz", "TopManagerTrade_Incr.xml.gz", "TopManagerTrade_Decr.xml.gz"}) {
    EXPECT_NE(std::string::npos, record.find(file)) << ini << " lacks " << file << ":\n" << record;
  }

  container->SelectSubPage(MarketHuShenToolExecPositionPerMonthPanel::kSubPageType);
  // The labels must equal the scripted lastTradeDay values in full, and all three must be present
  // in the same drawing.
  ASSERT_TRUE(RunUntil([&] {
    const std::vector<std::wstring> texts = drawn_in(L"linechart_add");
    return has(texts, L"20230131") && has(texts, L"20230228") && has(texts, L"20230331");
  })) << "the month labels are not drawn";
  SavePagePng("exec_container_position_per_month");

  container->SelectSubPage(MarketHuShenToolExecLikePanel::kSubPageType);
  // The reply holds only ids, so finding the names shows that the page resolved each id to its
  // stock. The order of the rows does not matter.
  ASSERT_TRUE(TickUntil([&] {
    const std::vector<std::wstring> texts = drawn_in(L"grid_stock");
    return has(texts, names[0]) && has(texts, names[1]);
  }, 5)) << "the followed stocks' names are not drawn";
  SavePagePng("exec_container_like");
}

}  // namespace
}  // namespace exec_pages
