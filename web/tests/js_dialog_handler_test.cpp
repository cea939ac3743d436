// The default page-command handler: "open.stock" with its lists and kinds over the real store,
// the other commands, links leaving only as http(s) through the platform's opener, and what is
// logged or ignored for text the handler cannot read.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>
#include <utility>
#include <vector>

#include "web/js_dialog_handler_base.h"
#include "web/tests/popup_test_support.h"

namespace web_test {
namespace {

cefrel::JsonInfo Call(const std::string& command, const std::string& json) {
  cefrel::JsonInfo info;
  info.cmdline = command;
  info.callbackid = "7";
  info.jsoncode = json;
  info.origin = "https://pages.example";
  return info;
}

class JsDialogHandlerTest : public PopupFixture {};

TEST_F(JsDialogHandlerTest, OpenStock) {
  struct Case {
    const char* what;
    std::string json;
    // The paging command: "" none, "code-table" or "list"; then the list's start and items.
    std::string command;
    int start;
    std::vector<std::pair<int, std::wstring>> items;
    std::string kind;  // "" when no view opens
    int market;
    std::wstring code, name;
  };
  const Case cases[] = {
      {"a list with a foreign entry", R"({"setcode":"0","code":"000001","type":1,"stockList":"sh.600000,XX.1,SZ.000001"})",
       "list", 1, {{1, L"600000"}, {0, L"000001"}}, "single", 0, L"000001", L"平安银行"},
      {"a code listed twice starts at the later",
       R"({"setcode":"0","code":"000001","type":"x","stockList":"sz.000001,Ss.600000,SZ.000001"})", "list", 2,
       {{0, L"000001"}, {1, L"600000"}, {0, L"000001"}}, "single", 0, L"000001", L"平安银行"},
      {"a code not in the list", R"({"setcode":"1","code":"600000","type":1,"stockList":"sz.000001"})", "list", -1,
       {{0, L"000001"}}, "single", 1, L"600000", L"浦发银行"},
      {"no list: code-table order", R"({"setcode":"1","code":"600000","type":1})", "code-table", 0, {}, "single", 1,
       L"600000", L"浦发银行"},
      {"no accepted entry: code-table order",
       R"({"setcode":"1","code":"600000","type":1,"stockList":"XX.1,sh600000,sh.6.0,,xx."})", "code-table", 0, {},
       "single", 1, L"600000", L"浦发银行"},
      {"an index", R"({"setcode":"1","code":"000001","type":0})", "code-table", 0, {}, "index", 1, L"000001",
       L"上证指数"},
      {"a block opens without its name", R"({"setcode":"8","code":"880301","type":0})", "code-table", 0, {}, "block",
       -1, L"880301", L""},
      {"the market's leading digits", R"({"setcode":" 1 and more","code":"000001","type":0})", "code-table", 0, {},
       "index", 1, L"000001", L"上证指数"},
      {"none of the three kinds: the command only", R"({"setcode":"1","code":"501000","type":0})", "code-table", 0,
       {}, "", 0, L"", L""},
      {"a code the store lacks", R"({"setcode":"1","code":"999999","type":0,"stockList":"sh.999999"})", "list", 0,
       {{1, L"999999"}}, "", 0, L"", L""},
      {"setcode as a number", R"({"setcode":1,"code":"600000","type":1})", "", 0, {}, "", 0, L"", L""},
      {"no type", R"({"setcode":"1","code":"600000"})", "", 0, {}, "", 0, L"", L""},
      {"no setcode", R"({"code":"600000","type":1})", "", 0, {}, "", 0, L"", L""},
      {"code not text", R"({"setcode":"1","code":600000,"type":1})", "", 0, {}, "", 0, L"", L""},
      {"an array document", R"([{"setcode":"1","code":"600000","type":1}])", "", 0, {}, "", 0, L"", L""},
  };
  CJsDialogHandlerBase handler(hwnd_);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    handler_.shows.clear();
    handler_.commands.clear();
    LevelLogCapture log;
    handler.OnjsCallback(Call("open.stock", c.json), nullptr);
    if (c.command.empty()) {
      EXPECT_TRUE(handler_.commands.empty());
    } else {
      ASSERT_EQ(1u, handler_.commands.size());
      SingleDetailPanelEnterBase* command = handler_.commands[0].get();
      if (c.command == "code-table") {
        EXPECT_NE(nullptr, dynamic_cast<SingleDetailPanelJPJLEnter*>(command));
      } else {
        auto* list = dynamic_cast<SingleDetailPanelListEnter*>(command);
        ASSERT_NE(nullptr, list);
        EXPECT_EQ(c.start, list->Index());
        ASSERT_EQ(c.items.size(), list->List().size());
        for (size_t i = 0; i < c.items.size(); ++i) {
          EXPECT_EQ(c.items[i].first, list->List()[i].market);
          EXPECT_EQ(c.items[i].second, list->List()[i].code);
        }
      }
    }
    if (c.kind.empty()) {
      EXPECT_TRUE(handler_.shows.empty());
      continue;
    }
    ASSERT_EQ(1u, handler_.shows.size());
    const RecordingTagHandler::Show& show = handler_.shows[0];
    EXPECT_EQ(c.kind, show.kind);
    EXPECT_EQ(c.market, show.market);
    EXPECT_EQ(c.code, show.code);
    EXPECT_EQ(c.name, show.name);
    EXPECT_EQ(101, show.id);  // the id the handler gave for the command
    EXPECT_EQ(0, show.reserved);
    EXPECT_EQ(18, show.option);
    EXPECT_TRUE(show.empty_configs);
  }
}

TEST_F(JsDialogHandlerTest, SetcodeAsANumberIsLoggedAsAnError) {
  CJsDialogHandlerBase handler(hwnd_);
  LevelLogCapture log;
  handler.OnjsCallback(Call("open.stock", R"({"setcode":1,"code":"600000","type":1})"), nullptr);
  // Logged through the redaction, which takes any "code" for a secret one.
  EXPECT_EQ(1u, log.Count(log4cplus::ERROR_LOG_LEVEL, "[CJsDialogHandlerBase][OnjsCallback]parse json crashed! "
                                                      "{\"setcode\":1,\"code\":\"***\",\"type\":1}"));
  EXPECT_EQ(0u, handler_.Calls());
}

TEST_F(JsDialogHandlerTest, TheWindowThatActs) {
  const std::string stock = R"({"setcode":"1","code":"600000","type":1})";
  const std::string pdf = R"({"url":"https://docs.example/a.pdf","title":"公告"})";
  const std::string popup = R"({"url":"https://pop.example/p","title":"弹窗"})";
  RecordingTagHandler main_window;
  SetDefaultPageTagHandler(&main_window);
  // An owner without a registered handler (a window that is closing): nothing, not even in the
  // main window.
  duitest::MarkupWindow orphan(duitest::InWindow(L"<VerticalLayout/>"));
  const HWND orphan_window = orphan.Open(0, 0, 100, 100);
  CJsDialogHandlerBase orphaned(orphan_window);
  for (const auto& [command, json] : {std::pair{"open.stock", stock}, {"open.pdf", pdf}, {"popup.webwnd", popup}}) {
    orphaned.OnjsCallback(Call(command, json), nullptr);
  }
  EXPECT_EQ(0u, main_window.Calls());
  EXPECT_EQ(0u, handler_.Calls());
  EXPECT_EQ(nullptr, handler_.manager);
  // Without an owner the main window's handler acts.
  CJsDialogHandlerBase ownerless;
  ownerless.OnjsCallback(Call("open.pdf", pdf), nullptr);
  EXPECT_EQ(1u, main_window.web_tags.size());
  EXPECT_EQ(0u, handler_.Calls());
  SetDefaultPageTagHandler(nullptr);
}

TEST_F(JsDialogHandlerTest, OpenPdfOpensADocumentTagWithTheTextsAsSent) {
  CJsDialogHandlerBase handler(hwnd_);
  // Characters outside GBK and a non-ASCII address arrive as the page wrote them.
  handler.OnjsCallback(Call("open.pdf", R"({"url":"https://docs.example/公告.pdf?n=1","title":"年报 € 😀"})"),
                       nullptr);
  handler.OnjsCallback(Call("open.pdf", R"({"url":"https://docs.example/a.pdf","title":7})"), nullptr);
  handler.OnjsCallback(Call("open.pdf", R"({"title":"t"})"), nullptr);
  ASSERT_EQ(1u, handler_.web_tags.size());
  EXPECT_EQ(101, handler_.web_tags[0].page_type);
  EXPECT_EQ(7, handler_.web_tags[0].web_type);
  EXPECT_EQ(L"年报 € 😀", handler_.web_tags[0].title);
  EXPECT_EQ(L"https://docs.example/公告.pdf?n=1", handler_.web_tags[0].url);
}

TEST_F(JsDialogHandlerTest, PopupWebWndKeepsOnePopupPerType) {
  StartEngine();
  CJsDialogHandlerBase handler(hwnd_);
  struct Case {
    const char* what;
    std::string type;  // the JSON of "type"; empty: absent
    uint16_t window_type;
  };
  const Case cases[] = {
      {"no type", "", 0},
      {"2.5 is no integer", "2.5", 0},
      {"a text", "\"1\"", 0},
      {"65537 keeps its low 16 bits", "65537", 1},
      {"beyond 32 bits", "4294967297", 0},
      {"type 1", "1", 1},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    handler_.manager.reset();
    const std::string url = "https://pop.example/p" + std::to_string(++n);
    handler.OnjsCallback(Call("popup.webwnd", R"({"url":")" + url + R"(","title":"弹窗")" +
                                                   (c.type.empty() ? "" : ",\"type\":" + c.type) + "}"),
                         nullptr);
    ASSERT_NE(nullptr, handler_.manager);
    CommonPopWebFrm* frame = handler_.manager->Find(c.window_type);
    ASSERT_NE(nullptr, frame);
    EXPECT_EQ(nullptr, handler_.manager->Find(c.window_type == 0 ? 1 : 0));
    EXPECT_TRUE(IsWindowVisible(frame->GetHWND()));
    EXPECT_EQ(Utf8ToWide(url), frame->current_url());
  }
  // Types 0 and 1 are two windows.
  handler_.manager.reset();
  handler.OnjsCallback(Call("popup.webwnd", R"({"url":"https://pop.example/a","title":"A","type":0})"), nullptr);
  handler.OnjsCallback(Call("popup.webwnd", R"({"url":"https://pop.example/b","title":"B","type":1})"), nullptr);
  ASSERT_NE(nullptr, handler_.manager->Find(0));
  ASSERT_NE(nullptr, handler_.manager->Find(1));
  EXPECT_NE(handler_.manager->Find(0)->GetHWND(), handler_.manager->Find(1)->GetHWND());
  EXPECT_TRUE(IsWindowVisible(handler_.manager->Find(0)->GetHWND()));
  EXPECT_TRUE(IsWindowVisible(handler_.manager->Find(1)->GetHWND()));
  EXPECT_EQ(L"https://pop.example/a", handler_.manager->Find(0)->current_url());
  EXPECT_EQ(L"https://pop.example/b", handler_.manager->Find(1)->current_url());
}

// The platform's opener is looked up on PATH: a stand-in there writes one line per start with
// its argument count and first argument.
class OpenBrowserTest : public JsDialogHandlerTest {
 protected:
  void SetUp() override {
    JsDialogHandlerTest::SetUp();
    const std::filesystem::path bin = std::filesystem::path(TempDir()) / "opener_bin";
    std::filesystem::create_directories(bin);
    log_ = (std::filesystem::path(TempDir()) / "opened.txt").string();
    const std::filesystem::path script = bin / "xdg-open";
    std::ofstream(script) << "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" >> '" << log_ << "'\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    const char* path = std::getenv("PATH");
    old_path_ = path ? path : "";
    setenv("PATH", (bin.string() + ":" + old_path_).c_str(), 1);
  }
  void TearDown() override {
    setenv("PATH", old_path_.c_str(), 1);
    JsDialogHandlerTest::TearDown();
  }
  std::vector<std::string> Opened() const {
    std::ifstream in(log_);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
  // Waits (bounded) until the stand-in has written `count` lines.
  std::vector<std::string> WaitOpened(size_t count) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (Opened().size() < count && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return Opened();
  }

  std::string log_;
  std::string old_path_;
};

TEST_F(OpenBrowserTest, OnlyWebLinksLeaveAsOneArgument) {
  CJsDialogHandlerBase handler(hwnd_);
  const char* refused[] = {"file:///etc/passwd", "javascript:alert(1)", "--x", "msedge.exe", "chrome.exe",
                           "httpx://a.example", " https://lead.example/", ""};
  for (const char* url : refused) {
    handler.OnjsCallback(Call("open_browser", std::string(R"({"url":")") + url + "\"}"), nullptr);
  }
  handler.OnjsCallback(Call("open_browser", R"({"url":7})"), nullptr);
  const std::string accepted[] = {"https://a.example/x?q=1 and more", "HTTP://B.EXAMPLE/"};
  for (const std::string& url : accepted) {
    handler.OnjsCallback(Call("open_browser", R"({"url":")" + url + "\"}"), nullptr);
  }
  // The refused ones were handed on before the accepted ones, if at all: once both accepted
  // lines are there, nothing else started.
  std::vector<std::string> opened = WaitOpened(2);
  // The two openers run side by side: their lines may come in either order.
  std::sort(opened.begin(), opened.end());
  EXPECT_EQ((std::vector<std::string>{"1|HTTP://B.EXAMPLE/", "1|https://a.example/x?q=1 and more"}), opened);
}

// Every command that opens something checks the frame that called and the address it was
// given: a frame of another host (or one dressed up as an own host), a local file's or a data
// frame's origin, and file:, javascript: and data: addresses are refused with a line each.
TEST_F(JsDialogHandlerTest, ForeignFramesAndNonWebAddressesAreRefusedAndLogged) {
  CJsDialogHandlerBase handler(hwnd_);
  const std::string own = "https://pages.example";
  const std::string pdf = R"({"url":"https://docs.example/a.pdf","title":"t"})";
  const std::string pop = R"({"url":"https://pop.example/a","title":"t"})";
  const std::string stock = R"({"setcode":"1","code":"600000","type":1})";
  const std::string browser = R"({"url":"https://a.example/"})";
  struct Case {
    std::string command;
    std::string json;
    std::string origin;
    const char* line;
  };
  auto with_url = [](const std::string& url) { return R"({"url":")" + url + R"(","title":"t"})"; };
  std::vector<Case> cases;
  for (const std::string& origin : {std::string("https://foreign.example"), std::string("https://pages.example.evil.net"),
                                    std::string("https://pages.example@foreign.example"), std::string("null"),
                                    std::string("file:///home/u/page.html"), std::string("data:text/html,x"),
                                    std::string()}) {
    for (const auto& [command, json] : {std::pair<std::string, std::string>{"open.pdf", pdf},
                                        {"popup.webwnd", pop}, {"open.stock", stock}, {"open_browser", browser}}) {
      cases.push_back({command, json, origin, "refused for frame"});
    }
  }
  for (const char* url : {"file:///etc/passwd", "javascript:alert(document.cookie)", "data:text/html,<script>x</script>",
                          "JAVASCRIPT:alert(1)", "//foreign.example/x", "about:blank"}) {
    cases.push_back({"open.pdf", with_url(url), own, "open.pdf refused a non-web address"});
    cases.push_back({"popup.webwnd", with_url(url), own, "popup.webwnd refused a non-web address"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command + " from \"" + c.origin + "\": " + c.json);
    LevelLogCapture log;
    cefrel::JsonInfo info = Call(c.command, c.json);
    info.origin = c.origin;
    handler.OnjsCallback(info, nullptr);
    EXPECT_EQ(0u, handler_.Calls());
    EXPECT_EQ(nullptr, handler_.manager);
    EXPECT_EQ(1u, log.Count(log4cplus::WARN_LOG_LEVEL, c.line)) << c.line;
  }
  // The same commands from an own frame with web addresses act.
  handler.OnjsCallback(Call("open.pdf", pdf), nullptr);
  EXPECT_EQ(1u, handler_.web_tags.size());
}

TEST_F(JsDialogHandlerTest, UnreadableTextAndCommandsThatDoNothing) {
  CJsDialogHandlerBase handler(hwnd_);
  LevelLogCapture log;
  for (const char* command : {"open.stock", "open.pdf", "popup.webwnd", "open_browser"}) {
    handler.OnjsCallback(Call(command, "{not json"), nullptr);
  }
  EXPECT_EQ(3u, log.Count(log4cplus::WARN_LOG_LEVEL, "[CJsDialogHandlerBase][OnjsCallback]unparsable json! {not json"));
  EXPECT_EQ(3u, log.Holding("unparsable json!"));
  log.Clear();
  handler.OnjsCallback(Call("userbase.info", ""), nullptr);
  EXPECT_EQ(1u, log.Count(log4cplus::INFO_LOG_LEVEL,
                          "[CJsDialogHandlerBase][OnjsCallback]handle JSONCMD_TYPE_USER_BASE_INFO"));
  log.Clear();
  for (const char* command : {"user.info", "click.id", "open.web", ""}) {
    handler.OnjsCallback(Call(command, R"({"url":"https://a.example","title":"t","setcode":"1","code":"600000","type":1})"),
                         nullptr);
  }
  EXPECT_EQ(0u, log.Holding("CJsDialogHandlerBase"));
  // Nesting past the reader's limit is refused like any other unreadable text.
  handler.OnjsCallback(Call("open.pdf", std::string(100000, '[')), nullptr);
  EXPECT_EQ(1u, log.Holding("unparsable json!"));
  EXPECT_EQ(0u, handler_.Calls());
}

}  // namespace
}  // namespace web_test
