#include "app/shell/frame_base.h"

#include <cwctype>

namespace duilib_base {

namespace {

bool EqualsNoCase(const wchar_t* a, const wchar_t* b) {
  for (; *a && *b; ++a, ++b) {
    if (std::towlower(static_cast<wint_t>(*a)) != std::towlower(static_cast<wint_t>(*b))) return false;
  }
  return *a == *b;
}

}  // namespace

FrameBase::~FrameBase() {
  // Left alive, the window would route its next message to this freed object.
  if (m_hWnd && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
}

void* FrameBase::GetInterface(const wchar_t* name) {
  if (name && EqualsNoCase(name, L"interface_notify_pump")) return static_cast<DuiLib::CNotifyPump*>(this);
  return nullptr;
}

}  // namespace duilib_base
