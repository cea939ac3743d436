// PopWebFrame: the popup web window of a main window, created on first use by the window's
// panel (IPageTagHandler::GetPopWebFrame). Only the show call is declared here; the window
// belongs to the browser layer.
//
// Thread safety: UI thread only.
#pragma once

#include <string>

class PopWebFrame {
 public:
  // Shows the popup with |url| under |title| and brings it to the top.
  virtual void ShowWebPopWindow(const std::wstring& title, const std::wstring& url) = 0;

 protected:
  ~PopWebFrame() = default;
};
