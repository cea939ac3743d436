// The view host (webkit_view_host.h).
#include "browser/view_host/webkit_view_host.h"

#include <gtk/gtk.h>
#include <gtk/gtkx.h>
#include <webkit2/webkit2.h>
#include <gdk/gdkx.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "browser/view_host/key_codes.h"
#include "platform/cef/view_wire.h"

namespace {

namespace wire = platform::cef::wire;

// How long a question to the engine may take before the host goes on with the engine's default.
constexpr int kAskTimeoutMs = 5000;
// A console line longer than this is cut before it reaches the program's log.
constexpr size_t kMaxConsoleLine = 2000;

// Copies the page's console into the host: the engine writes it to the program's log.
constexpr char kConsoleScript[] =
    "(function(){var h=window.webkit&&window.webkit.messageHandlers&&window.webkit.messageHandlers.qrvlConsole;"
    "if(!h)return;['log','info','warn','error'].forEach(function(k,i){var o=console[k];"
    "console[k]=function(){try{h.postMessage([i<2?1:(i==2?3:4),Array.prototype.join.call(arguments,' ')]);}catch(e){}"
    "return o.apply(console,arguments);};});})();";

struct View {
  int id = 0;
  bool committed = false;    // the current load has committed: address changes are the page's
  GtkWidget* plug = nullptr;
  WebKitWebView* web = nullptr;
  bool failed = false;       // the current load failed: its finish is not reported
  int program_loads = 0;     // loads the engine asked for that have not started yet
  bool page_load = false;    // the current load is the page's own, not yet told to the engine
};

struct Host {
  int fd = -1;
  wire::Inbox* inbox = nullptr;
  bool drain_queued = false;  // an idle pass will handle what a question left waiting
  std::map<int, View*> views;
  WebKitWebContext* context = nullptr;
  GMainLoop* loop = nullptr;
};
Host g;

std::string Id(const View* v) { return std::to_string(v->id); }

void Send(const std::vector<std::string>& fields) {
  if (!wire::WriteLine(g.fd, fields)) g_main_loop_quit(g.loop);
}

gboolean HandleWaiting(gpointer);

// Asks the engine and waits (bounded) for its answer; "" on time-out. The engine's messages
// read meanwhile, or read with the answer, are handled by the loop's next idle pass: the
// descriptor is not readable for them again, and the engine may send nothing more (a browser
// made and loaded just after a dialog's answer stayed blank for good).
std::string Ask(std::vector<std::string> fields) {
  const std::string answer = g.inbox->Ask(std::move(fields), kAskTimeoutMs);
  if (g.inbox->Waiting() && !std::exchange(g.drain_queued, true)) g_idle_add(HandleWaiting, nullptr);
  return answer;
}

View* Find(const std::string& id) {
  auto it = g.views.find(std::atoi(id.c_str()));
  return it == g.views.end() ? nullptr : it->second;
}

// The engine's network code for a failed load.
int EngineCode(const GError* error) {
  if (!error) return -2;
  if (error->domain == WEBKIT_NETWORK_ERROR) {
    if (error->code == WEBKIT_NETWORK_ERROR_CANCELLED) return -3;
    if (error->code == WEBKIT_NETWORK_ERROR_UNKNOWN_PROTOCOL) return -302;
    return -2;
  }
  if (error->domain == WEBKIT_POLICY_ERROR) return -3;  // the navigation was stopped or replaced
  if (error->domain == G_IO_ERROR) {
    switch (error->code) {
      case G_IO_ERROR_CONNECTION_REFUSED: return -102;
      case G_IO_ERROR_TIMED_OUT: return -7;
      case G_IO_ERROR_HOST_UNREACHABLE: return -109;
      case G_IO_ERROR_NETWORK_UNREACHABLE: return -106;
      case G_IO_ERROR_CONNECTION_CLOSED: return -100;
      case G_IO_ERROR_CANCELLED: return -3;
      default: return -2;
    }
  }
  if (error->domain == G_RESOLVER_ERROR) return -105;
  if (error->domain == G_TLS_ERROR) return -107;
  return -2;
}

// Top-level and frame navigations: the web's schemes and the blank page only.
bool AllowedScheme(const char* uri) {
  return uri && (g_str_has_prefix(uri, "http://") || g_str_has_prefix(uri, "https://") ||
                 g_str_has_prefix(uri, "about:blank") || g_str_has_prefix(uri, "about:srcdoc"));
}

gboolean OnDecidePolicy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type, gpointer data) {
  auto* v = static_cast<View*>(data);
  if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
    // Downloads are refused: only what the view can show is loaded.
    auto* r = WEBKIT_RESPONSE_POLICY_DECISION(decision);
    if (!webkit_response_policy_decision_is_mime_type_supported(r)) {
      WebKitURIRequest* req = webkit_response_policy_decision_get_request(r);
      Send({"download", Id(v), webkit_uri_request_get_uri(req)});
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    return FALSE;
  }
  auto* n = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(n);
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  if (!AllowedScheme(uri)) {
    Send({"console", Id(v), "3", std::string("refused a navigation to a scheme other than http(s): ") +
                                      std::string(uri ? uri : "").substr(0, 80)});
    webkit_policy_decision_ignore(decision);
    return TRUE;
  }
  return FALSE;
}

