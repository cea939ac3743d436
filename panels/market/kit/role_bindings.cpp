/*
 * Checks a page's role table against its control tree in two passes: Bind first tests each role
 * without storing anything, then, if there are no faults, runs the same take functions again to
 * fill the page's pointers. Faults are collected over the whole table so that one log line can
 * name them together.
 */
#include "panels/market/kit/role_bindings.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "base/text/encoding.h"
#include "src/logmgr/fw_log.h"

namespace page_kit {

namespace {

std::string Joined(const std::vector<std::string>& parts) {
  std::string text;
  for (const std::string& part : parts) text += (text.empty() ? "" : ", ") + part;
  return "[" + text + "]";
}

std::string ClassOf(DuiLib::CControlUI* control) {
  const wchar_t* name = control->GetClass();
  return name ? WideToUtf8(name) : "?";
}

}  // namespace

std::string ControlTypeName(const std::type_info& type) {
  int status = 0;
  // __cxa_demangle returns a malloc'd buffer, hence std::free; if it fails, the raw type name is
  // used.
  std::unique_ptr<char, void (*)(void*)> readable(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                  std::free);
  std::string name = status == 0 && readable ? readable.get() : type.name();
  // DuiLib::CLabelUI has its last :: at 6, so the text from 8 on, CLabelUI, is kept.
  const size_t scope = name.rfind("::");
  return scope == std::string::npos ? name : name.substr(scope + 2);
}

std::string BindFaults::Text() const {
  std::string text;
  if (!missing.empty()) text += "missing " + Joined(missing);
  if (!mistyped.empty()) text += (text.empty() ? "" : ", ") + std::string("mistyped ") + Joined(mistyped);
  return text;
}

BindFaults RoleBindings::Bind(DuiLib::CPaintManagerUI* manager, DuiLib::CControlUI* root, const std::string& page) {
  BindFaults faults;
  std::vector<DuiLib::CControlUI*> found;
  for (const RoleBinding& role : roles_) {
    // Without a manager or root, each required role counts as missing.
    DuiLib::CControlUI* control = manager && root ? manager->FindSubControlByName(root, role.control.c_str()) : nullptr;
    const std::string named = role.role + " (" + WideToUtf8(role.control) + ")";
    if (!control) {
      if (!role.optional) faults.missing.push_back(named);
    } else if (!role.take(control, false)) {
      faults.mistyped.push_back(named + ": wants " + role.type + ", is " + ClassOf(control));
    }
    // Nulls are stored too, so found[i] stays the control of roles_[i].
    found.push_back(control);
  }
  if (!faults.ok()) {
    fw::log::LogError(L"[PageKit] %s 布局不符: %s", Utf8ToWide(page), Utf8ToWide(faults.Text()));
    return faults;
  }
  for (size_t i = 0; i < roles_.size(); ++i) {
    if (found[i]) roles_[i].take(found[i], true);
  }
  bound_ = std::move(found);
  return faults;
}

// Null also for an unknown role or an absent optional one; with a repeated role the first entry
// wins.
DuiLib::CControlUI* RoleBindings::ControlOf(const std::string& role) const {
  for (size_t i = 0; i < bound_.size() && i < roles_.size(); ++i) {
    if (roles_[i].role == role) return bound_[i];
  }
  return nullptr;
}

}  // namespace page_kit
