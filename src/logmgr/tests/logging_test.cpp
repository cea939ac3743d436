/*
 * Checks the logging layer from the outside: command-line words and redaction through plain
 * tables, the rest by logging lines and reading the file back. The fixture gives each test its own
 * directory and log file, Start builds and initialises the manager, and TearDown removes both.
 * Lines are read while the manager is still running, so the tests also rely on a line being in the
 * file once the log call returns.
 */
#include <gtest/gtest.h>
#include "src/logmgr/log4cplus_narrow.h"
#include <log4cplus/ndc.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "base/logging/log.h"
#include "base/text/encoding.h"
#include "platform/log_sink.h"
#include "src/logmgr/client_log_mgr.h"
#include "src/logmgr/fw_log.h"
#include "src/logmgr/log_options.h"
#include "src/logmgr/netfw_log_mgr.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty list, so the caller's count check fails rather than
// the read.
std::vector<std::string> ReadLines(const fs::path& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The arguments go into the expression unescaped, so a caller may pass regex syntax in rest and
// must escape literal specials. The prefix holds no capture group; a caller's own groups therefore
// start at 1.
std::string LinePattern(const std::string& level, const std::string& logger, const std::string& rest) {
  return "\\d{4}-\\d{2}-\\d{2} \\d{2}:\\d{2}:\\d{2},\\d{3} \\[" + std::to_string(getpid()) +
         "\\.[^\\]]+\\] " + level + " " + logger + " " + rest;
}

// The directory name joins the process id and the test name, which keeps test processes running
// side by side out of each other's files.
class LoggingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) /
           ("logmgr_" + std::to_string(getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Lines left by an earlier process with the same id would upset the line counts.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    log_ = dir_ / "client.log";
  }
  void TearDown() override {
    // The manager goes before the directory that holds its file.
    mgr_.reset();
    fs::remove_all(dir_);
  }
  // The default limit of 0x500000 bytes (5 MiB) is far above what the tests using it write, so
  // none of them rolls. A failed ASSERT in here ends Start only, not the calling test.
  void Start(std::vector<std::wstring> args, uint32_t max_size = 0x500000, int backups = 3) {
    mgr_.reset(new fw::log::ClientLogMgr(args));
    ASSERT_TRUE(mgr_->Init(Utf8ToWide(log_.string()), max_size, backups));
  }

  fs::path dir_;
  fs::path log_;
  std::unique_ptr<fw::log::ClientLogMgr> mgr_;
};

// Levels are log4cplus numbers: 20000 INFO, 30000 WARN, 40000 ERROR. The last recognised word
// wins, so {error, info} gives 20000 and {info, error} gives 40000. A word counts anywhere inside
// an argument, as "--warning" shows, and with no word the level is ERROR.
TEST(LogOptionsTest, CommandLineWords) {
  struct Case {
    std::vector<std::wstring> args;
    int level;
    bool console;
  } cases[] = {
      {{}, 40000, false},
      {{L"info"}, 20000, false},
      {{L"error", L"info"}, 20000, false},
      {{L"info", L"error"}, 40000, false},
      {{L"--warning"}, 30000, false},
      {{L"ocwarn"}, 40000, true},                      // "oc" decides the argument
      {{L"/home/u/Documents/x", L"info"}, 20000, true},  // "Documents" holds "oc"
      {{L"INFO"}, 40000, false},                       // the words are case-sensitive
  };
  for (const Case& c : cases) {
    fw::log::LogOptions o = fw::log::ParseLogOptions(c.args);
    EXPECT_EQ(c.level, o.level);
    EXPECT_EQ(c.console, o.console);
  }
}

