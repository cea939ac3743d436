/*
 * Builds, sizes and runs the skinned prompts. A show function makes a window object on the heap,
 * whose ShowMessageBox creates the window, finds the controls, fills them and blocks in ShowModal;
 * two of the show functions first offer the request to a presenter, if one is set. The button
 * handlers write the answer through a pointer to a local of ShowMessageBox, so that pointer is
 * cleared when the window outlives the modal run. The object may be gone once ShowModal returns,
 * so a saved window handle is tested before any member is used.
 */
#include "ui/controls/msg_box.h"

#include <filesystem>
#include <initializer_list>
#include <utility>

#include "UIlib.h"
#include "base/files/app_paths.h"
#include "src/logmgr/fw_log.h"
#include "ui/controls/text_ex.h"
#include "ui/controls/wnd_base.h"

namespace {

using DuiLib::CControlUI;
using DuiLib::CTextExUI;
using DuiLib::TNotifyUI;

constexpr DWORD kBoxStyle = 0x96C80000;  // popup, visible, clip, caption, sysmenu; no minimise box
constexpr DWORD kHoverFrameColor = 0xFFEF7F21;

bool IsEmptyText(const wchar_t* s) { return !s || !*s; }

// What every box shares: the three buttons writing the show function's result, and forgetting
// that storage once the show function is done with it.
class MsgBoxBase : public CWndBase {
 public:
  // Called by the show function when ShowModal returned and the window still exists: the
  // storage it points to is about to go.
  virtual void Detach() { m_pResult = nullptr; }

 protected:
  DWORD GetStyle() const override { return kBoxStyle; }
  DWORD GetExStyle() const override { return 0; }

  void BindButtons(CControlUI* close, CControlUI* ok, CControlUI* cancel) {
    Bind(close, [this] { OnBtnCloseClick(); });
    Bind(ok, [this] { OnBtnOkClick(); });
    Bind(cancel, [this] { OnBtnCancelClick(); });
  }
  // The stored result still holds the default at this point, so passing it on leaves the answer
  // unchanged.
  void OnBtnCloseClick() { Close(m_pResult ? *m_pResult : 0); }
  void OnBtnOkClick() { SetResultAndClose(0); }
  void OnBtnCancelClick() { SetResultAndClose(1); }

  // One control a box needs: its name (null = the root), the text its error line names, where
  // it goes, and whether it must be a CTextExUI.
  struct Need {
    const wchar_t* name;
    const wchar_t* what;
    CControlUI** out;
    bool text_ex = false;
  };
  // Finds the controls in order. At the first missing one: its error line, the half-made window
  // destroyed (the object with it) and false.
  bool FindAll(const wchar_t* prefix, std::initializer_list<Need> needs) {
    for (const Need& n : needs) {
      CControlUI* c = n.name ? m_pm.FindControl(n.name) : m_pm.GetRoot();
      // A control of the wrong class counts as missing, which is what makes the later static_cast
      // to CTextExUI valid.
      if (c && n.text_ex && !dynamic_cast<CTextExUI*>(c)) c = nullptr;
      if (!c) {
        fw::log::LogError(L"%s%s is NULL", prefix, n.what);
        // The object goes with its window, so after false the caller must return without touching
        // a member. Its result is a local and still holds the default.
        if (IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
        return false;
      }
      *n.out = c;
    }
    return true;
  }
  // A window could not be made at all, so nothing else will delete this object.
  void FailToCreate(const wchar_t* prefix) {
    fw::log::LogError(L"%s%s is NULL", prefix, L"pBtnClose");
    // This needs an object made with new, as the show functions do. The caller may only return its
    // local afterwards.
    delete this;
  }

  // Points at the `result` local of the running ShowMessageBox. It is null until the controls are
  // found and again after Detach, so the handlers test it before use.
  int* m_pResult = nullptr;

 private:
  template <class F>
  void Bind(CControlUI* c, F handler) {
    // The control sends its other notifications through the same event, so the type is checked
    // before the handler runs.
    c->OnNotify.Add(this, [handler](void* p) {
      if (static_cast<TNotifyUI*>(p)->sType == DUI_MSGTYPE_CLICK) handler();
      return true;
    });
  }
  void SetResultAndClose(int r) {
    // The answer is stored before the closing starts, so it is in place when ShowModal returns.
    if (m_pResult) *m_pResult = r;
    Close(r);
  }
};

// Posts the release of the click that opened the box, in screen coordinates, so the parent
// does not keep a pressed state.
void ReleaseParent(HWND parent) {
  if (!parent) return;
  POINT pt{};
  GetCursorPos(&pt);
  // Posted rather than sent, so the show function does not wait for the parent to handle it.
  PostMessageW(parent, WM_LBUTTONUP, 0, MAKELPARAM(pt.x, pt.y));
}

// The large and boss-key boxes reuse this fill with their own layouts. Each layout must therefore
// hold every control named in the FindAll call below, with "title_sub" and "body" as CTextExUI;
// otherwise the box is not run and the default result is returned.
class CMsgBoxWnd : public MsgBoxBase {
 public:
  explicit CMsgBoxWnd(const wchar_t* log_prefix = L"[CMsgBoxWnd][ShowMessageBox]") : m_prefix(log_prefix) {}

