/*
 * Turns a web page's JavaScript command into an action of the window that hosts it. A command
 * enters through OnjsCallback, is checked against the host of the calling frame and is dispatched
 * by its command text. Pages open as a tag or a popup directly on the UI thread, while a database
 * statement runs on a worker thread. A thread timer polls for the worker's end, and the answer
 * script then runs in the calling control. Each command set runs one statement at a time, and a
 * map shared by all sets leads from a timer id back to its owner.
 */
#include "app/shell/page_controller/page_js_commands.h"

#include <json/json.h>
#include <rapidjson/document.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <thread>

#include "shell/frame_base.h"
#include "app/shell/page_controller/main_panel_handle.h"
#include "shell/page_tag_handler.h"
#include "shell/ui_signals.h"
#include "base/text/encoding.h"
#include "platform/respack/string_bundle.h"
#include "src/logmgr/fw_log.h"
#include "ui/controls/panel_base.h"
#include "shell/link_opener.h"
#include "web/own_web_hosts.h"
#include "web/pop_web_frame.h"
#include "web/sqlite_operator.h"

namespace {

constexpr int16_t kWebLayoutPromotion = 0;
constexpr int16_t kWebLayoutOpenWeb = 8;
constexpr UINT kMsgClearMessageDot = 1130;
constexpr DWORD kLoginFrameStyle = 0x96C80000;  // popup, visible, clip siblings and children, border, frame, menu
constexpr int kLoginFrameWidth = 800;
constexpr int kLoginFrameHeight = 572;

// Parses a page's JSON; logs the warning line and gives false when it is not JSON. The reader
// throws on nesting past its stack limit: that is logged as the owner's crash line, and the
// command is dropped like any other it cannot read.
bool ParsePageJson(const std::wstring& owner, const std::string& text, Json::Value* root) {
  Json::CharReaderBuilder builder;
  builder["collectComments"] = true;
  std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
  std::string errors;
  try {
    if (reader->parse(text.data(), text.data() + text.size(), root, &errors)) return true;
  } catch (const std::exception&) {
    fw::log::LogError((L"[" + owner + L"][OnjsCallback]parse json crashed! %s").c_str(),
                      Utf8ToWide(fw::log::RedactBody(text)));
    return false;
  }
  fw::log::LogWarning(L"[WebLayoutPanel][OnjsCallback]unparsable json! %s", Utf8ToWide(fw::log::RedactBody(text)));
  return false;
}

// A page may open web pages only: a local file, a script or a data address is refused.
bool OpensWebOnly(const std::wstring& url) {
  if (IsWebLink(url)) return true;
  fw::log::LogWarning(L"[PageJsCommands][OnjsCallback]open.web refused a non-web address %s",
                      fw::log::RedactUrl(url).substr(0, 64));
  return false;
}

// A missing key, a value that is not a string and a root that is not an object all give an empty
// string; {"type": 5} read for "type" gives "". The object test comes first because jsoncpp does
// not accept a key lookup on an array or a number.
std::string StringMember(const Json::Value& root, const char* key) {
  const Json::Value& v = root.isObject() ? root[key] : Json::Value::nullSingleton();
  return v.isString() ? v.asString() : std::string();
}

}  // namespace

PageJsCommands::PageJsCommands(IPageCommandHost* host, Options options, const SqliteOperator* sql)
    : host_(host), options_(std::move(options)), sql_(sql) {}

HWND PageJsCommands::RootWindow() const {
  DuiLib::CControlUI* root = host_->RootPanel();
  return root && root->GetManager() ? root->GetManager()->GetPaintWindow() : nullptr;
}

