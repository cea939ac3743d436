// The render-process application: the `external` object that every script context of every
// page gets, and its accessor. QRVLBrowser runs it as its whole program; the main program runs
// the same design (ClientAppRenderer) when it is itself started as a renderer.
//
// Threading: the application is made on the process's main thread; its render callbacks run
// on the engine's renderer thread. It holds no state of its own, so nothing is shared.
#pragma once

#include "platform/cef/cef_app.h"

// Holds the text of the property "window_external" ("external" once the context is made).
class CCefV8Accessor : public CefV8Accessor {
 public:
  // "window_external" (exact case): the stored text as a new string value, true. Others: false.
  bool Get(const CefString& name, const CefRefPtr<CefV8Value> object,
           CefRefPtr<CefV8Value>& retval, CefString& exception) override;
  // "window_external": stores a string value's text, or sets the exception text "Invalid value
  // type" for any other value; true either way. Others: false.
  bool Set(const CefString& name, const CefRefPtr<CefV8Value> object,
           const CefRefPtr<CefV8Value> value, CefString& exception) override;

  const std::wstring& value() const { return window_external_; }

 private:
  std::wstring window_external_;

  IMPLEMENT_REFCOUNTING(CCefV8Accessor);
};

class CBrovaneApp : public CefApp, public CefV8Handler, public CefRenderProcessHandler {
 public:
  // Appends "no-proxy-server" unless the command line already has it.
  void OnBeforeCommandLineProcessing(const CefString& process_type,
                                     CefRefPtr<CefCommandLine> command_line) override;
  CefRefPtr<CefRenderProcessHandler> GetRenderProcessHandler() override { return this; }

  // Every function routed here does nothing and succeeds.
  bool Execute(const CefString& name, CefRefPtr<CefV8Value> object,
               const CefV8ValueList& arguments, CefRefPtr<CefV8Value>& retval,
               CefString& exception) override;

  // Gives the context's global object the property `external`, an object backed by a new
  // accessor whose stored value is "external".
  void OnContextCreated(CefRefPtr<CefBrowser> browser, CefRefPtr<CefFrame> frame,
                        CefRefPtr<CefV8Context> context) override;

 protected:
  ~CBrovaneApp() override = default;

 private:
  IMPLEMENT_REFCOUNTING(CBrovaneApp);
};

// The process's application object, made on first use and kept for the life of the process.
CefRefPtr<CBrovaneApp> GetBrovaneApp();

// QRVLBrowser's entry: hands the command line to the engine with the application and returns
// the engine's result (the process's exit code).
int RunBrowserSubProcess(const CefMainArgs& args);
