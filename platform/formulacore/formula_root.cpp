/*
 * Owns the process's single formula root, from its creation in NewSelfFaceEx to DelSelfFace. The
 * constructor loads the plug-in and fills the function table first, because LoadGroup later
 * compiles formulas against that table. Lookups and loading pass through OnRootThread, which
 * refuses other threads and calls made during a Calc. A missing plug-in or a formula that fails to
 * compile is logged and sent to the message handler, and the root carries on without it.
 */
#include "platform/formulacore/formula_root.h"

#include <atomic>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/formulacore/calc_kernel.h"
#include "platform/formulacore/formula_compiler.h"
#include "platform/formulacore/kernel_data_io.h"
#include "platform/formulacore/kernel_log.h"

namespace fc {
namespace {

std::atomic<FormulaRoot*> g_root{nullptr};
std::atomic<MsgHandleFn> g_msg_handle{nullptr};
// The table RegisterExternCalc's rows go to while it runs; null otherwise.
FunctionTable* g_registering = nullptr;

// Follows Linux's link to the running executable, so the working directory plays no part. Empty
// when the link cannot be read.
std::string ProgramFolder() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.parent_path().string();
}

void LogError(const std::string& text) { KernelLog(platform::LogLevel::kError, text); }

}  // namespace

// The handler is loaded once into a local, so a SetMsgHandle(nullptr) on another thread cannot
// make it null between the test and the call.
void SendHandlerMessage(int32_t code, int32_t a, int32_t b) {
  if (MsgHandleFn handle = g_msg_handle.load()) handle(code, a, b);
}

// store_ is built from folder_ because the parameter has been moved from by then; folder_ must
// therefore stay declared before store_.
FormulaRoot::FormulaRoot(std::string folder, const char* plugin_path)
    : folder_(std::move(folder)), store_(folder_) {
  LoadPlugin(plugin_path);
}

FormulaRoot::~FormulaRoot() {
  if (plugin_) {
    // Sent while the plug-in is still held; after the reset there is nothing left to notify.
    plugin_->Notify(nullptr, kNotifyDeleted, 0, 0);
    plugin_.reset();
  }
}

FormulaRoot* FormulaRoot::Current() { return g_root.load(); }

// The thread is tested first, so calculating_ is read here on the root's thread only.
bool FormulaRoot::OnRootThread(const char* what, bool during_calc) const {
  if (!checker_.CalledOnValidThread()) {
    LogError(FormatText("%s called off the formula root's thread; refused", what));
    return false;
  }
  if (calculating_ && !during_calc) {
    LogError(FormatText("%s called during a Calc; refused", what));
    return false;
  }
  return true;
}

// Null means the id was never compiled. A formula that failed has an entry too, with ok false, so
// callers must test both.
const FormulaRoot::Compiled* FormulaRoot::CompiledById(int32_t id) const {
  auto it = compiled_.find(id);
  return it == compiled_.end() ? nullptr : it->second.get();
}

// Requests of 100, 50 and 200 floats leave sizes of 100, 100 and 200. Growing may move the block,
// which ends earlier pointers, and a reused block still holds its old values.
float* FormulaRoot::TempArena(size_t floats) {
  if (arena_.size() < floats) arena_.resize(floats);
  return arena_.data();
}

char* FormulaRoot::TempBytes(size_t bytes) {
  if (arena_bytes_.size() < bytes) arena_bytes_.resize(bytes);
  return arena_bytes_.data();
}

// One formula's failure does not stop the rest: its entry keeps the error text and an empty
// program.
void FormulaRoot::CompileGroup(uint8_t group) {
  const int32_t count = store_.Count(group);
  for (int32_t i = 0; i < count; ++i) {
    const StoredFormula* stored = store_.StoredAt(group, i);
    auto compiled = std::make_unique<Compiled>();
    CompileSource source;
    source.body = &stored->body;
    source.first_line = stored->body_line;
    source.file = stored->file;
    source.params = &stored->params;
    source.fragments = store_.Fragments(group);
    source.functions = &functions_;
    CompileError error;
    compiled->ok = CompileFormula(source, &compiled->program, &error);
    if (!compiled->ok) {
      compiled->error = error.text;
      compiled->program = CompiledFormula{};
      KernelLog(platform::LogLevel::kWarn, error.text);
      store_.AddReport(error.text);
      SendHandlerMessage(1, stored->record->id, error.line);
    }
    // Stored after the message above, so a handler that looks the formula up while being told does
    // not find this result yet.
    compiled_[stored->record->id] = std::move(compiled);
  }
}

