/*
 * Keeps the text of three index quotes and shows them as buttons spread over one or more rows,
 * rolling between the rows when there are several. Quotes from the model are formatted into
 * texts_, measured, and split into rows for the bar's width; the rows are rebuilt only when that
 * split changes. Two container timers drive the roll: one starts a slide, the other moves it step
 * by step until it ends and stops itself. The container must be bound before rolling can be
 * switched, and current_row_, next_row_ and offset_ must always describe the same set of rows.
 */
#include "app/windows/mini/panel/mini_wnd_status_controller.h"

#include "shell/page_tag_handler.h"
#include "shell/ui_signals.h"
#include "app/windows/multi_screen/index_roll_switcher.h"
#include "base/text/encoding.h"
#include "data_center/store/ptdb_engine.h"
#include "src/logmgr/fw_log.h"
#include "ui/controls/small_controls_ui.h"
#include "ui/grid/controls/detail_paging.h"
#include "win32/format.h"

using data_center::structs::HStockHq;
using fw::log::LogDebug;
using fw::log::LogError;

namespace {

constexpr const wchar_t* kMiniIndexNameColour = L"#F0F888";
constexpr const wchar_t* kMiniIndexRiseColour = L"#EA2827";
constexpr const wchar_t* kMiniIndexFallColour = L"#0FBA0F";
// Far larger than the bar, so a label's estimate is the full width of its text and is not cut to
// the space at hand.
constexpr SIZE kMiniMeasureRoom{10000, 10000};

std::wstring MiniTwoDecimals(double v) { return platform::FormatW(L"%.2f", v); }

// The childpadding of 40 has to stay equal to kButtonGap, because ComputeRows counts that gap when
// it decides what fits. Rows start invisible; BuildRows shows the first, and the first step of a
// slide shows the one coming in.
std::wstring MiniRowMarkup(int buttons) {
  std::wstring markup = L"<Window><HorizontalLayout visible=\"false\" height=\"30\" childpadding=\"40\"> \r\n";
  for (int i = 0; i < buttons; ++i) markup += L"<Button style=\"zhishu_btn_style\" keyboard=\"false\" />";
  markup += L"\r\n";
  markup += L"</HorizontalLayout></Window>";
  return markup;
}

// The width the label would take for |text| as HTML.
int MiniMeasure(DuiLib::CLabelUI* label, const std::wstring& text) {
  label->SetText(text.c_str());
  return label->EstimateSize(kMiniMeasureRoom).cx;
}

}  // namespace

// The placeholder texts are set before the handler is registered and data requested, so a quote
// that arrives at once is not overwritten by dashes.
MiniWndStatusController::MiniWndStatusController() : model_(std::make_unique<MiniWndStatusModel>()) {
  InitZhishuData();
  model_->SetHandler(this);
  model_->RequestZhishuData(false);
}

// The timers and delegates refer to this object while the container may outlive it, so they are
// removed from the container and from each button first. The model loses its handler before it is
// destroyed, so it cannot call back during its own teardown.
MiniWndStatusController::~MiniWndStatusController() {
  if (bound_ && container_ && container_->GetManager()) {
    container_->GetManager()->KillTimer(container_, kRollTimer);
    container_->GetManager()->KillTimer(container_, kStepTimer);
  }
  if (container_) {
    container_->OnSize.Remove(this);
    container_->OnNotify.Remove(this);
    container_->OnResize.Remove(this);
    for (int r = 0; r < container_->GetCount(); ++r) {
      auto* row = static_cast<DuiLib::CContainerUI*>(container_->GetItemAt(r)->GetInterface(L"Container"));
      for (int b = 0; row && b < row->GetCount(); ++b) row->GetItemAt(b)->OnNotify.Remove(this);
    }
  }
  model_->SetHandler(nullptr);
  model_.reset();
}

// Gives each index its name with dashes for the values, so there is something to measure and show
// before the first quote.
void MiniWndStatusController::InitZhishuData() {
  for (int type = 0; type < MiniWndStatusModel::kZhishuCount; ++type) {
    std::wstring name;
    model_->GetZhishuInfo(type, nullptr, nullptr, &name);
    texts_[type] = platform::FormatW(L"{c %s}%s:{/c} {c %s}--  --  --{/c}", kMiniIndexNameColour, name,
                                     kMiniIndexNameColour);
  }
}

