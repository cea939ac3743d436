// Random bodies through the dispatch: every body either decodes or is dropped; nothing reads past
// the received bytes (the suite also runs under AddressSanitizer).

#include <gtest/gtest.h>

#include <random>

#include "data_center/datacenter_manager.h"
#include "data_center/net/quote_types.h"
#include "data_center/net/recv_dispatch.h"
#include "data_center/tests/connection_fixture.h"
#include "src/netfw/socket/frame_format.h"

namespace data_center::net {
namespace {

using data_center_testing::LoginRecorder;

std::string RandomBytes(std::mt19937& rng, size_t n) {
  std::string out(n, '\0');
  for (char& c : out) c = static_cast<char>(rng() & 0xFF);
  return out;
}

TEST(RandomBodiesTest, EveryMessageTypeDecodesOrDropsCleanly) {
  DataCenterManager::GetInstance()->RegCallback(&LoginRecorder::OnLogin, "userLogin");
  std::mt19937 rng(20261217);
  const int32_t types[] = {HQ_MSG_LOGIN, HQ_MSG_COMMAND, HQ_MSG_HEARTBEAT, HQ_MSG_SUBSCRIBE, 100, 165,
                           0x20000000, 4243};
  constexpr int kBodies = 10000;
  for (int32_t type : types) {
    const size_t before = LoginRecorder::Get().Count();
    size_t decodable = 0;
    for (int i = 0; i < kBodies; ++i) {
      // Mostly short bodies, where the edge cases are, and some long ones.
      const size_t length = (i % 10 == 0) ? rng() % 4096 : rng() % 40;
      std::string contents = RandomBytes(rng, length);
      if (type == HQ_MSG_COMMAND && contents.size() >= 16 && i % 2) {
        // Half of the replies name a command, known or not.
        const int32_t commands[] = {72, 61, 77, 76, 90, 300, 501};
        netfw::frame::PutInt32Le(&contents[12], commands[rng() % 7]);
      }
      if (type == HQ_MSG_LOGIN && contents.size() >= 16) ++decodable;
      DispatchByMsgType(netfw::frame::BuildFrame(type, contents));
    }
    EXPECT_EQ(before + decodable, LoginRecorder::Get().Count()) << type;
  }
}

TEST(RandomBodiesTest, HeadsThatDisagreeWithTheirSizeAreDropped) {
  DataCenterManager::GetInstance()->RegCallback(&LoginRecorder::OnLogin, "userLogin");
  std::mt19937 rng(7);
  const size_t before = LoginRecorder::Get().Count();
  for (int i = 0; i < 10000; ++i) {
    std::string frame = netfw::frame::BuildFrame(HQ_MSG_LOGIN, RandomBytes(rng, rng() % 64));
    const int cut = static_cast<int>(rng() % 3);
    if (cut == 0) {
      netfw::frame::PutInt32Le(&frame[8], static_cast<int32_t>(rng()));  // any claimed length
      if (netfw::frame::GetInt32Le(&frame[8]) >= 4 &&
          static_cast<size_t>(netfw::frame::GetInt32Le(&frame[8])) <= frame.size() - 12)
        continue;  // a claim that happens to fit is a valid frame; skip it
    } else if (cut == 1) {
      frame.resize(rng() % 12);  // shorter than a head
    } else {
      frame.resize(12 + rng() % (frame.size() - 12));  // cut into the body
    }
    DispatchByMsgType(frame);
  }
  EXPECT_EQ(before, LoginRecorder::Get().Count());
}

}  // namespace
}  // namespace data_center::net
