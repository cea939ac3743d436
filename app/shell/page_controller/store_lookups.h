// The program's own answers to the security questions both window controllers ask: whether a
// security is a Shanghai or Shenzhen single stock, and its code-table entry. The controllers
// take these when their callers give none (tests give fakes).
#pragma once

#include <cstdint>
#include <string>

// stockcategory::IsShangHaiAndShenZhen_SingleStock on the store.
bool StoreIsShSzSingleStock(int32_t setcode, const std::wstring& code);
// The security's code-table entry: its name and security type (either may be null); false when
// the store has none.
bool StoreCodeTableEntry(int32_t setcode, const std::wstring& code, std::wstring* name, int16_t* type);

// Security types of Shanghai and Shenzhen single stocks, and of indexes.
bool IsShSzSingleStockSecurityType(int16_t type);
bool IsIndexSecurityType(int16_t type);