bool MiniWndStatusController::SetContainer(CDaPanRollTextContainerUI* container) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (!container) {
    LogError(L"[MiniWndStatusController] 有这种可能没有找到 simple_dapan_zhishu_layout_?");
    return false;
  }
  container_ = container;
  // The container's fixed height is the distance a slide covers; RollStep compares offset_ with
  // it.
  row_height_ = static_cast<int16_t>(container->GetFixedHeight());
  container->OnSize.Add(this, [this](void*) { return OnContainerSize(); });
  container->OnNotify.Add(this,
                          [this](void* param) { return OnContainerNotify(static_cast<DuiLib::TNotifyUI*>(param)); });
  container->OnResize.Add(this, [this](void* param) { return OnContainerPos(*static_cast<RECT*>(param)); });
  bound_ = true;
  // Rolling is wanted from the first binding, but with no rows built yet several_rows_ is false
  // and no timer starts. Relayout calls SwitchAnimation again once the rows exist.
  if (!rolling_) {
    rolling_ = true;
    SwitchAnimation();
  }
  return true;
}

bool MiniWndStatusController::SetRolling(bool on) {
  if (!bound_) return false;
  // Asking for the state already held returns early, so the running three-second wait is not
  // restarted.
  if (on == rolling_) return !on;
  rolling_ = on;
  SwitchAnimation();
  return !on;
}

// Brings the roll timer in line with rolling_ and several_rows_; call it after either changes. The
// step timer is left alone, so a slide already under way still runs to its end and does not stop
// between two rows.
void MiniWndStatusController::SwitchAnimation() {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  LogDebug(L"[MiniWndStatusController] begin SwitchAnimation");
  DuiLib::CPaintManagerUI* pm = container_ ? container_->GetManager() : nullptr;
  if (bound_ && pm) pm->KillTimer(container_, kRollTimer);
  if (!rolling_ || !several_rows_) {
    animating_ = false;
    return;
  }
  if (pm) pm->SetTimer(container_, kRollTimer, kRollPeriodMs);
  animating_ = true;
}

// Fills rows greedily in index order. For a width of 500 and three texts of 200, the first two
// need 200 + 200 + 40 = 440 and fit; the third would make 600 + 80 = 680, so the result is {2, 1}.
// A width below 1 gives no rows.
std::vector<int> MiniWndStatusController::ComputeRows(int width, const int widths[MiniWndStatusModel::kZhishuCount]) {
  std::vector<int> rows;
  if (width < 1) return rows;
  int sum = 0;
  int n = 0;
  for (int i = 0; i < MiniWndStatusModel::kZhishuCount;) {
    sum += widths[i];
    // n is the number of buttons already in the row, which is also the number of gaps once text i
    // joins them.
    if (static_cast<int16_t>(sum) + kButtonGap * n > width) {
      if (n > 0) {
        rows.push_back(n);  // text i starts the next row
        sum = 0;
        n = 0;
        continue;
      }
      rows.push_back(1);  // wider than the bar on its own
      sum = 0;
      ++i;
      continue;
    }
    ++n;
    if (i == MiniWndStatusModel::kZhishuCount - 1) rows.push_back(n);
    ++i;
  }
  return rows;
}

// Measures with a temporary label that borrows the container's paint manager for its fonts;
// without a manager the result is empty, meaning no rows.
std::vector<int> MiniWndStatusController::ComputeRowsFor(int width) {
  if (width < 1 || !container_ || !container_->GetManager()) return {};
  DuiLib::CLabelUI probe;
  probe.SetManager(container_->GetManager(), nullptr, false);
  probe.SetShowHtml(true);
  probe.SetAutoCalcWidth(true);
  int widths[MiniWndStatusModel::kZhishuCount];
  for (int type = 0; type < MiniWndStatusModel::kZhishuCount; ++type) widths[type] = MiniMeasure(&probe, texts_[type]);
  return ComputeRows(width, widths);
}

bool MiniWndStatusController::OnContainerSize() {
  if (!bound_ || !container_) return true;
  const int width = container_->GetWidth();
  // Only a change of width can alter the split, so changes of height alone are ignored.
  if (width == last_width_) return true;
  last_width_ = width;
  Relayout(width);
  return true;
}

// When the split is unchanged only the texts are refreshed, which leaves a slide in progress and
// the roll timer undisturbed. A rebuild starts again from the first row.
void MiniWndStatusController::Relayout(int width) {
  const std::vector<int> rows = ComputeRowsFor(width);
  if (rows != rows_) {
    rows_ = rows;
    BuildRows();
    FillButtons();
    SwitchAnimation();
  } else {
    FillButtons();
  }
}

