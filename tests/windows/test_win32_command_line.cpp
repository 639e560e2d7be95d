// test_win32_command_line.cpp — the command line a helper program is started with on Windows:
// every argument must come back out of the C runtime's parser as it went in, whatever spaces,
// quotes and backslashes it holds (a path must never split in two or swallow the next one).
#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/win32/win32_child.h"

namespace {

struct Case {
  const wchar_t* arg;
  const wchar_t* quoted;
};

TEST(Win32CommandLine, QuotesOnlyWhatTheParserWouldChangeAndEscapesByItsRules) {
  const Case cases[] = {
      {L"plain", L"plain"},
      {L"C:\\dir\\file.mp4", L"C:\\dir\\file.mp4"},  // backslashes without a quote are literal
      {L"", L"\"\""},                                 // an empty argument stays an argument
      {L"two words", L"\"two words\""},
      {L"tab\there", L"\"tab\there\""},
      {L"say \"hi\"", L"\"say \\\"hi\\\"\""},
      {L"C:\\my dir\\", L"\"C:\\my dir\\\\\""},  // a trailing backslash would eat the closing quote
      {L"a\\\"b", L"\"a\\\\\\\"b\""},            // a backslash before a quote: both escaped
      {L"a\\\\b c", L"\"a\\\\b c\""},            // inside quotes, backslashes before no quote stay single
  };
  for (const Case& c : cases) EXPECT_EQ(Win32QuoteArgument(c.arg), c.quoted) << "argument [" << c.arg << "]";
}

TEST(Win32CommandLine, EveryArgumentComesBackWhole) {
  const std::vector<std::string> args = {"C:\\Program Files\\ffmpeg\\bin\\ffmpeg.exe",
                                         "-i",
                                         "\\\\.\\pipe\\vexel-1-0",
                                         "",
                                         "my video \"final\".mp4",
                                         "end\\",
                                         "spaces and end\\\\",
                                         "\"",
                                         "x\\\\\"y",
                                         "caf\xc3\xa9 \xe2\x99\xab.mkv"};  // UTF-8 in, UTF-16 on the line
  const std::wstring line = Win32CommandLine(args);
  int n = 0;
  wchar_t** parsed = CommandLineToArgvW(line.c_str(), &n);
  ASSERT_NE(parsed, nullptr);
  ASSERT_EQ(n, int(args.size())) << "line: " << std::string(line.begin(), line.end());
  for (int i = 0; i < n; ++i) {
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, parsed[i], -1, nullptr, 0, nullptr, nullptr);
    std::string back(size_t(bytes > 0 ? bytes - 1 : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, parsed[i], -1, back.data(), bytes, nullptr, nullptr);
    EXPECT_EQ(back, args[size_t(i)]) << "argument " << i;
  }
  LocalFree(parsed);
}

}  // namespace
