// The page-to-program bridge: which prompt texts are calls and what they carry, the command
// table, the dispatch to a control's listeners, and the escaping of answer scripts.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "web/cef_bridge.h"
#include "web/tests/js_string_reader.h"

namespace {

// The three result strings are compared for calls alone; rows with |is_call| false leave them
// empty.
struct ParseCase {
  const char* name;
  std::string text;
  bool is_call;
  std::string cmdline, callbackid, jsoncode;
};

TEST(JsCallParse, Table) {
  const ParseCase cases[] = {
      {"lower prefix", R"(velk://["open.web",7,{"url":"a"}])", true, "open.web", "7", R"({"url":"a"})"},
      {"prefix in capitals", R"(VELK://["open.web",7,{}])", true, "open.web", "7", "{}"},
      {"quoted id kept", R"(velk://["db.operation","cb",{}])", true, "db.operation", "\"cb\"", "{}"},
      {"comma inside the JSON", R"(velk://["open.web",7,{"title":"a,b","url":"c"}])", true,
       "open.web", "7", R"({"title":"a,b","url":"c"})"},
      {"two-character tail", R"(velk://["x",1,a])", true, "x", "1", "a"},
      {"comma at position 0", "velk://[,id,{}]", true, "id,{}]", "id", "{}"},
      {"comma at position 1", "velk://[a,id,{}]", true, ",id,{}]", "id", "{}"},
      {"one comma only", R"(velk://["open.web",7])", false, "", "", ""},
      {"no tail", R"(velk://["open.web",7,)", false, "", "", ""},
      {"no comma", "velk://[abc]", false, "", "", ""},
      {"no prefix (the engine's own prompt)", R"(["open.web",7,{}])", false, "", "", ""},
      {"prefix cut short", "velk://", false, "", "", ""},
      {"empty", "", false, "", "", ""},
  };
  for (const ParseCase& c : cases) {
    SCOPED_TRACE(c.name);
    cefrel::JsonInfo info;
    // Set beforehand to prove that the parser leaves the origin alone, since the prompt text does
    // not carry it.
    info.origin = "https://kept.example";
    // A failed ASSERT ends the whole test, so the rows after the failing one are not tried.
    ASSERT_EQ(c.is_call, cefrel::ParseJsCall(c.text, &info));
    if (!c.is_call) continue;
    EXPECT_EQ(c.cmdline, info.cmdline);
    EXPECT_EQ(c.callbackid, info.callbackid);
    EXPECT_EQ(c.jsoncode, info.jsoncode);
    EXPECT_EQ("https://kept.example", info.origin);
  }
}

// Samples the table at several indices, so a name inserted or removed out of step with the enum
// shows up as a shifted name. The indices just outside, -1 and JSONCMD_TYPE_COUNT, must give an
// empty name.
TEST(JsCommandTable, NamesByIndex) {
  EXPECT_EQ("click.id", cefrel::GetJsCommandName(cefrel::JSONCMD_TYPE_CLICKID));
  EXPECT_EQ("web_user_login", cefrel::GetJsCommandName(cefrel::JSONCMD_TYPE_WEB_USER_LOGIN));
  EXPECT_EQ("open.stock", cefrel::GetJsCommandName(cefrel::JSONCMD_TYPE_OPENSTOCK));
  EXPECT_EQ("db.operation", cefrel::GetJsCommandName(cefrel::JSONCMD_TYPE_DB_OPERATION));
  EXPECT_EQ("loginOut", cefrel::GetJsCommandName(cefrel::JSONCMD_TYPE_LOGIN_OUT));
  EXPECT_EQ("", cefrel::GetJsCommandName(-1));
  EXPECT_EQ("", cefrel::GetJsCommandName(cefrel::JSONCMD_TYPE_COUNT));
}

// Listeners of one test share a log, so its entries show the order of calls between them. The log
// is not owned and has to outlive the listeners' last call.
class RecordingListener : public cefrel::IOnjsDialogHandler {
 public:
  RecordingListener(std::vector<std::pair<RecordingListener*, cefrel::JsonInfo>>* log,
                    std::function<void()> during = nullptr)
      : log_(log), during_(std::move(during)) {}
  void OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI*) override {
    // Logged before |during_| runs, so a listener that unregisters itself still shows up as
    // called.
    log_->push_back({this, info});
    if (during_) during_();
  }

 private:
  std::vector<std::pair<RecordingListener*, cefrel::JsonInfo>>* log_;
  std::function<void()> during_;
};

cefrel::JsonInfo OpenWebCall() { return {"open.web", "7", R"({"url":"u"})", "https://o"}; }

