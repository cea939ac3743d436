/*
 * Maintains the vertical stack of chart regions and the formula objects shown in them. Bars come
 * in through SetKLineData, are turned into kernel records in bars_, and are run through each
 * object's own kernel, whose results are copied into per-output float arrays. CalcRange then
 * reduces those arrays to a highest and lowest value and a pixel scale, so Layout has to have set
 * the plot rectangles first. Region 0 is the main one: it is emptied rather than deleted, while
 * the others come and go. One object may sit in several regions, so objects are reference counted
 * and each holder gives up its own reference.
 */
#include "charts/indicators/zb_region.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <set>

#include "UIlib.h"
#include "base/text/encoding.h"
#include "charts/indicators/zb_mgr.h"
#include "charts/indicators/zb_output_rules.h"
#include "src/logmgr/fw_log.h"

namespace {

using zb_rules::Arg;
using zb_rules::IsDrawing;
using zb_rules::NameIs;
using zb_rules::Valid;

// Starts at the sentinels kZBNoMax and kZBNoMin, so a range that took no value can still be
// recognised later; CalcRange compares against the same two constants.
struct Range {
  double max_value = kZBNoMax, min_value = kZBNoMin;
  void Take(double v) {
    max_value = std::max(max_value, v);
    min_value = std::min(min_value, v);
  }
};

// A drawing output's contribution to the range at bar i, by its function's name.
void TakeDrawing(const fc::OutputRecord& d, int32_t i, Range* range) {
  auto arg = [&](int k) { return Arg(d, k); };
  const char* f = d.function;
  if (NameIs(f, "STICKLINE") || NameIs(f, "STICKLINE3D") || NameIs(f, "STICKLINE3DEX") ||
      NameIs(f, "DRAWOX")) {
    // Both ends must be valid at this bar; a stick with one invalid end adds neither.
    if (Valid(arg(1), i) && Valid(arg(2), i)) range->Take(arg(1)[i]), range->Take(arg(2)[i]);
  } else if (NameIs(f, "POLYLINE") || NameIs(f, "PLOYLINE") || NameIs(f, "DRAWNUMBER") ||
             NameIs(f, "DRAWTEXT") || NameIs(f, "DRAWICON") || NameIs(f, "FILLRGN")) {
    // Argument 0 acts as the condition: the bar counts only when its magnitude exceeds 0.00001,
    // and argument 1 then gives the height.
    if (Valid(arg(0), i) && std::fabs(arg(0)[i]) > 0.00001 && Valid(arg(1), i))
      range->Take(arg(1)[i]);
  } else if (NameIs(f, "DRAWLINE")) {
    // The heights are arguments 1 and 3; arguments 0 and 2 are not tested here, so the line's ends
    // widen the range whether or not those hold.
    if (Valid(arg(1), i) && Valid(arg(3), i)) range->Take(arg(1)[i]), range->Take(arg(3)[i]);
  } else if (NameIs(f, "DRAWKLINE")) {
    // The four values are checked in two pairs, so an invalid value in one pair does not lose the
    // other.
    if (Valid(arg(0), i) && Valid(arg(1), i)) range->Take(arg(0)[i]), range->Take(arg(1)[i]);
    if (Valid(arg(2), i) && Valid(arg(3), i)) range->Take(arg(2)[i]), range->Take(arg(3)[i]);
  } else if (NameIs(f, "PARTLINE")) {
    if (Valid(arg(0), i)) range->Take(arg(0)[i]);
  }
}

fc::IFormulaRoot* Root() { return ZBMgr::GetInstance().Root(); }

// The money-flow formulas whose user-set days and graph reach the kernel (GBK names).
bool HasTwoUserParams(const std::string& name) {
  for (const wchar_t* n : {L"主力资金", L"龙虎资金", L"散户资金", L"净资金流"})
    if (name == WideToAnsi(n)) return true;
  return false;
}
bool HasOneUserParam(const std::string& name) {
  return name == WideToAnsi(L"沪股通资金流入") || name == WideToAnsi(L"深股通资金流入");
}

}  // namespace

