// The web-page base on a test page in the main window: the address it loads (user values
// percent-encoded, today's date), its registrations and their refusal lines, the listener
// chain, declined pop-ups, the reload when the quote link is back, and the teardown.
#include <gtest/gtest.h>

#include "base/text/encoding.h"
#include "base/userdata/login_user_record.h"
#include "base/userdata/user_data_mgr.h"
#include "base/util/param_template.h"
#include "panels/market/kit/page_registry.h"
#include "panels/market/overview/webpages/page_address.h"
#include "panels/market/overview/webpages/tests/web_page_fixture.h"
#include "shell/auth_object_web.h"

namespace webpages_test {
namespace {

constexpr uint16_t kTestType = 55;  // a tool page not built yet
constexpr wchar_t kTestKey[] = L"IDR_URL_WEBPAGE_TEST";
constexpr wchar_t kTestLayout[] = L"<VerticalLayout><CefWeb name=\"test_web\"/></VerticalLayout>";

// What a test can change about the page. It is read while the page is built, so a test sets it
// before opening the page.
struct TestPageConfig {
  std::wstring layout = kTestLayout;
  std::vector<webpages::WebCommand> commands = {{cefrel::JSONCMD_TYPE_USERINFO}, {cefrel::JSONCMD_TYPE_OPENSTOCK}};
  uint8_t params = webpages::kToken | webpages::kUserId | webpages::kProductId | webpages::kVersionCode |
                   webpages::kUserName;
  std::vector<std::string>* order = nullptr;  // the page's own handling records here
  bool reload = true;
};
// One shared object, because the page creator passes a page nothing but its context; SetUp puts
// the defaults back for each test.
TestPageConfig& Config() {
  static TestPageConfig config;
  return config;
}

// Copies the current configuration into the description of the page; a later change of those
// values does not reach a page already built.
webpages::WebPageSpec TestSpec() {
  webpages::WebPageSpec spec;
  spec.name = "TestWebPage";
  spec.container = L"test_web_container";
  spec.layout = Config().layout;
  // Must equal the name in kTestLayout, since the page finds its control by it; with a layout that
  // lacks the name, web() is null.
  spec.web_control = L"test_web";
  spec.tag = "[TestWebPage]";
  spec.commands = Config().commands;
  spec.url_key = kTestKey;
  spec.params = Config().params;
  return spec;
}

// The smallest page on the base: it notes the commands it is offered and, if configured, asks for
// the reload on reconnect. Everything else the tests see is the base's own work.
class TestWebPage : public webpages::WebPageOf<> {
 public:
  explicit TestWebPage(const PageCreateContext& context) : WebPageOf(context, TestSpec()) {}