TEST(RedactUrlTest, DropsQueryFragmentAndCredentials) {
  struct Case {
    const char* url;
    const char* logged;
  };
  const Case cases[] = {
      {"http://h/p?token=secret&x=1", "http://h/p"},
      {"http://h/p", "http://h/p"},
      {"?only", ""},
      {"http://h/p#access_token=secret", "http://h/p"},
      {"http://h/p#frag?still=fragment", "http://h/p"},
      {"https://user:pass@h:8443/p?q=1", "https://h:8443/p"},
      {"https://user@h/p", "https://h/p"},
      {"https://us@er:p@ss@h", "https://h"},  // the host follows the last '@'
      {"http://user:pass@h#x", "http://h"},
      {"user:pass@127.0.0.1:8080", "127.0.0.1:8080"},
      {"http://h/mail@example.com", "http://h/mail@example.com"},  // an '@' in the path stays
      {"http://h/p?next=http://u:p@x", "http://h/p"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.logged, fw::log::RedactUrl(std::string(c.url))) << c.url;
    const std::string url(c.url), logged(c.logged);
    // Widening char by char is enough because the table is plain ASCII; it checks that the wide
    // overload gives the same result.
    EXPECT_EQ(std::wstring(logged.begin(), logged.end()),
              fw::log::RedactUrl(std::wstring(url.begin(), url.end())))
        << c.url;
  }
}

// Names are matched without regard to case, and only the value is replaced. A form value ends at
// '&', a JSON string at its first unescaped quote, and an unquoted JSON number becomes a bare ***.
// "token" standing as a value rather than a name masks nothing. Digits under a harmless name
// depend on their shape: the eleven of 13800138000 are masked, the twelve of 123456789012 stay.
TEST(RedactBodyTest, MasksSecretFieldsInFormAndJsonText) {
  struct Case {
    const char* body;
    const char* logged;
  };
  const Case cases[] = {
      {"accountName=A1&loginSource=3&pwd=P.x_&timestamp=1&sign=AB",
       "accountName=***&loginSource=3&pwd=***&timestamp=1&sign=AB"},
      {"centralToken=t0k", "centralToken=***"},
      {"Token=x&TOKEN=y&tokens=z", "Token=***&TOKEN=***&tokens=***"},
      {"phone=13800000000&code=1234&smsCode=9&stockcode=600000",
       "phone=***&code=***&smsCode=***&stockcode=600000"},
      {"password=&pwd", "password=***&pwd"},
      {"{\"token\":\"a\\\"b\",\"n\":1}", "{\"token\":\"***\",\"n\":1}"},
      {"{ \"clientCentralToken\" : \"zz\" , \"password\":12345}",
       "{ \"clientCentralToken\" : \"***\" , \"password\":***}"},
      {"data={\"userId\":7,\"mobile\":\"138\"}", "data={\"userId\":7,\"mobile\":\"***\"}"},
      {"{\"name\":\"token\",\"v\":\"x\"}", "{\"name\":\"token\",\"v\":\"x\"}"},
      {"{\"pwd\":\"unterminated", "{\"pwd\":\"***"},
      {"", ""},
      // Secrets by pattern: a name holding a secret stem, a name in free text, a token-like or
      // mobile-like value under any name.
      {"not json token=x", "not json token=***"},
      {"error: bad reply token: abc, code=12", "error: bad reply token: ***, code=***"},
      {"{\"phoneNumber\":\"13912345678\",\"n\":2}", "{\"phoneNumber\":\"***\",\"n\":2}"},
      {"{\"phoneAuthCode\":\"482913\"}", "{\"phoneAuthCode\":\"***\"}"},
      {"user_token=q&ui-mobile=1", "user_token=***&ui-mobile=***"},
      {"{\"data\":\"eyJhbGciOiJIUzI1NiJ9.e30.ZRrHA1JJJW8opsbCGfG\"}", "{\"data\":\"***\"}"},
      {"data=c2VjcmV0LXRva2VuLTEyMzQ1Njc4OTA=&n=1", "data=***&n=1"},
      {"called from 13800138000 at 09:30", "called from *** at 09:30"},
      // What is no secret stays: stock codes, prices, times, short words, long plain words.
      {"{\"stockCode\":\"600000.XSHG\",\"price\":10.25,\"time\":\"09:30:05\"}",
       "{\"stockCode\":\"600000.XSHG\",\"price\":10.25,\"time\":\"09:30:05\"}"},
      {"msg=internationalization_failure&count=123456789012",
       "msg=internationalization_failure&count=123456789012"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.logged, fw::log::RedactBody(std::string(c.body))) << c.body;
    const std::string body(c.body), logged(c.logged);
    EXPECT_EQ(std::wstring(logged.begin(), logged.end()),
              fw::log::RedactBody(std::wstring(body.begin(), body.end())))
        << c.body;
  }
}

