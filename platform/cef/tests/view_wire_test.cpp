// The view host's questions over the wire: answers found among the engine's other messages,
// which wait, in order, for the host's loop.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/cef/view_wire.h"

namespace platform::cef::wire {
namespace {

using Fields = std::vector<std::string>;

class InboxTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM, 0, fds_)); }
  void TearDown() override {
    for (int fd : fds_)
      if (fd >= 0) close(fd);
  }
  // The engine's lines, written at once: they reach the host in one read.
  void EngineWrites(const std::string& text) {
    ASSERT_EQ(static_cast<ssize_t>(text.size()), write(fds_[0], text.data(), text.size()));
  }
  Fields EngineReads() {
    LineReader reader(fds_[0]);
    std::string line;
    EXPECT_TRUE(reader.Next(line, 1000));
    return Split(line);
  }
  int fds_[2] = {-1, -1};
};

TEST_F(InboxTest, MessagesReadWithAnAnswerWaitForTheLoopInOrder) {
  Inbox inbox(fds_[1]);
  EngineWrites("load\t4\thttp://a/\nreply\t1\t1\nclose\t4\ncreate\t5\t0\t0\n");
  EXPECT_EQ("1", inbox.Ask({"dialog", "4", "2", "http://a/", "x", "velk://"}, 2000));
  EXPECT_EQ((Fields{"dialog", "1", "4", "2", "http://a/", "x", "velk://"}), EngineReads());
  // Nothing more comes from the engine: what was read with the answer must still be handled.
  ASSERT_TRUE(inbox.Waiting());
  Fields f;
  std::vector<Fields> handled;
  while (inbox.Next(f)) handled.push_back(f);
  EXPECT_EQ((std::vector<Fields>{{"load", "4", "http://a/"}, {"close", "4"}, {"create", "5", "0", "0"}}), handled);
  EXPECT_FALSE(inbox.Waiting());
  // A later message is read when it comes.
  EngineWrites("stop\t5\n");
  ASSERT_TRUE(inbox.Next(f));
  EXPECT_EQ((Fields{"stop", "5"}), f);
}

TEST_F(InboxTest, AnUnansweredQuestionEndsAtItsBoundKeepingWhatCame) {
  Inbox inbox(fds_[1]);
  // Another question's late answer is not this one's.
  EngineWrites("reply\t7\t1\nembed\t4\t99\n");
  EXPECT_EQ("", inbox.Ask({"key", "4", "0", "116", "0", "0"}, 100));
  Fields f;
  ASSERT_TRUE(inbox.Next(f));
  EXPECT_EQ((Fields{"reply", "7", "1"}), f);
  ASSERT_TRUE(inbox.Next(f));
  EXPECT_EQ((Fields{"embed", "4", "99"}), f);
  EXPECT_FALSE(inbox.closed());
  // An engine shutting down answers nothing: its quit ends the question at once.
  EngineWrites("quit\n");
  EXPECT_EQ("", inbox.Ask({"key", "4", "2", "116", "0", "0"}, 60000));
  ASSERT_TRUE(inbox.Next(f));
  EXPECT_EQ((Fields{"quit"}), f);
  // The engine gone: the question has no answer and the inbox says so.
  close(fds_[0]);
  fds_[0] = -1;
  EXPECT_EQ("", inbox.Ask({"dialog", "4", "0", "", "", ""}, 2000));
  EXPECT_TRUE(inbox.closed());
}

}  // namespace
}  // namespace platform::cef::wire
