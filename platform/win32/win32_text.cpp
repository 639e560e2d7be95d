// win32_text.cpp — UTF-8 and UTF-16 through the system's converters (win32_text.h).
#include "platform/win32/win32_text.h"

#include "platform/win32/win32_api.h"

// Converts in two passes, the first only measuring: one unit U+00E9 gives n = 2, then two bytes
// are written. A failed measurement returns an empty string.
std::string Win32Utf8(std::wstring_view wide) {
  if (wide.empty()) return "";
  const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), nullptr, 0, nullptr, nullptr);
  std::string out(size_t(n > 0 ? n : 0), '\0');
  if (n > 0) WideCharToMultiByte(CP_UTF8, 0, wide.data(), int(wide.size()), out.data(), n, nullptr, nullptr);
  return out;
}

std::wstring Win32Wide(std::string_view utf8) {
  if (utf8.empty()) return L"";
  // The length is passed explicitly, so the view needs no terminator and n counts none.
  const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
  std::wstring out(size_t(n > 0 ? n : 0), L'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), out.data(), n);
  return out;
}