TEST(JsDispatch, ListenersInOrderWithEqualCopies) {
  std::vector<std::pair<RecordingListener*, cefrel::JsonInfo>> log;
  RecordingListener first(&log), second(&log), other(&log);
  cefrel::JsListenerRegistry registry;
  // Registering a listener again also returns true but adds no second entry, which is why one call
  // later gives two log entries and not three. An empty command name is refused.
  EXPECT_TRUE(registry.Register("open.web", &first));
  EXPECT_TRUE(registry.Register("open.web", &second));
  EXPECT_TRUE(registry.Register("open.web", &first));  // kept once
  EXPECT_TRUE(registry.Register("open.stock", &other));
  EXPECT_FALSE(registry.Register("", &other));
  // A null control will do, because RecordingListener ignores that argument.
  cefrel::DispatchJsCall(registry, OpenWebCall(), nullptr);
  ASSERT_EQ(2u, log.size());
  EXPECT_EQ(&first, log[0].first);
  EXPECT_EQ(&second, log[1].first);
  for (const auto& entry : log) {
    EXPECT_EQ("open.web", entry.second.cmdline);
    EXPECT_EQ("7", entry.second.callbackid);
    EXPECT_EQ(R"({"url":"u"})", entry.second.jsoncode);
    EXPECT_EQ("https://o", entry.second.origin);
  }
  log.clear();
  cefrel::DispatchJsCall(registry, {"Open.Web", "1", "{}", ""}, nullptr);  // names are exact
  cefrel::DispatchJsCall(registry, {"user.info", "1", "{}", ""}, nullptr);  // nobody listens
  EXPECT_TRUE(log.empty());
}

TEST(JsDispatch, ListenersChangingTheRegistryDuringTheDispatch) {
  std::vector<std::pair<RecordingListener*, cefrel::JsonInfo>> log;
  cefrel::JsListenerRegistry registry;
  RecordingListener late(&log);
  RecordingListener removed(&log);
  // The lambda refers to the variable it initialises; that works because it runs during the
  // dispatch, long after construction.
  RecordingListener self_removing(&log, [&] { registry.Unregister(&self_removing); });
  RecordingListener remover(&log, [&] {
    registry.Unregister(&removed);
    registry.Register("open.web", &late);
  });
  // The order matters: the remover has to come before the listener it removes, so that the removal
  // takes effect before that listener's turn in the same dispatch.
  registry.Register("open.web", &self_removing);
  registry.Register("open.web", &remover);
  registry.Register("open.web", &removed);
  cefrel::DispatchJsCall(registry, OpenWebCall(), nullptr);
  // The removed listener may already be gone: it is not called; the added one waits for the
  // next call.
  ASSERT_EQ(2u, log.size());
  EXPECT_EQ(&self_removing, log[0].first);
  EXPECT_EQ(&remover, log[1].first);
  log.clear();
  cefrel::DispatchJsCall(registry, OpenWebCall(), nullptr);
  // The remover runs again and repeats both changes: unregistering an absent listener does
  // nothing, and |late|, already registered, is called once.
  ASSERT_EQ(2u, log.size());
  EXPECT_EQ(&remover, log[0].first);
  EXPECT_EQ(&late, log[1].first);
}

TEST(JsAnswerEscaping, ReadsBackAsWritten) {
  // The literals are split after a hex escape where a letter such as 'a' follows, because the
  // compiler would read it as a further hex digit.
  const std::string cases[] = {
      "plain", "it's", "a\\b", "\\'", "line\r\nbreak", "sep\xE2\x80\xA8" "and\xE2\x80\xA9",
      "\"quoted\"", "\xE4\xB8\xAD\xE6\x96\x87", "trailing\\", "\xE2\x80",  // cut sequence kept raw
      "",
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    const std::string escaped = cefrel::EscapeJsString(text);
    std::string back;
    // Reading back shows that no text is lost or ends the literal early, but not how it was
    // spelled; the two exact checks below do that.
    ASSERT_TRUE(web_test::ReadJsSingleQuoted(escaped, &back)) << escaped;
    EXPECT_EQ(text, back);
  }
  // JavaScript before ES2019 treats U+2028 as a line end inside a string literal, so it must leave
  // as an escape and not as raw bytes.
  EXPECT_EQ("a\\u2028b", cefrel::EscapeJsString("a\xE2\x80\xA8" "b"));
  // The id keeps its own double quotes, as the parser delivers it, inside the single-quoted
  // argument. The code goes in as a bare number, and the real line break in the JSON becomes a
  // backslash and an n.
  EXPECT_EQ(R"(nativeCallback('"cb"', 0, '{\'a\':\n}');)",
            cefrel::MakeNativeCallbackScript("\"cb\"", 0, "{'a':\n}"));
}

}  // namespace