TEST_F(LoggingTest, LineLayoutWithAndWithoutContext) {
  Start({L"info"});
  fw::log::LogInfo(L"wide %s %d", L"中文", 42);
  // The two bytes are one GBK character; the expected line below holds the same character in
  // UTF-8, so narrow text is converted on its way to the file.
  fw::log::LogWarning("narrow %s", "\xD6\xD0");  // GBK text
  fw::log::LogDebug("filtered out at INFO");
  {
    // The context lives for this block and shows up as "<req7> - " between the logger name and the
    // message. Lines logged without one have no such part.
    log4cplus::NDCContextCreator context("req7");
    fw::log::LogError(L"with context");
  }
  std::vector<std::string> lines = ReadLines(log_);
  ASSERT_EQ(3u, lines.size());
  EXPECT_TRUE(std::regex_match(lines[0], std::regex(LinePattern("INFO", "client", "wide 中文 42")))) << lines[0];
  EXPECT_TRUE(std::regex_match(lines[1], std::regex(LinePattern("WARN", "client", "narrow 中")))) << lines[1];
  EXPECT_TRUE(std::regex_match(lines[2], std::regex(LinePattern("ERROR", "client", "<req7> - with context"))))
      << lines[2];
}

TEST_F(LoggingTest, LevelDefaultsToErrorAndFollowsTheCommandLine) {
  Start({});
  fw::log::LogWarning("dropped");
  fw::log::LogError("kept");
  fw::log::LogFatal("fatal");
  std::vector<std::string> lines = ReadLines(log_);
  ASSERT_EQ(2u, lines.size());
  EXPECT_NE(std::string::npos, lines[0].find("ERROR client kept"));
  EXPECT_NE(std::string::npos, lines[1].find("FATAL client fatal"));

  mgr_.reset();
  // The second half expects exactly one line, so the lines of the first must not remain in the
  // file.
  fs::remove(log_);
  Start({L"warn"});
  fw::log::LogInfo("dropped");
  fw::log::LogWarning("kept");
  lines = ReadLines(log_);
  ASSERT_EQ(1u, lines.size());
  EXPECT_NE(std::string::npos, lines[0].find("WARN client kept"));
}

// The limit counts characters, not bytes: 1023 wide characters of three UTF-8 bytes each still
// leave 3069 bytes in the file.
TEST_F(LoggingTest, LongMessagesAreCutAt1023Characters) {
  Start({L"info"});
  fw::log::LogInfo(L"%s", std::wstring(2000, L'中'));
  fw::log::LogInfo("%s", std::string(2000, 'n'));
  std::vector<std::string> lines = ReadLines(log_);
  ASSERT_EQ(2u, lines.size());
  // "client " is 7 characters long, so adding 7 lands on the first character of the message.
  std::string wide_tail = lines[0].substr(lines[0].find("client ") + 7);
  EXPECT_EQ(std::wstring(1023, L'中'), Utf8ToWide(wide_tail));
  EXPECT_EQ(std::string(1023, 'n'), lines[1].substr(lines[1].find("client ") + 7));
}

