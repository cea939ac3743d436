// CResourceManager: the text tables (the string and URL bundles). LoadText reads <Text id=""
// value=""/> elements; a later entry wins. %{name} tokens in values are filled from the text
// variables (the endpoints) when the bundle loads; $NAME$ placeholders are left alone.
// Not thread safe: load at start-up on the UI thread, then read from it.
#pragma once

#include <map>
#include <string>

#include "ui_string.h"

namespace DuiLib {

class CResourceManager {
 public:
  static CResourceManager& GetInstance();

  // `xml` is markup (starts with '<') or a skin file name / index id. False when it cannot be
  // read or parsed; entries read before an error are kept.
  bool LoadText(const wchar_t* xml);
  // Exact lookup; an unknown id returns the id itself.
  CDuiString GetText(const wchar_t* id) const;
  // The table's text when `value` is a key, else `value`.
  CDuiString TextOrSelf(const CDuiString& value) const;
  bool HasText(const wchar_t* id) const;
  void SetText(const wchar_t* id, const wchar_t* value);
  // Values for %{name} tokens; takes effect for bundles loaded afterwards.
  void SetTextVariables(const std::map<std::wstring, std::wstring>& vars);
  // Fills %{name} tokens; unknown tokens stay as they are.
  std::wstring ExpandVariables(const std::wstring& value) const;
  const std::map<std::wstring, std::wstring>& Texts() const { return texts_; }
  void Reset();

 private:
  std::map<std::wstring, std::wstring> texts_;
  std::map<std::wstring, std::wstring> vars_;
};

}  // namespace DuiLib
