/*
 * Runs one formula over one run of bars and publishes the results as pointers into buffers the
 * kernel owns. SetFormula picks a compiled program from the root, SetData takes a possibly shared
 * bar set and fills the context, and Calc sizes the buffers, runs the program and points the
 * output records at the results. After a successful run over a tail plan, Calc records what it ran
 * on; the next Calc compares against that to decide whether the newest bar alone can be
 * recomputed. Program, bars and base folder are borrowed from or shared with the root, so a kernel
 * must be deleted before its root.
 */
#include "platform/formulacore/calc_kernel.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

#include "platform/formulacore/formula_evaluator.h"
#include "platform/formulacore/formula_root.h"
#include "platform/formulacore/kernel_data_io.h"
#include "platform/formulacore/kernel_log.h"

namespace fc {
namespace {

// Kernel names key the plug-in's per-kernel environments, so a name is never handed out twice
// in a process, not even across roots.
std::atomic<uint32_t> g_kernel_serial{0};
std::atomic<bool> g_allow_tail_runs{true};

}  // namespace

// Process-wide, and read once near the start of a Calc, so a change applies from the next one. A
// Calc made while this is off also forgets the remembered run, so the first Calc after switching
// it on again is a whole run.
void AllowTailRuns(bool allowed) { g_allow_tail_runs = allowed; }

// Starts on an empty bar set, so data_ can be dereferenced before the first SetData. base_dir
// points into the root's own string. Serial 10 gives the name "K0000000a".
CalcKernel::CalcKernel(FormulaRoot* root, uint32_t serial)
    : root_(root), data_(std::make_shared<BarData>()) {
  ctx_.abi_version = kAbiVersion;
  ctx_.period = kPDay;
  ctx_.request_flag = 1;
  ctx_.full_calc = 1;
  ctx_.current_bar = -1;
  ctx_.base_dir = root->folder().c_str();
  ctx_.data_io = &KernelDataIO;
  std::snprintf(ctx_.kernel_name, sizeof ctx_.kernel_name, "K%08x", serial);
}

bool CalcKernel::Fail(std::string error) {
  last_error_ = std::move(error);
  return false;
}

// For failures once a run has begun: unlike Fail, it also withdraws the output values, logs, and
// tells the message handler which formula failed (id 0 when none is bound).
bool CalcKernel::FailCalc(std::string error) {
  ClearValues();
  Fail(std::move(error));
  KernelLog(platform::LogLevel::kError, last_error_);
  SendHandlerMessage(2, formula_ ? formula_->record->id : 0, 0);
  return false;
}

void CalcKernel::ClearValues() {
  for (OutputRecord& o : outputs_) o.values = nullptr;
}

// The checks come before any member changes, so a failed bind leaves the previous formula usable.
// Rebinding the same id yields the same program pointer, which lets Calc keep its plan and the
// remembered run.
bool CalcKernel::SetFormula(int32_t id, int32_t, int32_t) {
  if (!root_->OnRootThread("SetFormula")) return false;
  const StoredFormula* stored = root_->store().FindById(id);
  if (!stored) return Fail(FormatText("unknown formula id %d", id));
  const FormulaRoot::Compiled* compiled = root_->CompiledById(id);
  if (!compiled) return Fail(FormatText("formula id %d was never compiled", id));
  if (!compiled->ok) return Fail(compiled->error);
  formula_ = stored;
  program_ = &compiled->program;
  // Assigning equal sizes reuses the storage: binding the same formula again allocates nothing.
  params_ = stored->params;
  // Binding resets the parameters to their defaults, so a caller's own values must be written
  // through GetParams after SetFormula and before Calc.
  for (ParamRecord& p : params_) p.value = p.default_value;
  outputs_.resize(program_->outputs.size());
  for (size_t i = 0; i < outputs_.size(); ++i) outputs_[i] = program_->outputs[i].record;
  last_error_.clear();
  return true;
}

bool CalcKernel::SetData(int16_t period, uint16_t market, const char* code, const BarRecord* bars,
                         int32_t count, uint8_t exrights, int32_t) {
  if (!root_->OnRootThread("SetData")) return false;
  // Callers size their reads from bar_count, so a cut count would send them past the arrays:
  // an out-of-range count is refused and the previous bars stay.
  if (count < 0 || count > kMaxBars)
    return Fail(
        FormatText("SetData: bar count %d outside 0..%d; previous bars kept", count, kMaxBars));
  if (count > 0 && !bars) return Fail("SetData: no bars given; previous bars kept");
  // The scan stops at 16 bytes, so an unterminated code is not read past that. A length of 16
  // means no room for the terminator and is refused; a null code counts as empty.
  const size_t code_len = code ? strnlen(code, sizeof ctx_.code) : 0;
  if (code_len >= sizeof ctx_.code)
    return Fail("SetData: security code longer than 15 bytes; previous bars kept");
  // Compared before the context is overwritten below. The first SetData counts as a change even
  // with 0 bars.
  const bool length_changed = !has_data_ || ctx_.bar_count != count;
  if (!TakeBars(bars, count, &data_, root_->newest_bars()))
    return Fail(FormatText("SetData: no memory for %d bars; previous bars kept", count));
  // The outputs were computed from the earlier bars, so they are withdrawn until the next Calc.
  ClearValues();
  has_data_ = true;
  ctx_.period = period == kPTodayIntraday ? static_cast<int16_t>(kPIntraday) : period;
  ctx_.market = market;
  // Zeroed in full because TailStart compares all 16 bytes; leftovers of a longer earlier code
  // would make equal codes look different.
  std::memset(ctx_.code, 0, sizeof ctx_.code);
  if (code_len) std::memcpy(ctx_.code, code, code_len);
  ctx_.bar_count = count;
  // TakeBars may have switched to another set, so the pointer is taken afresh. data_ keeps that
  // set alive for as long as the context refers to it.
  ctx_.bars = data_->bars.empty() ? nullptr : data_->bars.data();
  ctx_.exrights = exrights;
  ctx_.current_bar = count - 1;
  ctx_.first_visible_bar = 0;
  last_error_.clear();
  if (length_changed && root_->plugin()) root_->plugin()->Notify(&ctx_, kNotifyDataLength, 0, 0);
  return true;
}

// Decides by comparison with the remembered run. With 500 bars and a changed last bar, stable_bars
// is 499 and the result is 499; with bars untouched, stable is 500 and the result is still 499, so
// the newest bar is recomputed anyway. Fewer than 2 bars gives 0, a whole run.
int32_t CalcKernel::TailStart() const {
  const int32_t n = ctx_.bar_count;
  if (!ran_ || n < 2 || n != ran_bars_ || ctx_.period != ran_period_ ||
      ctx_.market != ran_market_ || ctx_.exrights != ran_exrights_ ||
      std::memcmp(ctx_.code, ran_code_, sizeof ran_code_) != 0)
    return 0;
  // Bit for bit: parameters the user set again to the same value keep the run.
  if (scalars_.size() != ran_scalars_.size() ||
      (!scalars_.empty() &&
       std::memcmp(scalars_.data(), ran_scalars_.data(), sizeof(float) * scalars_.size()) != 0))
    return 0;
  int32_t stable = 0;
  // Only one step of succession is followed. If the bars changed twice since the last run, the
  // parent is a set this kernel never ran over, stable stays 0 and everything is recomputed.
  if (data_->generation == ran_generation_) {
    stable = n;
  } else if (data_->parent_generation == ran_generation_) {
    stable = data_->stable_bars;
  }
  // Only the newest bar may differ: any older one changed is new history (a reload, new
  // exrights), after which nothing of the run before is trusted.
  return stable >= n - 1 ? n - 1 : 0;
}

// Call only after a successful run. The scalars are missing here because Calc saves them before
// the run, which may alter them.
void CalcKernel::RememberRun() {
  ran_ = true;
  ran_generation_ = data_->generation;
  ran_period_ = ctx_.period;
  ran_market_ = ctx_.market;
  std::memcpy(ran_code_, ctx_.code, sizeof ran_code_);
  ran_exrights_ = ctx_.exrights;
  ran_bars_ = ctx_.bar_count;
}

bool CalcKernel::Calc() {
  if (!root_->OnRootThread("Calc")) return false;
  if (!formula_ || !program_) return Fail("Calc: no formula bound");
  ClearValues();
  chip_lists_.Clear();
  last_calc_was_tail_ = false;
  last_newest_calls_ = 0;
  // The clamped value is written back, so GetParams shows what was used: 300 with a range of 1 to
  // 250 becomes 250.
  for (ParamRecord& p : params_) p.value = std::min(std::max(p.value, p.min_value), p.max_value);
  // Plan, states and buffers belong to one program. Clearing tail_ready_ makes the later resize
  // fill it with zeros, so no state of the former program counts as ready.
  if (planned_ != program_) {
    plan_ = PlanTail(*program_);
    planned_ = program_;
    ran_ = false;
    tail_ready_.clear();
  }
  const bool tails = plan_.eligible && g_allow_tail_runs.load(std::memory_order_relaxed);
  // A run outside the plan overwrites the kernel buffers, so no later tail may build on the
  // remembered run.
  if (!tails) ran_ = false;
  const CompiledFormula& prog = tails ? plan_.program : *program_;
  const int32_t bars = ctx_.bar_count;
  const size_t stride = static_cast<size_t>(BufferStride(bars));
  float* temps = nullptr;
  char* temp_bytes = nullptr;
  // Sizes come from the program and the bar count, both bounded; a failure to grow is still a
  // failed run, never an exception across the interface.
  try {
    if (data_->columns.empty()) data_->BuildColumns();
    kernel_floats_.resize(static_cast<size_t>(prog.kernel_buffers) * stride);
    const size_t byte_slots = prog.kernel_byte_slots.size();
    if (kernel_bytes_.size() < byte_slots) kernel_bytes_.resize(byte_slots);
    kernel_byte_ptrs_.resize(byte_slots);
    for (size_t i = 0; i < byte_slots; ++i) {
      const int32_t size = prog.kernel_byte_slots[i];
      // A negative size marks a slot holding text per bar, sized by the stride; other slots have a
      // fixed size.
      kernel_bytes_[i].resize(size < 0 ? BarTextBytes(static_cast<int32_t>(stride))
                                       : static_cast<size_t>(size));
      kernel_byte_ptrs_[i] = kernel_bytes_[i].data();
    }
    text_ptrs_.resize(prog.texts.size());
    for (size_t i = 0; i < prog.texts.size(); ++i) text_ptrs_[i] = prog.texts[i].data();
    scalars_.resize(prog.scalar_init.size());
    if (tails) {
      tail_temps_.resize(static_cast<size_t>(prog.temp_buffers) * stride);
      temps = tail_temps_.data();
      // Reserved inside the try so that the assign further down, which is outside it, has no need
      // to allocate.
      ran_scalars_.reserve(scalars_.size());
      tail_scratch_.reserve(static_cast<size_t>(bars));
      tail_states_.resize(prog.calls.size());
      tail_ready_.resize(prog.calls.size());
    } else {
      // The root's arena is shared, so temporaries placed there cannot be relied on at the next
      // tick; a whole run does not need them to last.
      temps = root_->TempArena(static_cast<size_t>(prog.temp_buffers) * stride);
    }
    temp_bytes = root_->TempBytes(static_cast<size_t>(prog.temp_byte_buffers) *
                                  BarTextBytes(static_cast<int32_t>(stride)));
  } catch (const std::bad_alloc&) {
    ran_ = false;
    return FailCalc(FormatText("Calc: no memory for %d bars", bars));
  }
  // Parameters occupy the first scalar slots. With 2 parameters and 5 scalars, slots 0 and 1 take
  // the parameter values and 2 to 4 keep their initial ones.
  const auto start_scalars = [&] {
    std::copy(prog.scalar_init.begin(), prog.scalar_init.end(), scalars_.begin());
    for (size_t i = 0; i < params_.size() && i < scalars_.size(); ++i)
      scalars_[i] = params_[i].value;
  };
  start_scalars();

  RunBuffers run;
  run.ctx = &ctx_;
  run.bars = bars;
  run.stride = static_cast<int32_t>(stride);
  run.scalars = scalars_.data();
  run.columns = data_->columns.data();
  run.kernel = kernel_floats_.data();
  run.kernel_bytes = kernel_byte_ptrs_.data();
  run.temps = temps;
  run.temp_bytes = temp_bytes;
  run.zero_text = root_->ZeroText();
  run.texts = text_ptrs_.data();
  if (tails) {
    run.tail_states = tail_states_.data();
    run.tail_ready = tail_ready_.data();
  }

  ctx_.current_bar = bars - 1;
  ctx_.full_calc = 1;
  ctx_.uses_post_market = 0;
  std::string error;
  // Must follow start_scalars and precede the run, since TailStart compares the starting scalars.
  // When it returns non-zero they already equal the saved ones bit for bit, so saving is needed
  // only for 0.
  const int32_t from = tails ? TailStart() : 0;
  if (from == 0) ran_scalars_.assign(scalars_.begin(), scalars_.end());
  // Until this run succeeds, the buffers hold no run a later tail may stand on.
  ran_ = false;
  root_->SetCalculating(true);
  bool ok = false;
  bool whole = false;
  int32_t newest = 0;
  if (from > 0) {
    // Failure with whole set means the tail cannot serve, and the run starts over from fresh
    // scalars below; failure without it is a real error and ends the Calc.
    ok = RunFormulaTail(prog, run, plan_.per_bar, from, &tail_scratch_, &whole, &newest, &error);
    if (!ok && whole) {
      // A row changed bars before the newest: this formula needs the whole run.
      error.clear();
      chip_lists_.Clear();
      ctx_.uses_post_market = 0;
      start_scalars();
    }
  }
  if (from == 0 || whole) ok = RunFormula(prog, run, &error);
  // Reset before the failure return, so a failed run does not leave the root marked as
  // calculating.
  root_->SetCalculating(false);
  if (!ok) return FailCalc("Calc: " + error);
  last_calc_was_tail_ = from > 0 && !whole;
  last_newest_calls_ = last_calc_was_tail_ ? newest : 0;
  if (tails) RememberRun();

  for (size_t i = 0; i < outputs_.size(); ++i) {
    const CompiledOutput& compiled = prog.outputs[i];
    OutputRecord& rec = outputs_[i];
    // Buffers lie one stride apart: index 3 with a stride of 512 starts at float 1536. The pointer
    // holds until the next SetData, SetFormula or Calc.
    rec.values = compiled.values.kind == RefKind::kKernel
                     ? &kernel_floats_[static_cast<size_t>(compiled.values.index) * stride]
                     : nullptr;
    if (compiled.call < 0) continue;
    const CallSite& call = prog.calls[static_cast<size_t>(compiled.call)];
    rec.arg_count = static_cast<int32_t>(call.slots.size());
    for (size_t k = 0; k < call.slots.size(); ++k) {
      DrawArg& arg = rec.args[k];
      const Ref slot = call.slots[k];
      arg.kind = static_cast<ArgKind>(call.slot_kinds[k]);
      arg.values = slot.kind == RefKind::kKernel
                       ? &kernel_floats_[static_cast<size_t>(slot.index) * stride]
                       : nullptr;
      arg.text = slot.kind == RefKind::kKernelBytes ? kernel_byte_ptrs_[slot.index] : nullptr;
    }
  }
  last_error_.clear();
  return true;
}

ParamRecord* CalcKernel::GetParams(int32_t* count) {
  if (count) *count = 0;
  if (!root_->OnRootThread("GetParams") || params_.empty()) return nullptr;
  if (count) *count = static_cast<int32_t>(params_.size());
  return params_.data();
}

const OutputRecord* CalcKernel::GetOutputs(int32_t* count) {
  if (count) *count = 0;
  if (!root_->OnRootThread("GetOutputs") || !formula_ || outputs_.empty()) return nullptr;
  if (count) *count = static_cast<int32_t>(outputs_.size());
  return outputs_.data();
}

// Off the root's thread a literal is returned, because last_error_ may be changing there.
// Otherwise the pointer is good until the next call that sets or clears the error.
const char* CalcKernel::GetLastError() {
  if (!root_->OnRootThread("GetLastError")) return "called off the formula root's thread";
  return last_error_.c_str();
}

ICalcKernel* NewCalcKernel() {
  FormulaRoot* root = FormulaRoot::Current();
  if (!root) {
    KernelLog(platform::LogLevel::kError, "NewCalcKernel: no formula root");
    return nullptr;
  }
  if (!root->OnRootThread("NewCalcKernel")) return nullptr;
  auto* kernel = new CalcKernel(root, ++g_kernel_serial);
  root->AddKernel(kernel);
  if (root->plugin()) root->plugin()->Notify(kernel->context(), kNotifyCreated, 0, 0);
  return kernel;
}

// A null, unknown or already deleted kernel is ignored, and liveness is checked before the cast.
// The plug-in is notified while the context still exists. Unheld bars are released last, because
// the kernel holds its set until it is deleted.
void DelCalcKernel(ICalcKernel* face) {
  if (!face) return;
  FormulaRoot* root = FormulaRoot::Current();
  if (root && !root->OnRootThread("DelCalcKernel")) return;
  if (!root || !root->IsLiveKernel(face)) {
    KernelLog(platform::LogLevel::kError, "DelCalcKernel: not a live kernel; ignored");
    return;
  }
  auto* kernel = static_cast<CalcKernel*>(face);
  if (root->plugin()) root->plugin()->Notify(kernel->context(), kNotifyDeleted, 0, 0);
  root->RemoveKernel(kernel);
  delete kernel;
  root->ReleaseUnheldBars();
}

}  // namespace fc
