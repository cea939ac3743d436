#include "platform/formulacore/formula_tail.h"

#include <set>

namespace fc {
namespace {

// Gives every value written to a temporary a buffer of its own: reads take the buffer of the
// value last written to their temporary, writes take a new one.
class TempRenamer {
 public:
  explicit TempRenamer(int32_t temps) : current_(static_cast<size_t>(temps), -1) {}

  Ref Read(Ref r) const {
    if (r.kind != RefKind::kTemp) return r;
    const int32_t v = current_[static_cast<size_t>(r.index)];
    // A temporary read before any write holds nothing a run relies on: the spare buffer.
    return Ref{RefKind::kTemp, v >= 0 ? v : kSpare};
  }
  Ref Write(Ref r) {
    if (r.kind != RefKind::kTemp) return r;
    const int32_t v = count_++;
    current_[static_cast<size_t>(r.index)] = v;
    return Ref{RefKind::kTemp, v};
  }
  // A buffer no value shares, for a copy the plan adds itself.
  Ref Fresh() { return Ref{RefKind::kTemp, count_++}; }
  int32_t count() const { return count_; }

 private:
  static constexpr int32_t kSpare = 0;
  std::vector<int32_t> current_;
  int32_t count_ = kSpare + 1;
};

bool IsByteRef(Ref r) {
  return r.kind == RefKind::kTempBytes || r.kind == RefKind::kKernelBytes;
}

}  // namespace

bool IsPerBarRow(const std::string& name) {
  static const std::set<std::string> kRows = {
      "ABS",  "SQRT", "EXP",  "LOG",     "LOG10",   "ACOS",  "ASIN",    "ATAN",  "COS",
      "SIN",  "TAN",  "COSH", "SINH",    "TANH",    "SGN",   "REVERSE", "INTPART", "POW",
      "FMOD", "MAX",  "MIN",  "CEILING", "FLOOR",   "BETWEEN", "RANGE", "IFF",   "IFN"};
  return kRows.count(name) != 0;
}

TailPlan PlanTail(const CompiledFormula& source) {
  TailPlan plan;
  plan.program = source;
  CompiledFormula& p = plan.program;
  if (p.temp_byte_buffers > 0 || !p.kernel_byte_slots.empty()) return plan;
  TempRenamer names(p.temp_buffers);
  std::vector<uint8_t> kernel_written(static_cast<size_t>(p.kernel_buffers), 0);
  // A kernel buffer written twice would keep only its second value for the bars a tail run
  // leaves alone, where a later row may read the first.
  auto write_kernel = [&](Ref r) {
    if (r.kind != RefKind::kKernel) return true;
    uint8_t& seen = kernel_written[static_cast<size_t>(r.index)];
    if (seen) return false;
    seen = 1;
    return true;
  };
  plan.per_bar.assign(p.calls.size(), 0);
  for (Operation& o : p.ops) {
    if (o.code == OpCode::kCopyBytes) return plan;
    if (o.code != OpCode::kCall) {
      o.a = names.Read(o.a);
      o.b = names.Read(o.b);
      o.c = names.Read(o.c);
      if (!o.dst.IsScalar()) {
        if (!write_kernel(o.dst)) return plan;
        o.dst = names.Write(o.dst);
      }
      continue;
    }
    CallSite& call = p.calls[static_cast<size_t>(o.call)];
    if (IsByteRef(call.out)) return plan;
    for (CallArg& arg : call.args) {
      if (IsByteRef(arg.value) || IsByteRef(arg.staging)) return plan;
      arg.value = names.Read(arg.value);
      if (arg.staging.kind != RefKind::kNone) {
        arg.staging = names.Fresh();
      } else if (call.row->writes_args && (arg.want == '0' || arg.want == '2') &&
                 arg.value.kind == RefKind::kTemp) {
        // The row would fill in its argument's own buffer, which the next tail run reads
        // again: it gets a copy instead, as shared buffers do.
        arg.staging = names.Fresh();
      }
    }
    for (Ref slot : call.slots) {
      if (IsByteRef(slot) || !write_kernel(slot)) return plan;
    }
    if (!write_kernel(call.out)) return plan;
    const bool result_is_out = o.dst.kind == call.out.kind && o.dst.index == call.out.index;
    call.out = names.Write(call.out);
    if (result_is_out) o.dst = call.out;
    const FunctionRow& row = *call.row;
    plan.per_bar[static_cast<size_t>(o.call)] =
        call.slots.empty() && !row.writes_args && !row.is_drawing && IsPerBarRow(row.name);
  }
  p.temp_buffers = names.count();
  plan.eligible = true;
  return plan;
}

}  // namespace fc
