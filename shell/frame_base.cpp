/*
 * Ties a frame's window to the lifetime of its object, answers interface lookups by name, and
 * builds placeholder frames from markup held in memory.
 */
#include "shell/frame_base.h"

#include <cwctype>

namespace duilib_base {

namespace {

bool EqualsNoCase(const wchar_t* a, const wchar_t* b) {
  for (; *a && *b; ++a, ++b) {
    if (std::towlower(static_cast<wint_t>(*a)) != std::towlower(static_cast<wint_t>(*b))) return false;
  }
  // Equal only if both texts ended together: "abc" against "abcd" compares the terminator with 'd'
  // and fails.
  return *a == *b;
}

// Says which class is not built; closes with 0.
class PlaceholderFrame : public FrameBase {
 public:
  explicit PlaceholderFrame(const std::wstring& class_name)
      : markup_(L"<Window size=\"360,534\"><VerticalLayout bkcolor=\"#FFFFFFFF\">"
                L"<Label name=\"placeholder\" align=\"center\" textcolor=\"#FF333333\" text=\"" +
                class_name + L" is not built\"/></VerticalLayout></Window>") {}

 protected:
  DuiLib::CDuiString GetSkinFile() override { return DuiLib::CDuiString(markup_.c_str()); }

 private:
  std::wstring markup_;
};

}  // namespace

std::unique_ptr<FrameBase> MakePlaceholderFrame(const std::wstring& class_name) {
  return std::make_unique<PlaceholderFrame>(class_name);
}

FrameBase::~FrameBase() {
  // Left alive, the window would route its next message to this freed object.
  if (m_hWnd && ::IsWindow(m_hWnd)) ::DestroyWindow(m_hWnd);
}

void* FrameBase::GetInterface(const wchar_t* name) {
  // The cast to CNotifyPump comes before the conversion to void*, because a base class may sit at
  // another address; callers must cast back to exactly that type.
  if (name && EqualsNoCase(name, L"interface_notify_pump")) return static_cast<DuiLib::CNotifyPump*>(this);
  return nullptr;
}

}  // namespace duilib_base
