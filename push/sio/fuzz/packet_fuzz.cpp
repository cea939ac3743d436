// Arbitrary text frames must never crash the packet decoder, and what it accepts must hold to
// the packet rules: a known type, a namespace and ack id within their caps, bounded arguments.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "push/sio/sio_wire.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  sio::Frame frame;
  std::string error;
  if (!sio::DecodeFrame(text, &frame, &error)) {
    if (error.empty()) abort();
    return 0;
  }
  if (frame.type == sio::EioType::kMessage) {
    const sio::SioPacket& p = frame.packet;
    if (p.nsp.empty() || p.nsp[0] != '/' || p.nsp.size() > sio::kMaxNamespaceBytes) abort();
    if (p.ack_id > sio::kMaxAckId || p.args.size() > sio::kMaxEventArguments) abort();
    if (p.type == sio::SioType::kEvent) {
      // What was read must read back the same way once encoded again with a string argument.
      std::string arg;
      if (!p.args.empty() && sio::JsonStringValue(p.args[0], &arg)) {
        sio::Frame again;
        const uint64_t* ack = p.has_ack_id ? &p.ack_id : nullptr;
        if (!sio::DecodeFrame(sio::EncodeStringEvent(p.nsp, p.event, arg, ack), &again, &error)) abort();
        if (again.packet.event != p.event || again.packet.args.size() != 1) abort();
      }
    }
  }
  return 0;
}
