// Messages for the error codes of the account web services (login, SMS code, captcha, token).
#pragma once

#include <string>

// The code is matched exactly as sent; unknown codes give "请求失败，错误码:" + code.
std::wstring GetServerErrorText(const std::string& code);
