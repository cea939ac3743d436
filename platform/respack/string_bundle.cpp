/*
 * Looks texts up in the shared TextTable, with an empty string for a miss.
 */
#include "platform/respack/string_bundle.h"

#include "platform/respack/text_table.h"

std::wstring StringBundle::GetText(const std::wstring& key) {
  return platform::respack::TextTable::GetInstance().Find(key).value_or(std::wstring());
}