ZBModul::~ZBModul() {
  // The kernel came from fc::NewCalcKernel, so it goes back through the matching call and not
  // through delete.
  if (kernel) fc::DelCalcKernel(kernel);
}

// Returns the kernel's own records and sets count, or null with a count of 0 when there is no
// kernel. The records belong to the kernel and must not be freed by the caller.
const fc::OutputRecord* ZBModul::PaintedOutputs(int32_t* count) {
  *count = 0;
  if (!kernel) return nullptr;
  const fc::OutputRecord* d = kernel->GetOutputs(count);
  // A count that differs from the one remembered means the kernel's outputs no longer match the
  // last calculation. It calculates again, and the records are fetched anew because the earlier
  // pointer and count predate that run.
  if (*count != output_count) {
    kernel->Calc();
    d = kernel->GetOutputs(count);
    output_count = *count;
  }
  return d;
}

// Scans the half-open bar range [first, end). A rejected range leaves the previous extremes as
// they were; an accepted one without a valid value leaves the sentinels in them.
void ZBModul::UpdateMaxMin(int32_t first, int32_t end) {
  if (first < 0 || end > data_length) {
    fw::log::LogError(L"[ZBModul][UpdateMaxMin]数组越界, nBegin:%d, nEnd:%d", first, end);
    return;
  }
  Range range;
  int32_t count = 0;
  const fc::OutputRecord* d = kernel ? kernel->GetOutputs(&count) : nullptr;
  for (int32_t i = first; i < end; ++i) {
    // With this flag output 0 alone decides the range, so the other outputs and all drawings are
    // skipped.
    if (flags & kZBRangeFromOutput0) {
      if (!outputs.empty() && !fc::IsInvalid(outputs[0][i])) range.Take(outputs[0][i]);
      continue;
    }
    // Consecutive records with the same call_id belong to one drawing call, which is taken once
    // per bar. The marker starts afresh at each bar so that the call counts again there.
    int32_t last_call = -1;
    for (int32_t k = 0; d && k < count; ++k) {
      if (d[k].line_type == 255) continue;
      if (d[k].line_type == 1 && i == 0) range.min_value = 0;
      if (IsDrawing(d[k])) {
        if (d[k].call_id == last_call || d[k].arg_count < 1 || !d[k].args[0].values) continue;
        last_call = d[k].call_id;
        if (i < data_length) TakeDrawing(d[k], i, &range);
        continue;
      }
      // There can be more kernel records than copied arrays, since the copy is capped, so k is
      // checked against the arrays before indexing.
      if (k < static_cast<int32_t>(outputs.size()) && !fc::IsInvalid(outputs[k][i]))
        range.Take(outputs[k][i]);
    }
  }
  max_value = range.max_value;
  min_value = range.min_value;
}

// SetRect moves the main plot of a kind 0 region down by 10 more, and that gap is taken off again
// here. With a header at top 0 the plot starts at 30 and the header ends at 20.
RECT tagTREGION::GetHeaderRect() const {
  RECT r{rect.left, rect.top, rect.right, plot.top};
  if (is_main && kind == 0) r.bottom -= 10;
  return r;
}

ZBModul* tagTREGION::GetZBAt(int32_t position) const {
  return position >= 0 && position < static_cast<int32_t>(objects.size()) ? objects[position]
                                                                         : nullptr;
}

// Leaves margins around the plot for the given rectangle: 0,0 to 800,300 with a header and a
// narrow left side gives a plot from 70,20 to 730,300. It reads is_main, so Renumber must have run
// since the region last changed place.
void tagTREGION::SetRect(const RECT& r, bool header, bool wide_left) {
  rect = r;
  plot.left = r.left + (wide_left ? 150 : 70);
  plot.top = r.top + (header ? 20 : 0);
  plot.right = r.right - 70;
  plot.bottom = r.bottom;
  if (is_main && kind == 0) plot.top += 10;
}

