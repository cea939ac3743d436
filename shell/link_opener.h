// Opening a page's link in the user's own browser. Only web links leave the program: an http or
// https URL (scheme in any letter case) goes to the platform's opener (xdg-open) as one
// argument; anything else, a local file, a script or a text that would read as an option, is
// dropped with a log line. No named browser is ever started in its place.
//
// Thread safety: UI thread (the shell call starts a process and returns).
#pragma once

#include <string>

// True when `url` is an http or https link; the scheme is compared without regard to case.
bool IsWebLink(const std::wstring& url);

// Hands a web link to the system; false (and a log line) for anything else or when the system
// could not take it.
bool OpenLinkInBrowser(const std::wstring& url);
