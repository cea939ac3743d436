// The render side's script objects as a small object model a test can read: a context per
// frame with a global object, string/number/bool/object values, properties with attributes,
// accessors and function handlers. Nothing here runs script.
//
// Thread safety: the engine makes and uses them on its thread; tests read them through
// platform::cef::RunOnEngine (or after the engine has stopped).
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/cef/cef_base.h"

class CefV8Value;
class CefBrowser;
class CefFrame;

typedef std::vector<CefRefPtr<CefV8Value>> CefV8ValueList;

// Reads and writes named properties of an object made with CreateObject(accessor).
class CefV8Accessor : public CefBase {
 public:
  virtual bool Get(const CefString& name, const CefRefPtr<CefV8Value> object,
                   CefRefPtr<CefV8Value>& retval, CefString& exception) = 0;
  virtual bool Set(const CefString& name, const CefRefPtr<CefV8Value> object,
                   const CefRefPtr<CefV8Value> value, CefString& exception) = 0;
};

// Runs a function value made with CreateFunction.
class CefV8Handler : public CefBase {
 public:
  virtual bool Execute(const CefString& name, CefRefPtr<CefV8Value> object,
                       const CefV8ValueList& arguments, CefRefPtr<CefV8Value>& retval,
                       CefString& exception) = 0;
};

class CefV8Value : public CefBase {
 public:
  static CefRefPtr<CefV8Value> CreateUndefined();
  static CefRefPtr<CefV8Value> CreateNull();
  static CefRefPtr<CefV8Value> CreateBool(bool value);
  static CefRefPtr<CefV8Value> CreateInt(int32_t value);
  static CefRefPtr<CefV8Value> CreateDouble(double value);
  static CefRefPtr<CefV8Value> CreateString(const CefString& value);
  static CefRefPtr<CefV8Value> CreateObject(CefRefPtr<CefV8Accessor> accessor);
  static CefRefPtr<CefV8Value> CreateFunction(const CefString& name, CefRefPtr<CefV8Handler> handler);

  bool IsValid() const { return true; }
  bool IsUndefined() const { return kind_ == kUndefined; }
  bool IsNull() const { return kind_ == kNull; }
  bool IsBool() const { return kind_ == kBool; }
  bool IsInt() const { return kind_ == kInt; }
  bool IsDouble() const { return kind_ == kInt || kind_ == kDouble; }
  bool IsString() const { return kind_ == kString; }
  bool IsObject() const { return kind_ == kObject || kind_ == kFunction; }
  bool IsFunction() const { return kind_ == kFunction; }

  bool GetBoolValue() const { return bool_; }
  int32_t GetIntValue() const { return static_cast<int32_t>(number_); }
  double GetDoubleValue() const { return number_; }
  CefString GetStringValue() const { return string_; }
  CefString GetFunctionName() const { return string_; }
  CefRefPtr<CefV8Handler> GetFunctionHandler() const { return handler_; }
  CefRefPtr<CefV8Accessor> GetAccessor() const { return accessor_; }

  // Properties of an object (false on other values).
  bool HasValue(const CefString& key) const;
  CefRefPtr<CefV8Value> GetValue(const CefString& key) const;  // null when absent
  bool SetValue(const CefString& key, CefRefPtr<CefV8Value> value,
                cef_v8_propertyattribute_t attribute);
  bool DeleteValue(const CefString& key);
  int GetPropertyAttribute(const CefString& key) const;  // -1 when absent
  bool GetKeys(std::vector<CefString>& keys) const;

 private:
  enum Kind { kUndefined, kNull, kBool, kInt, kDouble, kString, kObject, kFunction };
  explicit CefV8Value(Kind kind) : kind_(kind) {}
  struct Property {
    CefRefPtr<CefV8Value> value;
    cef_v8_propertyattribute_t attribute;
  };

  Kind kind_;
  bool bool_ = false;
  double number_ = 0;
  CefString string_;
  CefRefPtr<CefV8Accessor> accessor_;
  CefRefPtr<CefV8Handler> handler_;
  std::vector<std::pair<std::wstring, Property>> properties_;  // in the order set

  IMPLEMENT_REFCOUNTING(CefV8Value);
};

// One frame's script context. The frame owns it; it names its frame and browser without
// holding them (IsValid turns false once the frame let it go).
class CefV8Context : public CefBase {
 public:
  CefV8Context(CefBrowser* browser, CefFrame* frame);
  CefRefPtr<CefV8Value> GetGlobal() const { return global_; }
  CefRefPtr<CefBrowser> GetBrowser() const;
  CefRefPtr<CefFrame> GetFrame() const;
  bool IsValid() const { return frame_ != nullptr; }
  void Invalidate() { browser_ = nullptr; frame_ = nullptr; }

 private:
  CefRefPtr<CefV8Value> global_;
  CefBrowser* browser_;
  CefFrame* frame_;

  IMPLEMENT_REFCOUNTING(CefV8Context);
};
