// The plug-in's function table: every row the kernel registers, in table order.
#pragma once

#include <cstddef>

#include "platform/formulacore/calc_abi.h"

namespace calcplug {

// The rows followed by one all-zero record.
const fc::CalcFunctionRecord* FunctionTable();
size_t FunctionRowCount();

}  // namespace calcplug
