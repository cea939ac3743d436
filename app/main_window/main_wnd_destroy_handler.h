// IMainWndDestroyHandler: told once the main window's last message was handled and the frame
// deleted; the application object stops its services there.
// Thread safety: UI thread only.
#pragma once

class IMainWndDestroyHandler {
 public:
  virtual void OnMainWndDestroy() = 0;

 protected:
  ~IMainWndDestroyHandler() = default;
};
