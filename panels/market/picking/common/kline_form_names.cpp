/*
 * Holds the table of pattern names and numbers and builds one shared map from it at the first
 * request. The map's order comes from Utf16Less, which reads two names through NextUnit one code
 * unit at a time; the tiles' order is therefore the same whether wchar_t has 16 or 32 bits.
 */
#include "panels/market/picking/common/kline_form_names.h"

#include <cstdint>

namespace picking {

namespace {

struct Form {
  int number;
  const wchar_t* name;
};

// The numbers 1004, 1007, 1009, 1011 and 1119 are retired.
constexpr Form kForms[] = {
    {1001, L"锤头"},       {1002, L"长锤头"},     {1003, L"倒转锤头"},   {1005, L"吊颈"},
    {1006, L"射击之星"},   {1008, L"早晨之星"},   {1010, L"黄昏之星"},   {1012, L"墓碑"},
    {1101, L"阳夹阴"},     {1102, L"阴夹阳"},     {1103, L"阳吞阴"},     {1104, L"阴吞阳"},
    {1105, L"乌云盖顶"},   {1106, L"曙光初现"},   {1107, L"好友反攻"},   {1108, L"淡友反攻"},
    {1109, L"搓揉线"},     {1110, L"旭日初升"},   {1111, L"倾盆大雨"},   {1112, L"穿头破脚"},
    {1113, L"钳子顶"},     {1114, L"钳子底"},     {1115, L"身怀六甲"},   {1116, L"看涨反冲"},
    {1117, L"弃婴"},       {1118, L"多头镊底"},   {1120, L"看涨三线直击"},
    {1121, L"向上跳空并列阴阳线"},                {1122, L"上升跳空三法"},
    {1123, L"向上跳空并列阳线"},                  {1124, L"梯底"},       {1125, L"竖状三明治"},
    {1126, L"十字启明星"}, {1127, L"三内升"},     {1128, L"三外升"},     {1129, L"看涨倒锤头"},
    {1130, L"看涨孕线"},   {1131, L"看涨吞没"},   {1132, L"看涨十字星"}, {1133, L"奇特三川底"},
    {1134, L"天量法则"},   {1135, L"四串阴"},     {1136, L"出水芙蓉"},   {1137, L"创新高"},
    {1138, L"蜻蜓点水"},   {1139, L"低开大阳线"}, {1140, L"跳空缺口"},   {1141, L"强势整理"},
    {1142, L"四串阳"},     {1143, L"创新低"},     {1144, L"高开大阴线"}, {2001, L"红三兵"},
    {2002, L"黑三兵"},     {2003, L"两只乌鸦"},   {2004, L"三只乌鸦"},   {3001, L"相同低价"},
    {3002, L"上升三法"},   {4001, L"多头排列"},   {4002, L"老鸭头"},     {4003, L"低点搜寻"},
    {4004, L"突破"},       {4101, L"剑"},         {4102, L"空头排列"},
};

// The UTF-16 code unit at |*i| of |s|; a character beyond the basic plane yields its high
// surrogate first and its low one at the next call.
uint16_t NextUnit(const std::wstring& s, size_t* i, bool* low_pending) {
  const uint32_t c = static_cast<uint32_t>(s[*i]);
  // Units of a 16-bit wchar_t all leave here, surrogates included. A value above 0x10FFFF is no
  // character; it is cut to its low 16 bits so that the walk still moves on.
  if (c < 0x10000 || c > 0x10FFFF) {
    ++*i;
    return static_cast<uint16_t>(c);
  }
  // The index stays put while the low half is pending, so one character takes two calls. U+20000
  // gives v = 0x10000, then 0xD800 + 0x40 = 0xD840 at the first call and 0xDC00 at the second.
  const uint32_t v = c - 0x10000;
  if (!*low_pending) {
    *low_pending = true;
    return static_cast<uint16_t>(0xD800 + (v >> 10));
  }
  *low_pending = false;
  ++*i;
  return static_cast<uint16_t>(0xDC00 + (v & 0x3FF));
}

}  // namespace

bool Utf16Less::operator()(const std::wstring& a, const std::wstring& b) const {
  size_t i = 0, j = 0;
  bool a_low = false, b_low = false;
  while (i < a.size() && j < b.size()) {
    const uint16_t x = NextUnit(a, &i, &a_low);
    const uint16_t y = NextUnit(b, &j, &b_low);
    // The first differing unit decides: 创新低 sorts before 创新高 because 低 (U+4F4E) is below 高
    // (U+9AD8).
    if (x != y) return x < y;
  }
  // Reached when one text has run out: the shorter one sorts first. Equal texts give false, as
  // std::map requires of its ordering.
  return i == a.size() && j < b.size();
}

KLineFormNameMap::KLineFormNameMap() {
  // emplace keeps the entry already there, so names in the table must be unique or the later
  // number is lost.
  for (const Form& f : kForms) entries_.emplace(f.name, f.number);
}

int KLineFormNameMap::GetKLineFormType(std::wstring name) const {
  const auto it = entries_.find(name);
  // 0 stands for no match, so no pattern may have that number. The match is exact: 突破 gives 4004,
  // and the same name with a trailing space gives 0.
  return it == entries_.end() ? 0 : it->second;
}

const KLineFormNameMap& GetKLineFormNameMap() {
  static const KLineFormNameMap map;
  return map;
}

}  // namespace picking
