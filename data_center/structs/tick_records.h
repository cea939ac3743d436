#pragma once
// Trade records (ticks) of a security: the day so far from the tick query, or the new records
// of a push. Records of the virtual security "888001" of market 9 are market events; they carry
// the security the event concerns and the event's name, colour and display format.
//
// Thread safety: plain values.

#include <cstdint>
#include <string>
#include <vector>

namespace data_center {
namespace structs {

struct TickItem {
  int16_t shtMarket = 0;
  std::string sCode;
  int32_t iReserved = 0;  // not filled by the tick decoders
  int32_t iSerial = 0;
  int32_t iSerial2 = 0;
  int16_t shtMinute = 0;  // HH * 60 + MM
  double dPrice = 0;
  int64_t lVolume = 0;
  double dAmount = 0;       // multi-security push only
  int64_t lReserved = 0;    // not filled by the tick decoders
  int16_t shtFlag = 0;      // 0 neutral, 1 buy, other sell; the event type of a market event
  int32_t iTime = 0;        // HHMMSSmmm
  int32_t iColour = 0;      // ARGB, market events only
  std::string sName;        // UTF-8, market events only
  std::string sFormat;      // printf pattern of the two event values, market events only
};

struct GetTickData_ans {
  int16_t shtKind = 2;
  std::vector<TickItem> vTicks;
  int32_t iCount = 0;
};

}  // namespace structs
}  // namespace data_center