  // The standard fill: texts, icon, sizes, buttons; then the modal run.
  int ShowMessageBox(HWND parent, const wchar_t* title, const wchar_t* subtitle, const wchar_t* body,
                     int show_cancel, int icon_kind) {
    // Settled before anything is created, so a box that fails to open answers like one closed
    // without a button: 0 for show_cancel 0, and 1 for 1 or 2.
    int result = (show_cancel == 0 || show_cancel == 1) ? show_cancel : 1;
    if (!CreateWnd(parent, 0, 0)) {
      FailToCreate(m_prefix);
      return result;
    }
    // Copied to a local because m_hWnd cannot be read after ShowModal if the object has deleted
    // itself.
    HWND hwnd = m_hWnd;
    DuiLib::CPaintManagerUI& pm = m_pm;
    CControlUI *btn_close, *btn_ok, *btn_cancel, *root, *title_main, *sub, *body_text, *icon_container, *l_main,
        *l_body, *l_title, *l_btn;
    CControlUI* icons[4] = {};
    if (!FindAll(m_prefix, {{L"btn_close", L"pBtnClose", &btn_close},
                            {L"btn_ok", L"pBtnOK", &btn_ok},
                            {L"btn_cancel", L"pBtnCancel", &btn_cancel},
                            {nullptr, L"pRoot", &root},
                            {L"title_main", L"pMainTitle", &title_main},
                            {L"title_sub", L"pSubTitle", &sub, true},
                            {L"body", L"pTextBody", &body_text, true},
                            {L"icon_container", L"pIconContainer", &icon_container},
                            {L"icon_ok", L"pIconOK", &icons[0]},
                            {L"icon_info", L"pIconInfo", &icons[1]},
                            {L"icon_warning", L"pIconWarning", &icons[2]},
                            {L"icon_error", L"pIconError", &icons[3]},
                            {L"l_main", L"pLayoutMain", &l_main},
                            {L"l_body", L"pLayoutBody", &l_body},
                            {L"l_title", L"pLayoutTitle", &l_title},
                            {L"l_btn", L"pLayoutBtn", &l_btn}}))
      return result;
    auto* title_sub = static_cast<CTextExUI*>(sub);
    auto* text_body = static_cast<CTextExUI*>(body_text);

    m_pResult = &result;
    if (!IsEmptyText(title)) title_main->SetText(title);
    if (!IsEmptyText(subtitle)) {
      title_sub->SetVisible(true);
      title_sub->SetText(subtitle);
      // The height is measured from the control's current text, so SetText has to come first.
      title_sub->SetFixedHeight(title_sub->EstimateTextSize().cy);
    }
    if (icon_kind >= 1 && icon_kind <= 4) {
      icon_container->SetVisible(true);
      // Kinds start at 1 and the array at 0: kind 3 shows icons[2], the warning.
      icons[icon_kind - 1]->SetVisible(true);
    }
    l_body->SetFixedWidth(text_body->GetFixedWidth());
    if (!IsEmptyText(body)) {
      text_body->SetVisible(true);
      text_body->SetText(body);
      text_body->SetFixedHeight(text_body->EstimateTextSize().cy);
    }
    // With a top padding of 10, a text height of 40 and an icon row of 50, the body is 100 high,
    // or 50 when the kind is 0. The heights are read back from the controls, so the text must be
    // measured by now.
    int body_height = text_body->GetPadding().top + text_body->GetFixedHeight();
    if (icon_kind != 0) body_height += icon_container->GetFixedHeight();
    l_body->SetFixedHeight(body_height);
    int main_height = l_body->GetFixedHeight();
    // Visibility is tested rather than the argument, so a subtitle that the layout itself shows is
    // counted as well.
    if (title_sub->IsVisible())
      main_height += title_sub->GetPadding().bottom + title_sub->GetPadding().top + title_sub->GetFixedHeight();
    l_main->SetFixedHeight(main_height);
    const int border = root->GetBorderSize();
    const int width = pm.GetInitSize().cx;
    if (show_cancel == 0) {
      btn_cancel->SetVisible(false);
      // With OK alone, its left padding centres it: a width of 400, a border of 1 and a button of
      // 80 give (400 - 2 - 80) / 2 = 159.
      btn_ok->SetPadding(RECT{(width - 2 * border - btn_ok->GetFixedWidth()) / 2, 0, 0, 0});
    }
    BindButtons(btn_close, btn_ok, btn_cancel);
    // The stacked parts and both borders add up to the window's height, while the width stays the
    // layout's own. A control whose height changes with its content must be given its new height
    // above this line.
    const int height = l_title->GetFixedHeight() + l_main->GetPadding().bottom + l_main->GetPadding().top +
                       l_main->GetFixedHeight() + l_btn->GetFixedHeight() + l_btn->GetPadding().bottom + 2 * border;
    // A minimised parent has no useful position to centre on, so the box goes to the middle of the
    // primary monitor.
    if (parent && IsIconic(parent)) {
      SetWindowPos(hwnd, nullptr, (GetSystemMetrics(SM_CXFULLSCREEN) - width) / 2,
                   (GetSystemMetrics(SM_CYFULLSCREEN) - height) / 2, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
      // The final size is set before CenterWindow, because the centred position depends on it.
      SetWindowPos(hwnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      CenterWindow();
    }
    ShowModal();
    if (IsWindow(hwnd)) Detach();  // the object lives until the caller's loop closes it
    ReleaseParent(parent);
    return result;
  }

 protected:
  const wchar_t* GetWindowClassName() const override { return L"MsgBoxWndClass"; }
  const wchar_t* GetWindowTitle() const override { return L"消息窗口"; }
  const wchar_t* GetSkinFile() const override { return L"msgbox\\MsgWnd.xml"; }

 private:
  const wchar_t* m_prefix;
};

class CMsgBoxLargeWnd : public CMsgBoxWnd {
 public:
  CMsgBoxLargeWnd() : CMsgBoxWnd(L"[CMsgBoxLargeWnd][ShowMessageBox]") {}

 protected:
  const wchar_t* GetWindowClassName() const override { return L"MsgBoxLargeWndClass"; }
  const wchar_t* GetSkinFile() const override { return L"msgbox\\MsgWndLarge.xml"; }
};

class CMsgBoxWndBossKey : public CMsgBoxWnd {
 protected:
  const wchar_t* GetWindowClassName() const override { return L"MsgBoxWndBossKeyClass"; }
  const wchar_t* GetWindowTitle() const override { return L"老板键消息窗口"; }
  const wchar_t* GetSkinFile() const override { return L"msgbox\\MsgWndBossKey.xml"; }
  void InitWindow() override {
    auto* check = dynamic_cast<DuiLib::COptionUI*>(m_pm.FindControl(L"check_remind"));
    if (!check) return;
    // The handler is held by the check box's own event, so the captured pointer is valid whenever
    // it runs.
    check->OnNotify.Add(this, [check](void* p) {
      if (static_cast<TNotifyUI*>(p)->sType == DUI_MSGTYPE_SELECTCHANGED) SetNoRemindBossKey(check->IsSelected());
      return true;
    });
  }
};

// Asks for a name in a box of the layout's fixed size, with no measuring. The text goes back by
// one of two paths: on WM_DESTROY when the window goes inside the modal loop, or after ShowModal
// when it still exists.
class CMsgBoxWndSaveLayout : public MsgBoxBase {
 public:
  int ShowMessageBox(HWND parent, std::wstring* name) {
    int result = 1;
    const wchar_t* prefix = L"[CMsgBoxWnd][ShowMessageBox]";
    if (!CreateWnd(parent, 0, 0)) {
      FailToCreate(prefix);
      return result;
    }
    HWND hwnd = m_hWnd;
    // Controls found into `unused` are not needed later, but a layout that lacks one still fails
    // the box.
    CControlUI *btn_close, *btn_ok, *btn_cancel, *unused;
    if (!FindAll(prefix, {{L"btn_close", L"pBtnClose", &btn_close},
                          {L"btn_ok", L"pBtnOK", &btn_ok},
                          {L"btn_cancel", L"pBtnCancel", &btn_cancel},
                          {nullptr, L"pRoot", &unused},
                          {L"title_main", L"pMainTitle", &unused},
                          {L"l_main", L"pLayoutMain", &unused},
                          {L"l_body", L"pLayoutBody", &m_pLayoutBody},
                          {L"save_layout_name", L"pSaveLayoutName", &m_pName},
                          {L"l_btn", L"pLayoutBtn", &unused}}))
      return result;

    m_pResult = &result;
    // Set only after FindAll succeeded. When FindAll fails it destroys the window, and with this
    // pointer still null the WM_DESTROY handler leaves the caller's name untouched.
    m_pNameOut = name;
    BindButtons(btn_close, btn_ok, btn_cancel);
    // An empty name proposes nothing and keeps the field as the layout has it.
    if (!name->empty()) m_pName->SetText(name->c_str());
    const SIZE size = m_pm.GetInitSize();
    SetWindowPos(hwnd, nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindow();
    ShowModal();
    if (IsWindow(hwnd)) {
      // Must come before Detach, which clears the pointer that StoreName writes through.
      StoreName();
      Detach();
    }
    ReleaseParent(parent);
    return result;
  }
  void Detach() override {
    MsgBoxBase::Detach();
    m_pNameOut = nullptr;
  }

 protected:
  const wchar_t* GetWindowClassName() const override { return L"CMsgBoxWndSaveLayout"; }
  const wchar_t* GetWindowTitle() const override { return L"保存方案弹出窗口"; }
  const wchar_t* GetSkinFile() const override { return L"msgbox\\MsgWndSaveLayout.xml"; }

  LRESULT HandleMessage(UINT msg, WPARAM wp, LPARAM lp) override {
    // The body's frame lights up while the mouse is over it. The pointer is null until FindAll
    // fills it, so earlier mouse messages just pass through.
    if (msg == WM_MOUSEMOVE && m_pLayoutBody) {
      const POINT pt{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
      const RECT rc = m_pLayoutBody->GetPos();
      m_pLayoutBody->SetBorderColor(PtInRect(&rc, pt) ? kHoverFrameColor : 0);
    }
    // Closed inside the modal loop (Alt+F4): the name must reach the caller before the
    // controls go.
    if (msg == WM_DESTROY) StoreName();
    return MsgBoxBase::HandleMessage(msg, wp, lp);
  }

 private:
  void StoreName() {
    // Does nothing before the controls are found or after Detach, so a window destroyed later
    // cannot write to a string whose owner may be gone.
    if (m_pNameOut && m_pName) *m_pNameOut = m_pName->GetText().str();
  }

  CControlUI* m_pLayoutBody = nullptr;
  CControlUI* m_pName = nullptr;
  std::wstring* m_pNameOut = nullptr;
};

MsgBoxPresenter& Presenter() {
  // Built empty on first use, and an empty presenter tests false, so real windows are shown until
  // one is set.
  static MsgBoxPresenter presenter;
  return presenter;
}

const wchar_t* const kBossKeySection = L"bosskey";
const wchar_t* const kBossKeyName = L"noremindbosskey";

}  // namespace

int ShowMsgBox(HWND parent, const wchar_t* title, const wchar_t* subtitle, const wchar_t* body, int show_cancel,
               int icon_kind) {
  if (const MsgBoxPresenter& presenter = Presenter()) {
    MsgBoxShown box;
    box.parent = parent;
    // A std::wstring cannot be built from a null pointer, so null texts become empty ones.
    box.title = title ? title : L"";
    box.subtitle = subtitle ? subtitle : L"";
    box.body = body ? body : L"";
    box.show_cancel = show_cancel;
    box.icon_kind = icon_kind;
    return presenter(box);
  }
  // Nothing is deleted here: the object goes with its window, or in FailToCreate when there is no
  // window.
  return (new CMsgBoxWnd())->ShowMessageBox(parent, title, subtitle, body, show_cancel, icon_kind);
}

MsgBoxPresenter SetMsgBoxPresenter(MsgBoxPresenter presenter) {
  // The old presenter is moved out before it is overwritten, so the caller can restore it with a
  // second call.
  MsgBoxPresenter previous = std::move(Presenter());
  Presenter() = std::move(presenter);
  return previous;
}

int ShowLargeMsgBox(HWND parent, const wchar_t* title, const wchar_t* body, int show_cancel) {
  if (const MsgBoxPresenter& presenter = Presenter()) {
    MsgBoxShown box;
    box.parent = parent;
    box.title = title ? title : L"";
    box.body = body ? body : L"";
    box.show_cancel = show_cancel;
    // The same kind as the real box below, so a presenter sees the warning icon that the user
    // would.
    box.icon_kind = 3;
    box.large = true;
    return presenter(box);
  }
  return (new CMsgBoxLargeWnd())->ShowMessageBox(parent, title, nullptr, body, show_cancel, 3);
}

int ShowBossKeyMsgBox(HWND parent, const wchar_t* title, const wchar_t* body) {
  // No presenter is asked here, so the real window runs even while one is set. With show_cancel 1,
  // closing it without a button answers 1.
  return (new CMsgBoxWndBossKey())->ShowMessageBox(parent, title, nullptr, body, 1, 3);
}

int ShowSaveLayoutMsgBox(HWND parent, std::wstring& name) {
  return (new CMsgBoxWndSaveLayout())->ShowMessageBox(parent, &name);
}

bool GetNoRemindBossKey() {
  // A missing file or key reads as 0, so the reminder stays on until it is switched off.
  return GetPrivateProfileIntW(kBossKeySection, kBossKeyName, 0, GetCustomIniPath().c_str()) != 0;
}

void SetNoRemindBossKey(bool no_remind) {
  const std::wstring path = GetCustomIniPath();
  std::error_code ec;
  // WritePrivateProfileStringW creates a missing file but not its folder, so the folder is made
  // first. The error_code overload reports a failure there without throwing.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  WritePrivateProfileStringW(kBossKeySection, kBossKeyName, no_remind ? L"1" : L"0", path.c_str());
}
