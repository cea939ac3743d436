#include "platform/formulacore/formula_evaluator.h"

#include <cstring>
#include <exception>

#include "platform/formulacore/formula_series_ops.h"
#include "platform/formulacore/kernel_log.h"

namespace fc {
namespace {

const float kInvalid = InvalidFloat();

uint64_t Checksum(const void* p, size_t n) {
  const auto* bytes = static_cast<const unsigned char*>(p);
  uint64_t h = 1469598103934665603ull;
  for (size_t i = 0; i < n; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
  return h;
}

bool g_check_argument_writes = false;

// A number passed where a row takes a series fills a whole buffer on every call, so it is
// written once at the head and then doubled with block copies, which run at the width of the
// machine's widest moves instead of one float per store.
void FillSeries(float* d, float v, int32_t n) {
  constexpr int32_t kHead = 16;
  const int32_t head = n < kHead ? n : kHead;
  for (int32_t k = 0; k < head; ++k) d[k] = v;
  for (int32_t done = head; done < n;) {
    const int32_t chunk = done < n - done ? done : n - done;
    std::memcpy(d + done, d, sizeof(float) * static_cast<size_t>(chunk));
    done += chunk;
  }
}

// The part of a run that a tail run changes: where it starts and what it may skip.
struct TailMode {
  int32_t from = 0;                          // 0: a whole run
  const std::vector<uint8_t>* per_bar = nullptr;
  std::vector<float>* scratch = nullptr;
  bool whole = false;                        // set when a call changed a bar before `from`
  int32_t newest = 0;                        // calls run in their newest-bar form
};

// The buffers of a run moved on by `from` bars, over the bars from there on.
RunBuffers Shifted(const RunBuffers& b, int32_t from) {
  RunBuffers s = b;
  s.bars = b.bars - from;
  s.columns = b.columns + from;
  s.kernel = b.kernel + from;
  s.temps = b.temps + from;
  return s;
}

class Runner {
 public:
  Runner(const CompiledFormula& p, const RunBuffers& b, TailMode* tail = nullptr)
      : p_(p), b_(b), tail_(tail) {}

  float* Series(Ref r) const { return SeriesBuffer(b_, r); }
  char* Bytes(Ref r) const {
    switch (r.kind) {
      case RefKind::kText: return const_cast<char*>(b_.texts[r.index]);
      case RefKind::kKernelBytes: return b_.kernel_bytes[r.index];
      case RefKind::kTempBytes: return b_.temp_bytes + BarTextBytes(b_.stride) * r.index;
      default: return nullptr;
    }
  }
  float Scalar(Ref r) const { return b_.scalars[r.index]; }

  // Operations on numbers only: run once, never per bar.
  void ScalarOp(const Operation& o) {
    float* d = &b_.scalars[o.dst.index];
    switch (o.code) {
      case OpCode::kUnary: *d = ApplyOperator(o.op, Scalar(o.a), 0.0f); break;
      case OpCode::kBinary: *d = ApplyOperator(o.op, Scalar(o.a), Scalar(o.b)); break;
      case OpCode::kIf: *d = ChooseIf(Scalar(o.a), Scalar(o.b), Scalar(o.c)); break;
      default: break;
    }
  }

  bool Call(const Operation& o, std::string* error) {
    const CallSite& call = p_.calls[static_cast<size_t>(o.call)];
    const FunctionRow& row = *call.row;
    void* args[FunctionTable::kMaxArgs] = {};
    const size_t bar_text = BarTextBytes(b_.stride);
    // A per-bar row of a tail run sees the changed bars only, as if they were all there are.
    const int32_t skip = tail_ && tail_->from > 0 && (*tail_->per_bar)[static_cast<size_t>(o.call)]
                             ? tail_->from
                             : 0;
    const int32_t floats = b_.stride - skip;
    const size_t index = static_cast<size_t>(o.call);
    // A row with a newest-bar form keeps its state in whole runs and, once that state is
    // ready, computes a tail run's newest bar alone.
    const bool has_form = row.tail && b_.tail_states && call.slots.empty() && call.out.IsSeries() &&
                          !o.dst.IsScalar();
    const bool newest = has_form && tail_ && tail_->from > 0 && skip == 0 && b_.tail_ready[index];
    // In a tail run, copied and broadcast arguments keep the run before up to the newest bar
    // (each call has buffers of its own, and the numbers are the run before's), so only the
    // newest bars are written again. A row that fills its copies in place has them restored,
    // unless its newest-bar form stands on those fills as its state does.
    const bool tail_run = tail_ && tail_->from > 0;
    const int32_t copy_from = tail_run && (newest || !row.writes_args) ? tail_->from : skip;
    // A row run over all bars in a tail run must leave the bars before the newest as they were.
    const bool checked = tail_ && tail_->from > 0 && skip == 0 && !newest && call.slots.empty() &&
                         call.out.IsSeries();
    for (size_t i = 0; i < call.args.size(); ++i) {
      const CallArg& arg = call.args[i];
      if (arg.want == '0' || arg.want == '2') {
        if (arg.staging.kind == RefKind::kNone) {
          args[i] = Series(arg.value) + skip;
          continue;
        }
        float* s = Series(arg.staging) + skip;
        if (arg.value.IsScalar()) {
          FillSeries(Series(arg.staging) + copy_from, Scalar(arg.value), b_.stride - copy_from);
        } else {
          std::memcpy(Series(arg.staging) + copy_from, Series(arg.value) + copy_from,
                      sizeof(float) * static_cast<size_t>(b_.stride - copy_from));
        }
        args[i] = s;
      } else if (arg.want == '1') {
        char* text = Bytes(arg.value);
        if (arg.value.kind == RefKind::kTempBytes) {  // a per-bar text gives its last bar
          text = b_.bars > 0 ? text + static_cast<size_t>(b_.bars - 1) * kTextBytes : b_.zero_text;
        }
        args[i] = text;
      } else {  // 'B'
        if (arg.staging.kind == RefKind::kNone) {
          args[i] = Bytes(arg.value);
          continue;
        }
        char* s = Bytes(arg.staging);
        const char* text = Bytes(arg.value);
        for (int32_t k = 0; k < b_.stride; ++k) std::memcpy(s + k * kTextBytes, text, kTextBytes);
        args[i] = s;
      }
    }
    (void)bar_text;

    void* out = nullptr;
    void* slots[kMaxDrawArgs] = {};
    if (!call.slots.empty()) {
      for (size_t i = 0; i < call.slots.size(); ++i) {
        const Ref slot = call.slots[i];
        if (slot.kind == RefKind::kKernel) {
          FillInvalid(Series(slot), b_.stride);
          slots[i] = Series(slot);
        } else {
          char* bytes = Bytes(slot);
          std::memset(bytes, 0, call.slot_kinds[i] == 'B' ? bar_text : kTextBytes);
          slots[i] = bytes;
        }
      }
      out = slots;
    } else if (call.out.kind == RefKind::kTempBytes) {
      out = Bytes(call.out);
      std::memset(out, 0, bar_text);
    } else if (newest) {
      out = Series(call.out);  // the run before's bars, the newest written over
    } else if (call.out.kind != RefKind::kNone) {
      out = Series(call.out) + skip;
      if (checked) {
        // The row writes beside its buffer, which keeps the run before to check against.
        tail_->scratch->resize(static_cast<size_t>(b_.stride));
        out = tail_->scratch->data();
      }
      FillInvalid(static_cast<float*>(out), floats);
    }

    // Rows that may not write their arguments are watched in test runs, since a write would
    // corrupt the variables and columns later statements read.
    uint64_t sums[FunctionTable::kMaxArgs] = {};
    const bool check = g_check_argument_writes && !row.writes_args;
    if (check) {
      for (size_t i = 0; i < call.args.size(); ++i)
        sums[i] = Checksum(args[i], ArgBytes(call, i, skip));
    }
    const BarRecord* const all_bars = b_.ctx->bars;
    b_.ctx->bar_count = b_.bars - skip;
    if (skip > 0) b_.ctx->bars = all_bars + skip;
    b_.ctx->current_bar = b_.bars - skip - 1;
    b_.ctx->full_calc = 1;
    bool threw = false;
    int32_t formed = 0;
    try {
      if (newest) {
        formed = row.tail(b_.ctx, out, args, call.nargs, &b_.tail_states[index], kTailNewest);
      } else if (has_form) {
        b_.tail_ready[index] = 0;
        b_.tail_ready[index] =
            row.tail(b_.ctx, out, args, call.nargs, &b_.tail_states[index], kTailWhole) == 1;
      } else {
        row.fn(b_.ctx, out, args, call.nargs);
      }
    } catch (const std::exception& e) {
      *error = call.label + " threw: " + e.what();
      threw = true;
    } catch (...) {
      *error = call.label + " threw";
      threw = true;
    }
    b_.ctx->bar_count = b_.bars;
    b_.ctx->bars = all_bars;
    b_.ctx->current_bar = b_.bars - 1;
    if (threw) {
      if (has_form) b_.tail_ready[index] = 0;
      return false;
    }
    if (newest) {
      if (formed != 1) {
        tail_->whole = true;
        *error = call.label + " needs its whole run";
        return false;
      }
      ++tail_->newest;
    }
    if (check) {
      for (size_t i = 0; i < call.args.size(); ++i) {
        if (sums[i] != Checksum(args[i], ArgBytes(call, i, skip))) {
          *error = call.label + FormatText(" wrote its argument %zu", i + 1);
          return false;
        }
      }
    }
    if (checked) {
      float* kept = Series(call.out);
      const float* fresh = tail_->scratch->data();
      if (std::memcmp(fresh, kept, sizeof(float) * static_cast<size_t>(tail_->from)) != 0) {
        tail_->whole = true;
        *error = call.label + " changed bars before the newest";
        return false;
      }
      std::memcpy(kept + tail_->from, fresh + tail_->from,
                  sizeof(float) * static_cast<size_t>(b_.stride - tail_->from));
    }
    if (o.dst.IsScalar()) {
      b_.scalars[o.dst.index] = b_.bars > 0 ? Series(call.out)[0] : kInvalid;
    }
    return true;
  }

  size_t ArgBytes(const CallSite& call, size_t i, int32_t skip) const {
    const char want = call.args[i].want;
    if (want == '1') return kTextBytes;
    if (want == 'B') return BarTextBytes(b_.stride);
    return sizeof(float) * static_cast<size_t>(b_.stride - skip);
  }

  bool Run(std::string* error) {
    const size_t count = p_.ops.size();
    for (size_t i = 0; i < count;) {
      if (IsSeriesOp(p_.ops[i])) {
        size_t last = i + 1;
        while (last < count && IsSeriesOp(p_.ops[last])) ++last;
        if (tail_ && tail_->from > 0) {
          RunSeriesOps(&p_.ops[i], last - i, Shifted(b_, tail_->from));
        } else {
          RunSeriesOps(&p_.ops[i], last - i, b_);
        }
        i = last;
        continue;
      }
      const Operation& o = p_.ops[i++];
      switch (o.code) {
        case OpCode::kParam: break;
        case OpCode::kUnary:
        case OpCode::kBinary:
        case OpCode::kIf: ScalarOp(o); break;
        case OpCode::kCopyBytes:
          std::memcpy(Bytes(o.dst), Bytes(o.a), BarTextBytes(b_.stride));
          break;
        case OpCode::kCall:
          if (!Call(o, error)) return false;
          break;
        case OpCode::kOutput:
        case OpCode::kCopy: break;  // element-wise, run above
      }
    }
    return true;
  }

 private:
  const CompiledFormula& p_;
  const RunBuffers& b_;
  TailMode* const tail_;
};

}  // namespace

void SetArgumentWriteChecks(bool on) { g_check_argument_writes = on; }

bool RunFormula(const CompiledFormula& program, const RunBuffers& buffers, std::string* error) {
  Runner runner(program, buffers);
  return runner.Run(error);
}

bool RunFormulaTail(const CompiledFormula& program, const RunBuffers& buffers,
                    const std::vector<uint8_t>& per_bar, int32_t from,
                    std::vector<float>* scratch, bool* whole, int32_t* newest,
                    std::string* error) {
  TailMode tail;
  tail.from = from;
  tail.per_bar = &per_bar;
  tail.scratch = scratch;
  Runner runner(program, buffers, &tail);
  const bool ok = runner.Run(error);
  *whole = tail.whole;
  *newest = tail.newest;
  return ok;
}

}  // namespace fc
