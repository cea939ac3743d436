/*
 * Keeps texts by id and fills their %{name} tokens from a second map of variables. SetVariables
 * has to come before Load, which expands a value once, as it stores it. One shared mutex guards
 * both maps: readers share it and writers hold it alone.
 */
#include "platform/respack/text_table.h"

namespace platform::respack {

TextTable& TextTable::GetInstance() {
  // Never deleted, so lookups during shutdown still work.
  static TextTable* instance = new TextTable();
  return *instance;
}

std::optional<std::wstring> TextTable::Find(const std::wstring& id) const {
  std::shared_lock<std::shared_mutex> lock(mutex_);
  auto it = texts_.find(id);
  if (it == texts_.end()) return std::nullopt;
  return it->second;
}

void TextTable::Set(const std::wstring& id, const std::wstring& value) {
  std::unique_lock<std::shared_mutex> lock(mutex_);
  texts_[id] = value;
}

void TextTable::Load(const std::wstring& id, const std::wstring& value) {
  std::unique_lock<std::shared_mutex> lock(mutex_);
  texts_[id] = ExpandLocked(value);
}

void TextTable::SetVariables(const std::map<std::wstring, std::wstring>& vars) {
  std::unique_lock<std::shared_mutex> lock(mutex_);
  vars_ = vars;
}

std::map<std::wstring, std::wstring> TextTable::Variables() const {
  std::shared_lock<std::shared_mutex> lock(mutex_);
  return vars_;
}

std::wstring TextTable::ExpandVariables(const std::wstring& value) const {
  std::shared_lock<std::shared_mutex> lock(mutex_);
  return ExpandLocked(value);
}

// The caller must hold mutex_, shared or exclusive; locking it again here could deadlock.
std::wstring TextTable::ExpandLocked(const std::wstring& value) const {
  std::wstring out;
  size_t i = 0;
  while (i < value.size()) {
    if (value[i] == L'%' && i + 1 < value.size() && value[i + 1] == L'{') {
      size_t end = value.find(L'}', i + 2);
      if (end != std::wstring::npos) {
        auto it = vars_.find(value.substr(i + 2, end - i - 2));
        if (it != vars_.end()) {
          out += it->second;
          i = end + 1;
          continue;
        }
      }
    }
    out += value[i++];
  }
  return out;
}

void TextTable::Reset() {
  std::unique_lock<std::shared_mutex> lock(mutex_);
  texts_.clear();
  vars_.clear();
}

}  // namespace platform::respack
