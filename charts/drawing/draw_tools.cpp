/*
 * Keeps two parallel tables indexed by tool id - 1: fixed names with their buttons, and the
 * creator functions registered while the program runs. Lookups by id check the range 1-60 first
 * and answer an empty string or null outside it, while the lookup by name scans the table and
 * answers 0 when nothing matches. NewDrawObject gives an object only after SetDrawObjectCreator
 * has filled the slot of that tool.
 */
#include "charts/drawing/draw_tools.h"

#include <cwctype>

#include "charts/drawing/draw_base.h"

namespace {

// A row holds no id because its position is its id, so inserting or reordering rows would change
// the ids of existing tools.
struct ToolEntry {
  const wchar_t* name;
  // Empty, not null, for a tool without a button: GetToolButton builds a std::wstring from it.
  const wchar_t* button;
};

// Index = id - 1.
const ToolEntry kTools[kDrawToolCount] = {
    {L"ot1_hline", L"tb1_spx"},        {L"ot1_golden", L"tb1_hjfgx"},     {L"ot1_goldenEx", L"tb1_kzhjfgx"},
    {L"ot1_forecast", L"tb1_hjycx"},   {L"ot1_percent", L"tb1_bfbx"},     {L"ot1_scales", L"tb1_yjx"},
    {L"ot1_box", L""},                 {L"ot1_grid", L"tb1_skwg"},        {L"ot1_ruler", L"tb1_fdc"},
    {L"ot2_vline", L"tb2_czx"},        {L"ot2_cycle", L"tb2_zqx"},        {L"ot2_cycleHand", L""},
    {L"ot2_goldenTime", L"tb2_sjhjfgx"}, {L"ot2_goldenTimeEx", L"tb2_kzsjhjfgx"}, {L"ot2_fibonacci", L"tb2_smszx"},
    {L"ot2_spirals", L""},             {L"ot2_gann24", L""},              {L"ot2_gann60", L""},
    {L"ot2_ruler", L""},               {L"ot3_line", L"tb3_zx"},          {L"ot3_segment", L"tb3_zxd"},
    {L"ot3_ray", L"tb3_sx"},           {L"ot3_parallel", L"tb3_pxx"},     {L"ot3_palisades", L"tb3_sxx"},
    {L"ot3_channelRegress", L""},      {L"ot3_gannGrid", L"tb3_jewg"},    {L"ot3_goldenArc", L"tb3_hxhjfgx"},
    {L"ot4_speedUp", L""},             {L"ot4_index", L""},               {L"ot4_parabola", L""},
    {L"ot4_sin", L""},                 {L"ot5_resistance", L"tb5_sdx"},   {L"ot5_goldenSector", L"tb5_hjsxx"},
    {L"ot5_gann", L"tb5_jex"},         {L"ot6_mw", L"tb6_wtmd"},          {L"ot6_shoulder", L"tb6_tjx"},
    {L"ot6_polygonal3", L"tb6_slx"},   {L"ot6_polygonal5", L"tb6_wlx"},   {L"ot6_polygonal8", L"tb6_blx"},
    {L"ot6_arc", L""},                 {L"ot7_rect", L"tb7_jx"},          {L"ot7_parallelogram", L"tb7_pxsbx"},
    {L"ot7_triangle", L"tb7_sjx"},     {L"ot7_circle", L"tb7_yx"},        {L"ot7_ellipses", L"tb7_ty"},
    {L"ot8_channel", L""},             {L"ot8_costsTrend", L""},          {L"ot8_fit30", L""},
    {L"ot8_fit60", L""},               {L"ot8_fit", L""},                 {L"ot8_2fit30", L""},
    {L"ot8_2fit60", L""},              {L"ot8_2fit", L""},                {L"ot9_text", L"tb9_wzgj"},
    {L"ot9_arrowUp", L"tb9_sjt"},      {L"ot9_arrowDown", L"tb9_xjt"},    {L"ot9_arrow", L"tb9_dxjt"},
    {L"ot9_arrowDouble", L"tb9_sxjt"}, {L"ot9_polygonal", L"tb9_lxzx"},   {L"ot9_priceLable", L""},
};

// A null slot means that the tool cannot be created yet.
DrawObjectCreator g_creators[kDrawToolCount] = {};

bool SameIgnoringCase(const std::wstring& a, const wchar_t* b) {
  size_t i = 0;
  for (; i < a.size() && b[i] != 0; ++i) {
    if (std::towlower(a[i]) != std::towlower(b[i])) return false;
  }
  // Both strings must end together, so a prefix is no match: "ot1_golden" against "ot1_goldenEx"
  // stops at i = 10, where b still has 'E'.
  return i == a.size() && b[i] == 0;
}

}  // namespace

std::wstring GetToolName(int id) {
  if (id < 1 || id > kDrawToolCount) return std::wstring();
  return kTools[id - 1].name;
}

int GetToolId(const std::wstring& name) {
  for (int i = 0; i < kDrawToolCount; ++i) {
    // Row 20 holds "ot3_segment", so "OT3_Segment" gives id 21.
    if (SameIgnoringCase(name, kTools[i].name)) return i + 1;
  }
  return 0;
}

std::wstring GetToolButton(int id) {
  if (id < 1 || id > kDrawToolCount) return std::wstring();
  return kTools[id - 1].button;
}

void SetDrawObjectCreator(int id, DrawObjectCreator creator) {
  if (id < 1 || id > kDrawToolCount) return;
  // A later registration replaces the earlier one.
  g_creators[id - 1] = creator;
}

std::unique_ptr<CDrawBase> NewDrawObject(int id) {
  if (id < 1 || id > kDrawToolCount || g_creators[id - 1] == nullptr) return nullptr;
  return g_creators[id - 1]();
}
