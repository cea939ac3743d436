// A recording stand-in for calcplug. It registers the rows the test program hands it, tells the
// test program every call it gets, and can send data requests through the kernel's function as
// a real formula function would. The test program provides the FakePlug* hooks (it exports its
// symbols); without them the fake registers nothing and records nothing.
#include <cstdio>
#include <stdexcept>

#include "platform/formulacore/calc_abi.h"

extern "C" {
__attribute__((weak)) void FakePlugRecord(const char* event);
__attribute__((weak)) const fc::CalcFunctionRecord* FakePlugRows(int32_t* count);
// Bit 1: RegisterExternCalc throws after its rows; bit 2: NotifyDelICalcKernel throws.
__attribute__((weak)) int32_t FakePlugThrows();
}

namespace {

fc::DataIOFn g_data_io = nullptr;
fc::CalcKernelContext* g_last_kernel = nullptr;

void Record(const char* event) {
  if (FakePlugRecord) FakePlugRecord(event);
}

bool Throws(int32_t bit) { return FakePlugThrows && (FakePlugThrows() & bit) != 0; }

}  // namespace

extern "C" {

uint32_t CalcPlugAbiVersion() {
#if defined(FAKE_PLUG_OLD_ABI)
  return fc::kAbiVersion + 1;
#else
  return fc::kAbiVersion;
#endif
}

int32_t RegisterExternCalc(fc::RegisterFunctionFn reg, fc::DataIOFn data_io) {
  g_data_io = data_io;
  Record("register");
  int32_t count = 0;
  const fc::CalcFunctionRecord* rows = FakePlugRows ? FakePlugRows(&count) : nullptr;
  static unsigned char scratch[500];
  for (int32_t i = 0; reg && rows && i < count; ++i) reg(&rows[i], scratch);
  if (Throws(1)) throw std::runtime_error("registration failed");
  return 0;
}

#if !defined(FAKE_PLUG_NO_NOTIFY)
int32_t NotifyDelICalcKernel(fc::CalcKernelContext* ctx, int32_t type, uint32_t a, int32_t b) {
  char event[96];
  std::snprintf(event, sizeof event, "notify %d %s %u %d bars=%d", type,
                ctx ? ctx->kernel_name : "null", a, b, ctx ? ctx->bar_count : -1);
  Record(event);
  if (type == fc::kNotifyCreated) g_last_kernel = ctx;
  if (type == fc::kNotifyDeleted && (ctx == g_last_kernel || !ctx)) g_last_kernel = nullptr;
  if (Throws(2)) throw std::bad_alloc();
  return 0;
}
#endif

// What the test program reaches through dlsym: the function registration gave, and one request
// sent as a formula function would send it, with the newest kernel's context.
fc::DataIOFn FakePlugDataIO() { return g_data_io; }
fc::CalcKernelContext* FakePlugLastKernel() { return g_last_kernel; }

int32_t FakePlugAsk(uint16_t request, void* out, uint32_t count) {
  if (!g_data_io || !g_last_kernel) return -2;
  fc::DataRequest r{};
  r.ctx = g_last_kernel;
  r.code = g_last_kernel->code;
  r.market = g_last_kernel->market;
  r.request = request;
  r.out = out;
  r.count = count;
  r.flag = g_last_kernel->request_flag;
  return g_data_io(&r);
}

}  // extern "C"
