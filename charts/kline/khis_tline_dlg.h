// CKHis_TLineDlg: one day's intraday chart, opened from a day bar of a full K-line chart. A
// child window of the chart's host window holding a K-line chart control at the intraday
// period, bound to the day; the chart that opened it keeps it and moves it along with its
// keyboard cursor. The dialog stays inside its host: it is never larger than the host's
// client area, a drag keeps it 1 pixel inside the host's edges, and maximising (caption double
// click, the max button) fills the host's client area until it is restored.
//
// Lifetime: created hidden by the chart's first use; the window deletes the object when it is
// destroyed (with its host). AliveFlag tells the chart whether it still exists.
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/frame_base.h"

class CKLineChartPanelUI;

class CKHis_TLineDlg : public duilib_base::FrameBase {
 public:
  explicit CKHis_TLineDlg(HWND parent);
  ~CKHis_TLineDlg() override { *alive_ = false; }

  // Binds the chart control to the security and day and sets the title; false when the window
  // or the chart control is missing.
  bool SetStock(int16_t market, const std::wstring& code, const std::wstring& name, int day, bool load);
  void SetTitle(const std::wstring& text);
  void ShowCentered();
  void Notify(DuiLib::TNotifyUI& msg) override;

  CKLineChartPanelUI* Chart() const { return m_chart; }
  std::wstring Title() const { return m_title; }
  bool IsMaximised() const { return m_maximised; }
  // Whether it fills its host now.
  bool IsZoomedInHost() const { return m_zoomed; }
  int day() const { return m_day; }
  bool load() const { return m_load; }
  std::shared_ptr<const bool> AliveFlag() const { return alive_; }

 protected:
  const wchar_t* GetWindowClassName() const override { return L"CKHis_TLineDlg"; }
  DuiLib::CDuiString GetSkinFile() override { return L"fxtinfo\\khis_tline.xml"; }
  void InitWindow() override;
  LRESULT OnSize(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;
  LRESULT HandleCustomMessage(UINT uMsg, WPARAM wParam, LPARAM lParam, bool& bHandled) override;
  void OnFinalMessage(HWND hWnd) override;

 private:
  void Maximise();
  void Restore();
  void ShowCaptionButtons();

  CKLineChartPanelUI* m_chart = nullptr;
  DuiLib::CLabelUI* m_titleLabel = nullptr;
  std::wstring m_title;
  int16_t m_market = -1;
  std::wstring m_code;
  int m_day = 0;
  bool m_load = false;
  bool m_maximised = false;
  bool m_zoomed = false;
  RECT m_restoreRect{};
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The weekday text of yyyymmdd: the text bundle's weekday format with the weekday character.
std::wstring KLineWeekdayText(int date);
