// The WebKit web-process extension of QRVLBrowser's views: every script context of every frame
// (main frame and sub-frames, each new document) gets the global object `external`, as the
// render-process application gives it (browser/brovane_app.h): an object whose
// "window_external" reads "external".
#include <webkit2/webkit-web-extension.h>

namespace {

// The accessor's stored text once the context is made.
constexpr char kExternalName[] = "external";
constexpr char kWindowExternal[] = "window_external";

void OnWindowObjectCleared(WebKitScriptWorld* world, WebKitWebPage*, WebKitFrame* frame, gpointer) {
  JSCContext* context = webkit_frame_get_js_context_for_script_world(frame, world);
  JSCValue* global = jsc_context_get_global_object(context);
  JSCValue* external = jsc_value_new_object(context, nullptr, nullptr);
  JSCValue* name = jsc_value_new_string(context, kExternalName);
  jsc_value_object_set_property(external, kWindowExternal, name);
  jsc_value_object_set_property(global, kExternalName, external);
  g_object_unref(name);
  g_object_unref(external);
  g_object_unref(global);
  g_object_unref(context);
}

}  // namespace

extern "C" G_MODULE_EXPORT void webkit_web_extension_initialize(WebKitWebExtension*) {
  g_signal_connect(webkit_script_world_get_default(), "window-object-cleared", G_CALLBACK(OnWindowObjectCleared),
                   nullptr);
}
