// CHeadIconUI: the user's avatar, a picture file drawn into a circle with a ring around it on a
// clickable button. The picture must be a real image file (typically downloaded to disk), found
// at its path or under the installation's image folder. UI thread only.
#pragma once

#include <string>

#include "UIlib.h"

class CHeadIconUI : public DuiLib::CButtonUI {
 public:
  ~CHeadIconUI() override;
  const wchar_t* GetClass() const override;
  LPVOID GetInterface(const wchar_t* pstrName) override;
  void SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) override;
  void PaintBkImage(HDC hDC) override;

  const std::wstring& defaultBkImage() const { return m_sDefaultBkImage; }

 private:
  std::wstring m_sDefaultBkImage;
  bool m_bAutoPenColor = false;
  DWORD m_dwPenColor = 0xFF323740;
  int m_nPenWidth = 2;
  int m_nDrawWidth = 40;
  int m_nDrawHeight = 40;
};
