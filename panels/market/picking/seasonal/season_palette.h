// What the seasonality views share: the line colours, one per analysed year, in the order the
// page hands them out (the newest year takes the first), and the mark of a day without a value.
#pragma once

#include <array>
#include <cstdint>

namespace seasonal {

// A day of a year's line or curve that has no value.
inline constexpr double kNoValue = 7654321.0;

inline constexpr std::array<uint32_t, 20> kSeasonPalette = {
    0xFFB463FF, 0xFF00C7FF, 0xFFED2FFF, 0xFFFF1A5B, 0xFFFF983A, 0xFF2EA742, 0xFFFFEA74, 0xFF96F1FF, 0xFF91760A, 0xFFFF8581,
    0xFFC32F21, 0xFF5A741A, 0xFFFFAA5D, 0xFFC49D00, 0xFFFF3E6B, 0xFF00ABDB, 0xFF2985FF, 0xFF008369, 0xFF02FF2B, 0xFF00A81B};

}  // namespace seasonal
