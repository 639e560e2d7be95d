// win32_api.h — <windows.h> for the Windows backend, with the seam's names kept apart from
// Windows' own. The seam (platform.h) names its messages, keys and routines as Windows does
// (WM_CLOSE, VK_ESCAPE, PostMessage, PostQuitMessage, ...). Here Windows' values are kept as
// Win32::* constants, its macros of those names are dropped, and the seam is included after
// them, so in the backend WM_CLOSE and PostMessage always mean the seam's, and Windows' calls
// are made by their real names (PostMessageA, PeekMessageA, DefWindowProcA, ...).
// Only platform/win32 includes this file.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
// user32's PostQuitMessage has the seam's signature with C linkage: under its own name the two
// declarations would clash. The backend never calls it.
#define PostQuitMessage Win32PostQuitMessageUnused
#include <windows.h>
#include <mmsystem.h>
#undef PostQuitMessage

namespace Win32 {
constexpr UINT WmNull = WM_NULL, WmDestroy = WM_DESTROY, WmClose = WM_CLOSE, WmQuit = WM_QUIT,
               WmActivateApp = WM_ACTIVATEAPP, WmSetCursor = WM_SETCURSOR, WmKeyDown = WM_KEYDOWN,
               WmKeyUp = WM_KEYUP, WmSysKeyDown = WM_SYSKEYDOWN, WmSysKeyUp = WM_SYSKEYUP,
               WmCommand = WM_COMMAND;
constexpr UINT VkReturn = VK_RETURN, VkMenu = VK_MENU, VkEscape = VK_ESCAPE, VkSpace = VK_SPACE, VkF4 = VK_F4,
               VkF10 = VK_F10;
constexpr int IdCancel = IDCANCEL;
}  // namespace Win32

#undef WM_NULL
#undef WM_DESTROY
#undef WM_CLOSE
#undef WM_QUIT
#undef WM_ACTIVATEAPP
#undef WM_SETCURSOR
#undef WM_KEYDOWN
#undef WM_KEYUP
#undef WM_SYSKEYDOWN
#undef WM_SYSKEYUP
#undef WM_COMMAND
#undef VK_RETURN
#undef VK_MENU
#undef VK_ESCAPE
#undef VK_SPACE
#undef VK_F4
#undef VK_F10
#undef IDCANCEL
#undef PostMessage
#undef PeekMessage
#undef GetMessage
#undef DispatchMessage
#undef SendMessage
#undef DefWindowProc
#undef RegisterClass

#include "platform/backend.h"

// The seam's values are Windows' own: a message or key passes between them unchanged.
static_assert(WM_NULL == Win32::WmNull && WM_DESTROY == Win32::WmDestroy && WM_CLOSE == Win32::WmClose &&
              WM_QUIT == Win32::WmQuit && WM_ACTIVATEAPP == Win32::WmActivateApp &&
              WM_SETCURSOR == Win32::WmSetCursor && WM_KEYDOWN == Win32::WmKeyDown && WM_KEYUP == Win32::WmKeyUp &&
              WM_SYSKEYDOWN == Win32::WmSysKeyDown && WM_SYSKEYUP == Win32::WmSysKeyUp &&
              WM_COMMAND == Win32::WmCommand);
static_assert(VK_RETURN == Win32::VkReturn && VK_MENU == Win32::VkMenu && VK_ESCAPE == Win32::VkEscape &&
              VK_SPACE == Win32::VkSpace && VK_F4 == Win32::VkF4 && VK_F10 == Win32::VkF10);
static_assert(IDCANCEL == uint32_t(Win32::IdCancel));
