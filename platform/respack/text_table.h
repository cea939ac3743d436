// TextTable: the process-wide table of the text and URL bundles (IDR_TEXT_... and IDR_URL_...
// keys). The layout toolkit fills it when it loads a bundle and reads it for layout texts;
// code below the toolkit reads it through StringBundle (string_bundle.h), so a lookup needs no
// window library.
//
// %{name} tokens in values are filled from the text variables (the endpoints) as the values
// are stored by Load; $NAME$ placeholders are left for the URL templates.
//
// Thread safety: every method may be called from any thread (web requests read URLs on pool
// threads while the UI thread reads layout texts). Bundles are loaded at start-up.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <string>

namespace platform::respack {

class TextTable {
 public:
  static TextTable& GetInstance();

  // The text of `id`, or nothing when the table lacks it.
  std::optional<std::wstring> Find(const std::wstring& id) const;
  // Stores `value` as it stands; a later value for the same id wins.
  void Set(const std::wstring& id, const std::wstring& value);
  // Stores `value` with its %{name} tokens filled (a bundle entry).
  void Load(const std::wstring& id, const std::wstring& value);
  // Values for %{name} tokens; they apply to entries loaded afterwards.
  void SetVariables(const std::map<std::wstring, std::wstring>& vars);
  // The values set for the %{name} tokens.
  std::map<std::wstring, std::wstring> Variables() const;
  // Fills %{name} tokens; unknown tokens stay as they are.
  std::wstring ExpandVariables(const std::wstring& value) const;
  // Forgets every text and variable (tests, and a reload).
  void Reset();

 private:
  std::wstring ExpandLocked(const std::wstring& value) const;

  mutable std::shared_mutex mutex_;
  std::map<std::wstring, std::wstring> texts_;
  std::map<std::wstring, std::wstring> vars_;
};

}  // namespace platform::respack
