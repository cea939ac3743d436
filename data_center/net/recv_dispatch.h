#pragma once
// The receive dispatch: every frame from the quote server goes to exactly one decoder, pushes
// by message type (the first list), replies to text commands (message type 10020) by their
// command code (the second list). A frame without a decoder is dropped without a word.
//
// The lists are singly linked nodes. The built-in decoders are linked on first use (no work in
// static constructors); a decoder unit of a later step adds its node with
// RegisterMsgTypeHandler/RegisterCommandHandler at start-up, before any connection exists.
//
// Thread safety: registration belongs to start-up (one thread, before frames arrive); the
// dispatch runs on "data_worker_thread" and reads the lists without a lock.

#include <cstdint>
#include <string>

namespace data_center {
namespace net {

// Message-type decoder: (defaultReqId -1, defaultCode 0, body after the 12-byte head, the
// head's body length, which counts the 4 trailer bytes).
using MsgTypeHandler = void (*)(int32_t default_req_id, int32_t default_code, const uint8_t* body,
                                int32_t body_length);
// Command decoder: the body of a 10020 reply (its first 16 bytes are the reply head).
using CommandHandler = void (*)(const uint8_t* body, int32_t body_length);

struct RecvHandlerNode {
  int32_t id = 0;
  MsgTypeHandler msg_handler = nullptr;
  CommandHandler command_handler = nullptr;
  RecvHandlerNode* next = nullptr;
};

// Pushes a node at the head of its list. The node must outlive every dispatch. Returns false
// (and links nothing) when the id already has a handler.
bool RegisterMsgTypeHandler(RecvHandlerNode* node);
bool RegisterCommandHandler(RecvHandlerNode* node);
// Unlinks a node (tests that add a decoder of their own).
void UnregisterHandlerForTesting(RecvHandlerNode* node);

// Reads the head of one whole frame and calls its decoder; a frame shorter than its head or
// whose body length disagrees with its size is dropped with a warning line.
void DispatchByMsgType(const std::string& frame);
// The first-list handler of message type 10020.
void DispatchByCommand(int32_t default_req_id, int32_t default_code, const uint8_t* body,
                       int32_t body_length);

// The login reply decoder (message type 10001); reports through "userLogin".
void OnHqLoginAns(int32_t default_req_id, int32_t default_code, const uint8_t* body,
                  int32_t body_length);

}  // namespace net
}  // namespace data_center
