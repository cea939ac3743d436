// Ticks and transactions as the quote service delivers them, for the trade lists' tests and
// benchmarks: a tick at an hhmmss time (the service's HHMMSSmmm), a transaction with its
// sell and buy order.
#pragma once

#include <cstdint>

#include "data_center/structs/level2_records.h"
#include "data_center/structs/tick_records.h"

namespace stock_panel_test {

inline data_center::structs::TickItem MakeTick(int serial, int32_t hhmmss, int16_t flag = 1, double price = 10.0,
                                               int64_t volume = 500) {
  data_center::structs::TickItem t;
  t.shtMarket = 1;
  t.sCode = "600000";
  t.iSerial = serial;
  t.iTime = hhmmss * 1000;
  t.shtMinute = static_cast<int16_t>((hhmmss / 10000) * 60 + hhmmss / 100 % 100);
  t.dPrice = price;
  t.lVolume = volume;
  t.shtFlag = flag;
  return t;
}

inline data_center::structs::TransDataItem MakeTrans(int64_t serial, int32_t hhmmss, int64_t volume, int64_t sellOrder,
                                                     int64_t buyOrder, double price = 10.0, uint8_t side = 2) {
  data_center::structs::TransDataItem t;
  t.lTime = hhmmss;
  t.lSerial = serial;
  t.cSide = side;
  t.dPrice = price;
  t.lVolume = volume;
  t.lSellOrder = sellOrder;
  t.lBuyOrder = buyOrder;
  return t;
}

}  // namespace stock_panel_test