void PageJsCommands::OnjsCallback(const cefrel::JsonInfo& info, CCefWebUI* control) {
  fw::log::LogDebug((options_.owner + L"::OnjsCallback|callbackid:%s, cmdline:%s, jsoncode:%s").c_str(),
                    Utf8ToWide(info.callbackid), Utf8ToWide(info.cmdline),
                    Utf8ToWide(fw::log::RedactBody(info.jsoncode)));
  // Only the program's own pages drive it, and the frame that called counts, not the page
  // around it. A refused database call still gets its failure answer.
  if (!IsOwnWebHost(info.origin) && info.cmdline != "db.operation") {
    fw::log::LogWarning((L"[" + options_.owner + L"][OnjsCallback]%s refused for frame %s").c_str(),
                        Utf8ToWide(info.cmdline), Utf8ToWide(fw::log::RedactUrl(info.origin)));
    return;
  }
  if (info.cmdline == "open.web") {
    OnOpenWeb(info, control);
  } else if (info.cmdline == "db.operation") {
    OnDbOperation(info, control);
  } else if (info.cmdline == "open.loginframe") {
    host_->PostShowLoginFrame(info);
  } else if (info.cmdline == "click.id" && options_.mainWindow) {
    OnClickId(info);
  }
}

// The status argument of the script is fixed at 0, so a failed statement shows only in the "ret"
// of |text|. Without a control the script is logged and dropped.
void PageJsCommands::Answer(const cefrel::JsonInfo& info, CCefWebUI* control, const std::string& text) {
  const std::string script = cefrel::MakeNativeCallbackScript(info.callbackid, 0, text);
  fw::log::LogDebug((L"[" + options_.owner + L"][onjsCallback]ExecuteJavaScript:%s").c_str(),
                    Utf8ToWide(fw::log::RedactBody(script)));
  if (control) control->ExecuteJavaScript(script);
}

void PageJsCommands::OnOpenWeb(const cefrel::JsonInfo& info, CCefWebUI* control) {
  DuiLib::CControlUI* root = host_->RootPanel();
  if (!root) return;
  Json::Value json;
  if (!ParsePageJson(options_.owner, info.jsoncode, &json) || !json.isObject()) return;
  if (options_.mainWindow && StringMember(json, "type") == "promotion") {
    // A missing "data" reads as null, which StringMember turns into an empty address for
    // OpensWebOnly to judge.
    const std::wstring url = Utf8ToWide(StringMember(json["data"], "url"));
    if (!OpensWebOnly(url)) return;
    host_->ShowWebTagPanel(0, kWebLayoutPromotion, L"活动", url, nullptr, true);
    return;
  }
  if (!json["url"].isString() || !json["title"].isString()) return;
  const Json::Value& popup = json["popuptype"];
  // An absent or null "popuptype" counts as 0, and the text "1" drops the whole command.
  if (!popup.isNull() && !popup.isInt()) {
    fw::log::LogError((L"[" + options_.owner + L"][OnjsCallback]parse json crashed! %s").c_str(),
                      Utf8ToWide(fw::log::RedactBody(info.jsoncode)));
    return;
  }
  const int popupType = popup.isNull() ? 0 : popup.asInt();
  const std::wstring title = Utf8ToWide(json["title"].asString());
  const std::wstring url = Utf8ToWide(json["url"].asString());
  if (!OpensWebOnly(url)) return;
  // Comes after the address check, so a refused address gets no answer. A "popuptype" other than 0
  // or 1 is still answered here, though nothing opens.
  if (options_.answerOpenWeb) Answer(info, control, std::string());
  if (popupType == 0) {
    auto* pump = static_cast<DuiLib::CNotifyPump*>(root->GetInterface(duilib_base::kNotifyPumpInterface));
    host_->ShowWebTagPanel(0, kWebLayoutOpenWeb, title, url, pump, true);
  } else if (popupType == 1) {
    HWND window = RootWindow();
    // Posted, not sent: the window handles it from its message queue, whether or not a popup frame
    // is found below.
    if (window && options_.mainWindow) PostMessageW(window, kMsgClearMessageDot, 0, 0);
    global::IPageTagHandler* handler = FindPageTagHandler(window);
    PopWebFrame* popupFrame = handler ? handler->GetPopWebFrame() : nullptr;
    if (popupFrame) popupFrame->ShowWebPopWindow(title, url);
  }
}