ZBRegionList::ZBRegionList(DuiLib::CControlUI* owner, DuiLib::CPaintManagerUI* pm, int32_t kind)
    : kind_(kind), pm_(pm), owner_(owner) {}

ZBRegionList::~ZBRegionList() { Clear(); }

// Without bars, later calculations do nothing until SetKLineData supplies some again.
void ZBRegionList::Clear() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  for (tagTREGION* r : regions_) DestroyRegion(r);
  regions_.clear();
  bars_.clear();
  code_.clear();
  ClearMaximised();
}

// Gives up one reference and deletes the object with the last one. Null is accepted.
void ZBRegionList::Release(ZBModul* object) {
  if (object && --object->ref_count == 0) delete object;
}

// Frees the region but leaves its pointer in regions_, so the caller must erase that entry itself.
void ZBRegionList::DestroyRegion(tagTREGION* region) {
  for (ZBModul* o : region->objects) Release(o);
  delete region;
}

// Position in the list is the only source of index and is_main, so this must follow every
// insertion or removal. The buttons are numbered last, once the index is set.
void ZBRegionList::Renumber() {
  for (size_t i = 0; i < regions_.size(); ++i) {
    regions_[i]->index = static_cast<int32_t>(i);
    regions_[i]->is_main = i == 0;
    regions_[i]->NumberButtons();
  }
}

void ZBRegionList::SetChartMode(int32_t mode) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  mode_ = mode;
  // Goes from the last region down so that erasing one does not shift those still to be visited.
  // DelRegion only empties region 0, so an existing main region survives and gets the new mode
  // below.
  for (int32_t i = GetRegionCount() - 1; i >= 0; --i) DelRegion(i);
  for (tagTREGION* r : regions_) r->mode = mode;
  if (kind_ == 1 && (mode == 0 || mode == 1)) {
    // An emptied main region takes MA itself rather than sitting empty above it. Without the
    // formula (a library that did not open) the main region stays, empty: the candles are
    // drawn on its plot, and with no region at all they would collapse onto the chart's top.
    if (!AddZBToRegion(0, "MA") && GetRegionCount() == 0) AddRegion();
    // Passing the current count makes AddZBToRegion append a new region, which puts VOL below the
    // main region.
    AddZBToRegion(GetRegionCount(), "VOL");
  }
}

// The list owns the new region and DestroyRegion frees it. The mode and kind are filled in before
// the buttons are created, and numbering waits until the region is in the list.
tagTREGION* ZBRegionList::AddRegion() {
  auto* r = new tagTREGION;
  r->mode = mode_;
  r->kind = kind_;
  r->pm = pm_;
  r->owner = owner_;
  r->paint_window = pm_ ? pm_->GetPaintWindow() : nullptr;
  // The intraday charts paint their regions with the generic painter and its header buttons.
  if (kind_ == 0) r->CreateButtons(mode_);
  regions_.push_back(r);
  Renumber();
  return r;
}

bool ZBRegionList::DelRegion(int32_t n) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  tagTREGION* r = GetRegion(n);
  if (!r) return false;
  // The main region always keeps its place: only its objects are released, and the numbering and
  // maximised state stay valid.
  if (n == 0) {
    for (ZBModul* o : r->objects) Release(o);
    r->objects.clear();
    return true;
  }
  DestroyRegion(r);
  regions_.erase(regions_.begin() + n);
  // Erasing shifts the regions behind it, so a remembered maximised index could point at another
  // region.
  ClearMaximised();
  Renumber();
  return true;
}

tagTREGION* ZBRegionList::GetRegion(int32_t n) const {
  return n >= 0 && n < GetRegionCount() ? regions_[n] : nullptr;
}

int32_t ZBRegionList::FindRegionOfZB(const std::string& name) const {
  for (int32_t i = 0; i < GetRegionCount(); ++i) {
    for (ZBModul* o : regions_[i]->objects)
      if (o->name == name) return i;
  }
  return -1;
}