void OnLoadChanged(WebKitWebView* web, WebKitLoadEvent event, gpointer data) {
  auto* v = static_cast<View*>(data);
  const char* uri = webkit_web_view_get_uri(web);
  const std::string url = uri ? uri : "";
  switch (event) {
    case WEBKIT_LOAD_STARTED:
      v->failed = false;
      v->committed = false;
      // A load the page started itself is told with its commit, when its address is known
      // (at the start the view may still name the page it leaves).
      v->page_load = v->program_loads == 0;
      if (v->program_loads > 0) --v->program_loads;
      break;
    case WEBKIT_LOAD_COMMITTED: {
      int status = 0;
      if (WebKitWebResource* main = webkit_web_view_get_main_resource(web)) {
        if (WebKitURIResponse* r = webkit_web_resource_get_response(main))
          status = static_cast<int>(webkit_uri_response_get_status_code(r));
      }
      v->committed = true;
      if (std::exchange(v->page_load, false)) Send({"started", Id(v), url});
      Send({"committed", Id(v), url, std::to_string(status)});
      break;
    }
    case WEBKIT_LOAD_FINISHED:
      if (!v->failed) Send({"finished", Id(v)});
      break;
    default:
      break;
  }
}

gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent, const char* uri, GError* error, gpointer data) {
  auto* v = static_cast<View*>(data);
  v->failed = true;
  Send({"failed", Id(v), std::to_string(EngineCode(error)), uri ? uri : ""});
  return TRUE;  // no error page of WebKit's own: the program shows its failure page
}

void OnTitle(WebKitWebView* web, GParamSpec*, gpointer data) {
  const char* title = webkit_web_view_get_title(web);
  Send({"title", Id(static_cast<View*>(data)), title ? title : ""});
}

void OnUri(WebKitWebView* web, GParamSpec*, gpointer data) {
  // A load's own address travels with its start and commit; this reports what the page
  // changes afterwards (a fragment, history entries).
  if (!static_cast<View*>(data)->committed) return;
  const char* uri = webkit_web_view_get_uri(web);
  Send({"uri", Id(static_cast<View*>(data)), uri ? uri : ""});
}

gboolean OnScriptDialog(WebKitWebView* web, WebKitScriptDialog* dialog, gpointer data) {
  auto* v = static_cast<View*>(data);
  int type = 0;
  std::string text;
  switch (webkit_script_dialog_get_dialog_type(dialog)) {
    case WEBKIT_SCRIPT_DIALOG_ALERT: type = 0; break;
    case WEBKIT_SCRIPT_DIALOG_CONFIRM:
    case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM: type = 1; break;
    case WEBKIT_SCRIPT_DIALOG_PROMPT:
      type = 2;
      if (const char* t = webkit_script_dialog_prompt_get_default_text(dialog)) text = t;
      break;
  }
  const char* origin = webkit_web_view_get_uri(web);
  const char* message = webkit_script_dialog_get_message(dialog);
  const std::string taken = Ask({"dialog", Id(v), std::to_string(type), origin ? origin : "", message ? message : "", text});
  // Taken: the client answered it (or dropped it); WebKit shows nothing.
  return taken == "1";
}

GtkWidget* OnCreate(WebKitWebView*, WebKitNavigationAction* action, gpointer data) {
  auto* v = static_cast<View*>(data);
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  // The program decides; a window of WebKit's own is never opened.
  Ask({"popup", Id(v), uri ? uri : ""});
  return nullptr;
}

