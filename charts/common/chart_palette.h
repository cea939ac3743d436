// kChartPalette: the one colour table that every chart and the indicator drawing read. Entries
// are ARGB; the GDI drawing functions (chart_draw.h) drop the alpha byte and GDI+ callers keep
// it, so both kinds of caller index the same table. Entries 0-21 are also the K-line chart's
// overlay colours. It never changes at run time.
#pragma once

#include <cstdint>

inline constexpr uint32_t kChartPalette[32] = {
    0xFFFF62E3, 0xFF409EFF, 0xFFFCBA5E, 0xFF000000, 0xFF800000, 0xFF800000, 0xFFEA2827, 0xFF02E2F4,
    0xFFBCBFC4, 0xFFF0F888, 0xFFC0C000, 0xFF00FFFF, 0xFFFFFFFF, 0xFF000080, 0xFFFFFF00, 0xFFE3E3E3,
    0xFFFFFF11, 0xFFFF80FF, 0xFF00E600, 0xFFBCBFC4, 0xFF00B2F0, 0xFFC0C000, 0,          0,
    0xFF293E63, 0xFFBCBFC4, 0xFF434448, 0xFF25262A, 0xFF25262A, 0xFF25262A, 0xFF25262A, 0xFF2B3133,
};

// Named entries the shared code reads.
inline constexpr int kPaletteRise = 6;
inline constexpr int kPaletteFall = 7;
inline constexpr int kPaletteFlat = 8;
// The six line colours that outputs without their own colour take in turn.
inline constexpr int kPaletteLineFirst = 15;
inline constexpr int kPaletteLineCount = 6;
// The indicator regions' header strip, axis and cursor label.
inline constexpr int kPaletteLabelBack = 24;
inline constexpr int kPaletteAxisText = 25;
inline constexpr int kPaletteHeaderFrame = 26;
inline constexpr int kPaletteHeaderBack = 27;
inline constexpr int kPaletteGrid = 28;
inline constexpr int kPaletteWideMargin = 31;

