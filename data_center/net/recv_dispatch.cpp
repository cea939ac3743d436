/*
 * Routes each received frame to its decoder through two linked lists, one keyed by message type
 * and one by command code. DispatchByMsgType checks the frame head and searches the first list;
 * the node for HQ_MSG_COMMAND there leads to DispatchByCommand, which searches the second list
 * with a code read from the body. EnsureBuiltIns fills both lists once, before the first
 * registration or dispatch. OnHqLoginAns is one of the built-in decoders and turns the login
 * status into an answer.
 */
#include "data_center/net/recv_dispatch.h"

#include <mutex>

#include "data_center/body_reader.h"
#include "data_center/net/answer_delivery.h"
#include "data_center/net/answer_decoders.h"
#include "data_center/net/quote_types.h"
#include "src/logmgr/fw_log.h"
#include "src/netfw/socket/frame_format.h"

namespace data_center {
namespace net {

namespace {

RecvHandlerNode* g_msg_type_list = nullptr;
RecvHandlerNode* g_command_list = nullptr;

// Message type 165 is accepted and not used.
void IgnoreMessage(int32_t, int32_t, const uint8_t*, int32_t) {}

// The nodes have static storage because the lists keep pointers to them, not copies.
RecvHandlerNode g_command_node{HQ_MSG_COMMAND, &DispatchByCommand, nullptr, nullptr};
RecvHandlerNode g_login_node{HQ_MSG_LOGIN, &OnHqLoginAns, nullptr, nullptr};
RecvHandlerNode g_ignore_165_node{165, &IgnoreMessage, nullptr, nullptr};

// Refusing a node that is already linked also keeps the list free of cycles: linking the head
// again would make it point to itself, and a search for an absent id would never end.
bool Push(RecvHandlerNode*& head, RecvHandlerNode* node) {
  for (RecvHandlerNode* n = head; n; n = n->next)
    if (n->id == node->id || n == node) return false;
  node->next = head;
  head = node;
  return true;
}

void EnsureBuiltIns() {
  static std::once_flag once;
  // Push is called directly because the Register functions call EnsureBuiltIns and would re-enter
  // call_once. Built-ins go in first, so a later registration for one of their ids is refused.
  std::call_once(once, [] {
    Push(g_msg_type_list, &g_command_node);
    Push(g_msg_type_list, &g_login_node);
    Push(g_msg_type_list, &g_ignore_165_node);
    for (RecvHandlerNode* n : AnswerMsgTypeNodes()) Push(g_msg_type_list, n);
    for (RecvHandlerNode* n : AnswerCommandNodes()) Push(g_command_list, n);
  });
}

}  // namespace

bool RegisterMsgTypeHandler(RecvHandlerNode* node) {
  EnsureBuiltIns();
  return node && node->msg_handler && Push(g_msg_type_list, node);
}

bool RegisterCommandHandler(RecvHandlerNode* node) {
  EnsureBuiltIns();
  return node && node->command_handler && Push(g_command_list, node);
}

void UnregisterHandlerForTesting(RecvHandlerNode* node) {
  for (RecvHandlerNode** head : {&g_msg_type_list, &g_command_list}) {
    // p points at the link that leads to the node, so removing the head and removing a middle node
    // are the same step.
    for (RecvHandlerNode** p = head; *p; p = &(*p)->next) {
      if (*p == node) {
        *p = node->next;
        // Clearing the link leaves the node ready to be registered again.
        node->next = nullptr;
        return;
      }
    }
  }
}

void DispatchByMsgType(const std::string& frame) {
  EnsureBuiltIns();
  if (frame.size() < netfw::frame::kHeadLength) {
    DropShortBody("DispatchByMsgType", frame.size(), netfw::frame::kHeadLength);
    return;
  }
  const int32_t type = netfw::frame::GetInt32Le(frame.data() + 4);
  const int32_t body_length = netfw::frame::GetInt32Le(frame.data() + 8);
  // The subtraction cannot wrap, since the frame was found to be at least one head long. Bytes
  // beyond the stated body are tolerated: with a 12-byte head, a 40-byte frame may state any body
  // length from the minimum up to 28.
  if (body_length < netfw::frame::kMinBodyLength ||
      static_cast<uint64_t>(body_length) > frame.size() - netfw::frame::kHeadLength) {
    DropShortBody("DispatchByMsgType", frame.size(),
                  netfw::frame::kHeadLength + static_cast<size_t>(body_length < 0 ? 0 : body_length));
    return;
  }
  const auto* body = reinterpret_cast<const uint8_t*>(frame.data()) + netfw::frame::kHeadLength;
  for (RecvHandlerNode* n = g_msg_type_list; n; n = n->next) {
    if (n->id == type) {
      n->msg_handler(-1, 0, body, body_length);
      return;
    }
  }
}

void DispatchByCommand(int32_t, int32_t, const uint8_t* body, int32_t body_length) {
  BodyReader reader = BodyReader::ForBody(body, body_length);
  int32_t command = 0;
  // The command code is the last word of the 16-byte reply head, at offset 12.
  if (!reader.Seek(12) || !reader.ReadInt32(&command)) {
    DropShortBody("DispatchByCommand", reader.length(), 16);
    return;
  }
  for (RecvHandlerNode* n = g_command_list; n; n = n->next) {
    if (n->id == command) {
      n->command_handler(body, body_length);
      return;
    }
  }
}

void OnHqLoginAns(int32_t default_req_id, int32_t default_code, const uint8_t* body,
                  int32_t body_length) {
  if (!body) return;
  BodyReader reader = BodyReader::ForBody(body, body_length);
  int32_t status = 0;
  if (!reader.Seek(12) || !reader.ReadInt32(&status)) {
    DropShortBody("OnHqLoginAns", reader.length(), 16);
    return;
  }
  structs::GetUserLogin_ans ans;
  // Any status other than 200 is reported as 1 in eStatus; the answer is delivered either way, and
  // result.code stays the default passed in.
  ans.eStatus = status == 200 ? 0 : 1;
  structs::ResultMsg result;
  result.code = default_code;
  result.nReqId = default_req_id;
  result.iVersion = 100;
  DeliverAnswer<answers::UserLogin>(ans, structs::GetUserLogin_req(), result);
}

}  // namespace net
}  // namespace data_center
