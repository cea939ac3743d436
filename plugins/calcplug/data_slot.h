// The process-wide data-request function that the kernel handed over at registration.
#pragma once

#include "platform/formulacore/calc_abi.h"

namespace calcplug {

void SetDataIO(fc::DataIOFn fn);
fc::DataIOFn GetDataIO();

}  // namespace calcplug
