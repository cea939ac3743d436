// SmChangeMark, one record of the web records (web_records.h) on its own: the K-line chart's
// mark stores hold it, and their header is read far more often than the records are.
#pragma once

#include <cstdint>

#include "win32/types.h"  // RECT

namespace data_web_signal {

// The private-fund change marks of one date. |flags| has 1 when funds entered or added that
// day and 2 when they reduced or left; the rectangles are where the chart drew the marks.
struct SmChangeMark {
  int32_t flags = 0;
  int32_t newAndAddValue = 0;
  int32_t decrAndQuitValue = 0;
  int32_t newAndAddParam = 0;
  int32_t decrAndQuitParam = 0;
  int32_t bullFlag = 0;  // the first non-zero bull number of the date's pieces
  RECT addRect = {};
  RECT decrRect = {};
  RECT bullRect = {};
};

}  // namespace data_web_signal
