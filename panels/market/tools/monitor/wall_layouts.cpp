/*
 * Looks up chart layouts in one fixed table and moves the wall's first stock index by whole pages.
 * The functions keep no state: the caller passes in the index, the charts per page and the stock
 * count, and stores the result.
 */
#include "panels/market/tools/monitor/wall_layouts.h"

namespace monitor_wall {

namespace {

struct Layout {
  const wchar_t* name;
  const wchar_t* rows;
  const wchar_t* columns;
  int charts;
};
constexpr Layout kLayouts[] = {
    {L"pks_1_2", L"1", L"2", 2}, {L"pks_1_3", L"1", L"3", 3}, {L"pks_2_2", L"2", L"2", 4}, {L"pks_2_3", L"2", L"3", 6}};
constexpr int kLayoutCount = 4;

// An index outside 0..3 falls back to the last layout, 2x3 with six charts, so the table is not
// read out of bounds.
const Layout& LayoutAt(int layout) { return kLayouts[layout >= 0 && layout < kLayoutCount ? layout : kLayoutCount - 1]; }

}  // namespace

const wchar_t* WallLayoutName(int layout) { return LayoutAt(layout).name; }
int ChartsOfLayout(int layout) { return LayoutAt(layout).charts; }

std::optional<int> LayoutOfChoice(const std::wstring& rows, const std::wstring& columns) {
  for (int i = 0; i < kLayoutCount; ++i) {
    if (rows == kLayouts[i].rows && columns == kLayouts[i].columns) return i;
  }
  return std::nullopt;
}

int ClampFirstWallIndex(int first, int charts, int count) {
  if (first > count - 1) first = count - charts;
  return first < 0 ? 0 : first;
}

int PreviousWallPage(int first, int charts, int count) {
  if (count <= 0 || first <= 0) return first;
  first -= charts;
  return first < 0 ? 0 : first;
}

int NextWallPage(int first, int charts, int count) {
  if (count <= 0 || first >= count - 1) return first;
  const int next = first + charts;
  // A step past the last stock is refused, not shortened: with 7 stocks on 6 charts, 0 goes to 6
  // and stays there.
  return next > count - 1 ? first : next;
}

}  // namespace monitor_wall
