// The account's level-2 right, switched by the detail panels' tests and benchmarks.
#pragma once

#include "shell/ui_data/tests/level2_account.h"

namespace stock_panel_test {

using ui_data_test::SetLevel2Right;

}  // namespace stock_panel_test
