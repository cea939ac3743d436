// SubMainFrame: the top-level window of one secondary main window. The multi-screen manager
// opens one per window of a layout (and per tag dragged out of a tag strip) through the creator
// CreateSubMainWindow, installed at start-up. The frame holds one SubMainPanel that fills it;
// the frame itself brings the window's own keyboard-search popup, the boss key and Ctrl+2 ..
// Ctrl+9, the window's state on the process-wide window-state signal, and the closed event the
// manager listens to.
//
// A panel that cannot be built leaves an empty window with an error line: no "multiscrwnd"
// property (a second start of the program does not raise it) and no popup.
//
// Lifetime: owns itself; it deletes itself after its window's last message, having fired its
// closed event with its panel's handler.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/frame_base.h"
#include "shell/shortcut_handler.h"
#include "app/windows/multi_screen/window_hosts.h"
#include "app/windows/secondary/sub_main_panel.h"
#include "platform/duilib/ui_shadow.h"
#include "platform/threading/thread_checker.h"

class KeyboardSearchFrame;

inline constexpr UINT kSubMsgShowKeyboardSearch = 1126;
inline constexpr UINT kSubMsgShowAndActivate = 1129;
inline constexpr UINT kSubMsgLinkFocusBack = 6034;
inline constexpr UINT kSubMsgClickReport = 1626;

class SubMainFrame : public duilib_base::FrameBase,
                     public shortcut_rel::IShortCutHandler,
                     public multi_screen::ISubWindow {
 public:
  struct Services {
    SubMainPanel::Services panel;
  };

  SubMainFrame();
  explicit SubMainFrame(Services services);
  ~SubMainFrame() override;

  // The maximise button shows, the restore button hides (a window placed unmaximised).
  void SetNormalStateButtons();
  void CreateKeyboardSearchFrame();
  void ShowKeyboardSearch();
  void HideKeyboardSearch();
  bool KeyboardSearchVisible() const;

  // Boss key (1) toggles the window; Ctrl+n (20 + n) activates the window numbered n.
  bool OnShortCut(uint16_t id, bool released, const shortcut_rel::KeyCombination& combination) override;

  // multi_screen::ISubWindow.
  HWND WindowHandle() const override { return m_hWnd; }
  multi_screen::IMultiScreenWndHandler* Handler() override { return m_panel; }
  DuiLib::CEventSource& ClosedEvent() override { return m_closedEvent; }
  void UpdateMaxRestoreButtons() override;

  SubMainPanel* panel() const { return m_panel; }
  KeyboardSearchFrame* keyboardSearch() const { return m_keyboardSearch.get(); }
  bool hidden() const { return m_hidden; }
  DuiLib::CWndShadow* shadow() const { return m_shadow.get(); }

 protected:
  DuiLib::CDuiString GetSkinFile() override { return L"IDR_MAIN_LAYOUT_SUB_MAIN_FRAME_XML"; }
  UINT GetClassStyle() const override { return CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS; }
  void OnFinalMessage(HWND hwnd) override;
  void InitWindow() override;
  LRESULT OnSize(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;
  LRESULT OnSysCommand(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;
  LRESULT HandleCustomMessage(UINT msg, WPARAM wp, LPARAM lp, bool& handled) override;

 private:
  void InitPanel();
  void EmitState(int state);
  void OnShowWindow(bool shown);

  Services m_services;
  SubMainPanel* m_panel = nullptr;  // owned by the layout's root
  ISubMainPanelHandle* m_panelHandle = nullptr;
  std::unique_ptr<KeyboardSearchFrame> m_keyboardSearch;
  bool m_popupCreated = false;
  DuiLib::CEventSource m_closedEvent;
  bool m_hidden = false;
  bool m_shortcutsRegistered = false;
  HICON m_icon = nullptr;
  // The drop shadow follows the window by itself (moves, sizes, hiding, minimising).
  std::unique_ptr<DuiLib::CWndShadow> m_shadow;
  platform::ThreadChecker m_threadChecker;
};

// The multi-screen manager's window creator: a visible overlapped application window titled
// |title| at 0,0 with no size, built with |services|; null when the window cannot be made.
multi_screen::ISubWindow* CreateSubMainWindow(const std::wstring& title, const SubMainFrame::Services& services);
multi_screen::SubWindowCreator SubMainWindowCreator(SubMainFrame::Services services = {});
