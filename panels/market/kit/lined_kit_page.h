// LinedKitPage: a kit page that also writes its own line when its create fails, after the kit's
// line saying why: the line that names the page the way its log readers search for it.
//   class MyPage : public page_kit::KitPageOn<page_kit::LinedKitPage, IMyFace> {
//     MyPage(const PageCreateContext& c) : KitPageOn(c, kLayout, L"MyPage::Create创建“我的”窗格失败！！！") {}
//   };
//
// Thread safety: UI thread only.
#pragma once

#include <string>

#include "panels/market/kit/kit_page.h"

namespace page_kit {

class LinedKitPage : public KitPage {
 protected:
  LinedKitPage(const PageCreateContext& context, std::wstring layout, std::wstring create_failure)
      : KitPage(context, std::move(layout)), create_failure_(std::move(create_failure)) {}
  // The kit's build, then the page's own line when it failed.
  bool Build(DuiLib::CContainerUI* parent, DuiLib::CNotifyPump* pump);

 private:
  std::wstring create_failure_;
};

}  // namespace page_kit
