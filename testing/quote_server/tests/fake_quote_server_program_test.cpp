// The program: it prints its port, serves the data folder, and ends on SIGTERM.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "src/netfw/socket/frame_format.h"
#include "testing/quote_server/quote_test_client.h"
#include "testing/quote_server/quote_wire.h"

extern char** environ;

namespace qrvl_testing::quote {
namespace {

// A child process with its standard output on a pipe.
class Program {
 public:
  explicit Program(std::vector<std::string> args) {
    int out[2];
    if (::pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    args.insert(args.begin(), QRVL_FAKE_QUOTE_SERVER);
    std::vector<char*> argv;
    for (std::string& arg : args) argv.push_back(&arg[0]);
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    out_ = out[0];
  }
  ~Program() {
    if (pid_ > 0) {
      ::kill(pid_, SIGKILL);
      Wait();
    }
    if (out_ >= 0) ::close(out_);
  }

  // One line of output, waiting at most ten seconds for it.
  std::string ReadLine() {
    std::string line;
    char c = 0;
    while (true) {
      pollfd p{out_, POLLIN, 0};
      if (::poll(&p, 1, 10000) <= 0 || ::read(out_, &c, 1) != 1 || c == '\n') return line;
      line += c;
    }
  }
  // The exit status once the program has ended; -1 when it was killed by a signal.
  int Wait() {
    int status = 0;
    if (pid_ <= 0 || ::waitpid(pid_, &status, 0) != pid_) return -1;
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  void Terminate() { ::kill(pid_, SIGTERM); }
  bool started() const { return pid_ > 0; }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
};

TEST(FakeQuoteServerProgramTest, PrintsItsPortAndServesTheDataFolder) {
  std::string dir = ::testing::TempDir() + "fake_quote_server_XXXXXX";
  ASSERT_NE(mkdtemp(&dir[0]), nullptr);
  std::string global(16, '\0');
  netfw::frame::PutInt32Le(&global[4], 20231229);
  std::ofstream(dir + "/GlobalInfo.dat", std::ios::binary) << global;

  Program program({"--port", "0", "--data", dir, "--tick-ms", "20"});
  ASSERT_TRUE(program.started());
  const std::string line = program.ReadLine();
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
  EXPECT_EQ(piece->body.substr(88), global);
  // Its market moves by itself: a subscription gets pushes without anyone calling Tick.
  ASSERT_TRUE(client.Send(kMsgSubscribe, 1, 0, 0, "100600000=+100"));
  ASSERT_TRUE(client.WaitFor([](const QuoteTestClient::Frame& f) { return f.type == 100 && f.Int(4) > 93000000; })
                  .has_value());

  client.Close();
  program.Terminate();
  EXPECT_EQ(program.Wait(), 0);
  std::filesystem::remove_all(dir);
}

TEST(FakeQuoteServerProgramTest, RefusesAFixedPortOrMissingData) {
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
