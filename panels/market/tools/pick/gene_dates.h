// The date arithmetic of the gene pages. K-line times are yyyymmddHHMM (a daily bar is its date
// × 10000); the service's dates are yyyymmdd.
//
// Thread safety: plain functions over their arguments.
#pragma once

#include <cstdint>
#include <string>

namespace gene_analysis {

// The daily K-line time ten calendar days after |kline_time|, across month and year ends; 0
// for a time too small to hold a date (99999999999 or less).
int64_t AddTenDaysToKLineTime(int64_t kline_time);

// "2021-1-4" for 20210104 (no leading zeros); empty for a value of fewer than eight digits.
std::wstring FormatYmdDate(int32_t date);

// The yyyymmdd date of a K-line time.
inline int32_t DateOfKLineTime(int64_t kline_time) { return static_cast<int32_t>(kline_time / 10000); }

}  // namespace gene_analysis
