/*
 * Turns a service error code into a message for display, by a search through a fixed table with a
 * generic text as fallback.
 */
#include "base/util/server_error_text.h"

#include "base/text/encoding.h"

std::wstring GetServerErrorText(const std::string& code) {
  // Codes are kept as text because the comparison is on characters: "-1" matches, " -1" does not.
  // The codes are distinct, so the order of rows has no effect.
  static const struct {
    const char* code;
    const wchar_t* text;
  } kTexts[] = {
      {"-1", L"失败"},
      {"-2", L"验证码错误"},
      {"100001", L"输入不能为空"},
      {"100002", L"未登录"},
      {"100004", L"图片验证码错误"},
      {"100005", L"手机格式错误"},
      {"100006", L"密码格式错误"},
      {"100007", L"App的centraltoken解密的userid为空"},
      {"100008", L"App的centraltoken解码失败"},
      {"100009", L"rpc根据systemUserId获取centraltoken为空"},
      {"200007", L"手机号为空"},
      {"200008", L"错误的图片验证码"},
      {"200009", L"rpc调取接口失败"},
      {"300000", L"密码为空无原始密码"},
      {"300001", L"错误的手机号或密码"},
      {"300002", L"手机号存在"},
  };
  for (const auto& entry : kTexts) {
    if (code == entry.code) return entry.text;
  }
  // The code arrives as bytes and must be widened before it can join the wide message.
  return L"请求失败，错误码:" + AnsiToWide(code);
}
