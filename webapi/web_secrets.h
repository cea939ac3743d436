// The two secrets that the client shares with the web service: the signing word appended to
// every signed parameter list, and the Base64 text of the DES key of the login fields. They are
// settings (section [websecrets] of config/server.ini, keys "signword" and "loginkey"), with
// the service's values as defaults; neither is ever written to a log.
//
// Thread safety: set at start-up (or by a test) before requests are built; read from any thread.
#pragma once

#include <string>

struct WebSecrets {
  std::string sign_word = "qrvlsimword";
  std::string login_key_base64 = "cXJ2bGtleTg=";
};

// The values in force (the defaults until SetWebSecrets).
WebSecrets GetWebSecrets();
void SetWebSecrets(const WebSecrets& secrets);
// The settings read from the INI file at |ini_path|; a missing file or key keeps the default.
WebSecrets LoadWebSecrets(const std::wstring& ini_path);
