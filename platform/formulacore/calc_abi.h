// The formula kernel's one typed interface, shared by the kernel, the indicator manager and the
// calcplug plug-in. Safe on 64 bits: pointers are pointers and counts are 32-bit. Records are
// in natural layout; nothing here is read from or written to a file byte for byte.
#pragma once

#include <cstdint>
#include <cstring>

namespace fc {
inline constexpr uint32_t kAbiVersion = 1, kInvalidBits = 0xF8F8F8F8u;  // invalid: bitwise test
inline constexpr int32_t kTextBytes = 256, kMaxDrawArgs = 32, kMaxBars = 1 << 20;
inline bool IsInvalid(float v) { uint32_t b; std::memcpy(&b, &v, 4); return b == kInvalidBits; }
inline float InvalidFloat() { float v; std::memcpy(&v, &kInvalidBits, 4); return v; }
inline void FillInvalid(float* p, int32_t n) { if (n > 0) std::memset(p, 0xF8, 4u * n); }

enum PeriodCode : int16_t { kP5Min = 0, kP15Min, kP30Min, kP60Min, kPDay, kPWeek, kPMonth,
  kP1Min, kPMultiDay = 9, kPSeason, kPYear, kPTodayIntraday = -1, kPIntraday = 100 };
  // SetData stores -1 as 100; 8 and 21 pass through
struct BarRecord { uint16_t year; uint8_t month, day, hour, minute, second;  // oldest first
  float open, high, low, close, amount;   // intraday: price in all four, amount 0
  int64_t volume;                         // shares
  uint16_t advance, decline; float settlement; };   // index / futures bars only
enum FormulaFlags : uint32_t { kMainRegion = 0x01, kRangeFromOutput0 = 0x20 };  // 0x40/0x80 = 0
struct FormulaRecord { char name[64], description[128];   // GBK
  uint32_t flags; int32_t id;           // id > 0, unique in the root
  const char* explanation;              // never null; "" = no explanation button
  uint8_t group; int32_t index; };
struct ParamRecord { char name[32]; float min_value, max_value, default_value, value; };
enum class OutputKind : char { Number = '0', Series = '2', Drawing = 'E' };
enum class ArgKind : char { None = 0, Number = '0', Text = '1', Series = '2', BarText = 'B' };
struct DrawArg { ArgKind kind; const float* values;  // bar_count floats
  const char* text; };            // 256-byte slot; BarText: 256 bytes per bar
struct OutputRecord { OutputKind kind; char name[64];  // "DUMP"/"IFF": not in titles
  uint8_t is_drawing; char function[32];  // e.g. "STICKLINE"
  uint8_t own_colour; uint32_t colour;  // 0xRRGGBB
  int32_t line_type, line_width;       // line types: see the formula language
  OutputKind result_kind;               // Drawing: '2' if argument 1 is a series, else '0'
  const float* values;                  // bar_count values after Calc, else null
  int32_t arg_count; DrawArg args[kMaxDrawArgs]; int32_t call_id; };  // unique per statement
struct CalcKernelContext;
enum RequestCode : uint16_t { kReqCapital = 103, kReqQuote, kReqFinance, kReqIsYesterday = 113,
  kReqTradeDate, kReqMinutesTraded = 130, kReqMoneyFlow = 164, kReqMoneyFlowL2 /*165-167*/,
  kReqChips = 400 /* answered by the kernel */, kReqMessageBox = 900 /* code = GBK text */ };
  // a float per bar: 200-202, 210-212, 300, 500, 510-512, 520-522, 530, 541-546, 551-552,
  // 601-699, 701+, 801+;  a PeriodCode as request: the BarRecords of the index `code`
struct DataRequest { const CalcKernelContext* ctx;   // never null (period, bars)
  const char* code; uint16_t market, request; void* out; uint32_t count;  // bars, or 1
  uint8_t from[7], to[7], flag;   // zero date-times; ctx->request_flag
  const void* extra; };           // 103: const int32_t yyyymmdd[count]; else null
using DataIOFn = int32_t (*)(const DataRequest*);   // records written, or -1
struct CapitalPair { float total_shares, tradable_shares; };     // 103, per bar
struct MoneyFlowRecord { float reserved, flow[8]; };  // 164-167: super/large/mid/small in, out
struct QuoteSnapshot { uint16_t samples; float prev_close, open, high, low, price;  // 104
  uint32_t volume, last_volume; float amount; uint32_t inner_volume, outer_volume;
  float last_change, bid_price, ask_price, bid[10], ask[10];
  uint32_t bid_volume[10], ask_volume[10]; uint16_t direction; };
// 105: the security's finance figures. The plug-in zeroes the record before asking, so a field
// the host leaves alone reads 0. Fields from total_assets on are the FINANCE codes 10-17 and
// 19-31 in code order; the per-share figures close the record.
struct FinanceRecord {
  int16_t shares_per_hand;              // BHTRADEUNIT, DYNAINFO(11)
  int32_t volume_per_minute;            // reference volume, divisor of the volume ratio
  int16_t long_short_side;              // 1 long, 0 short
  float long_short_balance, stop_loss_price, take_profit_price;
  float tradable_shares;                // FINANCE(40), DYNAINFO(37)
  int32_t listing_date;                 // yyyymmdd, FINANCE(42)
  float total_shares;                   // FINANCE(41), FINANCE(37)
  float b_shares, h_shares, staff_shares;                     // FINANCE(5), (6), (8)
  float total_assets, current_assets, fixed_assets, intangible_assets,       // 10-13
      long_term_investment, current_liabilities, long_term_liabilities,     // 14-16
      capital_reserve;                                                        // 17
  float shareholders_equity, main_revenue, main_profit, other_profit,        // 19-22
      operating_profit, investment_income, subsidy_income,                  // 23-25
      non_operating_balance, prior_year_adjustment, total_profit,           // 26-28
      after_tax_profit, net_profit, undistributed_profit;                   // 29-31
  float adjusted_net_assets_per_share;  // FINANCE(35), (61)
  float undistributed_profit_per_share; // FINANCE(32), (62)
  float adjusted_earnings_per_share;    // FINANCE(33), (63), (37), DYNAINFO(39)
  float capital_reserve_per_share;      // FINANCE(18), (64)
  float net_assets_per_share;           // FINANCE(34)
  float equity_ratio;                   // shareholders' equity ratio, FINANCE(36)
};
struct CostEntry { double price, volume, cumulative; };         // ascending price
struct CostList { int32_t count; const CostEntry* entries; };   // 400: const CostList*[count]
// SELLSHORT's order, handed to the context's trade callback: the context's trade values around
// the fields of a data request.
struct TradeRequest {
  int32_t trade_first;                  // ctx->trade_first
  const uint8_t* areas[5];              // ctx->trade_area[0..4], 40 bytes each
  const char* text;                     // the formula's text argument as passed, or null
  const char* code;                     // ctx->code
  uint16_t market;                      // ctx->market
  uint16_t direction;                   // 135: open short
  void* out;                            // the function's output; the callback may fill it
  uint32_t count;                       // 1
  uint8_t from[7], to[7];               // zero date-times
  uint8_t variant;                      // 2
  int32_t trade_last;                   // ctx->trade_last
};
using TradeCallbackFn = int32_t (*)(const TradeRequest*);  // SELLSHORT
struct CalcKernelContext { uint32_t abi_version; uint16_t market; char code[16];
  int16_t period; int32_t bar_count; const BarRecord* bars;   // the kernel's copy
  uint8_t request_flag, exrights, full_calc;  // 1, as given, always 1
  int32_t current_bar, first_visible_bar;     // last bar, 0
  const char* base_dir;           // program folder
  DataIOFn data_io;               // = the one given at registration
  TradeCallbackFn trade_cb;       // null: no orders here
  int32_t trade_first, trade_last; uint8_t trade_area[5][40];
  uint8_t uses_post_market;       // set by PHOPEN..PHLOW, cleared before Calc
  char kernel_name[40];           // unique, never reused
  void* kernel_private; };
using CalcFn = void* (*)(CalcKernelContext*, void* out, void* const* args, int32_t nargs);
struct CalcFunctionRecord {
  char category[100], name[100], title[255], signature[52];  // result kind + one char per arg
  CalcFn fn; char help[1020]; uint8_t record_flag; char draw_signature[51];
  uint8_t is_drawing, min_args, max_args;   // 0, 0 = fixed count
  uint8_t writes_args;            // may overwrite its argument arrays
};
using RegisterFunctionFn = int32_t (*)(const CalcFunctionRecord*, void* scratch);
enum NotifyType : int32_t { kNotifyCreated = 1, kNotifyDeleted = 2, kNotifyDataLength = 84 };
extern "C" { uint32_t CalcPlugAbiVersion();          // the plug-in's exports
  int32_t RegisterExternCalc(RegisterFunctionFn, DataIOFn);
  int32_t NotifyDelICalcKernel(CalcKernelContext*, int32_t type, uint32_t a, int32_t b); }

// Newest-bar forms, an optional fourth export. A running row (an average, a window) whose
// whole run can leave behind what its newest bar needs gives the kernel a form that, once a
// whole run kept that state, computes the newest bar alone after a tick: the very value a whole
// run over the same bars would store, bit for bit. The state is the row's own; the kernel keeps
// one per call and never reads it.
struct TailState { double real[4]; int64_t whole[4]; uint32_t bits[4]; };
enum TailPhase : int32_t {
  kTailWhole = 0,   // the row's whole run, as its `fn`, keeping in *state what the newest bar
                    // needs; 1 when the state serves a newest-bar run, else 0
  kTailNewest = 1,  // out[bar_count - 1] alone, from *state (left as it is) and the arguments,
                    // the older bars of `out` holding the whole run's; 1, or 0 when this newest
                    // bar needs a whole run (nothing is then promised of `out`)
};
using TailFn = int32_t (*)(CalcKernelContext*, void* out, void* const* args, int32_t nargs,
                           TailState* state, int32_t phase);
struct TailFormRecord { CalcFn fn; TailFn tail; };   // fn: the row's, as registered
using RegisterTailFormFn = int32_t (*)(const TailFormRecord*);
extern "C" int32_t RegisterTailForms(RegisterTailFormFn);   // after RegisterExternCalc

using MsgHandleFn = int32_t (*)(int32_t code, int32_t a, int32_t b);
class IFormulaRoot { public:
  virtual const FormulaRecord* GetFormula(uint8_t group, const char* name) = 0;
  virtual const FormulaRecord* GetFormulaAt(uint8_t group, int32_t index) = 0;
  virtual int32_t FindFormula(uint8_t group, const char* name) = 0;             // or -1
  virtual int32_t GetFormulaCount(uint8_t group) = 0;
  virtual int32_t LoadGroup(uint8_t group, int32_t reserved) = 0;
  virtual const char* GetLoadReport() = 0; };  // load and compile errors, one per line
class ICalcKernel { public:
  virtual bool SetFormula(int32_t id, int32_t reserved1, int32_t reserved2) = 0;
  virtual bool SetData(int16_t period, uint16_t market, const char* code,
      const BarRecord* bars, int32_t count, uint8_t exrights, int32_t reserved) = 0;
  virtual bool Calc() = 0;
  virtual ParamRecord* GetParams(int32_t* count) = 0;
  virtual const OutputRecord* GetOutputs(int32_t* count) = 0;
  virtual const char* GetLastError() = 0; };
struct RootOptions { const char* folder, *plugin_path; };  // path null: default; "-": none
IFormulaRoot* NewSelfFace(const char* folder);  IFormulaRoot* NewSelfFaceEx(const RootOptions&);
void DelSelfFace(IFormulaRoot*);  // tests; REQUIRES: no live kernel
void SetMsgHandle(MsgHandleFn); void RegisterDataIO(DataIOFn);
ICalcKernel* NewCalcKernel(); void DelCalcKernel(ICalcKernel*);
}  // namespace fc