// Returns an object carrying one reference for the caller, who must store it in a region or
// Release it. A formula already held by any region is shared: its kernel is set up again and its
// count raised instead of a second object being made. Returns null, with no reference taken, when
// the formula is not found or the kernel refuses it.
ZBModul* ZBRegionList::AddObject(const std::string& name) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  fc::IFormulaRoot* root = Root();
  int32_t n = root ? root->FindFormula(0, name.c_str()) : -1;
  if (n == -1) {
    fw::log::LogError(L"[ZBMgr][AddObject]查询名称为\"%s\"的指标公式失败", AnsiToWide(name));
    return nullptr;
  }
  // With no formulas in the group the clamp gives -1, which the n >= 0 tests below catch.
  n = std::min(n, root->GetFormulaCount(0) - 1);
  for (tagTREGION* r : regions_) {
    for (ZBModul* o : r->objects) {
      if (o->group != 0 || o->index != n) continue;
      if (const fc::FormulaRecord* record = n >= 0 ? root->GetFormulaAt(0, n) : nullptr) {
        o->name = record->name;
        if (!o->kernel->SetFormula(record->id, 0, 0)) return nullptr;
        o->kernel->GetOutputs(&o->output_count);
        // UpdateMaxMin tests kZBRangeFromOutput0, so the record's own flag for this is translated
        // into that bit.
        o->flags = record->flags | ((record->flags & fc::kRangeFromOutput0) ? kZBRangeFromOutput0 : 0);
      }
      ++o->ref_count;
      return o;
    }
  }
  const fc::FormulaRecord* record = n >= 0 ? root->GetFormulaAt(0, n) : nullptr;
  if (!record) return nullptr;
  auto* o = new ZBModul;
  o->decimals = name == "MACD" ? 3 : 2;
  o->ref_count = 1;
  o->index = n;
  o->kernel = fc::NewCalcKernel();
  o->name = record->name;
  if (!o->kernel->SetFormula(record->id, 0, 0)) {
    delete o;
    return nullptr;
  }
  o->kernel->GetOutputs(&o->output_count);
  o->flags = record->flags | ((record->flags & fc::kRangeFromOutput0) ? kZBRangeFromOutput0 : 0);
  return o;
}

// An n at or past the end appends one new region, whatever its exact value; a negative n fails.
// Nothing is calculated here, so the caller must run the calculation if bars are already loaded.
bool ZBRegionList::AddZBToRegion(int32_t n, const std::string& name) {
  ZBModul* o = AddObject(name);
  if (!o) return false;
  if (n >= GetRegionCount()) {
    AddRegion()->objects.push_back(o);
    return true;
  }
  tagTREGION* r = GetRegion(n);
  if (!r) {
    Release(o);
    return false;
  }
  // Already in this region: AddObject has just raised the shared count, say from 1 to 2, so the
  // extra reference is handed back and the call still succeeds.
  for (ZBModul* held : r->objects) {
    if (held->name == name) {
      Release(o);
      return true;
    }
  }
  r->objects.push_back(o);
  return true;
}

// Works as a toggle: a formula already shown has its whole region removed, or the main region
// emptied. Otherwise a main-region formula replaces the first one in region 0, a maximised region
// has its formula replaced, and anything else is appended below.
int32_t ZBRegionList::AddZB(const std::string& name, int32_t* out_index) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  int32_t unused = 0;
  int32_t& out = out_index ? *out_index : unused;
  if (name.empty()) return kAddFailed;
  const int32_t shown = FindRegionOfZB(name);
  if (shown >= 0) {
    out = shown;
    if (!DelRegion(shown)) return kAddFailed;
    return shown > 0 ? kRegionRemoved : kMainEmptied;
  }
  const fc::FormulaRecord* record = ZBMgr::GetInstance().GetZB(0, name.c_str());
  if (!record) return kAddFailed;
  if (record->flags & fc::kMainRegion) {
    out = 0;
    return ChangeZB(0, name) ? kAddedToMain : kAddFailed;
  }
  if (maximised_) return ChangeZB(maximised_index_, name) ? kMaximisedReplaced : kAddFailed;
  bool dropped = false;
  // At most four regions are kept. The one directly under the main region goes, the others move
  // up, and the new one becomes index 3.
  if (GetRegionCount() >= 4) {
    DestroyRegion(regions_[1]);
    regions_.erase(regions_.begin() + 1);
    ClearMaximised();
    Renumber();
    dropped = true;
  }
  out = GetRegionCount();
  if (AddZBToRegion(out, name)) {
    CalcRegionObjects(GetRegion(out));
    return kAppended;
  }
  // If the new formula failed after a region was dropped, the caller still has to learn that the
  // regions changed.
  return dropped ? kRegionRemoved : kAddFailed;
}