TEST_F(LoggingTest, RollsIntoExactlyThreeBackups) {
  // log4cplus does not roll below 200 KiB.
  Start({L"info"}, 200 * 1024, 3);
  // 1200 lines of over 1000 bytes make more than 1.2 million bytes, while the live file and three
  // backups hold about 820,000. The oldest backup must therefore be dropped along the way, which
  // is what the check for ".4" needs to mean anything.
  const std::string payload(1000, 'r');
  for (int i = 0; i < 1200; ++i) fw::log::LogInfo("%d %s", i, payload);
  EXPECT_TRUE(fs::exists(log_));
  for (int i = 1; i <= 3; ++i) EXPECT_TRUE(fs::exists(log_.string() + "." + std::to_string(i))) << i;
  EXPECT_FALSE(fs::exists(log_.string() + ".4"));
  for (int i = 1; i <= 3; ++i) {
    // A file may pass the limit by the line that crosses it; 1100 bytes leave room for one line of
    // payload and prefix.
    EXPECT_LE(fs::file_size(log_.string() + "." + std::to_string(i)), 200u * 1024 + 1100);
  }
  // The newest line is in the live file.
  std::vector<std::string> lines = ReadLines(log_);
  ASSERT_FALSE(lines.empty());
  EXPECT_NE(std::string::npos, lines.back().find("client 1199 r"));
}

// Each thread writes its own letter 200 times, so a line mixed from two threads cannot match the
// pattern.
TEST_F(LoggingTest, ConcurrentWritersLeaveOnlyWholeLines) {
  Start({L"info"});
  constexpr int kThreads = 8;
  constexpr int kLines = 300;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t] {
      const std::string body(200, static_cast<char>('a' + t));
      for (int i = 0; i < kLines; ++i) fw::log::LogInfo("t%d n%d %s end", t, i, body);
    });
  }
  for (auto& th : threads) th.join();
  std::vector<std::string> lines = ReadLines(log_);
  ASSERT_EQ(static_cast<size_t>(kThreads * kLines), lines.size());
  // Group 2 takes the first letter and \2{199} demands the same one 199 times more, 200 in all.
  // One digit is enough for the thread number as long as kThreads stays at 10 or below; the
  // letters a to h cover exactly 8 threads.
  const std::regex whole(LinePattern("INFO", "client", "t(\\d) n\\d+ ([a-h])\\2{199} end"));
  std::vector<int> per_thread(kThreads, 0);
  for (const std::string& line : lines) {
    std::smatch m;
    ASSERT_TRUE(std::regex_match(line, m, whole)) << line;
    // Ties the number to the letter: a line starting "t3" must carry 'd'.
    EXPECT_EQ('a' + std::stoi(m[1]), m[2].str()[0]);
    ++per_thread[std::stoi(m[1])];
  }
  for (int count : per_thread) EXPECT_EQ(kLines, count);
}

// The tick source is a plain function pointer and cannot carry state, so the fake time lives in a
// global.
uint32_t g_fake_ticks = 0;
uint32_t FakeTicks() { return g_fake_ticks; }

// Elapsed time is an unsigned 32-bit difference: 0x10 - 0xFFFFFFF0 wraps to 0x20, the 32 ms
// expected below. An end without an open begin, a second end and a null name must log nothing,
// hence the single line.
TEST_F(LoggingTest, StopwatchLogsOncePerBeginEvenAcrossTickWrap) {
  Start({L"info"});
  fw::log::detail::SetTickSourceForTesting(&FakeTicks);
  g_fake_ticks = 0xFFFFFFF0u;
  fw::log::PerfLogBegin("load");
  g_fake_ticks = 0x10;  // wrapped
  fw::log::PerfLogEnd("load");
  fw::log::PerfLogEnd("load");   // already ended
  fw::log::PerfLogEnd("never");  // never begun
  fw::log::PerfLogBegin(nullptr);
  fw::log::PerfLogEnd(nullptr);
  // Takes the fake clock out again so that later tests do not measure with it.
  fw::log::detail::SetTickSourceForTesting(nullptr);
  std::vector<std::string> lines = ReadLines(log_);
  ASSERT_EQ(1u, lines.size());
  EXPECT_NE(std::string::npos, lines[0].find("INFO client PerfLog|load|cost = 32 ms")) << lines[0];
}

