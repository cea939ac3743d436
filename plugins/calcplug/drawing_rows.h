// The drawing fields of a function record, which the kernel reads to size a drawing row's
// output slots: they follow from the row's name and signature.
#pragma once

#include "platform/formulacore/calc_abi.h"

namespace calcplug {

// Fills draw_signature, is_drawing and the argument-count bytes of `record` from its name and
// signature; leaves a row that is not a drawing or variable-count row alone.
void FillDrawingFields(fc::CalcFunctionRecord* record);

}  // namespace calcplug