// Replaces only the first object; others in the region stay. It returns false when that formula is
// already first, and a failed lookup leaves the old object in place because the new one is
// obtained before the old is released.
bool ZBRegionList::ChangeZB(int32_t n, const std::string& name) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  tagTREGION* r = GetRegion(n);
  if (!r) return false;
  if (!r->objects.empty() && r->objects[0]->name == name) return false;
  ZBModul* o = AddObject(name);
  if (!o) return false;
  if (r->objects.empty()) {
    r->objects.push_back(o);
  } else {
    Release(r->objects[0]);
    r->objects[0] = o;
  }
  CalcRegionObjects(r);
  return true;
}

std::wstring ZBRegionList::GetRegionZBName(int32_t n) const {
  tagTREGION* r = GetRegion(n);
  return r && !r->objects.empty() ? AnsiToWide(r->objects[0]->name) : std::wstring();
}

void ZBRegionList::GetAllZBNames(std::vector<std::wstring>& names) const {
  for (tagTREGION* r : regions_)
    for (ZBModul* o : r->objects) names.push_back(AnsiToWide(o->name));
}

// Chart codes without a case, such as 6, give -1.
int16_t ZBRegionList::KernelPeriod(int32_t chart_period) {
  switch (chart_period) {
    case 0: return fc::kPDay;
    case 1: return fc::kP1Min;
    case 2: return fc::kP5Min;
    case 3: return fc::kP15Min;
    case 4: return fc::kP30Min;
    case 5: return fc::kP60Min;
    case 7: return fc::kPWeek;
    case 8: return fc::kPMonth;
    case 9: return fc::kPSeason;
    case 10: return fc::kPYear;
    case 101: return fc::kPMultiDay;
    default: return -1;
  }
}

void ZBRegionList::SetKLineData(int32_t chart_period, int16_t market, const std::string& code,
                                const std::vector<ZBChartBar>& bars, uint8_t exrights) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  // An empty list keeps the earlier bars and outputs untouched.
  if (bars.empty()) return;
  market_ = market;
  code_ = code;
  period_ = KernelPeriod(chart_period);
  exrights_ = exrights;
  // The kernel keeps at most kMaxBars; the newest are the ones a chart shows.
  const size_t count = std::min<size_t>(bars.size(), fc::kMaxBars);
  bars_.assign(count, fc::BarRecord{});
  for (size_t i = 0; i < count; ++i) {
    // Skips the oldest bars: if 5 came in and only 3 could be kept, i = 0 would read bar 2.
    const ZBChartBar& b = bars[bars.size() - count + i];
    fc::BarRecord& r = bars_[i];
    // The date is packed as year, month, day in decimal digits: 20310415 gives 2031, 4 and 15.
    r.year = static_cast<uint16_t>(b.date / 10000);
    r.month = static_cast<uint8_t>(b.date / 100 % 100);
    r.day = static_cast<uint8_t>(b.date % 100);
    // Minutes counted from midnight: 570 becomes 9 hours 30.
    r.hour = static_cast<uint8_t>(b.minute / 60);
    r.minute = static_cast<uint8_t>(b.minute % 60);
    r.open = static_cast<float>(b.open);
    r.high = static_cast<float>(b.high);
    r.low = static_cast<float>(b.low);
    r.close = static_cast<float>(b.close);
    r.amount = static_cast<float>(b.amount);
    // One lot is 100 units, so 25 lots become 2500.
    r.volume = b.volume_lots * 100;
  }
  CalcAll();
}

