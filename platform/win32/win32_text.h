// win32_text.h — text between Windows' UTF-16 calls and the program, which keeps its text and
// paths in UTF-8 (the manifest makes UTF-8 the ANSI code page).
#pragma once
#include <string>
#include <string_view>

std::string Win32Utf8(std::wstring_view wide);
std::wstring Win32Wide(std::string_view utf8);
