// The version reply, the decision, and the query as Run makes it against the local update
// service.
#include <gtest/gtest.h>

#include <string>

#include "tools/update/tests/manager_fixture.h"
#include "tools/update/version_query.h"

namespace {

using namespace update_testing;
using qrvl_testing::web::ReleaseRecord;
using qrvl_testing::web::ScriptedVersionReply;
using qrvl_testing::web::VersionScript;

// Both arguments are raw JSON text, so a caller can change a value's type as well as the value:
// the default status is the string "1" with its quotes, and passing 1 makes it a number.
std::string Reply(const std::string& data, const std::string& status = "\"1\"") {
  return "{\"status\":" + status + ",\"data\":" + data + "}";
}

// The description goes between the quotes unescaped, so a line feed must be passed as the two
// characters \n, written "\\n" in the tests. The two codes are raw JSON, as in Reply().
std::string Data(const std::string& description, const std::string& upgrade = "10",
                 const std::string& is_upgrade = "0") {
  return "{\"description\":\"" + description +
         "\",\"updateTime\":1765929600000,\"productName\":\"QRVLSearch\",\"versionCode\":\"1.0.6\","
         "\"checkCode\":\"3\",\"upgradeCode\":" + upgrade + ",\"isUpgrade\":" + is_upgrade + "}";
}

// A wrong type counts as much as a missing field: status must be text and upgradeCode a number.
// Line feeds at the end of the notes are dropped but a carriage return stays, so "line\r\n"
// becomes "line\r".
TEST(VersionReplyTest, AcceptsOnlyTheWholeRecord) {
  struct Row {
    const char* name;
    std::string body;
    bool ok;
    std::wstring description;
    bool forced;
  };
  const Row rows[] = {
      {"good", Reply(Data("notes")), true, L"notes", false},
      {"status as a number", Reply(Data("notes"), "1"), false, L"", false},
      {"status not 1", Reply(Data("notes"), "\"0\""), false, L"", false},
      {"no productName",
       Reply("{\"description\":\"n\",\"updateTime\":1,\"versionCode\":\"1.0.6\",\"checkCode\":\"3\","
             "\"upgradeCode\":10,\"isUpgrade\":0}"),
       false, L"", false},
      {"upgradeCode as text", Reply(Data("notes", "\"10\"")), false, L"", false},
      {"two line feeds lost", Reply(Data("a\\nb\\n\\n")), true, L"a\nb", false},
      {"CR kept", Reply(Data("line\\r\\n")), true, L"line\r", false},
      {"isUpgrade 2 forces", Reply(Data("n", "10", "2")), true, L"n", true},
      {"characters outside GBK", Reply(Data("\xF0\x9F\x9A\x80 \xED\x95\x9C\xEA\xB5\xAD \xE5\x8D\x87")), true,
       L"\U0001F680 \uD55C\uAD6D \u5347", false},
      {"not JSON", "<html>", false, L"", false},
      {"data not an object", "{\"status\":\"1\",\"data\":[]}", false, L"", false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    update::ServerVersionInfo info;
    // A marker that shows whether a refused reply wrote to the record; the caller's data must
    // survive a bad answer.
    info.description = L"untouched";
    ASSERT_EQ(update::ParseVersionReply(row.body, &info), row.ok);
    if (!row.ok) {
      EXPECT_EQ(info.description, L"untouched");
      continue;
    }
    EXPECT_EQ(info.description, row.description);
    EXPECT_EQ(info.version_code, L"1.0.6");
    EXPECT_EQ(info.forced, row.forced);
  }
}

TEST(VersionCompareTest, VersionOrUpgradeRuleDecides) {
  struct Row {
    const wchar_t* current;
    // The upgrade code kept on this machine, as text; one without leading digits counts as 0, so
    // any server code above 0 is newer.
    const wchar_t* stored;
    const wchar_t* server_version;
    const wchar_t* upgrade_code;
    bool newer;
  };
  const Row rows[] = {
      {L"1.0.5", L"10", L"1.0.10", L"10", true},    // numbers, not text
      {L"1.0.10", L"10", L"1.0.9", L"10", false},
      {L"1.0.6", L"9", L"1.0.6", L"10", true},      // 9 < 10 as numbers
      {L"1.0.6", L"10", L"1.0.6", L"10", false},    // equal: no window
      {L"1.0.5", L"10", L"1.0.6.1", L"10", false},  // four parts: only the upgrade rule
      {L"1.0.5", L"9", L"1.0.6.1", L"10", true},
      {L"1.1.0", L"10", L"1.0.9", L"10", false},    // the first difference decides
      {L"1.0.5", L"last", L"1.0.5", L"1", true},    // no leading digits: 0
  };
  for (const Row& row : rows) {
    update::ServerVersionInfo server;
    server.version_code = row.server_version;
    server.upgrade_code = row.upgrade_code;
    EXPECT_EQ(update::IsServerNewer(row.current, row.stored, server), row.newer)
        << WideToUtf8(row.current) << " " << WideToUtf8(row.stored) << " " << WideToUtf8(row.server_version);
  }
}

// One full run of the manager: the stored release, what the service answers, and the requests,
// window and downloads that must follow.
struct RunCase {
  const char* name;
  const char* stored;  // CurrentVersion in version.ini
  bool https;          // the service is asked over https (its CA trusted)
  // Runs after the release is stored and before the manager exists, so the reply is ready for the
  // first query.
  std::function<void(ManagerSetup&)> arrange;
  int queries;              // requests that reached the service
  bool window;              // the window was made and its loop ran
  bool forced_download;     // the download ran before the window
  std::wstring notes;       // the release notes kept (when a window is shown)
};

void PrintTo(const RunCase& c, std::ostream* os) { *os << c.name; }

// Newer than the "0" that most cases store. Its upgrade code 10 is also the last part of the
// download folder, /search/10.
ReleaseRecord Newer(int64_t is_upgrade = 0) {
  ReleaseRecord r;
  r.version_code = "1.0.6";
  r.upgrade_code = 10;
  r.is_upgrade = is_upgrade;
  // The line feed at the end is there to be dropped: the expected notes lack it.
  r.description = "\xE6\x9B\xB4\xE6\x96\xB0 \xF0\x9F\x9A\x80\n";  // 更新 and a rocket
  return r;
}

class UpdateRunTest : public ::testing::TestWithParam<RunCase> {};

TEST_P(UpdateRunTest, QueriesAndDecides) {
  const RunCase& c = GetParam();
  ManagerSetup setup;
  ASSERT_TRUE(setup.started());
  setup.StoreRelease(c.stored);
  c.arrange(setup);
  auto& service = c.https ? setup.secure_service() : setup.service();
  // Only the version query goes to the chosen server; the download folder is expected on the plain
  // one in either case.
  const std::string web = c.https ? setup.secure().BaseUrl() : setup.server().BaseUrl();
  {
    // The inner scope destroys the manager before the requests and windows are counted.
    update::UpdateManager manager(setup.Environment(web));
    ASSERT_TRUE(manager.Init({L"1.0.5.13", L"3", L"0"}));
    manager.Run();
    if (c.window) {
      EXPECT_EQ(manager.server_version().description, c.notes);
      EXPECT_EQ(manager.download_folder_url(), Utf8ToWide(setup.server().BaseUrl()) + L"/search/10");
    }
  }
  EXPECT_EQ(static_cast<int>(service.Queries().size()), c.queries);
  // In the redirect case this proves that the pointer to plain http was not followed, even though
  // a newer release was waiting there.
  if (c.https) { EXPECT_EQ(setup.service().Queries().size(), 0u) << "no request left https"; }
  EXPECT_EQ(setup.window().made.load(), c.window ? 1 : 0);
  // The loop must run once for the window made, and not at all when there is none.
  EXPECT_EQ(setup.window().loops.load(), c.window ? 1 : 0);
  if (c.window) {
    // Only a forced release may have started its download by the time the window is made.
    EXPECT_EQ(setup.window().downloads_before_window.load(), c.forced_download ? 1 : 0);
  }
  // Without a window nothing may be downloaded either.
  if (!c.window) { EXPECT_EQ(setup.downloads(), 0); }
}

const std::wstring kNotes = L"更新 \U0001F680";

// A valid answer ends the asking after one request, even when the release isn't newer. A server
// error, a reply of the wrong form or a refused redirect is tried three times in all, and then the
// run ends without a window.
INSTANTIATE_TEST_SUITE_P(
    Runs, UpdateRunTest,
    ::testing::Values(
        RunCase{"Newer", "0", false, [](ManagerSetup& s) { s.service().SetRelease(Newer()); }, 1, true, false, kNotes},
        RunCase{"ForcedDownloadsBeforeTheWindow", "0", false,
                [](ManagerSetup& s) { s.service().SetRelease(Newer(2)); }, 1, true, true, kNotes},
        RunCase{"NotNewerNoWindow", "10", false,
                [](ManagerSetup& s) {
                  ReleaseRecord r = Newer();
                  r.version_code = "1.0.5";
                  s.service().SetRelease(r);
                },
                1, false, false, L""},
        RunCase{"GzipReply", "0", false,
                [](ManagerSetup& s) { s.service().Script(ScriptedVersionReply(VersionScript::kGzip, Newer())); }, 1,
                true, false, kNotes},
        RunCase{"ServerErrorThreeTimes", "0", false,
                [](ManagerSetup& s) { s.service().Script(ScriptedVersionReply(VersionScript::kServerError, Newer())); },
                3, false, false, L""},
        RunCase{"NumberStatusThreeTimes", "0", false,
                [](ManagerSetup& s) { s.service().Script(ScriptedVersionReply(VersionScript::kNumberStatus, Newer())); },
                3, false, false, L""},
        RunCase{"OverHttps", "0", true, [](ManagerSetup& s) { s.secure_service().SetRelease(Newer()); }, 1, true, false,
                kNotes},
        RunCase{"RedirectToHttpRefused", "0", true,
                [](ManagerSetup& s) {
                  s.service().SetRelease(Newer());
                  s.secure_service().Script(ScriptedVersionReply(
                      VersionScript::kRedirect, Newer(), s.server().Url(qrvl_testing::web::kVersionQueryPath)));
                },
                3, false, false, L""}),
    [](const ::testing::TestParamInfo<RunCase>& info) { return std::string(info.param.name); });

TEST(UpdateRunEndsTest, UnreachableServiceFailsThreeTimesThenEnds) {
  ManagerSetup setup;
  ASSERT_TRUE(setup.started());
  qrvl_testing::HttpTestServer gone;
  ASSERT_TRUE(gone.Start());
  const std::string url = gone.BaseUrl();
  // Starting a server and stopping it again yields a local address on which nothing listens any
  // more, so the connection itself fails.
  gone.Stop();
  update::UpdateManager manager(setup.Environment(url));
  ASSERT_TRUE(manager.Init({L"1.0.5.13", L"3", L"0"}));
  manager.Run();
  EXPECT_EQ(setup.window().made.load(), 0);
  // Status 0 means that no HTTP answer came; each of the three attempts writes its own line.
  EXPECT_EQ(CountOf(setup.Log(), L"version query failed, status 0\n"), 3u);
}

TEST(UpdateRunEndsTest, PlainHttpToAnotherHostIsNeverAsked) {
  ManagerSetup setup;
  ASSERT_TRUE(setup.started());
  // Names under .invalid are reserved and never resolve, so no real host could be reached by this
  // test.
  update::UpdateManager manager(setup.Environment("http://update.example.invalid"));
  ASSERT_TRUE(manager.Init({L"1.0.5.13", L"3", L"0"}));
  manager.Run();
  EXPECT_EQ(setup.window().made.load(), 0);
  const std::wstring log = setup.Log();
  // The refusal is treated like any other failed attempt and is logged once for each of the three.
  EXPECT_EQ(CountOf(log, L"only https, or http to this machine"), 3u);
  // The refusal names the host, never the query.
  EXPECT_EQ(log.find(L"checkCode"), std::wstring::npos);
}

}  // namespace
