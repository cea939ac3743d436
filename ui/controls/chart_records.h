// The value records that pages build and hand whole to the chart controls. Every record is a
// plain value type: copies are deep, so a page may reuse or drop its record right after the
// set-data call. Colours are ARGB (0xAARRGGBB); 7654321.0 in a series marks a missing value.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "UIlib.h"

namespace charts {

// The missing value of a double series.
constexpr double kMissingValue = 7654321.0;

struct BarSegmentColors {
  DWORD fillColor = 0;
  DWORD endColor = 0;
};

struct BarChartItem {
  std::wstring tipText;    // hover tip, lines separated by "\r\n"
  std::wstring label;      // x-axis label of this position
  std::wstring valueText;  // text just above the bars
  // Bar value in data units (may be negative) to its colours.
  std::map<int, BarSegmentColors> segments;
};

struct BarChartLegendItem {
  int markerSize = 0;
  std::wstring caption;
  DWORD markerColor = 0;
  std::wstring valueText;
  std::wstring captionColor;  // "#RRGGBB"
  std::wstring valueColor;    // "#RRGGBB"
};

struct BarChartData {
  std::vector<BarChartItem> items;
  double minValue = 0.0;
  double maxValue = 1000.0;
  std::wstring unitText;
  std::wstring subText;
  std::vector<BarChartLegendItem> legend;
};

struct BarChartExItem {
  double value = 0.0;  // magnitude; the sign is `rising`
  std::wstring valueText;
  int kind = 0;
  bool rising = true;
  std::wstring scaleText;
  DWORD color = 0;
  std::wstring contentText;
  std::string code;
  std::wstring tipText;
};

struct BarChartExData {
  std::vector<BarChartExItem> items;
  double minValue = 0.0;
  double maxValue = 0.0;
};

struct LineChartCategoryAxis {
  std::wstring title;
  std::vector<std::wstring> labels;  // one per point
};

struct LineChartTickAxis {
  std::wstring title;
  std::map<int, std::wstring> ticks;  // point index to label; other points have none
};

// Pen colour to the values of one curve, value i at point i.
using LineChartSeries = std::map<DWORD, std::vector<double>>;
// Pen colour to the values of the selection dots: the n-th entry in key order is point n.
using LineChartPointValues = std::map<DWORD, std::map<int, double>>;
// Hover tip of each point.
using LineChartTips = std::vector<std::wstring>;

struct TreeMapNode {
  int reserved1 = -1;
  int reserved2 = -1;
  double weight = 0.0;  // laid out by its absolute value
  DuiLib::CDuiString valueText;
  DuiLib::CDuiString name;
  DWORD color = 0xFFFFFFFF;
  std::vector<TreeMapNode> children;  // a node with children is a group
  RECT rect{};                        // written by the tree map's layout
  int id = 0;                         // 0 means no node
  DuiLib::CDuiString tipText;
};

}  // namespace charts
