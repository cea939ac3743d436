#include "ui/controls/tray_icon.h"

#include <cstring>
#include <cwchar>

#include <windows.h>

namespace {

constexpr DWORD kRecordSize = 956;  // the record's full size on the original platform
constexpr size_t kTipChars = sizeof(NOTIFYICONDATAW{}.szTip) / sizeof(wchar_t);

// Icon resource `id` of the program: its icons live in the resource pack.
HICON LoadProgramIcon(int id) {
  HMODULE pack = LoadLibraryW(L"QRVLRes.dll");
  if (!pack) return nullptr;
  HICON icon = LoadIconW(pack, MAKEINTRESOURCEW(id));
  FreeLibrary(pack);  // the icon holds its own pixels
  return icon;
}

}  // namespace

CTrayIconEx::CTrayIconEx() { std::memset(&m_nid, 0, sizeof m_nid); }

CTrayIconEx::~CTrayIconEx() {
  Shell_NotifyIconW(NIM_DELETE, &m_nid);
  m_bAdded = false;
  m_nReserved = 0;
  m_uCallbackMessage = kIdleMessage;
  if (m_hIcon) DestroyIcon(m_hIcon);
}

void CTrayIconEx::Create(HWND owner, const wchar_t* tip) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  if (!owner) return;
  m_uCallbackMessage = kCallbackMessage;
  HICON icon = LoadProgramIcon(kIconId);
  if (m_hIcon && m_hIcon != icon) DestroyIcon(m_hIcon);
  m_hIcon = icon;
  m_nid.cbSize = kRecordSize;
  m_nid.hWnd = owner;
  m_nid.uID = kIconId;
  m_nid.uFlags = NIF_TIP | NIF_ICON | NIF_MESSAGE;
  m_nid.uCallbackMessage = kCallbackMessage;
  m_nid.hIcon = m_hIcon;
  if (tip) {
    wcsncpy(m_nid.szTip, tip, kTipChars - 1);
    m_nid.szTip[kTipChars - 1] = L'\0';
  }
  Shell_NotifyIconW(NIM_ADD, &m_nid);
  m_bAdded = true;  // the result is ignored: the flag records the attempt
}

bool CTrayIconEx::SetIcon(int icon_id) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(m_threadChecker);
  HICON icon = LoadProgramIcon(icon_id);
  HICON replaced = nullptr;
  if (icon) {
    replaced = m_hIcon;
    m_hIcon = icon;
  }
  m_nid.uFlags = NIF_ICON;
  m_nid.hIcon = icon;
  const bool ok = m_bAdded && Shell_NotifyIconW(NIM_MODIFY, &m_nid);
  // The shell copies the icon, so the old one can go once it shows the new one.
  if (replaced && replaced != icon) DestroyIcon(replaced);
  return ok;
}
