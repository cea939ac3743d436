/*
 * Files a creator for each modal service window under its class name; every call makes a new
 * frame, and an existing entry is replaced.
 */
#include "web/service/service_frames_register.h"

#include "web/service/customer_service_frame.h"
#include "web/service/feedback_frame.h"
#include "web/service/open_account_frame.h"

void RegisterServiceFrames(ServiceFrameCreators& frames) {
  frames[L"FeedbackFrame"] = [] { return std::make_unique<FeedbackFrame>(); };
  frames[L"CustomerServiceFrame"] = [] { return std::make_unique<CustomerServiceFrame>(); };
  frames[L"OpenAccountFrame"] = [] { return std::make_unique<OpenAccountFrame>(); };
}
