// Feeds arbitrary bytes to every decoder of the tagged stream. Anything but a decode result
// (a crash, a sanitizer report, an escaping exception, an allocation beyond the input) fails.
#include <cstddef>
#include <cstdint>

#include "tlv/cache_file_bodies.h"
#include "tlv/request_packet.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  netfw::RegCodesData table;
  netfw::DecodeCodeTableBody(data, size, &table);
  std::vector<netfw::CWData> cw;
  netfw::DecodeCWDataBody(data, size, &cw);
  std::vector<netfw::BaseInfoData> base;
  netfw::DecodeBaseInfoBody(data, size, &base);
  std::vector<netfw::QXData> qx;
  netfw::DecodeQXDataBody(data, size, &qx);
  std::vector<netfw::VerData> ver;
  netfw::DecodeVerDataBody(data, size, &ver);
  std::vector<netfw::MFlowData> mflow;
  netfw::DecodeMFlowBody(data, size, &mflow);
  std::vector<netfw::HisMFlowData> his;
  netfw::DecodeHisMFlowBody(data, size, &his);
  netfw::RequestPacket packet;
  netfw::DecodeRequestPacket(data, size, &packet);
  return 0;
}