// A line is written when the temporary LogMessage dies at the end of its statement. Level 2 comes
// out as WARN, 0 is below INFO, and 5 matches no level and is dropped. The double bar has one '|'
// from LogMessage and one from the streamed text.
TEST_F(LoggingTest, LogMessageRecordsFunctionAndLevel) {
  Start({L"info"});
  fw::log::LogMessage(__FILE__, __LINE__, "AsyncTaskManager::PostWorkerTask", 2).stream()
      << "|worker thread not running " << 7;
  fw::log::LogMessage(__FILE__, __LINE__, "Quiet", 0) << "|debug is below INFO";
  fw::log::LogMessage(__FILE__, __LINE__, "Bad", 5) << "|no such level";
  std::vector<std::string> lines = ReadLines(log_);
  ASSERT_EQ(1u, lines.size());
  EXPECT_NE(std::string::npos,
            lines[0].find("WARN client AsyncTaskManager::PostWorkerTask||worker thread not running 7"));
}

// The test installs no sink of its own: with a manager running, platform lines must arrive and
// obey its level.
TEST_F(LoggingTest, PlatformLinesReachTheLog) {
  Start({L"info"});
  platform::Log(platform::LogLevel::kWarn, "platform: posted queue full");
  platform::Log(platform::LogLevel::kDebug, "below the level");
  std::vector<std::string> lines = ReadLines(log_);
  ASSERT_EQ(1u, lines.size());
  EXPECT_NE(std::string::npos, lines[0].find("WARN client platform: posted queue full"));
}

// The calls come in pairs, base first and fw second, so lines i and i + 1 must agree in process,
// thread, level, logger and text. The narrow format is given a wide argument for %s on purpose:
// both loggers must accept the mix.
TEST_F(LoggingTest, FoundationLinesReadLikeTheProgramsOwn) {
  Start({L"info"});
  base::logging::LogError("ReadGzFileData|damaged or truncated stream (%d)|%s", -3, L"a.gz");
  fw::log::LogError("ReadGzFileData|damaged or truncated stream (%d)|%s", -3, L"a.gz");
  base::logging::LogInfo(L"kept as %s", L"custom.xml");
  fw::log::LogInfo(L"kept as %s", L"custom.xml");
  std::vector<std::string> lines = ReadLines(log_);
  ASSERT_EQ(4u, lines.size());
  // Equal but for the time stamp in front of the thread id.
  for (size_t i = 0; i < lines.size(); i += 2) {
    EXPECT_EQ(lines[i].substr(lines[i].find(" [")), lines[i + 1].substr(lines[i + 1].find(" [")));
  }
  EXPECT_NE(std::string::npos, lines[0].find("ERROR client ReadGzFileData|damaged or truncated stream (-3)|a.gz"));
}

TEST_F(LoggingTest, ReplacedManagerStopsWriting) {
  Start({L"info"});
  fw::log::LogInfo("first");
  fs::path second = dir_ / "second.log";
  // The new manager is constructed before reset destroys the old one, so for a moment both exist.
  // Its Init runs afterwards, and the old one's clean-up must not stop the new one from writing.
  mgr_.reset(new fw::log::ClientLogMgr(std::vector<std::wstring>{L"info"}));
  ASSERT_TRUE(mgr_->Init(Utf8ToWide(second.string()), 0x500000, 3));
  fw::log::LogInfo("second");
  EXPECT_EQ(1u, ReadLines(log_).size());
  EXPECT_EQ(1u, ReadLines(second).size());
}

TEST_F(LoggingTest, NetfwManagerWritesItsOwnLogger) {
  fs::path netfw = dir_ / "netfw.log";
  // The global class, not fw::log::ClientLogMgr. It is a local, so it is gone before TearDown
  // removes the directory.
  ClientLogMgr mgr(std::vector<std::wstring>{L"info"});
  ASSERT_TRUE(mgr.Init(Utf8ToWide(netfw.string()), 0x500000, 3));
  // forcedLog skips the logger's level check, so this line tests the appender and its layout
  // rather than filtering.
  log4cplus::Logger::getInstance("netfw").forcedLog(20000, "netfw line");
  std::vector<std::string> lines = ReadLines(netfw);
  ASSERT_EQ(1u, lines.size());
  EXPECT_TRUE(std::regex_match(lines[0], std::regex(LinePattern("INFO", "netfw", "netfw line")))) << lines[0];
}

}  // namespace