gboolean OnKey(GtkWidget*, GdkEventKey* event, gpointer data) {
  auto* v = static_cast<View*>(data);
  const int vk = VirtualKeyOf(event->keyval);
  if (!vk) return FALSE;
  int mods = 0;
  if (event->state & GDK_SHIFT_MASK) mods |= 1 << 1;
  if (event->state & GDK_CONTROL_MASK) mods |= 1 << 2;
  if (event->state & GDK_MOD1_MASK) mods |= 1 << 3;
  if (event->state & GDK_LOCK_MASK) mods |= 1 << 0;
  const int type = event->type == GDK_KEY_PRESS ? 0 : 2;
  const guint32 ch = gdk_keyval_to_unicode(event->keyval);
  const std::string kept = Ask({"key", Id(v), std::to_string(type), std::to_string(vk), std::to_string(ch), std::to_string(mods)});
  return kept == "1";
}

gboolean OnScroll(GtkWidget*, GdkEvent*, gpointer data) {
  Send({"wheel", Id(static_cast<View*>(data))});
  return FALSE;
}

gboolean OnButton(GtkWidget* widget, GdkEvent*, gpointer) {
  gtk_widget_grab_focus(widget);
  return FALSE;
}

void OnConsole(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer data) {
  JSCValue* value = webkit_javascript_result_get_js_value(result);
  if (!jsc_value_is_array(value)) return;
  JSCValue* level = jsc_value_object_get_property_at_index(value, 0);
  JSCValue* text = jsc_value_object_get_property_at_index(value, 1);
  char* s = jsc_value_to_string(text);
  std::string line = s ? s : "";
  g_free(s);
  if (line.size() > kMaxConsoleLine) line.resize(kMaxConsoleLine);
  Send({"console", Id(static_cast<View*>(data)), std::to_string(jsc_value_to_int32(level)), line});
  g_object_unref(level);
  g_object_unref(text);
}

void OnDownload(WebKitWebContext*, WebKitDownload* download, gpointer) {
  webkit_download_cancel(download);
  Send({"download", "0", ""});
}

// A socket that goes away (its window hidden from the screen) takes only the plug: the view
// leaves it first (this runs before the plug destroys its children) and waits for the next.
void OnPlugDestroy(GtkWidget* plug, gpointer data) {
  auto* v = static_cast<View*>(data);
  if (v->plug != plug) return;
  if (gtk_widget_get_parent(GTK_WIDGET(v->web)) == plug) gtk_container_remove(GTK_CONTAINER(plug), GTK_WIDGET(v->web));
  v->plug = nullptr;
}

void Embed(View* v, unsigned long xid) {
  if (v->plug) gtk_widget_destroy(v->plug);  // OnPlugDestroy takes the view out
  v->plug = gtk_plug_new(static_cast<Window>(xid));
  g_signal_connect(v->plug, "delete-event", G_CALLBACK(gtk_true), nullptr);
  g_signal_connect(v->plug, "destroy", G_CALLBACK(OnPlugDestroy), v);
  gtk_container_add(GTK_CONTAINER(v->plug), GTK_WIDGET(v->web));
  gtk_widget_show_all(v->plug);
}

