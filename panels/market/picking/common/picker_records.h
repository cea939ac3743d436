// The records of the picker pages: how each differs from the others in the steps the picker
// kit shares. A page hands its record to its kit parts and names its controls after it.
#pragma once

#include "panels/market/picking/common/picker_record.h"

namespace picker {

extern const PickerRecord kChartPatternPickerRecord;  // page 70
extern const PickerRecord kMultiSignalPickerRecord;   // page 71
extern const PickerRecord kIndicatorPickerRecord;     // page 72
extern const PickerRecord kTacticsPickerRecord;       // page 73
extern const PickerRecord kPioneerStrategyRecord;
extern const PickerRecord kThreeStarRecord;           // page 77
extern const PickerRecord kStaffHoldingRecord;        // page 79
extern const PickerRecord kSectorStarChartRecord;     // page 84
extern const PickerRecord kStockRadarRecord;          // page 61
extern const PickerRecord kMassSelectionRecord;

}  // namespace picker