// Intraday variant: joins the minutes of the last count days into one run of bars, oldest first.
void ZBRegionList::SetKLineData(int32_t chart_period, int16_t market, const std::string& code,
                                const std::vector<ZBIntradayDay>& days, int32_t count) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (days.empty() || count <= 0) return;
  market_ = market;
  code_ = code;
  period_ = KernelPeriod(chart_period);
  exrights_ = 1;
  bars_.clear();
  // With 10 days and a count of 3 it starts at day 7; a count larger than the list starts at 0.
  const size_t from = days.size() - std::min<size_t>(days.size(), static_cast<size_t>(count));
  for (size_t d = from; d < days.size(); ++d) {
    for (const ZBMinuteBar& m : days[d].minutes) {
      fc::BarRecord r{};
      r.year = static_cast<uint16_t>(days[d].date / 10000);
      r.month = static_cast<uint8_t>(days[d].date / 100 % 100);
      r.day = static_cast<uint8_t>(days[d].date % 100);
      r.hour = m.hour;
      r.minute = m.minute;
      // A minute has a single price, so its bar is flat; the amount stays 0.
      r.open = r.high = r.low = r.close = static_cast<float>(m.price);
      r.volume = m.volume;
      bars_.push_back(r);
    }
  }
  if (bars_.size() > static_cast<size_t>(fc::kMaxBars))
    bars_.erase(bars_.begin(), bars_.end() - fc::kMaxBars);
  // Days without any minutes have already cleared bars_, and CalcAll would then return without
  // touching the old arrays, so they are freed here.
  if (bars_.empty()) {
    FreeAllOutputs();
    return;
  }
  CalcAll();
}

void ZBRegionList::CalcAll() {
  for (tagTREGION* r : regions_) CalcRegionObjects(r);
}

void ZBRegionList::CalcRegion(int32_t n) {
  if (tagTREGION* r = GetRegion(n)) CalcRegionObjects(r);
}

