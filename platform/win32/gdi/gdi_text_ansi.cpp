// ANSI (GBK) variants of the text calls: convert at the edge and use the wide calls.
#include <algorithm>
#include <cstring>
#include <string>

#include <windows.h>

namespace {

std::wstring Wide(LPCSTR text, int count) {
  if (!text || count == 0) return {};
  int n = count < 0 ? static_cast<int>(strlen(text)) : count;
  int need = MultiByteToWideChar(CP_ACP, 0, text, n, nullptr, 0);
  if (need <= 0) return {};
  std::wstring out(static_cast<size_t>(need), L'\0');
  MultiByteToWideChar(CP_ACP, 0, text, n, out.data(), need);
  return out;
}

}  // namespace

HFONT CreateFontIndirectA(const LOGFONTA* lf) {
  if (!lf) return nullptr;
  LOGFONTW w{};
  w.lfHeight = lf->lfHeight;
  w.lfWidth = lf->lfWidth;
  w.lfEscapement = lf->lfEscapement;
  w.lfOrientation = lf->lfOrientation;
  w.lfWeight = lf->lfWeight;
  w.lfItalic = lf->lfItalic;
  w.lfUnderline = lf->lfUnderline;
  w.lfStrikeOut = lf->lfStrikeOut;
  w.lfCharSet = lf->lfCharSet;
  w.lfOutPrecision = lf->lfOutPrecision;
  w.lfClipPrecision = lf->lfClipPrecision;
  w.lfQuality = lf->lfQuality;
  w.lfPitchAndFamily = lf->lfPitchAndFamily;
  size_t n = strnlen(lf->lfFaceName, LF_FACESIZE);
  std::wstring face = Wide(lf->lfFaceName, static_cast<int>(n));
  wcsncpy(w.lfFaceName, face.c_str(), LF_FACESIZE - 1);
  return CreateFontIndirectW(&w);
}

BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int count) {
  std::wstring w = Wide(text, count < 0 ? 0 : count);
  return TextOutW(dc, x, y, w.c_str(), static_cast<int>(w.size()));
}

BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, const RECT* rc, LPCSTR text, UINT count, const INT*) {
  std::wstring w = Wide(text, static_cast<int>(count));
  return ExtTextOutW(dc, x, y, options, rc, w.c_str(), static_cast<UINT>(w.size()), nullptr);
}

BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, LPSIZE out) {
  if (count < 0) return FALSE;
  std::wstring w = Wide(text, count);
  return GetTextExtentPoint32W(dc, w.c_str(), static_cast<int>(w.size()), out);
}

int DrawTextA(HDC dc, LPCSTR text, int count, LPRECT rc, UINT format) {
  if (!text && count != 0) return 0;
  int bytes = count < 0 ? (text ? static_cast<int>(strlen(text)) : 0) : count;
  std::wstring w = Wide(text, bytes);
  w.push_back(L'\0');
  // DrawTextW writes a modified string back into our wide copy, which is then written back as
  // GBK: whole characters only, never past the caller's bytes.
  const std::wstring original = w;
  int r = DrawTextW(dc, w.data(), static_cast<int>(w.size() - 1), rc, format);
  // Only a changed text is written back: GBK that does not convert cleanly would otherwise be
  // replaced in the caller's buffer even though nothing was cut.
  if ((format & DT_MODIFYSTRING) && text && bytes > 0 && w != original) {
    std::wstring shown(w.c_str());
    int need = WideCharToMultiByte(CP_ACP, 0, shown.c_str(), static_cast<int>(shown.size()), nullptr, 0, nullptr, nullptr);
    std::string gbk(static_cast<size_t>(std::max(need, 0)), '\0');
    if (need > 0) {
      WideCharToMultiByte(CP_ACP, 0, shown.c_str(), static_cast<int>(shown.size()), gbk.data(), need, nullptr, nullptr);
    }
    size_t copy = 0;
    while (copy < gbk.size()) {
      size_t len = static_cast<unsigned char>(gbk[copy]) >= 0x81 ? 2 : 1;
      if (copy + len > static_cast<size_t>(bytes)) break;
      copy += len;
    }
    char* buf = const_cast<char*>(text);
    memcpy(buf, gbk.data(), copy);
    if (copy < static_cast<size_t>(bytes) || count < 0) buf[copy] = '\0';
  }
  return r;
}