// Any slide is stopped and its state cleared before RemoveAll, because current_row_ and next_row_
// point at the rows being removed. Both are set afresh below, and become null when there is no
// such row.
void MiniWndStatusController::BuildRows() {
  DuiLib::CPaintManagerUI* pm = container_->GetManager();
  if (pm) {
    pm->KillTimer(container_, kStepTimer);
  }
  offset_ = 0;
  roll_running_ = false;
  container_->RemoveAll();
  for (int buttons : rows_) {
    const std::wstring markup = MiniRowMarkup(buttons);
    DuiLib::CDialogBuilder builder;
    auto* row = static_cast<DuiLib::CContainerUI*>(builder.Create(markup.c_str(), nullptr, nullptr, pm));
    if (!row) continue;
    container_->Add(row);
    for (int b = 0; b < row->GetCount(); ++b) {
      row->GetItemAt(b)->OnNotify.Add(
          this, [this](void* param) { return OnZhishuBtnNotify(static_cast<DuiLib::TNotifyUI*>(param)); });
    }
  }
  several_rows_ = container_->GetCount() >= 2;
  current_row_ = container_->GetItemAt(0);
  next_row_ = container_->GetItemAt(1);
  if (current_row_) current_row_->SetVisible(true);
  // The container lays out none of its items: the rows stand where this places them.
  PlaceRows(container_->GetPos());
}

// k runs on across the rows, so with a {2, 1} split the single button of the second row gets text
// 2. The same number is stored as the tag, which the click handler reads back as the index type.
void MiniWndStatusController::FillButtons() {
  if (!container_) return;
  DuiLib::CLabelUI* measured = nullptr;
  int k = 0;
  for (int r = 0; r < container_->GetCount() && k < MiniWndStatusModel::kZhishuCount; ++r) {
    auto* row = static_cast<DuiLib::CContainerUI*>(container_->GetItemAt(r)->GetInterface(L"Container"));
    for (int b = 0; row && b < row->GetCount() && k < MiniWndStatusModel::kZhishuCount; ++b, ++k) {
      DuiLib::CControlUI* button = row->GetItemAt(b);
      button->SetText(texts_[k].c_str());
      button->SetTag(k);
      measured = static_cast<DuiLib::CLabelUI*>(button->GetInterface(L"Label"));
      if (!measured) continue;
      // Automatic width is on only for the estimate; the result is then fixed, so each button is
      // exactly as wide as its current text.
      measured->SetAutoCalcWidth(true);
      const SIZE size = measured->EstimateSize(kMiniMeasureRoom);
      measured->SetAutoCalcWidth(false);
      measured->SetFixedWidth(size.cx);
    }
  }
}

// Places both rows for the current offset_. With a bar from 0 to 30 and an offset of 12, the
// current row stands at -12 to 18 and the next at 18 to 30; at offset 0 the next row has no
// height.
void MiniWndStatusController::PlaceRows(const RECT& rc) {
  if (current_row_) current_row_->SetPos({rc.left, rc.top - offset_, rc.right, rc.bottom - offset_}, false);
  if (next_row_) next_row_->SetPos({rc.left, rc.bottom - offset_, rc.right, rc.bottom}, false);
  IndexRollSwitcher::HideOthers(container_, current_row_, next_row_);
}

bool MiniWndStatusController::OnContainerNotify(DuiLib::TNotifyUI* msg) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  if (!msg || msg->sType != DUI_MSGTYPE_TIMER || msg->pSender != container_) return true;
  LogDebug(L"[MiniWndStatusController] OnLayoutTimer");
  // The roll timer only starts the step timer, which then calls RollStep until the slide is
  // complete.
  if (msg->wParam == kRollTimer) {
    if (container_->GetManager()) container_->GetManager()->SetTimer(container_, kStepTimer, kStepPeriodMs);
  } else if (msg->wParam == kStepTimer) {
    RollStep();
  }
  return true;
}

// Moves the slide on by one step, or finishes it. With a height of 30 and steps of 6, four ticks
// bring offset_ to 24; on the fifth 24 + 6 is no longer below 30, so the next row snaps into place
// and becomes the current one.
void MiniWndStatusController::RollStep() {
  if (!container_ || !current_row_ || !next_row_) return;
  const RECT rc = container_->GetPos();
  if (offset_ < row_height_ && offset_ + kStepPixels < row_height_) {
    current_row_->SetPos({rc.left, rc.top - offset_ - kStepPixels, rc.right, rc.bottom - offset_ - kStepPixels}, false);
    next_row_->SetPos({rc.left, rc.bottom - offset_ - kStepPixels, rc.right, rc.bottom}, false);
    if (offset_ == 0) {
      current_row_->SetVisible(true);
      next_row_->SetVisible(true);
    }
    offset_ = static_cast<int16_t>(offset_ + kStepPixels);
    roll_running_ = true;
    IndexRollSwitcher::HideOthers(container_, current_row_, next_row_);
  } else {
    if (bound_ && container_->GetManager()) container_->GetManager()->KillTimer(container_, kStepTimer);
    offset_ = 0;
    roll_running_ = false;
    next_row_->SetPos(rc, false);
    current_row_->SetVisible(false);
    current_row_ = next_row_;
    const int at = container_->GetItemIndex(current_row_);
    // Wraps round at the end: with three rows, row 2 is followed by row 0.
    next_row_ = container_->GetItemAt(at + 1 < container_->GetCount() ? at + 1 : 0);
    // The new next row waits below the bar until the next roll.
    if (next_row_ && next_row_ != current_row_) next_row_->SetPos({rc.left, rc.bottom, rc.right, rc.bottom}, false);
  }
  container_->Invalidate();
}