// Runs each object's kernel over bars_ and stores the results in its output arrays. The kernel
// gets its data, formula and parameters before Calc, and every array ends up either copied or
// invalid over the bars, so values of an earlier run cannot show through.
void ZBRegionList::CalcRegionObjects(tagTREGION* region) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (!region || bars_.empty()) return;
  const int32_t n = data_length();
  // Day-and-longer periods get room for the bars a formula may project ahead.
  const int32_t length = n + (period_ >= fc::kPDay && period_ != 21 ? 360 : 0);
  // An object listed twice in the region is calculated once.
  std::set<ZBModul*> handled;
  for (ZBModul* o : region->objects) {
    if (!handled.insert(o).second) continue;
    const int32_t count = std::clamp(o->output_count, 0, kZBMaxOutputs);
    // A tick brings the same bars and outputs again: the arrays of the last calculation are
    // kept and every bar of them written again, the copied ones below, the rest invalid.
    // Bars past n were never written, so they are invalid only if n is the same.
    const bool keep = o->data_length == n && o->outputs.size() == static_cast<size_t>(count) &&
                      std::all_of(o->outputs.begin(), o->outputs.end(),
                                  [&](const std::vector<float>& a) { return a.size() == static_cast<size_t>(length); });
    if (!keep) {
      o->FreeOutputs();
      o->outputs.assign(static_cast<size_t>(count), std::vector<float>(static_cast<size_t>(length)));
      for (auto& a : o->outputs) fc::FillInvalid(a.data(), length);
    }
    // The bars [0, n) of output k still to be made invalid when the copy leaves them.
    std::vector<bool> stale(o->outputs.size(), keep);
    const auto invalidate_stale = [&] {
      for (size_t k = 0; k < stale.size(); ++k)
        if (stale[k]) fc::FillInvalid(o->outputs[k].data(), n);
    };
    o->data_length = n;
    o->period = period_;
    o->kernel->SetData(period_, static_cast<uint16_t>(market_), code_.c_str(), bars_.data(), n,
                       exrights_, 0);
    const fc::FormulaRecord* record = ZBMgr::GetInstance().GetZB(o->group, o->name.c_str());
    // When the formula cannot be set, the kept arrays are wiped so the previous values are not
    // drawn, and the remaining objects still get their turn.
    if (!record || !o->kernel->SetFormula(record->id, 0, 0)) {
      invalidate_stale();
      continue;
    }
    int32_t nparams = 0;
    // Read after SetFormula, since the parameters are those of the formula set, and changed in
    // place before Calc uses them.
    fc::ParamRecord* params = o->kernel->GetParams(&nparams);
    const bool two = HasTwoUserParams(o->name), one = HasOneUserParam(o->name);
    if ((two || one) && params && nparams > 0) {
      const ZBParam& p = ZBMgr::GetInstance().GetZBParam(o->name);
      // A user value of 0 means not set and leaves the formula's own parameter.
      if (p.first != 0) params[0].value = static_cast<float>(p.first);
      if (two && nparams >= 2 && p.second != 0) params[1].value = static_cast<float>(p.second);
    }
    o->kernel->Calc();
    int32_t reported = 0;
    const fc::OutputRecord* d = o->kernel->GetOutputs(&reported);
    o->output_count = reported;
    // The arrays were sized from the previous output count. Extra outputs reported now are left
    // out; the stored count then makes the next run allocate arrays for them.
    const int32_t copy = std::min({reported, kZBMaxOutputs, static_cast<int32_t>(o->outputs.size())});
    for (int32_t k = 0; d && k < copy; ++k) {
      float* dst = o->outputs[k].data();
      const float* src = d[k].values;
      const float* arg = d[k].arg_count > 0 ? d[k].args[0].values : nullptr;
      // A drawing keeps the value of its first argument.
      const fc::OutputKind kind = d[k].kind == fc::OutputKind::Drawing ? (src && arg ? d[k].result_kind : d[k].kind)
                                                                       : d[k].kind;
      // A drawing lacking its values or first argument keeps the kind Drawing, fails the test
      // below and stays invalid.
      const float* from = d[k].kind == fc::OutputKind::Drawing ? arg : src;
      if (!from || (kind != fc::OutputKind::Number && kind != fc::OutputKind::Series)) continue;
      // A Number holds one value, so only from[0] may be read; it is spread over all n bars. A
      // Series has one value per bar.
      if (kind == fc::OutputKind::Number) std::fill(dst, dst + n, from[0]);
      else std::copy(from, from + n, dst);
      stale[k] = false;
    }
    invalidate_stale();
  }
}

void ZBRegionList::FreeAllOutputs() {
  for (tagTREGION* r : regions_)
    for (ZBModul* o : r->objects) o->FreeOutputs();
}

// Divides the height into count + 2 shares, three for the main region and one for each other. At a
// height of 605 with 4 regions a share is 100: the main region gets 300, the rest 100 each, and
// the odd 5 stay unused at the bottom.
void ZBRegionList::Layout(int32_t x, int32_t y, const RECT& area, bool header, bool wide_left) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  const int32_t count = GetRegionCount();
  if (count == 0) return;
  const int32_t share = std::abs(area.bottom - area.top) / (count + 2);
  int32_t top = area.top;
  for (int32_t i = 0; i < count; ++i) {
    tagTREGION* r = regions_[i];
    r->header_x = x;
    r->header_y = y;
    if (i == 0) {
      r->SetRect(RECT{area.left, top, area.right, top + 3 * share}, header, wide_left);
      top += 3 * share;
      continue;
    }
    // The other lower regions get empty rectangles while one is maximised.
    if (maximised_ && i != maximised_index_) {
      r->rect = RECT{};
      r->plot = RECT{};
      continue;
    }
    // The maximised region takes the shares of all lower regions: with 4 regions and a share of
    // 100 it is 300 high.
    const int32_t height = maximised_ ? share * (count - 1) : share;
    r->SetRect(RECT{area.left, top, area.right, top + height}, header, wide_left);
    r->PlaceButtons();
    if (!maximised_) top += share;
  }
}

