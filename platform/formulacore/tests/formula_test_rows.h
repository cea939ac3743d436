// Plain rows for the recording fake plug-in: small definitions whose results a test can compute
// by hand, plus rows that misbehave the ways a plug-in can (writes, throws). Every call is
// recorded as "NAME nargs=N null=k.." so marshalling can be checked.
#pragma once

#include <string>
#include <vector>

#include "platform/formulacore/calc_abi.h"

namespace fc_test {

std::vector<fc::CalcFunctionRecord> FormulaTestRows();
std::vector<std::string>& RowCalls();
// Copies of what the rows received: the bytes of text arguments and the first floats.
std::vector<std::string>& RowTexts();
// Called by the "ASK" row during Calc; lets a test reach back into the kernel from there.
extern void (*g_during_call)();
// Off: the rows record nothing (and so allocate nothing).
extern bool g_record_calls;

}  // namespace fc_test
