// CeilingStockItem: one stock of a price-limit list, as the limit-up monitor reads it from a
// day's file. A plain record: the file reader and the grid model share it.
#pragma once

#include <cstdint>
#include <string>

struct CeilingStockItem {
  short market = 0;
  std::string code;
  std::string name;  // ANSI code page
  int tradeDate = 0;
  double price = 0;
  double changePercent = 0;
  double change = 0;
  int64_t volume = 0;
  double amount = 0;
  double turnoverRate = 0;
  int boardCount = 0;
  int64_t sealVolume = 0;  // shares
  double sealAmount = 0;
  int firstLimitTime = 0;  // HHMMSSmmm
  int lastLimitTime = 0;
  int lastOpenTime = 0;
};