 private:
  // Returning false leaves the call unhandled, so it goes on to the outer listener and then to the
  // default handling.
  bool OwnCommand(const cefrel::JsonInfo& info, CCefWebUI*) override {
    if (Config().order) Config().order->push_back("page " + info.cmdline);
    return false;
  }
  bool InitPage() override {
    if (Config().reload) ReloadOnReconnect(L"[TestWebPage] OnNetStatusChanged 网络状态改变", L"[TestWebPage] 重新加载");
    return true;
  }
};

class WebPageBaseTest : public WebPageFixture {
 protected:
  void SetUp() override {
    WebPageFixture::SetUp();
    Config() = TestPageConfig();
    // Holds a placeholder for each user value the default |params| name, and $UNSET$, which stands
    // for no known value and becomes empty.
    SetKey(L"/test/page?token=$TOKEN$&user=$USERID$&product=$PRODUCTID$&v=$VERSIONCODE$&name=$USERNAME$&x=$UNSET$");
  }
  void TearDown() override {
    // The account name is shared by the whole program, so it is cleared to keep it out of the next
    // test's addresses.
    CAuthObjectWeb::SetLevel2AccountName(L"");
    WebPageFixture::TearDown();
  }
  // |text| after the local web service's address.
  void SetKey(const std::wstring& text) {
    const std::wstring full = Utf8ToWide(web_service().Endpoints()["web"]) + text;
    // Replaces the text under the test key; a page takes it when it is built, so this has to come
    // before OpenWebPage.
    DuiLib::CResourceManager::GetInstance().SetText(kTestKey, full.c_str());
  }
  // A member, so the type is registered before SetUp runs and stays so until the fixture is gone.
  page_kit::ScopedPageRegistration page_{kTestType, page_kit::KitPageCreator<TestWebPage>()};
};

TEST_F(WebPageBaseTest, TheAddressCarriesTheUsersValuesEncodedAndTodaysDate) {
  LoginUserRecord login;
  login.userId = 4321;
  login.productId = 7;
  // "&", "+" and "#" have a meaning of their own in an address; left as they are, they would cut
  // the token short or change it.
  login.centralToken = L"a&b+c#d";
  UserDataMgr::GetInstance().SetLoginUser(login, 0, false, L"", L"", false);
  CAuthObjectWeb::SetLevel2AccountName(L"张三");
  ui_controls_test::ClientLogCapture log;
  webpages::WebPageBase* page = OpenWebPage(kTestType);
  ASSERT_TRUE(page && page->web());
  const std::wstring address = page->web()->page_url();
  // The part before "?" holds no user value, so the loads can be found without assuming the query
  // that is under test.
  const std::wstring prefix = address.substr(0, address.find(L'?'));
  // The control loads its address once its browser is made, which may come after the page shows.
  ASSERT_TRUE(RunUntil([&] { return !NavigationsTo(prefix).empty(); }));
  const std::vector<std::wstring> loads = NavigationsTo(prefix);
  const std::wstring& url = loads[0];
  // The control may have loaded more than once; each load must carry the same address.
  for (const std::wstring& load : loads) EXPECT_EQ(url, load);
  // "a&b+c#d" becomes "a%26b%2Bc%23d", and each character of the name becomes its three UTF-8
  // bytes, percent-encoded.
  EXPECT_NE(std::wstring::npos, url.find(L"/test/page?token=a%26b%2Bc%23d&user=4321&product=7&v=3&name=%E5%BC%A0%E4%B8%89&x=&date="))
      << WideToUtf8(url);
  EXPECT_EQ(AppendDateParam(L"x").substr(7), url.substr(url.size() - 8));  // today, yyyymmdd
  // The logged address keeps no token.
  EXPECT_FALSE(log.Contains("a%26b")) << log.Joined();
}

TEST_F(WebPageBaseTest, TheDateGoesOnOnceWhateverTheAddressHolds) {
  const std::wstring today = AppendDateParam(L"x").substr(7);
  // The three cases: a date already there is kept, a query without one gets "&date=", and an
  // address without a query gets "?date=".
  struct Case {
    std::wstring key;
    std::wstring loaded;  // after the web host
  } cases[] = {
      {L"/test/a?date=20200101", L"/test/a?date=20200101"},
      {L"/test/a?k=1", L"/test/a?k=1&date=" + today},
      {L"/test/a", L"/test/a?date=" + today},
  };
  Config().params = webpages::kNoParams;
  uint16_t type = 55;
  std::vector<std::unique_ptr<page_kit::ScopedPageRegistration>> more;
  for (const Case& c : cases) {
    SCOPED_TRACE(WideToUtf8(c.key));
    SetKey(c.key);
    // Each case gets a page type of its own, so that its page is built after its address is set.
    // The fixture has registered 55; 56 and 57 are registered here, and 58 is left for the page
    // without an address.
    if (type != kTestType) more.push_back(std::make_unique<page_kit::ScopedPageRegistration>(type, page_kit::KitPageCreator<TestWebPage>()));
    webpages::WebPageBase* page = OpenWebPage(type++);
    ASSERT_TRUE(page && page->web());
    const std::wstring url = page->web()->page_url();
    // Guards the cut below: a page that loaded nothing has an empty address, in which "/test/"
    // cannot be found.
    ASSERT_GE(url.size(), c.loaded.size());
    EXPECT_EQ(c.loaded, url.substr(url.find(L"/test/")));
  }
  // A key the bundles lack loads nothing.
  DuiLib::CResourceManager::GetInstance().SetText(kTestKey, L"");
  more.push_back(std::make_unique<page_kit::ScopedPageRegistration>(type, page_kit::KitPageCreator<TestWebPage>()));
  webpages::WebPageBase* keyless = OpenWebPage(type);
  ASSERT_TRUE(keyless && keyless->web());
  EXPECT_EQ(L"", keyless->web()->page_url());
  // about:blank stays as it is.
  DuiLib::CResourceManager::GetInstance().SetText(L"IDR_URL_WEBPAGE_BLANK", L"about:blank");
  // The address has no placeholder, so asking for the token changes nothing, and no date is
  // appended.
  EXPECT_EQ(L"about:blank", webpages::PageAddress(L"IDR_URL_WEBPAGE_BLANK", webpages::kToken));
}

TEST_F(WebPageBaseTest, ARefusedRegistrationLogsOneErrorAndTheOthersStand) {
  // JSONCMD_TYPE_COUNT is one past the last command and has no name, so its registration is
  // refused and logged as unknown.
  Config().commands = {{cefrel::JSONCMD_TYPE_USERINFO}, {cefrel::JSONCMD_TYPE_COUNT}};
  ui_controls_test::ClientLogCapture log;
  webpages::WebPageBase* page = OpenWebPage(kTestType);
  ASSERT_TRUE(page && page->web());
  EXPECT_EQ(1u, log.HoldingAt(kLogError, "[TestWebPage] JSONCMD_TYPE_UNKNOWN OnjsCallback 注册失败")) << log.Joined();
  // Counted over all levels and commands, so the accepted user.info must not have logged a refusal
  // as well.
  EXPECT_EQ(1u, log.Holding("OnjsCallback 注册失败"));
  // One refusal does not undo the rest: the page still counts as registered.
  EXPECT_TRUE(page->js_registered());
  EXPECT_TRUE(page->web()->listeners().IsRegistered("user.info", page));
}

TEST_F(WebPageBaseTest, CallsGoToThePageThenTheOuterListenerThenTheDefault) {
  std::vector<std::string> order;
  Config().order = &order;
  webpages::WebPageBase* page = OpenWebPage(kTestType);
  ASSERT_TRUE(page && page->web());
  OrderListener outer(&order, "outer");
  page->set_outer_listener(&outer);
  // The default handling opens the stock: its recorder comes last.
  RecordingTagHandler& tags = Tags();
  Deliver(page->web(), {Call(cefrel::JSONCMD_TYPE_OPENSTOCK, R"({"setcode":"1","code":"600000","type":"x"})"),
                        Call(cefrel::JSONCMD_TYPE_OPEN_WEB, R"({"url":"http://x"})")});
  // Both listeners return the call unhandled, so each sees open.stock once, the page first.
  EXPECT_EQ((std::vector<std::string>{"page open.stock", "outer open.stock"}), order);  // open.web is not registered
  ASSERT_EQ(1u, tags.shows.size());
  EXPECT_EQ(L"600000", tags.shows[0].code);
  // The default handling opens the stock with option 18, which shows that the call went through
  // the whole chain.
  EXPECT_EQ(18, tags.shows[0].option);
  // |outer| is a local and the page lives longer, so the link is cut before it goes.
  page->set_outer_listener(nullptr);
}

TEST_F(WebPageBaseTest, APopupIsDeclinedAndAReconnectReloadsOnce) {
  webpages::WebPageBase* page = OpenWebPage(kTestType);
  ASSERT_TRUE(page && page->web());
  EXPECT_EQ(page, page->web()->popup_handler);
  EXPECT_FALSE(page->web()->popup_handler->OnBeforePopup(L"http://127.0.0.1/other", page->web()));
  ui_controls_test::ClientLogCapture log;
  const size_t reloads = Reloads();
  EmitNet(2);
  PumpUntilIdle();
  // Losing the link reloads nothing; the reload waits until the link is normal.
  EXPECT_EQ(reloads, Reloads());
  EmitNet(0);
  ASSERT_TRUE(RunUntil([&] { return Reloads() == reloads + 1; }));
  // The wait ends at the first reload; pumping on gives a second one the chance to show.
  PumpUntilIdle();
  EXPECT_EQ(reloads + 1, Reloads());
  EXPECT_EQ(1u, log.Holding("[TestWebPage] OnNetStatusChanged 网络状态改变[2]，网络断了？？？"));
  EXPECT_EQ(1u, log.Holding("[TestWebPage] OnNetStatusChanged 网络状态改变[0]，长连接正常"));
  EXPECT_EQ(1u, log.Holding("[TestWebPage] 重新加载"));
}

TEST_F(WebPageBaseTest, TeardownLeavesNoListenerEvenWhenTheLastRegistrationFailed) {
  // The refused command comes last, so a teardown that went by the latest result alone would leave
  // the first two registered.
  Config().commands = {{cefrel::JSONCMD_TYPE_USERINFO}, {cefrel::JSONCMD_TYPE_OPENSTOCK}, {cefrel::JSONCMD_TYPE_COUNT}};
  ASSERT_TRUE(OpenPage(1));
  DuiLib::CContainerUI* parent = dynamic_cast<DuiLib::CContainerUI*>(OpenPage(1)->GetParent());
  ASSERT_NE(nullptr, parent);
  PageCreateContext context;
  context.type = kTestType;
  context.manager = parent->GetManager();
  auto page = std::make_unique<TestWebPage>(context);
  ASSERT_TRUE(page->CreatePage(parent, nullptr));
  TestWebPage* created = page.release();
  CCefWebUI* web = created->web();
  ASSERT_TRUE(web && Registered(web, created));
  // The control outlives the page here, so what the page left on it can be read.
  auto* holder = dynamic_cast<DuiLib::CContainerUI*>(web->GetParent());
  // The second argument takes the control out of its parent without destroying it, so from here on
  // the test owns it.
  ASSERT_TRUE(holder && holder->Remove(web, true));
  parent->Remove(created);
  PumpUntilIdle();  // the tab layout deletes it in its delayed clean-up
  EXPECT_FALSE(Registered(web, created));
  EXPECT_EQ(nullptr, web->popup_handler);
  // It has no parent any more, so nobody else frees it.
  delete web;
}

TEST_F(WebPageBaseTest, ALayoutWithoutTheWebControlBuildsEmpty) {
  // No control here is named test_web, so the page is built but has nothing to load or to register
  // commands on.
  Config().layout = L"<VerticalLayout><Label name=\"other\"/></VerticalLayout>";
  const size_t before = platform::cef::GetRecords().navigations.size();
  webpages::WebPageBase* page = OpenWebPage(kTestType);
  ASSERT_NE(nullptr, page);
  EXPECT_EQ(nullptr, page->web());
  EXPECT_FALSE(page->js_registered());
  // The page is configured to reload on reconnect, so a normal-link status must also pass without
  // a control to reload.
  EmitNet(0);
  PumpUntilIdle();
  // The count covers the whole window, so neither a load nor a reload took place.
  EXPECT_EQ(before, platform::cef::GetRecords().navigations.size());
}

}  // namespace
}  // namespace webpages_test
