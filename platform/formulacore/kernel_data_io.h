// The data-request function the plug-in holds (its global slot and every context): chip lists
// (request 400) are the kernel's own, everything else goes to the host installed with
// RegisterDataIO, and nothing goes anywhere without a live kernel's context on the root's
// thread.
#pragma once

#include "platform/formulacore/calc_abi.h"

namespace fc {

int32_t KernelDataIO(const DataRequest* request);

}  // namespace fc
