// CResourceManager: the toolkit's face of the text table (platform/respack/text_table.h), which
// holds the string and URL bundles. LoadText reads <Text id="" value=""/> elements into it; a
// later entry wins. %{name} tokens in values are filled from the text variables (the endpoints)
// when the bundle loads; $NAME$ placeholders are left alone. Layouts show a key the table lacks
// as the key itself; code outside layouts reads the same table through StringBundle, which
// answers such a key with an empty text.
// Thread safety: as the table's, any thread; bundles are loaded at start-up on the UI thread.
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
  // Empties the table: texts and variables.
  void Reset();
};

}  // namespace DuiLib
