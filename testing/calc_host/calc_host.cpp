/*
 * Loads a calculation plugin, plays the host's side of its interface and calls its functions on
 * prepared data. Constructing a CalcHost makes the plugin register its rows through Collect; Call
 * then looks a row up with Find, builds the buffers its signature asks for and copies out what the
 * function left in them. Each Kernel owns a context and tells the plugin when it is created,
 * changes length or goes away. Requests for data come back through DataIO, which finds the host
 * through that context. Destructors call into the plugin, so kernels must go before their host,
 * and the host before the LoadedPlugin.
 */
#include "testing/calc_host/calc_host.h"

#include <dlfcn.h>
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace calc_host {

namespace {

// Collect receives no host argument, so the CalcHost constructor parks itself here while the
// plugin registers. One pointer means one host can register at a time.
CalcHost* g_collecting = nullptr;
uint32_t g_kernel_counter = 0;

// The signature's first character is the result kind and each later one an argument: "E12" takes
// two arguments, and an empty signature counts as none.
int32_t ArgCountOf(const fc::CalcFunctionRecord& row) {
  const int32_t n = static_cast<int32_t>(std::strlen(row.signature));
  return n > 0 ? n - 1 : 0;
}

// A non-zero max_args makes the row variadic within min_args to max_args, both included; otherwise
// the count must equal the signature's.
bool AcceptsCount(const fc::CalcFunctionRecord& row, int32_t nargs) {
  if (row.max_args != 0) return nargs >= row.min_args && nargs <= row.max_args;
  return nargs == ArgCountOf(row);
}

}  // namespace

std::unique_ptr<LoadedPlugin> LoadedPlugin::Open(const std::string& path, std::string* error) {
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    if (error) *error = dlerror();
    return nullptr;
  }
  std::unique_ptr<LoadedPlugin> plugin(new LoadedPlugin());
  plugin->handle_ = handle;
  plugin->exports_.abi_version =
      reinterpret_cast<uint32_t (*)()>(dlsym(handle, "CalcPlugAbiVersion"));
  plugin->exports_.register_extern_calc =
      reinterpret_cast<int32_t (*)(fc::RegisterFunctionFn, fc::DataIOFn)>(
          dlsym(handle, "RegisterExternCalc"));
  plugin->exports_.notify =
      reinterpret_cast<int32_t (*)(fc::CalcKernelContext*, int32_t, uint32_t, int32_t)>(
          dlsym(handle, "NotifyDelICalcKernel"));
  // On a missing export the early return destroys plugin, whose destructor closes the library
  // handle.
  if (!plugin->exports_.abi_version || !plugin->exports_.register_extern_calc ||
      !plugin->exports_.notify) {
    if (error) *error = "missing export in " + path;
    return nullptr;
  }
  return plugin;
}

// Every function pointer taken from exports_ is invalid once the library is unloaded.
LoadedPlugin::~LoadedPlugin() {
  if (handle_) dlclose(handle_);
}

Kernel::Kernel(CalcHost* host) : host_(host) {
  ctx_.abi_version = fc::kAbiVersion;
  ctx_.market = 1;
  std::snprintf(ctx_.code, sizeof ctx_.code, "%s", "600000");
  ctx_.period = fc::kPDay;
  ctx_.request_flag = 1;
  ctx_.full_calc = 1;
  ctx_.current_bar = -1;
  ctx_.base_dir = "";
  ctx_.data_io = &CalcHost::DataIO;
  std::snprintf(ctx_.kernel_name, sizeof ctx_.kernel_name, "K%08x", ++g_kernel_counter);
  // DataIO casts this back to reach the Kernel, so it must be set before the first notification,
  // during which the plugin may already ask for data.
  ctx_.kernel_private = this;
  last_notify_result_ = host_->exports_.notify(&ctx_, fc::kNotifyCreated, 0, 0);
}

Kernel::~Kernel() { host_->exports_.notify(&ctx_, fc::kNotifyDeleted, 0, 0); }

void Kernel::SetBars(std::vector<fc::BarRecord> bars) {
  const int32_t old_count = ctx_.bar_count;
  bars_ = std::move(bars);
  // The context borrows the storage of bars_, so the pointer holds until the next SetBars or
  // SetBarCount. With no bars it is null, bar_count is 0 and current_bar is -1.
  ctx_.bars = bars_.empty() ? nullptr : bars_.data();
  ctx_.bar_count = static_cast<int32_t>(bars_.size());
  ctx_.current_bar = ctx_.bar_count - 1;
  CountChanged(old_count);
}

// Gives the plugin a length without bar records: a count of 5 sets current_bar to 4 and leaves
// ctx_.bars null.
void Kernel::SetBarCount(int32_t count) {
  const int32_t old_count = ctx_.bar_count;
  bars_.clear();
  ctx_.bars = nullptr;
  ctx_.bar_count = count;
  ctx_.current_bar = count - 1;
  CountChanged(old_count);
}