// A null path means search, "-" means run without a plug-in, and anything else is opened as given.
// Choosing "-" is no failure, so plugin_missing_ stays unset and no message is sent.
void FormulaRoot::LoadPlugin(const char* plugin_path) {
  std::string path;
  if (plugin_path && std::string(plugin_path) == "-") {
    KernelLog(platform::LogLevel::kInfo, "no plug-in asked for");
    return;
  }
  if (plugin_path) {
    path = plugin_path;
  } else {
    // Beside the formula folder first, then beside the running program: never a bare name,
    // which would let the loader's search path pick the library.
    const std::string beside_folder = folder_ + "/libcalcplug.so";
    const std::string beside_program = ProgramFolder() + "/libcalcplug.so";
    std::error_code ec;
    // With `ec`, an error while looking counts as not found instead of throwing. The second path
    // is not tested here; Open reports it if it fails.
    path = std::filesystem::exists(beside_folder, ec) ? beside_folder : beside_program;
  }
  std::string error;
  std::unique_ptr<PluginLibrary> lib = PluginLibrary::Open(path, &error);
  if (lib) {
    // The callbacks are static and g_root is not set until the constructor returns, so this
    // pointer is how they reach the table.
    g_registering = &functions_;
    const bool registered = lib->Register(&FormulaRoot::RegisterRow, &KernelDataIO);
    // Must follow Register: a form is attached to its row by function pointer, and one that comes
    // before its row would be dropped.
    if (registered) lib->RegisterTailForms(&FormulaRoot::RegisterTailForm);
    g_registering = nullptr;
    if (registered) {
      plugin_ = std::move(lib);
      KernelLog(platform::LogLevel::kInfo,
                FormatText("plug-in %s: %zu function rows", path.c_str(), functions_.size()));
      return;
    }
    // Rows taken before the failure point into a library that is let go on return, so none may
    // stay in the table.
    functions_.Clear();
    error = FormatText("the plug-in %s failed to register its functions", path.c_str());
  }
  LogError(error + "; formulas calling plug-in functions will not compile");
  plugin_missing_ = true;
  if (g_msg_handle.load()) {
    SendHandlerMessage(3, 0, 0);
  } else {
    // The root is often made before a handler is set; SetMsgHandle then delivers the message.
    message_pending_ = true;
  }
}

int32_t FormulaRoot::RegisterRow(const CalcFunctionRecord* record, void* /*scratch*/) {
  if (!g_registering) {
    LogError("a plug-in row arrived outside RegisterExternCalc; ignored");
    return 0;
  }
  if (!record) {
    LogError("plug-in row rejected: null record");
    return 0;
  }
  std::string why;
  if (!g_registering->Add(*record, &why)) {
    // The extra zero byte ends a name that fills its whole field without a terminator.
    char name[sizeof record->name + 1] = {};
    std::memcpy(name, record->name, sizeof record->name);
    LogError(FormatText("plug-in row \"%s\" rejected: %s", name, why.c_str()));
    return 0;
  }
  return 1;
}

int32_t FormulaRoot::RegisterTailForm(const TailFormRecord* record) {
  if (!g_registering) {
    LogError("a newest-bar form arrived outside the plug-in's registration; ignored");
    return 0;
  }
  if (!record || !record->fn || !record->tail) {
    LogError("newest-bar form rejected: null record or function");
    return 0;
  }
  // A form for no registered row has nothing to serve; it is dropped quietly.
  return g_registering->SetTailForm(record->fn, record->tail) ? 1 : 0;
}

void FormulaRoot::DeliverPendingMessage() {
  if (!message_pending_ || !g_msg_handle.load() || !checker_.CalledOnValidThread()) return;
  // Cleared before sending, so a handler that calls SetMsgHandle itself does not get the message
  // twice.
  message_pending_ = false;
  SendHandlerMessage(3, 0, 0);
}

