/*
 * Holds a value inside a range and paints the matching share of the control's width with the fore
 * image. Each setter ends in SetValue, which clamps and asks for a repaint when the value moves.
 * PaintStatusImage then gets its pixel width from GetFilledWidth.
 */
#include "ui_progress.h"

#include <algorithm>
#include <cwchar>
#include <string>
#include <string_view>

namespace DuiLib {

using namespace std::string_view_literals;

const wchar_t* CProgressUI::GetClass() const { return L"ProgressUI"; }

LPVOID CProgressUI::GetInterface(const wchar_t* pstrName) {
  if (wcscmp(pstrName, L"Progress") == 0) return static_cast<CProgressUI*>(this);
  return CLabelUI::GetInterface(pstrName);
}

void CProgressUI::SetMinValue(int nMin) {
  m_nMin = nMin;
  // A minimum above the maximum pulls the maximum up with it, so the range is ordered before
  // SetValue clamps to it. SetMaxValue mirrors this by pulling the minimum down.
  if (m_nMax < m_nMin) m_nMax = m_nMin;
  SetValue(m_nValue);
}

void CProgressUI::SetMaxValue(int nMax) {
  m_nMax = nMax;
  if (m_nMin > m_nMax) m_nMin = m_nMax;
  SetValue(m_nValue);
}

void CProgressUI::SetValue(int nValue) {
  const int value = std::max(m_nMin, std::min(nValue, m_nMax));
  if (value == m_nValue) return;
  m_nValue = value;
  Invalidate();
}

int CProgressUI::GetFilledWidth() const {
  // An empty range would divide by zero below. Otherwise the share rounds down: width 150, range 0
  // to 100 and value 33 give 4950 / 100 = 49 pixels.
  if (m_nMax <= m_nMin) return 0;
  const long long width = m_rcItem.right - m_rcItem.left;
  return static_cast<int>(width * (m_nValue - m_nMin) / (static_cast<long long>(m_nMax) - m_nMin));
}

void CProgressUI::SetAttribute(const wchar_t* pstrName, const wchar_t* pstrValue) {
  const std::wstring_view n(pstrName);
  if (n == L"min"sv) SetMinValue(static_cast<int>(wcstol(pstrValue, nullptr, 10)));
  else if (n == L"max"sv) SetMaxValue(static_cast<int>(wcstol(pstrValue, nullptr, 10)));
  else if (n == L"value"sv) SetValue(static_cast<int>(wcstol(pstrValue, nullptr, 10)));
  else CLabelUI::SetAttribute(pstrName, pstrValue);
}

void CProgressUI::PaintStatusImage(HDC hDC) {
  const int filled = GetFilledWidth();
  if (filled <= 0 || GetForeImage() == nullptr || *GetForeImage() == 0) return;
  const int height = m_rcItem.bottom - m_rcItem.top;
  // The image's own left part is shown, not squeezed: it has the bar's size.
  const std::wstring modify = L"dest='0,0," + std::to_wstring(filled) + L"," + std::to_wstring(height) +
                              L"' source='0,0," + std::to_wstring(filled) + L"," + std::to_wstring(height) + L"'";
  DrawImage(hDC, GetForeImage(), modify.c_str());
}

}  // namespace DuiLib
