/*
 * Runs a sub-process of the engine and puts an `external` object into its script contexts.
 * RunBrowserSubProcess passes the one application object to CefExecuteProcess, and the engine
 * calls back into it, first for the command line and later for contexts. The accessor made for a
 * context keeps its own text, so contexts share none.
 */
#include "browser/brovane_app.h"

namespace {
constexpr wchar_t kWindowExternal[] = L"window_external";
}

bool CCefV8Accessor::Get(const CefString& name, const CefRefPtr<CefV8Value>,
                         CefRefPtr<CefV8Value>& retval, CefString&) {
  if (name.ToWString() != kWindowExternal) return false;
  retval = CefV8Value::CreateString(window_external_);
  return true;
}

bool CCefV8Accessor::Set(const CefString& name, const CefRefPtr<CefV8Value>,
                         const CefRefPtr<CefV8Value> value, CefString& exception) {
  if (name.ToWString() != kWindowExternal) return false;
  // A null value is treated like a non-string: the exception text is set and the stored text stays
  // as it was.
  if (value && value->IsString()) window_external_ = value->GetStringValue().ToWString();
  else exception = L"Invalid value type";
  return true;
}

void CBrovaneApp::OnBeforeCommandLineProcessing(const CefString&,
                                                CefRefPtr<CefCommandLine> command_line) {
  if (!command_line->HasSwitch(L"no-proxy-server")) command_line->AppendSwitch(L"no-proxy-server");
}

bool CBrovaneApp::Execute(const CefString&, CefRefPtr<CefV8Value>, const CefV8ValueList&,
                          CefRefPtr<CefV8Value>&, CefString&) {
  return true;
}

void CBrovaneApp::OnContextCreated(CefRefPtr<CefBrowser>, CefRefPtr<CefFrame>,
                                   CefRefPtr<CefV8Context> context) {
  CefRefPtr<CefV8Value> global = context->GetGlobal();
  CefRefPtr<CCefV8Accessor> accessor = new CCefV8Accessor();
  CefRefPtr<CefV8Value> name = CefV8Value::CreateString(L"external");
  CefRefPtr<CefV8Value> external = CefV8Value::CreateObject(accessor);
  global->SetValue(L"external", external, V8_PROPERTY_ATTRIBUTE_NONE);
  CefString exception;
  // Fills the accessor by a direct call, not through script. Set ignores the object argument, and
  // `name` is a string, so the stored text becomes "external" and `exception` stays empty.
  accessor->Set(kWindowExternal, global, name, exception);
}

CefRefPtr<CBrovaneApp> GetBrovaneApp() {
  // The initializer runs once, even with concurrent first calls. Without the extra reference the
  // object would die with the last CefRefPtr and leave this raw pointer dangling.
  static CBrovaneApp* app = [] {
    auto* a = new CBrovaneApp();
    a->AddRef();  // the process's own reference, never released
    return a;
  }();
  return app;
}

int RunBrowserSubProcess(const CefMainArgs& args) {
  CefRefPtr<CBrovaneApp> app = GetBrovaneApp();
  return CefExecuteProcess(args, app.get(), nullptr);
}
