// The web page panel of the page tags over the engine stand-in: what LoadWeb loads and
// registers, its load lines, the reload when shown again or when the quote connection is back,
// titles told to the controller, the page's pop-ups as page tags of the window, the
// controller's listener before the default handling, and a removed panel hearing nothing.
#include <gtest/gtest.h>

#include "base/util/param_template.h"
#include "data_center/datacenter_signal.h"
#include "platform/respack/string_bundle.h"
#include "web/tests/popup_test_support.h"
#include "web/web_layout_panel.h"

namespace web_test {
namespace {

// Appends to a vector owned by the test, so bridge calls and other events written to the same
// vector keep their relative order. The vector has to outlive the recorder, which holds only a
// pointer.
class BridgeRecorder : public cefrel::IOnjsDialogHandler {
 public:
  explicit BridgeRecorder(std::vector<std::string>* order) : order_(order) {}
  void OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI*) override { order_->push_back("bridge " + info.cmdline); }

 private:
  std::vector<std::string>* order_;
};

class TitleRecorder : public IWebTitleChangedHandler {
 public:
  void OnWebTitleChanged(int16_t type, const std::wstring& url, const std::wstring& title) override {
    calls.push_back({type, url, title});
  }
  struct Call {
    int16_t type;
    std::wstring url, title;
  };
  std::vector<Call> calls;
};

class WebLayoutPanelTest : public PopupFixture {
 protected:
  // The string bundle is loaded after the base set-up because the pop-up test compares tag titles
  // with StringBundle texts.
  void SetUp() override {
    PopupFixture::SetUp();
    ASSERT_TRUE(DuiLib::CResourceManager::GetInstance().LoadText(L"i18n/string_bundle.xml"));
  }
  // The blank control is item 0, so the tab layout has something other than the panel to select.
  // ShowAgain counts on that index.
  std::wstring OwnerBody() const override {
    return L"<VerticalLayout><TabLayout name=\"tabs\"><Control name=\"blank\"/></TabLayout></VerticalLayout>";
  }
  DuiLib::CTabLayoutUI* Tabs() { return Find<DuiLib::CTabLayoutUI>(hwnd_, L"tabs"); }
  // A panel made by the page controller's creator inside the window's tab layout.
  WebLayoutPanel* MakePanel() {
    IWebLayoutPage* page = CreateWebLayoutPanel(Tabs(), static_cast<DuiLib::CNotifyPump*>(window_.get()));
    // The creator returns only the page interface. The tests need the concrete class for web(),
    // url_changed() and the handler methods they call directly.
    auto* panel = dynamic_cast<WebLayoutPanel*>(page);
    EXPECT_NE(nullptr, panel);
    if (panel) {
      EXPECT_NE(nullptr, panel->web());
    }
    PumpUntilIdle();
    return panel;
  }
  static size_t Reloads() {
    size_t n = 0;
    // The reload flag is added as 0 or 1, so ordinary navigations in the records do not count.
    for (const auto& nav : Navigations()) n += nav.reload;
    return n;
  }
  // Shows the blank item, then the panel again: the panel's own visibility change.
  void ShowAgain(WebLayoutPanel* panel) {
    // Selecting the item that is already current changes nothing in a tab layout, so the panel
    // must first lose the selection before it can be shown again.
    Tabs()->SelectItem(0);
    PumpUntilIdle();
    Tabs()->SelectItem(panel);
    PumpUntilIdle();
  }
  static void EmitNet(int32_t status) {
    data_center::structs::NetStatus s;
    s.eNetStatusCode = status;
    data_center::GetNetStatusSignal().emit(s);
  }
};

TEST_F(WebLayoutPanelTest, LoadWeb) {
  StartEngine();
  // Without a web control, or without an address: nothing.
  {
    // Constructed directly rather than through the creator, so it has no web control. LoadWeb must
    // then leave the address empty and register no listeners.
    WebLayoutPanel unbuilt(&window_->pm());
    unbuilt.LoadWeb(L"https://web.example/none", 3);
    EXPECT_EQ(L"", unbuilt.GetCurrentUrl());
    EXPECT_FALSE(unbuilt.listeners_registered());
  }
  WebLayoutPanel* panel = MakePanel();
  ASSERT_NE(nullptr, panel);
  EXPECT_EQ(static_cast<IWeblayoutPanelHandler*>(panel), panel->GetInterface(L"iweblayoutpanelhandler"));
  panel->LoadWeb(L"", 3);
  Settle();
  EXPECT_TRUE(platform::cef::GetRecords().creations.empty());
  EXPECT_FALSE(panel->listeners_registered());

  // A new address: loaded with the date, flagged, and the visibility change that follows only
  // clears the flag.
  const std::wstring url = L"https://web.example/page?token=t";
  // The page is scripted under the dated address, since that is the one the engine is asked for.
  // GetCurrentUrl still gives the address as passed in.
  platform::cef::ScriptPage(AppendDateParam(url), platform::cef::ScriptedPage());
  // Set before the first load so that the zero reloads checked below come from the new-address
  // flag and not from the setting being off.
  panel->SetReloadWhenShown(true);
  panel->LoadWeb(url, 3);
  EXPECT_TRUE(panel->url_changed());
  EXPECT_TRUE(panel->listeners_registered());
  EXPECT_EQ(url, panel->GetCurrentUrl());
  EXPECT_EQ(3, panel->layout_type());
  ASSERT_TRUE(WaitLoaded(panel->web()));
  ASSERT_EQ(1u, platform::cef::GetRecords().creations.size());
  // AppendDateParam(L"x") gives "x?date=" plus the date, and substr(7) drops those seven
  // characters, leaving the bare date. The address already has a query, so the parameter is joined
  // with "&" instead of "?".
  EXPECT_EQ(url + L"&date=" + AppendDateParam(L"x").substr(7), platform::cef::GetRecords().creations[0].url);
  Tabs()->SelectItem(panel);
  PumpUntilIdle();
  EXPECT_FALSE(panel->url_changed());
  Settle();
  EXPECT_EQ(0u, Reloads());

  // The same address again: the flag as it was, the dated address handed on (the control skips
  // what it shows).
  platform::cef::ClearRecords();
  // Only the layout type differs from the first load. The flag was cleared by the selection above
  // and must stay false, while the type still changes from 3 to 4.
  panel->LoadWeb(url, 4);
  EXPECT_FALSE(panel->url_changed());
  EXPECT_EQ(4, panel->layout_type());
  EXPECT_EQ(AppendDateParam(url), panel->web()->page_url());
  Settle();
  EXPECT_TRUE(Navigations().empty());
  // An address with its own date keeps it.
  const std::wstring dated = L"https://web.example/report?date=20200101";
  platform::cef::ScriptPage(dated, platform::cef::ScriptedPage());
  panel->LoadWeb(dated, 4);
  EXPECT_TRUE(panel->url_changed());
  // The load is asynchronous, so the navigation is awaited before its address is read. The records
  // were cleared earlier, so the first entry can only come from this load.
  ASSERT_TRUE(WaitUntil([] { return !Navigations().empty(); }));
  EXPECT_EQ(dated, Navigations().back().url);

  // The eight commands reach the panel once each, however often it loaded.
  std::vector<std::string> order;
  BridgeRecorder bridge(&order);
  panel->SetJsListener(&bridge);
  // Eleven commands are sent, but the last three, "click.id", "open.pdf" and "loginOut", must not
  // reach the bridge. Several loads came before this, so a registration repeated per load would
  // show up as duplicate entries.
  for (const char* command : {"user.info", "open.stock", "open.web", "db.operation", "open.loginframe",
                              "userbase.info", "popup.webwnd", "open_browser", "click.id", "open.pdf", "loginOut"}) {
    panel->web()->DispatchJsCall({command, "1", "{}", "https://web.example"});
  }
  EXPECT_EQ((std::vector<std::string>{"bridge user.info", "bridge open.stock", "bridge open.web", "bridge db.operation",
                                      "bridge open.loginframe", "bridge userbase.info", "bridge popup.webwnd",
                                      "bridge open_browser"}),
            order);
  // The bridge is a local that dies at the end of this test, while the panel lives on in the
  // window until the fixture is torn down.
  panel->SetJsListener(nullptr);
}

TEST_F(WebLayoutPanelTest, TheLoadLinesRedactTheAddress) {
  WebLayoutPanel* panel = MakePanel();
  ASSERT_NE(nullptr, panel);
  panel->LoadWeb(L"https://web.example/page", 3);
  CCefWebUI* web = panel->web();
  // The callbacks are invoked by hand below, so the test stops here if one is unset. No engine is
  // started in this test.
  ASSERT_TRUE(web->load_failed_callback && web->loading_callback && web->load_end_callback);
  EXPECT_EQ(nullptr, web->load_end_user_data);
  EXPECT_EQ(static_cast<cefrel::IOnTitleChangeHandler*>(panel), web->title_handler);
  EXPECT_EQ(static_cast<cefrel::IOnBeforePopup*>(panel), web->popup_handler);
  // Capturing starts after LoadWeb, so the counts below cover only the three calls made by hand.
  LevelLogCapture log;
  // The log must keep the address up to the "?" and drop the query, so the token value appears in
  // no line.
  const std::wstring secret = L"https://web.example/page?token=secret";
  cefrel::LoadStateRecord record;
  web->load_failed_callback(secret, record, nullptr);
  web->loading_callback(secret, record, nullptr);
  web->load_end_callback(secret, record, nullptr);
  EXPECT_EQ(1u, log.Count(log4cplus::ERROR_LOG_LEVEL, "[SingleStockPanel] failed to load url[https://web.example/page]."));
  EXPECT_EQ(1u, log.Count(log4cplus::INFO_LOG_LEVEL, "[SingleStockPanel] loading url[https://web.example/page]."));
  EXPECT_EQ(1u, log.Count(log4cplus::DEBUG_LOG_LEVEL, "[SingleStockPanel] success to load url[https://web.example/page]."));
  EXPECT_EQ(0u, log.Holding("secret"));
}

TEST_F(WebLayoutPanelTest, ShownAgainAndTheConnectionBackReload) {
  StartEngine();
  WebLayoutPanel* panel = MakePanel();
  ASSERT_NE(nullptr, panel);
  const std::wstring url = L"https://web.example/shown";
  platform::cef::ScriptPage(AppendDateParam(url), platform::cef::ScriptedPage());
  panel->LoadWeb(url, 3);
  ASSERT_TRUE(WaitLoaded(panel->web()));
  // Uses up the new-address flag. Otherwise the next showing would only clear it, and the checks
  // on the reload setting below would prove nothing.
  Tabs()->SelectItem(panel);  // the change right after a new address
  PumpUntilIdle();
  Settle();
  SavePng(hwnd_, "web_layout_panel");
  platform::cef::ClearRecords();
  ShowAgain(panel);
  Settle();
  EXPECT_EQ(0u, Reloads()) << "reload-when-shown not set";
  panel->SetReloadWhenShown(true);
  ShowAgain(panel);
  ASSERT_TRUE(WaitUntil([] { return Reloads() == 1; }));
  // A child's visibility change is not the panel's.
  DuiLib::CPaintManagerUI::FromWindow(hwnd_)->SendNotify(panel->web(), L"visibleseted", 1, 0);
  Settle();
  EXPECT_EQ(1u, Reloads());

  platform::cef::ClearRecords();
  LevelLogCapture log;
  // A status other than connected logs the loss and reloads nothing. The reload comes only with
  // the connected status that follows.
  EmitNet(data_center::structs::kNetConnecting);
  Settle();
  EXPECT_EQ(0u, Reloads());
  EXPECT_EQ(1u, log.Holding("[WebLayoutPanel] OnNetStatusChangedCallback 网络状态改变[2]，网络断了？？？"));
  EXPECT_EQ(0u, log.Holding("断线重连"));
  EmitNet(data_center::structs::kNetConnected);
  ASSERT_TRUE(WaitUntil([] { return Reloads() == 1; }));
  EXPECT_EQ(1u, log.Holding("[WebLayoutPanel] OnNetStatusChangedCallback 网络状态改变[0]，长连接正常"));
  EXPECT_EQ(1u, log.Holding("[WebLayoutPanel][OnNetStatusChanged]断线重连重新加载选股页面!!!"));
}

TEST_F(WebLayoutPanelTest, TitlesReachTheListenerOncePerChange) {
  StartEngine();
  WebLayoutPanel* panel = MakePanel();
  ASSERT_NE(nullptr, panel);
  TitleRecorder titles;
  panel->SetTitleListener(&titles);
  const std::wstring url = L"https://web.example/titled";
  platform::cef::ScriptedPage page;
  page.title = L"行情中心";
  platform::cef::ScriptPage(AppendDateParam(url), page);
  panel->LoadWeb(url, 6);
  ASSERT_TRUE(WaitUntil([&] { return !titles.calls.empty(); }));
  ASSERT_EQ(1u, titles.calls.size());
  EXPECT_EQ(6, titles.calls[0].type);
  // The listener gets the address given to LoadWeb, without the date parameter that the engine's
  // address carries.
  EXPECT_EQ(url, titles.calls[0].url);
  EXPECT_EQ(L"行情中心", titles.calls[0].title);
  std::wstring title;
  panel->GetTitle(title);
  EXPECT_EQ(L"行情中心", title);
  LevelLogCapture log;
  // A repeated title is still logged and accepted, but the listener is not called again, so the
  // count stays at 1.
  EXPECT_TRUE(panel->OnTitleChange(L"行情中心", panel->web()));
  EXPECT_EQ(1u, titles.calls.size());
  EXPECT_EQ(1u, log.Holding("[WebLayoutPanel] OnTitleChange, strTitle[行情中心]."));
  // The address the engine reports before the page names itself is kept, not told.
  panel->OnTitleChange(L"https://web.example/titled?date=1", panel->web());
  EXPECT_EQ(1u, titles.calls.size());
  panel->OnTitleChange(L"新标题", panel->web());
  ASSERT_EQ(2u, titles.calls.size());
  EXPECT_EQ(L"新标题", titles.calls[1].title);
}

TEST_F(WebLayoutPanelTest, PopupsOpenAsPageTagsOfTheWindow) {
  WebLayoutPanel* panel = MakePanel();
  ASSERT_NE(nullptr, panel);
  panel->LoadWeb(L"https://web.example/models", 3);
  struct Case {
    const char* what;
    std::wstring url;
    uint16_t web_type;
    std::wstring title;
  };
  // "mystockmodel" contains "stockmodel", so the longer word has to be tested first: the first
  // address must give type 5, not 3. "StockModel" differs in case, so it falls through to type 8
  // with an empty title.
  const Case cases[] = {
      {"my models before models", L"https://web.example/mystockmodel/1", 5,
       StringBundle::GetText(L"IDR_TEXT_XUANGU_XUANGUMODEL")},
      {"models", L"https://web.example/stockmodel?id=2", 3, StringBundle::GetText(L"IDR_TEXT_XUANGU_YUNXUANGU")},
      {"case counts", L"https://web.example/StockModel", 8, L""},
      {"any other", L"https://web.example/news", 8, L""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    handler_.web_tags.clear();
    EXPECT_FALSE(panel->OnBeforePopup(c.url, panel->web()));
    ASSERT_EQ(1u, handler_.web_tags.size());
    EXPECT_EQ(103, handler_.web_tags[0].page_type);
    EXPECT_EQ(c.web_type, handler_.web_tags[0].web_type);
    EXPECT_EQ(c.title, handler_.web_tags[0].title);
    EXPECT_EQ(c.url, handler_.web_tags[0].url);
  }
  // If the bundle lacked these texts, both sides of the title comparison above would be empty and
  // still match.
  EXPECT_FALSE(StringBundle::GetText(L"IDR_TEXT_XUANGU_XUANGUMODEL").empty());
  EXPECT_FALSE(StringBundle::GetText(L"IDR_TEXT_XUANGU_YUNXUANGU").empty());
  handler_.web_tags.clear();
  // A pop-up from a control that is not the panel's own returns true and opens no tag. The empty
  // check at the end covers this call as well.
  CCefWebUI other;
  EXPECT_TRUE(panel->OnBeforePopup(L"https://web.example/other", &other));
  // With no handler registered for the window, the panel's own pop-up still returns false, but no
  // tag is recorded.
  UnRegisterPageTagHandler(hwnd_);
  EXPECT_FALSE(panel->OnBeforePopup(L"https://web.example/orphan", panel->web()));
  EXPECT_TRUE(handler_.web_tags.empty());
}

TEST_F(WebLayoutPanelTest, TheControllersListenerComesFirstAndARemovedPanelHearsNothing) {
  StartEngine();
  WebLayoutPanel* panel = MakePanel();
  ASSERT_NE(nullptr, panel);
  std::vector<std::string> order;
  BridgeRecorder bridge(&order);
  // The default handling writes into the same vector as the bridge, which is what makes the order
  // of the two checkable.
  handler_.during_show = [&] { order.push_back("default"); };
  panel->SetJsListener(&bridge);
  panel->LoadWeb(L"https://web.example/order", 3);
  // "open.pdf" is not a panel command: the default handling acts on what is registered.
  panel->web()->DispatchJsCall({"open.stock", "1", R"({"setcode":"1","code":"600000","type":1})", "https://pages.example"});
  EXPECT_EQ((std::vector<std::string>{"bridge open.stock", "default"}), order);
  ASSERT_EQ(1u, handler_.shows.size());
  // The panel pointer is not used after this. The status emitted next would still reach the panel
  // if its subscription had outlived the removal.
  Tabs()->Remove(panel);
  PumpUntilIdle();
  EmitNet(data_center::structs::kNetConnected);
  Settle();
  EXPECT_EQ(1u, handler_.shows.size());
}

}  // namespace
}  // namespace web_test
