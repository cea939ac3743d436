// One ranked stock of the fund-ranking file, as the file's reader makes it and GridModelZJPH
// shows it. A plain record on its own so the reader needs nothing of the grid.
#pragma once

#include <cstdint>
#include <string>

struct FundRankItem {
  short market = 0;
  std::string code;
  std::string name;
  int32_t rank = 0;
  double ratio = 0;   // main-force net-buy ratio over the period, in percent
  double netBuy = 0;  // main-force net buy over the period
  int dayType = 0;    // 0 one day, 2 three days, 3 five days
};