View* Create(int id, guint32 argb) {
  auto* v = new View;
  v->id = id;
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  webkit_user_content_manager_register_script_message_handler(content, "qrvlConsole");
  WebKitUserScript* script = webkit_user_script_new(kConsoleScript, WEBKIT_USER_CONTENT_INJECT_ALL_FRAMES,
                                                    WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
  g_signal_connect(content, "script-message-received::qrvlConsole", G_CALLBACK(OnConsole), v);
  WebKitSettings* settings = webkit_settings_new();
  // Xvfb and most remote desktops have no GPU: composited drawing in software is slow there.
  webkit_settings_set_hardware_acceleration_policy(settings, WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
  webkit_settings_set_default_charset(settings, "UTF-8");
  webkit_settings_set_javascript_can_open_windows_automatically(settings, TRUE);
  v->web = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", g.context, "user-content-manager",
                                        content, "settings", settings, nullptr));
  g_object_unref(settings);
  g_object_unref(content);
  GdkRGBA bg{((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0, (argb & 0xFF) / 255.0, 1.0};
  webkit_web_view_set_background_color(v->web, &bg);
  g_signal_connect(v->web, "decide-policy", G_CALLBACK(OnDecidePolicy), v);
  g_signal_connect(v->web, "load-changed", G_CALLBACK(OnLoadChanged), v);
  g_signal_connect(v->web, "load-failed", G_CALLBACK(OnLoadFailed), v);
  g_signal_connect(v->web, "notify::title", G_CALLBACK(OnTitle), v);
  g_signal_connect(v->web, "notify::uri", G_CALLBACK(OnUri), v);
  g_signal_connect(v->web, "script-dialog", G_CALLBACK(OnScriptDialog), v);
  g_signal_connect(v->web, "create", G_CALLBACK(OnCreate), v);
  g_signal_connect(v->web, "key-press-event", G_CALLBACK(OnKey), v);
  g_signal_connect(v->web, "key-release-event", G_CALLBACK(OnKey), v);
  g_signal_connect(v->web, "scroll-event", G_CALLBACK(OnScroll), v);
  g_signal_connect(v->web, "button-press-event", G_CALLBACK(OnButton), v);
  g_object_ref_sink(v->web);
  g.views[id] = v;
  return v;
}

void Close(View* v) {
  g.views.erase(v->id);
  if (v->plug) gtk_widget_destroy(v->plug);  // OnPlugDestroy takes the view out of it
  webkit_web_view_try_close(v->web);
  g_object_unref(v->web);
  delete v;
}

void Handle(const std::vector<std::string>& f) {
  auto arg = [&](size_t i) -> std::string { return i < f.size() ? f[i] : std::string(); };
  const std::string& kind = f[0];
  if (kind == "quit") {
    g_main_loop_quit(g.loop);
    return;
  }
  if (kind == "create") {
    if (Find(arg(1))) return;
    View* v = Create(std::atoi(arg(1).c_str()), static_cast<guint32>(std::strtoul(arg(3).c_str(), nullptr, 10)));
    const unsigned long xid = std::strtoul(arg(2).c_str(), nullptr, 10);
    if (xid) Embed(v, xid);
    return;
  }
  View* v = Find(arg(1));
  if (!v) return;
  if (kind == "embed") {
    Embed(v, std::strtoul(arg(2).c_str(), nullptr, 10));
  } else if (kind == "load") {
    ++v->program_loads;
    webkit_web_view_load_uri(v->web, arg(2).c_str());
  } else if (kind == "stop") {
    webkit_web_view_stop_loading(v->web);
  } else if (kind == "js") {
    webkit_web_view_evaluate_javascript(v->web, arg(2).c_str(), -1, nullptr, nullptr, nullptr, nullptr, nullptr);
  } else if (kind == "close") {
    Close(v);
  }
}

// Handles every message that waits or is readable now; false once the engine is gone.
bool HandleAll() {
  std::vector<std::string> f;
  while (g.inbox->Next(f)) Handle(f);
  if (g.inbox->closed()) {
    g_main_loop_quit(g.loop);
    return false;
  }
  return true;
}

gboolean HandleWaiting(gpointer) {
  g.drain_queued = false;
  HandleAll();
  return G_SOURCE_REMOVE;
}

gboolean OnReadable(GIOChannel*, GIOCondition, gpointer) { return HandleAll() ? TRUE : FALSE; }

}  // namespace

int RunWebKitViewHost(int argc, char** argv, int fd) {
  if (!gtk_init_check(&argc, &argv)) return 2;
  // The program's windows come and go on their own: a plug whose socket went first makes X
  // report a window that is gone, which must not end the host (GDK's handler would). The trap
  // stays for the whole run.
  GdkDisplay* display = gdk_display_get_default();
  gdk_x11_display_error_trap_push(display);
  g.fd = fd;
  wire::Inbox inbox(fd);
  g.inbox = &inbox;
  g.loop = g_main_loop_new(nullptr, FALSE);
  g.context = webkit_web_context_new_ephemeral();
  // The extension in the folder web_extensions beside this program gives every frame the `external` object.
  if (const char* dir = g_getenv("QRVL_WEB_EXTENSION_DIR")) {
    webkit_web_context_set_web_extensions_directory(g.context, dir);
  } else {
    char* self = g_file_read_link("/proc/self/exe", nullptr);
    if (self) {
      char* folder = g_path_get_dirname(self);
      char* extensions = g_build_filename(folder, "web_extensions", nullptr);
      webkit_web_context_set_web_extensions_directory(g.context, extensions);
      g_free(extensions);
      g_free(folder);
      g_free(self);
    }
  }
  g_signal_connect(g.context, "download-started", G_CALLBACK(OnDownload), nullptr);
  GIOChannel* channel = g_io_channel_unix_new(fd);
  g_io_add_watch(channel, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), OnReadable, nullptr);
  Send({"ready"});
  g_main_loop_run(g.loop);
  std::vector<View*> open;
  for (auto& [id, v] : g.views) open.push_back(v);
  for (View* v : open) Close(v);
  g_io_channel_unref(channel);
  g_object_unref(g.context);
  g_main_loop_unref(g.loop);
  gdk_x11_display_error_trap_pop_ignored(display);
  return 0;
}
