/*
 * Derives a record's drawing fields by comparing its name with two separate tables. The first
 * marks the row as drawn and copies its argument kinds; the second sets argument limits. A name in
 * neither table leaves the record unchanged.
 */
#include "plugins/calcplug/drawing_rows.h"

#include <cstring>

namespace calcplug {

namespace {

// The drawing category's rows; RGB computes a colour and is not drawn.
const char* const kDrawingRows[] = {
    "PLOYLINE",    "POLYLINE",    "DRAWLINE",      "DRAWKLINE",    "DRAWNUMBER",
    "DRAWNUMBER_FIX", "DRAWTEXT", "DRAWTEXTEX",    "DRAWBMP",      "DRAWGBK",
    "DRAWGBKLAST", "DRAWICON",    "DRAWTEXTABS",   "DRAWTEXTREL",  "FILLRGN",
    "FILLBACK",    "FILLALLBACK", "PARTLINE",      "STICKLINE",    "DRAWSL",
    "DRAWRECTREL", "STICKLINE3D", "STICKLINE3DEX", "DRAWOX",       "STRIP",
    "TIPTEXT",     "VERTLINE"};

struct ArgRange {
  const char* name;
  uint8_t min_args, max_args;
};
// CalcDRAWICON copies a fourth argument only when nargs is at least 4, and CalcFILLRGN zeroes
// slots past nargs, so both accept their minimum here.
const ArgRange kVariableRows[] = {{"DRAWICON", 3, 4}, {"FILLRGN", 2, 32}, {"SELLSHORT", 0, 1}};

}  // namespace

void FillDrawingFields(fc::CalcFunctionRecord* record) {
  for (const char* name : kDrawingRows) {
    if (std::strcmp(record->name, name) != 0) continue;
    record->is_drawing = 1;
    // The argument kinds: the signature less its result kind.
    std::strncpy(record->draw_signature, record->signature + 1, sizeof record->draw_signature - 1);
    break;
  }
  // Checked for drawn rows too: DRAWICON gets both the drawing mark and limits 3 to 4, SELLSHORT
  // only its limits.
  for (const ArgRange& range : kVariableRows) {
    if (std::strcmp(record->name, range.name) != 0) continue;
    record->min_args = range.min_args;
    record->max_args = range.max_args;
  }
}

}  // namespace calcplug