// Compares addresses and never follows `kernel`, so a pointer to a deleted kernel may be asked
// about.
bool FormulaRoot::IsLiveKernel(const ICalcKernel* kernel) const {
  for (CalcKernel* k : kernels_) {
    if (k == kernel) return true;
  }
  return false;
}

bool FormulaRoot::IsLiveContext(const CalcKernelContext* ctx) const {
  return KernelOf(ctx) != nullptr;
}

CalcKernel* FormulaRoot::KernelOf(const CalcKernelContext* ctx) const {
  for (CalcKernel* k : kernels_) {
    if (k->context() == ctx) return k;
  }
  return nullptr;
}

// Here and in the lookups below, a refused call returns the same value as nothing found (null, -1
// or 0); only the log tells them apart.
const FormulaRecord* FormulaRoot::GetFormula(uint8_t group, const char* name) {
  if (!OnRootThread("GetFormula")) return nullptr;
  return store_.Get(group, name);
}

const FormulaRecord* FormulaRoot::GetFormulaAt(uint8_t group, int32_t index) {
  if (!OnRootThread("GetFormulaAt")) return nullptr;
  return store_.GetAt(group, index);
}

int32_t FormulaRoot::FindFormula(uint8_t group, const char* name) {
  if (!OnRootThread("FindFormula")) return -1;
  return store_.Find(group, name);
}

int32_t FormulaRoot::GetFormulaCount(uint8_t group) {
  if (!OnRootThread("GetFormulaCount")) return 0;
  return store_.Count(group);
}

int32_t FormulaRoot::LoadGroup(uint8_t group, int32_t /*reserved*/) {
  if (!OnRootThread("LoadGroup")) return -1;
  // Must be worked out before the load, which changes both answers. A group that already holds
  // formulas or fragments is not compiled again.
  const bool fresh = group < kGroupCount && store_.Count(group) == 0 &&
                     store_.Fragments(group) == nullptr;
  const int32_t count = store_.LoadGroup(group);
  if (fresh) CompileGroup(group);
  return count;
}

const char* FormulaRoot::GetLoadReport() {
  if (!OnRootThread("GetLoadReport")) return "";
  return store_.Report().c_str();
}

IFormulaRoot* NewSelfFace(const char* folder) {
  return NewSelfFaceEx(RootOptions{folder, nullptr});
}

IFormulaRoot* NewSelfFaceEx(const RootOptions& options) {
  // A second call returns the existing root and ignores its options, or null when made off the
  // root's thread or during a Calc.
  if (FormulaRoot* root = g_root.load()) {
    if (!root->OnRootThread("NewSelfFace")) return nullptr;
    KernelLog(platform::LogLevel::kWarn, "NewSelfFace: the root exists already and is kept");
    return root;
  }
  std::error_code ec;
  if (!options.folder || !std::filesystem::is_directory(options.folder, ec)) {
    LogError(FormatText("NewSelfFace: no formula folder \"%s\"",
                        options.folder ? options.folder : "(null)"));
    return nullptr;
  }
  auto* root = new FormulaRoot(options.folder, options.plugin_path);
  g_root.store(root);
  return root;
}

void DelSelfFace(IFormulaRoot* face) {
  FormulaRoot* root = g_root.load();
  if (!face) return;
  if (face != root) {
    LogError("DelSelfFace: not the formula root; nothing freed");
    return;
  }
  if (!root->OnRootThread("DelSelfFace")) return;
  if (root->live_kernels() != 0) {
    LogError(
        FormatText("DelSelfFace: %zu kernels still live; nothing freed", root->live_kernels()));
    return;
  }
  // Cleared before the delete, so Current() already gives null while the destructor notifies the
  // plug-in.
  g_root.store(nullptr);
  delete root;
}

void SetMsgHandle(MsgHandleFn handle) {
  // Stored first, since DeliverPendingMessage does nothing without a handler. Called off the
  // root's thread, it leaves the message pending for a later call.
  g_msg_handle.store(handle);
  if (FormulaRoot* root = g_root.load()) root->DeliverPendingMessage();
}

}  // namespace fc
