/*
 * Turns a market number, a category name and a 32-bit class word into a security type and an
 * attribute. A category found in the name table sets both type and base; otherwise the base is the
 * word's upper 16 bits, which a switch maps to a type. The attribute is the word's distance from
 * that base.
 */
#include "data_center/store/security_class.h"

#include "data_center/store/market_code_info.h"

namespace data_center {

namespace {

struct NamedSector {
  const char* gbk_name;
  int16_t type;
  uint32_t base;
};

// 指数板块, 申万一级行业, 申万二级行业, 证监会一级行业, 证监会二级行业 in GBK.
const NamedSector kNamedSectors[] = {
    {"\xD6\xB8\xCA\xFD\xB0\xE5\xBF\xE9", kTypeIndexSector, 0x19050000},
    {"\xC9\xEA\xCD\xF2\xD2\xBB\xBC\xB6\xD0\xD0\xD2\xB5", kTypeShenwanLevel1, 0x19210000},
    {"\xC9\xEA\xCD\xF2\xB6\xFE\xBC\xB6\xD0\xD0\xD2\xB5", kTypeShenwanLevel2, 0x19220000},
    {"\xD6\xA4\xBC\xE0\xBB\xE1\xD2\xBB\xBC\xB6\xD0\xD0\xD2\xB5", kTypeCsrcLevel1, 0x19110000},
    {"\xD6\xA4\xBC\xE0\xBB\xE1\xB6\xFE\xBC\xB6\xD0\xD0\xD2\xB5", kTypeCsrcLevel2, 0x19120000},
};

// Only the first three bases look at the market, and there every market but 1 gets the Sz type.
int16_t TypeOfBase(int16_t market, uint32_t base) {
  const bool sh = market == 1;
  switch (base) {
    case 0x10000000: return sh ? kTypeShIndex : kTypeSzIndex;
    case 0x20000000: return sh ? kTypeShAShare : kTypeSzAShare;
    case 0x21000000: return sh ? kTypeShBShare : kTypeSzBShare;
    case 0x20030000: return kTypeShAShare2;
    case 0x20010000: return kTypeSzAShare2;
    case 0x20020000: return kTypeSzAShare3;
    case 0x19010000: return kTypeIndustrySector;
    case 0x19040000: return kTypeRegionSector;
    case 0x19020000: return kTypeConceptSector;
    case 0x19030000: return kTypeSector25;
    case 0x19050000: return kTypeIndexSector;
    case 0x19210000: return kTypeShenwanLevel1;
    case 0x19220000: return kTypeShenwanLevel2;
    case 0x19110000: return kTypeCsrcLevel1;
    case 0x19120000: return kTypeCsrcLevel2;
    case 0x19000000: return kTypeOtherSector;
    case 0x23000000: return 70;
    case 0x23010000: return 71;
    case 0x23020000: return 72;
    case 0x23110000: return 73;
    case 0x23120000: return 74;
    case 0x23130000: return 75;
    default: return kTypeOther;
  }
}

}  // namespace

SecurityClass ClassifySecurity(int16_t market, const std::string& category, uint32_t class_word) {
  uint32_t base = class_word & 0xFFFF0000u;
  SecurityClass out;
  out.type = 0;
  for (const NamedSector& s : kNamedSectors) {
    // Compares raw bytes, so the category must arrive in GBK: the same name in UTF-8 misses and
    // the class word decides.
    if (category == s.gbk_name) {
      out.type = s.type;
      base = s.base;
      break;
    }
  }
  // Zero still means that no name matched. Class word 0x19210003 with an unlisted category gives
  // base 0x19210000, kTypeShenwanLevel1 and attribute 3.
  if (out.type == 0) out.type = TypeOfBase(market, base);
  // Unsigned difference, as the attribute is: a named sector whose class word lies below its
  // base wraps the same way the record's 32 bits do.
  out.attribute = static_cast<int32_t>(class_word - base);
  return out;
}

}  // namespace data_center
