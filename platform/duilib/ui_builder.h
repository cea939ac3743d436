// CDialogBuilder: builds a control tree from layout markup. CControlFactory: the registry of
// extra control classes by name ("C" + element + "UI"). Layouts are outside input: bad markup
// is logged and gives null, never a crash.
// Not thread safe: UI thread only.
#pragma once

#include <functional>
#include <map>
#include <memory>

#include "ui_control.h"

namespace DuiLib {

struct XmlNode;

class CControlFactory {
 public:
  using CreateClass = std::function<CControlUI*()>;
  static CControlFactory* GetInstance();
  // `strClassName` is the class as written in code, e.g. L"CGridUI" for an element <Grid>.
  void RegistControl(const CDuiString& strClassName, CreateClass pFunc);
  CControlUI* CreateControl(const CDuiString& strClassName) const;

 private:
  std::map<std::wstring, CreateClass> map_;
};

#define DUI_REGISTER_CONTROL(cls) \
  ::DuiLib::CControlFactory::GetInstance()->RegistControl(L## #cls, [] { return new cls(); })

class CDialogBuilder {
 public:
  CDialogBuilder();
  ~CDialogBuilder();

  // `xml` is markup (starts with '<'), an index id or a skin file name. `type` is unused (the
  // skin source decides). The window's settings (<Window>, <Font>, <Default>, <Style>) go to
  // `pManager`; the result is the root control, or null.
  CControlUI* Create(const wchar_t* xml, const wchar_t* type = nullptr,
                     IDialogBuilderCallback* pCallback = nullptr,
                     CPaintManagerUI* pManager = nullptr, CControlUI* pParent = nullptr);
  // Builds again from the markup of the last Create.
  CControlUI* Create(IDialogBuilderCallback* pCallback = nullptr,
                     CPaintManagerUI* pManager = nullptr, CControlUI* pParent = nullptr);
  const char* GetLastErrorMessage() const { return m_error.c_str(); }

  // Creates a built-in control by element name, or null.
  static CControlUI* CreateBuiltin(const wchar_t* pstrClass);

 private:
  CControlUI* Parse(const XmlNode& parent, CControlUI* pParent, CPaintManagerUI* pManager, int depth);
  void ApplyWindow(const XmlNode& root, CPaintManagerUI* pManager);

  std::unique_ptr<XmlNode> m_root;
  IDialogBuilderCallback* m_pCallback = nullptr;
  std::string m_error;
};

}  // namespace DuiLib
