// CQrCodeImageUI: shows a picture file (the QR code the web service sent) scaled into the
// control, over the control's background. UI thread only.
#pragma once

#include <string>

#include "UIlib.h"

class CQrCodeImageUI : public DuiLib::CControlUI {
 public:
  const wchar_t* GetClass() const override { return L"QrCodeImageUI"; }
  // An empty path, or a file that is not a readable picture, shows only the background.
  void SetImageFile(const std::wstring& path);
  const std::wstring& image_file() const { return file_; }
  void PaintBkImage(HDC hdc) override;

 private:
  std::wstring file_;
};
