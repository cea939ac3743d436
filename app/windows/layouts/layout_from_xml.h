// multi_screen::LayoutFromXml: the layout store over XML files, one file per layout. The user's
// layouts live in a folder the multi-screen manager names; the built-in ones in
// "config/systemlayout/" of the installation.
//
// Files are written whole through a temporary file and a rename, so a failed or interrupted
// save leaves the previous file; Save says when it failed. Reading is bounded: a file larger
// than kMaxLayoutFileBytes is not read, at most kMaxLayoutWindows records come from one file,
// and texts are cut to kMaxLayoutText characters.
//
// Thread safety: UI thread only.
#pragma once

#include <cstddef>
#include <string>

#include "app/windows/layouts/layout_store.h"

namespace multi_screen {

// Largest layout file read; 64 windows take a few tens of kilobytes.
constexpr size_t kMaxLayoutFileBytes = 1 << 20;

class LayoutFromXml : public MultiScreenLayoutBase {
 public:
  // |system_folder| holds the built-in layouts; empty means the installation's
  // "config/systemlayout/".
  explicit LayoutFromXml(std::wstring system_folder = std::wstring());

  void LoadSystemLayouts() override;
  bool Load(const std::wstring& path) override;
  bool Save(const std::wstring& name, const std::wstring& path) override;
  void LoadUserLayouts(const std::wstring& folder) override;

 private:
  std::wstring system_folder_;
};

}  // namespace multi_screen
