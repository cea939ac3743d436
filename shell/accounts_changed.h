// IAccountsChanged: what a window that edits the remembered accounts tells its opener after its
// modal run. The opener finds it by kAccountsChangedInterface on the frame
// (duilib_base::FrameBase::GetInterface); a frame without it changed nothing.
//
// Thread safety: UI thread only.
#pragma once

class IAccountsChanged {
 public:
  // True once the user removed an account in this window.
  virtual bool AccountsChanged() const = 0;

 protected:
  ~IAccountsChanged() = default;
};

inline constexpr const wchar_t* kAccountsChangedInterface = L"IAccountsChanged";
