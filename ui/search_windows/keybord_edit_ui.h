// CKeybordEditUI: the keyboard-search window's edit. Besides the edit's own notifications it
// reports the keys that move the list below it ("vkdown", "vkup") and Esc ("vkescap"), hands
// the mouse wheel to that list, and with the attribute uppercase="true" it turns typed letters
// to upper case.
//
// Thread safety: UI thread only, as every control.
#pragma once

#include <functional>

#include "UIlib.h"

// Sends "vkdown", "vkup" or "vkescap" from |edit| for a key-down of Down, Up or Esc; true when
// it did (the edit then leaves the key alone).
bool ReportListKey(DuiLib::CControlUI& edit, const DuiLib::TEventUI& event);

class CKeybordEditUI : public DuiLib::CEditUI {
 public:
  const wchar_t* GetClass() const override { return L"KeybordEditUI"; }
  void SetAttribute(const wchar_t* name, const wchar_t* value) override;
  void DoEvent(DuiLib::TEventUI& event) override;
  bool uppercase() const { return uppercase_; }
  void SetUppercase(bool on) { uppercase_ = on; }
  // Receives the wheel turned over the edit, which itself does nothing with it.
  void SetWheelTarget(std::function<void(DuiLib::TEventUI&)> target) { wheel_target_ = std::move(target); }

 private:
  bool uppercase_ = false;
  std::function<void(DuiLib::TEventUI&)> wheel_target_;
};