void ZBRegionList::CalcRange(int32_t n, int32_t first, int32_t end, double price_max,
                             double price_min) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  tagTREGION* r = GetRegion(n);
  if (!r) return;
  // For kind 0 first and end count days, not bars. With first 2 and end 5, day_offset becomes 3 *
  // 241 = 723, and the extremes are then taken over all bars.
  if (kind_ == 0) {
    if (end == 0) return;
    r->day_count = end;
    if (first > 0 && first < end) r->day_offset = (end - first) * 241;
    first = 0;
    end = data_length();
  }
  r->first_bar = first;
  r->end_bar = end;
  r->max_value = kZBNoMax;
  r->min_value = kZBNoMin;
  // The main region starts from the price extremes, so it gets a scale even without formulas.
  if (n == 0) {
    r->max_value = r->price_max = price_max;
    r->min_value = r->price_min = price_min;
  }
  bool main_formula = false, have_object = false;
  for (ZBModul* o : r->objects) {
    o->UpdateMaxMin(first, end);
    if (o->flags & fc::kMainRegion) main_formula = true;
    if (!std::isfinite(o->max_value) || !std::isfinite(o->min_value)) continue;
    // An object without a valid value still holds the sentinels and counts as 0.
    const double hi = o->max_value == kZBNoMax ? 0 : o->max_value;
    const double lo = o->min_value == kZBNoMin ? 0 : o->min_value;
    if (!have_object) {
      have_object = true;
      // Zero from a main formula usually means no value, so a bound near 0 does not replace the
      // starting one; in region 0 the price bound remains.
      if (main_formula) {
        if (std::fabs(hi) > 1e-6) r->max_value = hi;
        if (std::fabs(lo) > 1e-6) r->min_value = lo;
      } else {
        r->max_value = hi;
        r->min_value = lo;
      }
    } else {
      r->max_value = std::max(r->max_value, hi);
      r->min_value = std::min(r->min_value, lo);
    }
  }
  // A sentinel left over means there is nothing to scale by, and the earlier scale is kept.
  if (r->max_value == kZBNoMax || r->min_value == kZBNoMin) {
    fw::log::LogDebug(L"该区间内没有有效的最大最小值");
    return;
  }
  // Widens the range so the price bars fit too: prices from 9.8 to 10.2 with a formula from 9.9 to
  // 10.1 give 9.8 to 10.2.
  if (main_formula) {
    r->max_value = std::max(r->max_value, price_max);
    r->min_value = std::min(r->min_value, price_min);
  }
  const double range = r->max_value - r->min_value;
  const double h = r->plot.bottom - r->plot.top;
  // Keeps the division below from hitting zero on a flat range. A range of 0 is padded by 0.000005
  // on each side, one of 0.01 by 0.0005.
  if (range <= 0.01) {
    const double pad = std::max(0.0001, range) * 0.05;
    r->max_value += pad;
    r->min_value -= pad;
  }
  // Pixels per unit of value: a plot 300 high over 9.8 to 10.3 gives 600. The difference is taken
  // again because the padding may have changed it.
  r->scale = r->scale2 = h / (r->max_value - r->min_value);
}

void ZBRegionList::CalcAllRanges(int32_t first, int32_t end, double price_max, double price_min) {
  for (int32_t i = 0; i < GetRegionCount(); ++i) CalcRange(i, first, end, price_max, price_min);
}

void ZBRegionList::SetCursorMode(bool cross) {
  for (tagTREGION* r : regions_) r->cross_mode = cross;
}
