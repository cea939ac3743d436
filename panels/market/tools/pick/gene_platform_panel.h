// MarketHuShenToolGenePlatformPanel: the gene platform page (page type 63), where the user picks
// the sample of a gene analysis. A search box finds a security by code, name or initials (the
// first hit of the keyboard search, unless that hit is a program function), and a full daily
// K-line chart shows it; boxing 3 to 120 of its bars and pressing the chart's gene button hands
// the sample to the result page through the window's gene entry. The page sends no request.
//
// Thread safety: UI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "UIlib.h"
#include "panels/market/kit/kit_page.h"
#include "platform/threading/thread_checker.h"

class CKLineChartPanelUI;

class MarketHuShenToolGenePlatformPanel : public page_kit::KitPageOn<page_kit::KitPage>, public DuiLib::INotifyUI {
 public:
  static constexpr uint16_t kType = 63;
  static constexpr const wchar_t* kLayout =
      L"panel_layout\\market_hushenpanel\\market_hushen_tool_panel\\market_hushen_tool_gene_platform_panel.xml";
  static constexpr int kChartPage = 0;
  static constexpr int kBeforeSearchPage = 1;

  static constexpr const wchar_t* kCreateFailure = L"MarketHuShenToolGenePlatformPanel::Create创建“基因平台”窗格失败！！！";

  explicit MarketHuShenToolGenePlatformPanel(const PageCreateContext& context);
  // On another layout (a skin file name or XML text).
  MarketHuShenToolGenePlatformPanel(const PageCreateContext& context, std::wstring layout);
  ~MarketHuShenToolGenePlatformPanel() override;

  DuiLib::CControlUI* CreateControl(const wchar_t* class_name) override;

 private:
  std::vector<page_kit::RoleBinding> Roles() override;
  bool OnCreated() override;
  const wchar_t* CreateFailureText() const override { return kCreateFailure; }
  void Notify(DuiLib::TNotifyUI& msg) override;
  bool OnSearchNotify(void* param);
  void Search();

  DuiLib::CTabLayoutUI* main_tab_ = nullptr;
  DuiLib::CControlUI* search_key_ = nullptr;
  DuiLib::CControlUI* search_button_ = nullptr;
  CKLineChartPanelUI* kline_ = nullptr;
  bool notifying_ = false;
  platform::ThreadChecker thread_checker_;
};

// Makes the page the page type 63 of every window.
void RegisterGenePlatformPage();
