// The program's own table of services and its UI start: what the entry file hands the
// application object. Kept out of the entry file so that a test can run the program's UI, with
// its login, main window and shut-down steps, inside one process against the local servers.
//
// Thread safety: UI thread only (the program's main thread).
#pragma once

#include "app/main/app_services.h"
#include "app/main/ui_start.h"

#include <map>
#include <string>

// The main window over the frame creators |frames|, its destroy handler |destroy|.
bool CreateMainFrame(IMainWndDestroyHandler* destroy, const std::map<std::wstring, FrameCreator>& frames);

// The after-login step of the trade-day calendar: asks the exchange's trade-date list once and
// merges the reply on the UI thread (app/trade_dates).
void AskTradeDatesAfterLogin();

// The UI start as the program runs it: resources, login frames, the main window with its
// services, the hot-key handler and the single-instance receiver.
UiStartOptions MakeProgramUiOptions();

// Every service that exists, each in its slot; run_ui runs MakeProgramUiOptions.
AppServices MakeProgramServices();
