/*
 * Holds script values as plain tagged data: each Create call makes a new value, sets its kind and
 * fills the fields that kind uses. Object properties live in a list searched from the front, in
 * the order they were added, with an attribute beside each value. GetPropertyAttribute reports a
 * missing key as -1, which HasValue relies on, while SetValue and DeleteValue check the attribute
 * bits before they change an entry. A context ties one such object, its global, to a browser and a
 * frame.
 */
#include "platform/cef/cef_v8.h"

#include "platform/cef/cef_browser.h"

CefRefPtr<CefV8Value> CefV8Value::CreateUndefined() { return new CefV8Value(kUndefined); }
CefRefPtr<CefV8Value> CefV8Value::CreateNull() { return new CefV8Value(kNull); }

CefRefPtr<CefV8Value> CefV8Value::CreateBool(bool value) {
  CefRefPtr<CefV8Value> v = new CefV8Value(kBool);
  v->bool_ = value;
  return v;
}

CefRefPtr<CefV8Value> CefV8Value::CreateInt(int32_t value) {
  CefRefPtr<CefV8Value> v = new CefV8Value(kInt);
  // Ints and doubles share number_, so the kind is what tells a 3 made here from a 3.0 made by
  // CreateDouble.
  v->number_ = value;
  return v;
}

CefRefPtr<CefV8Value> CefV8Value::CreateDouble(double value) {
  CefRefPtr<CefV8Value> v = new CefV8Value(kDouble);
  v->number_ = value;
  return v;
}

CefRefPtr<CefV8Value> CefV8Value::CreateString(const CefString& value) {
  CefRefPtr<CefV8Value> v = new CefV8Value(kString);
  v->string_ = value;
  return v;
}

CefRefPtr<CefV8Value> CefV8Value::CreateObject(CefRefPtr<CefV8Accessor> accessor) {
  CefRefPtr<CefV8Value> v = new CefV8Value(kObject);
  v->accessor_ = accessor;
  return v;
}

CefRefPtr<CefV8Value> CefV8Value::CreateFunction(const CefString& name,
                                                 CefRefPtr<CefV8Handler> handler) {
  CefRefPtr<CefV8Value> v = new CefV8Value(kFunction);
  v->string_ = name;
  v->handler_ = handler;
  return v;
}

bool CefV8Value::HasValue(const CefString& key) const { return GetPropertyAttribute(key) >= 0; }

CefRefPtr<CefV8Value> CefV8Value::GetValue(const CefString& key) const {
  for (const auto& p : properties_)
    if (p.first == key.ToWString()) return p.second.value;
  return nullptr;
}

bool CefV8Value::SetValue(const CefString& key, CefRefPtr<CefV8Value> value,
                          cef_v8_propertyattribute_t attribute) {
  if (!IsObject() || !value) return false;
  for (auto& p : properties_) {
    if (p.first != key.ToWString()) continue;
    if (p.second.attribute & V8_PROPERTY_ATTRIBUTE_READONLY) return false;
    // Value and attribute are replaced together: a key held with DONTDELETE and then set again
    // without it can be deleted afterwards.
    p.second = Property{value, attribute};
    return true;
  }
  properties_.emplace_back(key.ToWString(), Property{value, attribute});
  return true;
}

bool CefV8Value::DeleteValue(const CefString& key) {
  for (auto it = properties_.begin(); it != properties_.end(); ++it) {
    if (it->first != key.ToWString()) continue;
    if (it->second.attribute & V8_PROPERTY_ATTRIBUTE_DONTDELETE) return false;
    properties_.erase(it);
    return true;
  }
  return false;
}

int CefV8Value::GetPropertyAttribute(const CefString& key) const {
  for (const auto& p : properties_)
    if (p.first == key.ToWString()) return p.second.attribute;
  return -1;
}

bool CefV8Value::GetKeys(std::vector<CefString>& keys) const {
  // A non-object leaves the caller's list as it was; an object without properties empties it.
  if (!IsObject()) return false;
  keys.clear();
  for (const auto& p : properties_) keys.emplace_back(p.first);
  return true;
}

CefV8Context::CefV8Context(CefBrowser* browser, CefFrame* frame)
    : global_(CefV8Value::CreateObject(nullptr)), browser_(browser), frame_(frame) {}

CefRefPtr<CefBrowser> CefV8Context::GetBrowser() const { return browser_; }
CefRefPtr<CefFrame> CefV8Context::GetFrame() const { return frame_; }