void Kernel::CountChanged(int32_t old_count) {
  // The first call notifies even if the count is unchanged; after that, swapping 10 bars for 10
  // others sends nothing.
  if (old_count != ctx_.bar_count || !data_seen_) {
    data_seen_ = true;
    last_notify_result_ = host_->exports_.notify(&ctx_, fc::kNotifyDataLength, 0, 0);
  }
}

CalcHost::CalcHost(const PluginExports& exports) : exports_(exports) {
  g_collecting = this;
  exports_.register_extern_calc(&CalcHost::Collect, &CalcHost::DataIO);
  g_collecting = nullptr;
}

// The null context marks this as the host's own end, unlike the notification each Kernel sends
// with its context.
CalcHost::~CalcHost() { exports_.notify(nullptr, fc::kNotifyDeleted, 0, 0); }

int32_t CalcHost::Collect(const fc::CalcFunctionRecord* row, void* scratch) {
  CalcHost* host = g_collecting;
  if (!host || !row) return -1;
  // Rows are stored by value and added only during registration, so the pointers Find returns into
  // rows_ stay valid for the host's life.
  host->rows_.push_back(*row);
  host->scratch_pointers_.push_back(scratch);
  const unsigned char* bytes = static_cast<const unsigned char*>(scratch);
  // The plugin must pass at least 500 readable bytes; a single non-zero byte in any registration
  // clears the flag for good.
  for (int i = 0; i < 500; ++i) {
    if (bytes[i] != 0) host->scratch_always_zero_ = false;
  }
  return 0;
}

int32_t CalcHost::DataIO(const fc::DataRequest* request) {
  if (!request || !request->ctx) return -1;
  auto* kernel = static_cast<Kernel*>(request->ctx->kernel_private);
  CalcHost* host = kernel->host_;
  RecordedRequest recorded;
  recorded.ctx_set = true;
  recorded.ctx = request->ctx;
  recorded.code = request->code ? request->code : "";
  recorded.market = request->market;
  recorded.request = request->request;
  recorded.count = request->count;
  recorded.flag = request->flag;
  for (int i = 0; i < 7; ++i) {
    if (request->from[i] != 0 || request->to[i] != 0) recorded.dates_zero = false;
  }
  recorded.extra = request->extra;
  // Recorded before the reply lookup, so a request without an answer, which gets -1, still shows
  // up in requests_.
  host->requests_.push_back(recorded);
  auto it = host->replies_.find(request->request);
  return it == host->replies_.end() ? -1 : it->second(*request);
}

void CalcHost::Answer(uint16_t request, std::function<int32_t(const fc::DataRequest&)> reply) {
  replies_[request] = std::move(reply);
}

std::unique_ptr<Kernel> CalcHost::NewKernel() { return std::unique_ptr<Kernel>(new Kernel(this)); }

// An exact-case match wins, the first such row first. Failing that, case is ignored, and null is
// returned if the matching rows lead to different functions; rows sharing one fn are not ambiguous
// and give the first.
const fc::CalcFunctionRecord* CalcHost::Find(const std::string& name, int32_t nargs) const {
  for (const auto& row : rows_) {
    if (name == row.name && AcceptsCount(row, nargs)) return &row;
  }
  const fc::CalcFunctionRecord* match = nullptr;
  for (const auto& row : rows_) {
    if (strcasecmp(name.c_str(), row.name) != 0 || !AcceptsCount(row, nargs)) continue;
    if (match && match->fn != row.fn) return nullptr;  // ambiguous
    if (!match) match = &row;
  }
  return match;
}

