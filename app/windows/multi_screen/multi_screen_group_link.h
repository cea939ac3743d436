// The screen manager as the pages' group linkage (shell/group_stock_link.h): each call goes to
// the manager of the moment, and links nothing while there is none.
//
// Thread safety: UI thread only.
#pragma once

#include "shell/group_stock_link.h"

// The process-wide adapter; install it with global::SetGroupStockLink.
global::IGroupStockLink* MultiScreenGroupLink();