namespace {

// The three status fields are written last and replace fields of the same name in the data. With
// success false, errcode 5, errmsg "x" and no data the text is
// {"errcode":5,"errmsg":"x","ret":-1}.
std::string DbAnswerText(const SqlResult& result) {
  Json::Value answer = result.data.isObject() ? result.data : Json::Value(Json::objectValue);
  answer["ret"] = result.success ? 0 : -1;
  answer["errcode"] = result.errcode;
  answer["errmsg"] = result.errmsg;
  Json::StreamWriterBuilder writer;
  writer["indentation"] = "";
  writer["emitUTF8"] = true;
  std::string text = Json::writeString(writer, answer);
  // The text ends up inside a quoted JavaScript string, which a raw line break would cut off.
  // Breaks within values are already escaped by the writer and survive.
  text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }), text.end());
  return text;
}

// Leaves success at SqlResult's own default, and that default decides the "ret" of these answers.
SqlResult DbFailure(int32_t code, const char* message) {
  SqlResult result;
  result.errcode = code;
  result.errmsg = message;
  return result;
}

// The running job of each thread timer; UI thread only.
std::map<UINT_PTR, PageJsCommands*>& DbTimers() {
  // A timer callback receives only the timer's id and no user pointer, hence the lookup by id.
  static std::map<UINT_PTR, PageJsCommands*> timers;
  return timers;
}

constexpr UINT kDbPollMs = 15;
constexpr int32_t kSqliteBusy = 5;

}  // namespace

// A statement on its worker. `done` is set by the worker once `result` is final; the control's
// end is noted by its destroy event, so an answer never goes to a control that is gone.
struct PageJsCommands::DbJob {
  // A copy, since the answer is sent long after the caller's reference has ended.
  cefrel::JsonInfo info;
  // Not owned; it may be used only while control_gone is false.
  CCefWebUI* control = nullptr;
  bool control_gone = false;  // UI thread
  std::atomic<bool> cancel{false};
  std::atomic<bool> done{false};
  // Belongs to the worker until `done` is set; the UI thread reads it only after seeing that flag.
  SqlResult result;
  // Must be joined before the job is destroyed, because destroying a joinable std::thread ends the
  // process.
  std::thread worker;
};

PageJsCommands::~PageJsCommands() { StopDbJob(); }

size_t PageJsCommands::RunningDbOperations() { return DbTimers().size(); }

// Unreadable JSON or an empty name or statement is dropped without an answer; a refusal or a busy
// command set is answered at once.
void PageJsCommands::OnDbOperation(const cefrel::JsonInfo& info, CCefWebUI* control) {
  Json::Value root;
  if (!ParsePageJson(options_.owner, info.jsoncode, &root)) return;
  const std::string dbName = StringMember(root, "dbname");
  const std::string statement = StringMember(root, "dboperation");
  if (dbName.empty() || statement.empty()) return;
  // Only the program's own pages may touch the user's databases, and the frame that called
  // counts, not the page around it: a foreign sub-frame of an allowed page can call too.
  if (!control || !sql_ || !IsOwnWebHost(info.origin) || !sql_->IsHostAllowed(info.origin)) {
    fw::log::LogWarning((L"[" + options_.owner + L"][OnjsCallback]db.operation refused for frame %s").c_str(),
                        Utf8ToWide(fw::log::RedactUrl(info.origin)));
    Answer(info, control, DbAnswerText(DbFailure(-1, "refused")));
    return;
  }
  if (db_job_) {
    Answer(info, control, DbAnswerText(DbFailure(kSqliteBusy, "another statement is running")));
    return;
  }
  // The statement may run for the operator's time limit: never on the UI thread.
  auto job = std::make_shared<DbJob>();
  job->info = info;
  job->control = control;
  std::weak_ptr<DbJob> weak = job;
  // The job's address is also what takes this handler off again later. The weak pointer keeps the
  // handler from extending the job's life.
  control->OnDestroy.Add(job.get(), [weak](void*) {
    if (auto j = weak.lock()) {
      j->control_gone = true;
      j->cancel.store(true);  // nobody waits for the answer any more
    }
    return true;
  });
  const SqliteOperator* sql = sql_;
  DbJob* raw = job.get();
  // The raw pointer holds because both ways of ending a job join the worker before releasing it.
  // The operator behind |sql| must likewise outlive the worker.
  job->worker = std::thread([raw, sql, dbName, statement] {
    raw->result = sql->ExcuteSqlStatement(dbName, statement, &raw->cancel);
    raw->done.store(true, std::memory_order_release);
  });
  db_job_ = std::move(job);
  // With a null window the system picks the id and ignores the one passed in. The callback then
  // arrives through this thread's message loop.
  db_timer_ = SetTimer(nullptr, 0, kDbPollMs, &PageJsCommands::OnDbTimer);
  DbTimers()[db_timer_] = this;
}

