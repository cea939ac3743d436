#include "panels/market/picking/common/format_float_with_unit.h"

#include "ui/grid_models/record_cells.h"

namespace picking {

// The rule is the grid models' amount rule; a float widens to a double without loss.
std::wstring FormatFloatWithUnit(float x) { return FormatAmountWithUnit(static_cast<double>(x)); }

}  // namespace picking