// Runs one function over the kernel's current bar count. If Find gives no row, the result comes
// back without a row and called is not set.
CallResult CalcHost::Call(Kernel& kernel, const std::string& name, const std::vector<Arg>& args,
                          const std::vector<float>* prefill) {
  CallResult result;
  const int32_t nargs = static_cast<int32_t>(args.size());
  const fc::CalcFunctionRecord* row = Find(name, nargs);
  if (!row) return result;
  result.row = row;
  const int32_t count = kernel.ctx().bar_count;
  const size_t bars = count > 0 ? static_cast<size_t>(count) : 0;
  const bool drawing = row->signature[0] == 'E' || row->is_drawing;
  // signature + 1 skips the result kind, while draw_signature is read from its start as it
  // describes arguments alone.
  const char* kinds = drawing && row->draw_signature[0] ? row->draw_signature : row->signature + 1;

  // Each buffer exactly its size so that an overrun is a sanitizer report.
  std::vector<std::unique_ptr<unsigned char[]>> buffers;
  std::vector<size_t> sizes;
  std::vector<void*> pointers;
  for (int32_t i = 0; i < nargs; ++i) {
    const char kind = kinds[i] ? kinds[i] : '2';
    const Arg& arg = args[i];
    // For 10 bars, '1' takes one 256-byte text, 'B' takes 2560 bytes and any other kind takes 40
    // bytes of floats.
    size_t size = 0;
    if (kind == '1') size = fc::kTextBytes;
    else if (kind == 'B') size = fc::kTextBytes * bars;
    else size = sizeof(float) * bars;
    buffers.emplace_back(new unsigned char[size]);
    unsigned char* p = buffers.back().get();
    if (kind == '1' || kind == 'B') {
      std::memset(p, 0, size);
      for (size_t b = 0; b < (kind == 'B' ? bars : 1); ++b) {
        std::snprintf(reinterpret_cast<char*>(p) + b * fc::kTextBytes, fc::kTextBytes, "%s",
                      arg.text.c_str());
      }
    } else {
      float* f = reinterpret_cast<float*>(p);
      for (size_t b = 0; b < bars; ++b) {
        // A series shorter than the bars is padded with zeros, so {1, 2} over four bars gives 1,
        // 2, 0, 0; extra values are dropped and a plain number repeats on every bar.
        f[b] = arg.kind == Arg::Kind::kSeries ? (b < arg.series.size() ? arg.series[b] : 0.0f)
                                              : arg.number;
      }
    }
    sizes.push_back(size);
    pointers.push_back(p);
  }
  // A text result is one 256-byte slot, a per-bar text 256 bytes per bar.
  const char result_kind = row->signature[0];
  const bool text_out = result_kind == '1' || result_kind == 'B';
  const size_t out_size = result_kind == '1'   ? static_cast<size_t>(fc::kTextBytes)
                          : result_kind == 'B' ? fc::kTextBytes * bars
                                               : sizeof(float) * bars;
  std::unique_ptr<unsigned char[]> out(new unsigned char[out_size > 0 ? out_size : 1]);
  // Bars the function leaves unwritten keep this pattern and can be told from real results.
  std::memset(out.get(), 0xF8, out_size);
  if (prefill && bars > 0) {
    // A text result takes the prefill's bytes as far as they fit.
    const size_t bytes = std::min(sizeof(float) * std::min(prefill->size(), bars), out_size);
    std::memcpy(out.get(), prefill->data(), bytes);
  }
  // A drawing row writes into an output block: one slot per written argument, each of its
  // argument's size and prefilled invalid; slot 0 is the output above.
  std::vector<std::unique_ptr<unsigned char[]>> slot_buffers;
  std::vector<void*> block(fc::kMaxDrawArgs, nullptr);
  // Only an 'E' row gets the block; a row that is merely flagged is_drawing still writes to the
  // plain output.
  const bool block_out = row->signature[0] == 'E';
  if (block_out) {
    block[0] = out.get();
    for (int32_t i = 1; i < nargs && i < fc::kMaxDrawArgs; ++i) {
      if (!pointers[i]) continue;
      // The minimum of one float gives a slot real storage even with zero bars.
      const size_t size = std::max<size_t>(sizes[i], sizeof(float));
      slot_buffers.emplace_back(new unsigned char[size]);
      std::memset(slot_buffers.back().get(), 0xF8, size);
      block[i] = slot_buffers.back().get();
    }
  }
  void* out_arg = block_out ? static_cast<void*>(block.data()) : static_cast<void*>(out.get());
  // Records whether the function handed back the very output pointer it was given.
  result.returned_output = row->fn(&kernel.ctx(), out_arg, pointers.data(), nargs) == out_arg;
  result.called = true;
  if (text_out) {
    result.text_out.assign(out.get(), out.get() + out_size);
  } else {
    const float* of = reinterpret_cast<const float*>(out.get());
    result.out.assign(of, of + bars);
  }
  if (block_out) {
    // Entry i - 1 of slots_after belongs to argument i, left empty where no slot was made. b
    // advances only on slots that exist, keeping step with slot_buffers.
    for (int32_t i = 1, b = 0; i < fc::kMaxDrawArgs; ++i) {
      result.slots_after.emplace_back();
      if (!block[i]) continue;
      const size_t size = std::max<size_t>(sizes[i], sizeof(float));
      const unsigned char* p = slot_buffers[b++].get();
      result.slots_after.back().assign(p, p + size);
    }
  }
  for (int32_t i = 0; i < nargs; ++i) {
    const char kind = kinds[i] ? kinds[i] : '2';
    if (kind == '1' || kind == 'B') {
      // The empty entry for a text argument keeps args_after indexed like args.
      result.args_after.emplace_back();
      continue;
    }
    const float* f = reinterpret_cast<const float*>(pointers[i]);
    result.args_after.emplace_back(f, f + bars);
  }
  return result;
}

// Makes flat daily bars on a calendar of 28-day months, so each date exists and they rise
// strictly. Index 30 becomes 2024-02-03, and index 336, which is 12 * 28, starts 2025-01-01.
std::vector<fc::BarRecord> BarsFromCloses(const std::vector<float>& closes) {
  std::vector<fc::BarRecord> bars(closes.size());
  for (size_t i = 0; i < closes.size(); ++i) {
    fc::BarRecord& b = bars[i];
    std::memset(&b, 0, sizeof b);
    const int day = static_cast<int>(i);
    b.year = static_cast<uint16_t>(2024 + day / 336);
    b.month = static_cast<uint8_t>(1 + (day / 28) % 12);
    b.day = static_cast<uint8_t>(1 + day % 28);
    b.hour = 15;
    b.open = b.high = b.low = b.close = closes[i];
    b.volume = 1000;
  }
  return bars;
}

}  // namespace calc_host
