// PageJsCommands: the answers of a main window's controller to its web pages' JavaScript
// commands, written once for the main window and the secondary main windows:
//   "open.web"         a web page as a page tag (layout type 8) or in the window's popup;
//   "db.operation"     one statement on a named local database, answered with the result
//                      (fenced: see web/sqlite_operator.h; the calling page's host must be on
//                      the allow-list);
//   "open.loginframe"  the login window, deferred by the host;
// and, in the main window only, "open.web" of a promotion (layout type 0) and "click.id".
// Every other command is left to the page's own handler. Answers run as
// "nativeCallback('<callback id>', 0, '<text>');" in the calling control.
//
// LoginFrameOpener runs the login window modally, one at a time.
//
// Thread safety: UI thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "UIlib.h"
#include "web/cef_bridge.h"

class SqliteOperator;
namespace duilib_base {
class FrameBase;
}

// What the commands need of their controller.
class IPageCommandHost {
 public:
  virtual bool ShowWebTagPanel(uint16_t mainType, int16_t layoutType, const std::wstring& title,
                               const std::wstring& url, DuiLib::CNotifyPump* pump, bool show) = 0;
  // The window's root panel; null once it is gone.
  virtual DuiLib::CControlUI* RootPanel() const = 0;
  // Posts the opening of the login window through the controller's task factory.
  virtual void PostShowLoginFrame(const cefrel::JsonInfo& info) = 0;

 protected:
  ~IPageCommandHost() = default;
};

class PageJsCommands {
 public:
  struct Options {
    std::wstring owner;            // the controller's name in the log lines
    bool mainWindow = true;        // promotions, "click.id", the message dot on popups
    bool answerOpenWeb = false;    // answer "open.web" with an empty text before acting
  };

  PageJsCommands(IPageCommandHost* host, Options options, const SqliteOperator* sql);
  // A statement still running is stopped and waited for (a moment: it is told to stop).
  ~PageJsCommands();
  PageJsCommands(const PageJsCommands&) = delete;
  PageJsCommands& operator=(const PageJsCommands&) = delete;
  void OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI* control);
  // How many pages' statements run on their workers or wait for their answer, over every
  // command set; UI thread.
  static size_t RunningDbOperations();

 private:
  struct DbJob;
  static void CALLBACK OnDbTimer(HWND, UINT, UINT_PTR id, DWORD);
  void FinishDbJob();
  void StopDbJob();
  void OnOpenWeb(const cefrel::JsonInfo& info, CCefWebUI* control);
  void OnDbOperation(const cefrel::JsonInfo& info, CCefWebUI* control);
  void OnClickId(const cefrel::JsonInfo& info);
  void Answer(const cefrel::JsonInfo& info, CCefWebUI* control, const std::string& text);
  HWND RootWindow() const;

  IPageCommandHost* host_;
  Options options_;
  const SqliteOperator* sql_;
  // The one statement that runs at a time, off the UI thread; a thread timer looks for its end.
  std::shared_ptr<DbJob> db_job_;
  UINT_PTR db_timer_ = 0;
};

class LoginFrameOpener {
 public:
  using Creator = std::function<std::unique_ptr<duilib_base::FrameBase>()>;
  explicit LoginFrameOpener(Creator creator) : creator_(std::move(creator)) {}
  // Opens the window over |owner| and runs it modally; nothing while one opened here is open.
  void Show(HWND owner);
  bool showing() const { return showing_; }

 private:
  Creator creator_;
  bool showing_ = false;
};
