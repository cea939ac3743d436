/*
 * Answers security questions from the data store and classifies security types by number. Codes
 * are converted to narrow text for the store and names back to wide text.
 */
#include "app/shell/page_controller/store_lookups.h"

#include "base/text/encoding.h"
#include "data_center/store/ptdb_engine.h"
#include "data_center/store/stock_category.h"

bool StoreIsShSzSingleStock(int32_t setcode, const std::wstring& code) {
  return stockcategory::IsShangHaiAndShenZhen_SingleStock(static_cast<int16_t>(setcode), code);
}

bool StoreCodeTableEntry(int32_t setcode, const std::wstring& code, std::wstring* name, int16_t* type) {
  data_center::structs::MarketCodeInfo info;
  data_center::CPTDBEngine* store = data_center::CPTDBEngine::GetInstance();
  // On failure neither output is written.
  if (!store || !store->GetMarketCodeInfo(static_cast<int16_t>(setcode), WideToAnsi(code), info)) return false;
  if (name) *name = AnsiToWide(info.sName);
  if (type) *type = info.shtType;
  return true;
}

bool IsShSzSingleStockSecurityType(int16_t type) {
  // The ranges are inclusive: 4, 7 and 72 pass, while 5 and 6 fail. Type 6 counts as an index
  // below, so the two tests never both hold.
  return (type >= 2 && type <= 4) || (type >= 7 && type <= 10) || (type >= 70 && type <= 75);
}

bool IsIndexSecurityType(int16_t type) { return type == 1 || type == 6; }
