// backend_table.cpp — the table of backends and their wave devices. Built into each program
// (not the shell's library), so that each row sees whether its backend is there.
#include "shell/backend_table.h"

#include <iterator>

#ifdef VEXEL_HAVE_WIN32
#include "platform/win32/win32_backend.h"
#endif
#ifdef VEXEL_HAVE_SDL
#include "platform/sdl/sdl_backend.h"
#endif
#ifdef __EMSCRIPTEN__
#include "platform/web/web_backend.h"
#endif

namespace {
#ifdef VEXEL_HAVE_WIN32
PlatformBackend* Win32Create(const ShowSettings& settings, std::string*) {
  return Win32BackendCreate(settings.scaling, settings.exclusive);  // borderless unless asked
}
WaveDevice* Win32Wave(bool silent) { return silent ? NullWaveDevice() : Win32WaveDevice(); }
#endif

#ifdef VEXEL_HAVE_SDL
PlatformBackend* SdlCreate(const ShowSettings& settings, std::string* reason) {
  return SdlBackendCreate(reason, settings.scaling);
}
WaveDevice* SdlWave(bool silent) { return silent ? NullWaveDevice() : SdlWaveDevice(); }
#endif

#ifdef __EMSCRIPTEN__
PlatformBackend* WebCreate(const ShowSettings& settings, std::string*) { return WebBackendCreate(settings.silent); }
// Silent, the page's device still keeps the page's time; it only makes no sound.
WaveDevice* WebWave(bool silent) { return WebWaveDevice(silent); }
#endif

const ShowBackend Backends[] = {
#ifdef VEXEL_HAVE_WIN32
    {"win32", Win32Create, Win32BackendDestroy, Win32Wave},
#endif
#ifdef VEXEL_HAVE_SDL
    {"sdl", SdlCreate, SdlBackendDestroy, SdlWave},
#endif
#ifdef __EMSCRIPTEN__
    {"web", WebCreate, WebBackendDestroy, WebWave},
#endif
    {nullptr, nullptr, nullptr, nullptr},  // keeps the table whole in a build with none
};
}  // namespace

const ShowBackend* DefaultShowBackend() { return Backends[0].name ? &Backends[0] : nullptr; }
