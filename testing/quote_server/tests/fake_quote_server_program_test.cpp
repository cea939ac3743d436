// The program: it prints its port, serves the data folder, and ends on SIGTERM.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "src/netfw/socket/frame_format.h"
#include "testing/child_program.h"
#include "testing/quote_server/quote_test_client.h"
#include "testing/quote_server/quote_wire.h"

namespace qrvl_testing::quote {
namespace {

// The fake quote server as a child, its standard output on a pipe.
class Program : public ChildProgram {
 public:
  // WithPath puts QRVL_FAKE_QUOTE_SERVER in front of the arguments, so a test passes the options
  // alone.
  explicit Program(std::vector<std::string> args) : ChildProgram(WithPath(std::move(args))) {}

 private:
  static std::vector<std::string> WithPath(std::vector<std::string> args) {
    args.insert(args.begin(), QRVL_FAKE_QUOTE_SERVER);
    return args;
  }
};

TEST(FakeQuoteServerProgramTest, PrintsItsPortAndServesTheDataFolder) {
  // mkdtemp replaces the six X characters in place, so `dir` holds the real folder name only after
  // the next line.
  std::string dir = ::testing::TempDir() + "fake_quote_server_XXXXXX";
  ASSERT_NE(mkdtemp(&dir[0]), nullptr);
  std::string global(16, '\0');
  // The date differs from the --date given below, so a reply built from the program's own trade
  // date could not equal these bytes.
  netfw::frame::PutInt32Le(&global[4], 20231229);
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // child starts.
  std::ofstream(dir + "/GlobalInfo.dat", std::ios::binary) << global;

  Program program({"--port", "0", "--data", dir, "--tick-ms", "20", "--date", "20261217", "--time", "10:00"});
  ASSERT_TRUE(program.started());
  // The whole market's trade date and clock come first.
  EXPECT_EQ(program.ReadLine(), "trade_date=20261217");
  EXPECT_EQ(program.ReadLine(), "clock=10:00:00");
  EXPECT_EQ(program.ReadLine(), "speed=1");
  const std::string line = program.ReadLine();
  // rfind with position 0 matches only at the start of the line; substr(5) then skips "port=".
  ASSERT_EQ(line.rfind("port=", 0), 0u) << line;
  const int port = std::stoi(line.substr(5));
  ASSERT_GT(port, 0);

  QuoteTestClient client;
  ASSERT_TRUE(client.Connect(static_cast<uint16_t>(port)));
  ASSERT_TRUE(client.Login());
  const auto login = client.WaitForType(kMsgLogin);
  ASSERT_TRUE(login.has_value());
  EXPECT_EQ(login->Int(12), kLoginAccepted);
  ASSERT_TRUE(client.Send(kMsgCommand, 0, 0, kCmdFilePiece, "GlobalInfo.dat=0-20479"));
  const auto piece = client.WaitForReply(kCmdFilePiece, 0);
  ASSERT_TRUE(piece.has_value());
  // The piece starts at 88: a 16-byte reply head, the 64-byte name, the offset at 80 and the
  // length at 84.
  EXPECT_EQ(piece->body.substr(88), global);
  // Its market moves by itself: a subscription gets pushes without anyone calling Tick.
  ASSERT_TRUE(client.Send(kMsgSubscribe, 1, 0, 0, "100600000=+100"));
  ASSERT_TRUE(client.WaitFor([](const QuoteTestClient::Frame& f) { return f.type == 100 && f.Int(4) > 93000000; })
                  .has_value());

  // The client leaves before the signal; exit status 0 then shows an orderly end.
  client.Close();
  program.Terminate();
  EXPECT_EQ(program.Wait(), 0);
  std::filesystem::remove_all(dir);
}

TEST(FakeQuoteServerProgramTest, RefusesAFixedPortOrMissingData) {
  // One case each for a port other than 0, no --data and no --port. The child does start, and
  // refuses by exiting with status 2.
  for (const auto& args : {std::vector<std::string>{"--port", "5000", "--data", "/tmp"},
                           std::vector<std::string>{"--port", "0"},
                           std::vector<std::string>{"--data", "/tmp"}}) {
    Program program(args);
    ASSERT_TRUE(program.started());
    EXPECT_EQ(program.Wait(), 2);
  }
}

}  // namespace
}  // namespace qrvl_testing::quote