// Laying out with the stored offset_ keeps a slide at its place when the container moves.
bool MiniWndStatusController::OnContainerPos(const RECT& rc) {
  PlaceRows(rc);
  return true;
}

void MiniWndStatusController::OnZhishuDataChanged(const std::vector<HStockHq>& records, bool) {
  QRVL_DCHECK_CALLED_ON_VALID_THREAD(thread_checker_);
  UpdateZhishuTexts(records);
  // Until the bar has had a size the texts are only stored; the first Relayout then shows them.
  // New text can be wider, so the split is worked out again here too.
  if (last_width_ > 0) Relayout(last_width_);
}

// Rewrites the text of each index that has a record and leaves the others as they were. Records of
// a stock the model does not know, with a type below 0, are skipped.
void MiniWndStatusController::UpdateZhishuTexts(const std::vector<HStockHq>& records) {
  data_center::CPTDBEngine* engine = data_center::CPTDBEngine::GetInstance();
  for (const HStockHq& record : records) {
    const int type = model_->GetZhishuType(record.shtMarket, record.sCode);
    if (type < 0) continue;
    // Pushes that carry only the moving fields leave the name empty: keep the index's own.
    std::wstring name = AnsiToWide(record.sName);
    if (name.empty()) model_->GetZhishuInfo(type, nullptr, nullptr, &name);
    const std::wstring latest = MiniTwoDecimals(record.dNowPrice);
    const wchar_t* colour = record.dChange > 0   ? kMiniIndexRiseColour
                            : record.dChange < 0 ? kMiniIndexFallColour
                                                 : kMiniIndexNameColour;
    int32_t status = 0;
    if (engine) engine->GetMarketStatus(record.shtMarket, record.sCode, status);
    // In market status 2 an index other than type 0 shows just its latest value, with dashes for
    // change and ratio. Type 0 takes the full form in every status.
    if (status == 2 && type != 0) {
      texts_[type] = platform::FormatW(L"{c %s}%s:{/c} {c %s}%s  --  --{/c}", kMiniIndexNameColour, name,
                                       kMiniIndexNameColour, latest);
    } else {
      texts_[type] = platform::FormatW(L"{f 2}{c %s}%s:{/c}{/f} {f 2}{c %s}%s  %s  %s%%{/c}{/f}",
                                       kMiniIndexNameColour, name, colour, latest, MiniTwoDecimals(record.dChange),
                                       MiniTwoDecimals(record.dChangePercent));
    }
  }
}

// Acts only on a direct step from status 2 to 3; a 3 that arrives first, while last_status_ is
// still 0, changes nothing. Only the button texts and widths are refreshed, not the split into
// rows.
void MiniWndStatusController::OnTradeStatusChanged(int status) {
  if (last_status_ == 2 && status == 3) {
    for (std::wstring& text : texts_) ReplaceNoDataMarks(text);
    FillButtons();
  }
  last_status_ = status;
}

bool MiniWndStatusController::OnZhishuBtnNotify(DuiLib::TNotifyUI* msg) {
  if (!msg || msg->sType != DUI_MSGTYPE_CLICK || !msg->pSender) return true;
  const int type = static_cast<int>(msg->pSender->GetTag());
  LogDebug(L"[MiniWndStatusController] OnZhishuBtnNotify begin to SwitchToZhishuPanel[%d]", type);
  SwitchToZhishuPanel(type);
  return true;
}

// The type is checked first because it may come straight from a button's tag. The enter command is
// created only after the handler and the index are found, then handed over by move; the id
// returned for it ties the ShowIndexStock call to that command.
void MiniWndStatusController::SwitchToZhishuPanel(int type) {
  if (type < 0 || type >= MiniWndStatusModel::kZhishuCount) {
    LogError(
        L"[MiniWndStatusController] SwitchToZhishuPanel zhishuid <= ZHISHU_TYPE_UNKNOWN || zhishuid >= "
        L"ZHISHU_TYPE_CONUT");
    return;
  }
  global::IPageTagHandler* handler = GetDefaultPageTagHandler();
  if (!handler) return;
  int16_t market = 0;
  std::string code;
  std::wstring name;
  if (!model_->GetZhishuInfo(type, &market, &code, &name)) return;
  std::unique_ptr<SingleDetailPanelEnterBase> command;
  CreateSingleDetailJPJLEnterCommand(&command);
  const int32_t id = handler->UpdateShowSingleDetailEnterInfo(std::move(command));
  handler->ShowIndexStock(market, AnsiToWide(code), name, id, 0, 18, global::ZBConfigs());
}
