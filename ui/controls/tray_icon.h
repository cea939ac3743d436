// CTrayIconEx: the program's icon in the notification area, with a tip, whose mouse
// notifications reach the owning window as the private message 1125 (WM_USER + 101). The main
// frame owns one, creates it once its window exists, swaps the icon and blinks it (through the
// record and the blink state, which it drives on a timer of its own). The icon is removed when
// the object is destroyed. Icons come from the program's resources (the resource pack).
// Thread safety: UI thread only.
#pragma once

#include <cstdint>

#include "platform/threading/thread_checker.h"
#include "win32/tray.h"
#include "win32/types.h"

class CTrayIconEx {
 public:
  static constexpr UINT kIconId = 102;
  static constexpr UINT kIdleMessage = 1025;      // WM_USER + 1: before Create and after removal
  static constexpr UINT kCallbackMessage = 1125;  // WM_USER + 101

  CTrayIconEx();
  virtual ~CTrayIconEx();
  CTrayIconEx(const CTrayIconEx&) = delete;
  CTrayIconEx& operator=(const CTrayIconEx&) = delete;

  // Adds icon 102 for `owner` with `tip` (at most 127 characters). Nothing for a null window.
  void Create(HWND owner, const wchar_t* tip);
  // Shows icon resource `icon_id`; when it loads it becomes the current icon. True when the
  // icon had been added and the change was accepted.
  bool SetIcon(int icon_id);

  bool IsAdded() const { return m_bAdded; }
  bool GetBlinkState() const { return m_bBlink; }
  void SetBlinkState(bool cleared) { m_bBlink = cleared; }
  UINT GetCallbackMessage() const { return m_uCallbackMessage; }
  HICON GetCurrentIcon() const { return m_hIcon; }
  // The shell record, for the owner's blink step (NIM_MODIFY with NIF_ICON).
  NOTIFYICONDATAW& GetNotifyData() { return m_nid; }

 private:
  bool m_bAdded = false;
  bool m_bBlink = false;
  int m_nReserved = 0;
  UINT m_uCallbackMessage = kIdleMessage;
  HICON m_hIcon = nullptr;
  NOTIFYICONDATAW m_nid;
  platform::ThreadChecker m_threadChecker;
};