// A timer message already queued can still arrive after KillTimer; its id is no longer in the map,
// so it is ignored.
void CALLBACK PageJsCommands::OnDbTimer(HWND, UINT, UINT_PTR id, DWORD) {
  auto it = DbTimers().find(id);
  if (it != DbTimers().end()) it->second->FinishDbJob();
}

// Returns at once while the statement runs and leaves the timer going. A statement that takes 40
// ms is passed over at about 15 and 30 ms and finished at about 45. The acquire load pairs with
// the worker's release store, which makes the result visible here.
void PageJsCommands::FinishDbJob() {
  if (!db_job_ || !db_job_->done.load(std::memory_order_acquire)) return;
  // The slot is emptied before the answer goes out, so a page that replies with its next statement
  // is not told that one is running.
  std::shared_ptr<DbJob> job = std::move(db_job_);
  db_job_.reset();
  job->worker.join();
  KillTimer(nullptr, db_timer_);
  DbTimers().erase(db_timer_);
  db_timer_ = 0;
  // The control pointer is dead here, so not even the handler may be removed through it.
  if (job->control_gone) return;
  job->control->OnDestroy.Remove(job.get());
  Answer(job->info, job->control, DbAnswerText(job->result));
}

// Cancel is set before the join, which blocks the UI thread until the operator returns. The page
// gets no answer, and the timer entry goes so that no later tick reaches this object.
void PageJsCommands::StopDbJob() {
  if (!db_job_) return;
  std::shared_ptr<DbJob> job = std::move(db_job_);
  db_job_.reset();
  job->cancel.store(true);
  job->worker.join();
  KillTimer(nullptr, db_timer_);
  DbTimers().erase(db_timer_);
  db_timer_ = 0;
  if (!job->control_gone) job->control->OnDestroy.Remove(job.get());
}

void PageJsCommands::OnClickId(const cefrel::JsonInfo& info) {
  rapidjson::Document doc;
  doc.Parse(info.jsoncode.c_str(), info.jsoncode.size());
  if (doc.HasParseError() || !doc.IsObject()) return;
  auto type = doc.FindMember("type");
  if (type == doc.MemberEnd() || !type->value.IsString()) return;
  // Compared by its stored length, so a value with an embedded null character is not cut short
  // into a match.
  if (std::string(type->value.GetString(), type->value.GetStringLength()) != "onlineservice") return;
  DuiLib::CControlUI* root = host_->RootPanel();
  // The cast from an untyped pointer adjusts nothing: the panel must return its IMainPanelHandle
  // pointer itself, not the address of the whole object.
  auto* panel = root ? static_cast<IMainPanelHandle*>(root->GetInterface(kMainPanelHandleInterface)) : nullptr;
  if (panel) panel->ShowOnlineServiceWnd();
}

// The modal loop keeps dispatching messages, so a second request can arrive while the window is
// open; showing_ turns it away. This object must outlive that loop, as the flag is cleared after
// it.
void LoginFrameOpener::Show(HWND owner) {
  if (showing_) return;
  if (!creator_) {
    fw::log::LogInfo(L"[LoginFrameOpener] LoginFrame is not built");
    return;
  }
  std::unique_ptr<duilib_base::FrameBase> frame = creator_();
  // Leaves before the flag is set, so a later call can try again.
  if (!frame) return;
  showing_ = true;
  const std::wstring title = StringBundle::GetText(L"IDR_TEXT_TITLE_LOGIN");
  if (frame->Create(owner, title.c_str(), kLoginFrameStyle, 0, 0, 0, kLoginFrameWidth, kLoginFrameHeight)) {
    frame->CenterWindow();
    frame->ShowModal();
  }
  showing_ = false;
}
