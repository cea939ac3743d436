// RoleBindings: the controls a page holds, as one table from roles to control names and types,
// checked once when the page is created. A page lists its roles with Role(...) beside the typed
// pointers it keeps; Bind looks every name up under the page's root and fills the pointers
// only when every role is present with its type (an OptionalRole may be absent). A layout that
// lacks a control, or gives a name to a control of another type, fails the whole bind with one
// log line naming each such role, so page code never meets a wrong cast later, nor a null
// other than an optional role's.
//
// Thread safety: UI thread only (it reads the control tree).
#pragma once

#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "UIlib.h"

namespace page_kit {

struct RoleBinding {
  std::string role;
  std::wstring control;
  std::string type;  // the type the page holds the control as, for the log line
  // Whether |control| is of the type; with |keep| also stores it in the page's pointer.
  std::function<bool(DuiLib::CControlUI* control, bool keep)> take;
  // A layout may lack it (its pointer stays null); a control of another type still fails.
  bool optional = false;
};

// The readable name of a control type (CLabelUI for DuiLib::CLabelUI).
std::string ControlTypeName(const std::type_info& type);

// The role |role| is the control named |control|, held in |*slot| as a T.
template <class T>
RoleBinding Role(std::string role, std::wstring control, T** slot) {
  return RoleBinding{std::move(role), std::move(control), ControlTypeName(typeid(T)),
                     [slot](DuiLib::CControlUI* found, bool keep) {
                       T* typed = dynamic_cast<T*>(found);
                       if (typed && keep) *slot = typed;
                       return typed != nullptr;
                     }};
}

// The same for a control the layout may lack: the page skips what needs it.
template <class T>
RoleBinding OptionalRole(std::string role, std::wstring control, T** slot) {
  RoleBinding binding = Role(std::move(role), std::move(control), slot);
  binding.optional = true;
  return binding;
}

// What a bind found wrong: the roles without a control, and those whose control has another
// type ("role (name): wants T, is U").
struct BindFaults {
  std::vector<std::string> missing;
  std::vector<std::string> mistyped;
  bool ok() const { return missing.empty() && mistyped.empty(); }
  // "missing [a (a_name), b (b_name)], mistyped [c (c_name): wants CLabelUI, is CButtonUI]"
  std::string Text() const;
};

class RoleBindings {
 public:
  explicit RoleBindings(std::vector<RoleBinding> roles) : roles_(std::move(roles)) {}
  // Looks every role up under |root| (in |manager|'s tree); fills the page's pointers only when
  // all are found with their types. Otherwise logs "[PageKit] <page> 布局不符: <faults>" once
  // and returns the faults.
  BindFaults Bind(DuiLib::CPaintManagerUI* manager, DuiLib::CControlUI* root, const std::string& page);
  // The control bound to |role| after a successful bind, else null.
  DuiLib::CControlUI* ControlOf(const std::string& role) const;

 private:
  std::vector<RoleBinding> roles_;
  std::vector<DuiLib::CControlUI*> bound_;
};

}  // namespace page_kit
