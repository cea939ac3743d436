// IMainPanelHandle: what the page controller asks of the main window's root panel beyond the
// navigation (found on the panel by the interface name "IMainPanelHandle"). Only the operation
// the pages' commands reach is declared here.
//
// Thread safety: UI thread only.
#pragma once

class IMainPanelHandle {
 public:
  // Opens the online customer-service window.
  virtual void ShowOnlineService() = 0;

 protected:
  ~IMainPanelHandle() = default;
};

inline constexpr const wchar_t* kMainPanelHandleInterface = L"IMainPanelHandle";
