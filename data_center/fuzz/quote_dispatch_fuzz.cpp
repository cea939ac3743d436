// libFuzzer entry for the whole receive dispatch: every push and every command reply decoder.
// The input is a message type (four bytes, little-endian) and the body after the frame head. A
// type without a decoder is mapped onto the known ones by its remainder, and so is the command
// of a 10020 body, so that mutated inputs keep reaching decoders. Any body must be decoded or
// dropped without reading past it or meeting undefined behaviour; no reply may ask for another
// page or piece over a connection (there is none here: the requesters refuse).
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "data_center/datacenter_manager.h"
#include "data_center/fuzz/fuzz_store.h"
#include "data_center/net/answer_decoders.h"
#include "data_center/net/kline_answers.h"
#include "data_center/net/quote_push_answers.h"
#include "data_center/net/quote_types.h"
#include "data_center/net/recv_dispatch.h"
#include "data_center/net/tick_answers.h"
#include "src/netfw/socket/frame_format.h"

namespace {

using namespace data_center;

std::vector<int32_t> TypesOf(const std::vector<net::RecvHandlerNode*>& nodes) {
  std::vector<int32_t> ids;
  for (const net::RecvHandlerNode* n : nodes) ids.push_back(n->id);
  return ids;
}

int32_t Pick(const std::vector<int32_t>& known, int32_t value) {
  for (int32_t id : known)
    if (id == value) return value;
  return known[static_cast<uint32_t>(value) % known.size()];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static data_center_fuzz::CheckingStore store;
  static const std::vector<int32_t> types = [] {
    std::vector<int32_t> t = TypesOf(net::AnswerMsgTypeNodes());
    t.push_back(net::HQ_MSG_COMMAND);
    t.push_back(net::HQ_MSG_LOGIN);
    return t;
  }();
  static const std::vector<int32_t> commands = TypesOf(net::AnswerCommandNodes());
  static const bool set_up = [] {
    DataCenterManager::GetInstance()->SetMarketStore(&store);
    net::SetKLinePageRequester([](const structs::RegKLine_req&, int32_t*) { return false; });
    net::SetTickPageRequester([](int32_t, int32_t, int32_t) { return false; });
    return true;
  }();
  (void)set_up;
  if (size < 4) return 0;
  int32_t type = 0;
  std::memcpy(&type, data, 4);
  type = Pick(types, type);
  std::string body(reinterpret_cast<const char*>(data + 4), size - 4);
  if (type == net::HQ_MSG_COMMAND && body.size() >= 16) {
    int32_t command = 0;
    std::memcpy(&command, &body[12], 4);
    command = Pick(commands, command);
    std::memcpy(&body[12], &command, 4);
  }
  // The head's length counts the four trailer bytes after the body.
  std::string frame(netfw::frame::kHeadLength, '\0');
  netfw::frame::PutInt32Le(&frame[0], netfw::frame::kHeadFlag);
  netfw::frame::PutInt32Le(&frame[4], type);
  netfw::frame::PutInt32Le(&frame[8], static_cast<int32_t>(body.size() + 4));
  frame += body;
  frame.append(4, '\0');
  net::DispatchByMsgType(frame);
  // What one input leaves in the decoders' caches must not feed the next.
  net::LatestItemCache::Get().ClearForTesting();
  net::DayRangeCache().clear();
  net::TickPageCache::Get().ClearForTesting();
  return 0;
}
