// The average trade price of the day from the quote snapshot and the finance record.
#pragma once

#include <cstdint>

#include "platform/formulacore/calc_abi.h"

namespace calcplug {

// Amount over traded shares (shares per hand × total volume in hands), with the previous close,
// or for indexes and lettered codes the third ask level, as the fallback; index codes take the
// latest ask price, and Shenzhen codes beginning "18" and other markets' codes beginning "2" the
// latest price.
float AveragePrice(const char* code, uint16_t market, const fc::QuoteSnapshot& quote,
                   const fc::FinanceRecord& finance);

}  // namespace calcplug
