// sdl_backend.cpp — the desktop backend: the start-up dialog drawn by us, the demo window with
// a 640x480 streaming texture scaled crisply with its aspect kept, and SDL events as window messages.
#include "platform/sdl/sdl_backend.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/dialog_draw.h"
#include "platform/sdl/sdl_scaling.h"
#include "resources/resources.h"

namespace {

// SDL names letter keys by their lower-case ASCII code, while window messages carry the upper-case
// one: 'a' (0x61) becomes 0x41. Keys without a character have bit 30 set in SDL, so the final mask
// leaves their scancode, as F1's 0x4000003A gives 0x3A.
uint32_t VirtualKey(SDL_Keycode key) {
  switch (key) {
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_RETURN: return VK_RETURN;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_F4: return VK_F4;
    case SDLK_F10: return VK_F10;
    case SDLK_LALT:
    case SDLK_RALT: return VK_MENU;
    default:
      if (key >= 'a' && key <= 'z') return uint32_t(key - 'a' + 'A');
      if (key >= '0' && key <= '9') return uint32_t(key);
      return uint32_t(key & 0xFFFF);
  }
}

// Input takes two routes. Events for the demo window pass through Translate into the message
// queue, to be dispatched later; the dialog runs its own event loop and calls its procedure
// directly.
class SdlBackend : public PlatformBackend {
 public:
  explicit SdlBackend(ScalingMode scaling) : scaling_(scaling) {}
  ~SdlBackend() override {
    // The window and renderer must go while SDL's video is still up.
    DestroyDemoWindow();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  uint32_t Now() override { return SDL_GetTicks(); }

  void Pump() override {
    SDL_Event e;
    while (SDL_PollEvent(&e)) Translate(e);
  }

  void Idle(uint32_t ms) override {
    SDL_Event e;
    // The event that ends the wait has already left SDL's queue, so it must be translated here or
    // it would be lost. Any others stay queued for the next Pump.
    if (SDL_WaitEventTimeout(&e, int(ms))) Translate(e);
  }

  bool OpenWindow(const char* title, int w, int h) override {
    window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) return false;
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    // A machine without usable graphics acceleration still gets a picture, drawn by the processor.
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    // Each failure from here on tears down what was already made, so a false return leaves no
    // window behind.
    if (!renderer_) return DestroyDemoWindow(), false;
    // Scaled crisply with the 4:3 aspect kept and black bars, in a window of any size or full screen.
    if (!presenter_.Open(renderer_, w, h, scaling_)) return DestroyDemoWindow(), false;
    SetIcon(window_);
    // Shows black until the first frame arrives.
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderPresent(renderer_);
    return true;
  }

  void CloseWindow() override { DestroyDemoWindow(); }

  void ClientOrigin(int32_t* x, int32_t* y) override {
    int ix = 0, iy = 0;
    if (window_) SDL_GetWindowPosition(window_, &ix, &iy);
    *x = ix, *y = iy;
  }

  // Blocks until the procedure has destroyed the dialog. WindowExists is the only way out of the
  // loop, so each command that should close the dialog must lead to DestroyWindow.
  void RunDialog(Window* dialog, WindowProc proc) override {
    SDL_Window* win = SDL_CreateWindow("Vexel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, DialogWidth, DialogHeight,
                                       SDL_WINDOW_BORDERLESS);
    if (!win) {
      // Without the dialog there is no choice to make: leave as "eXit" would.
      proc(dialog, WM_COMMAND, IDC_EXIT, 0);
      return;
    }
    SetIcon(win);
    SDL_Renderer* r = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
    // If the renderer or texture fails, the loop still runs undrawn, and keys and clicks keep
    // working.
    SDL_Texture* picture =
        r ? SDL_CreateTexture(r, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING, DialogWidth, DialogHeight) : nullptr;
    std::vector<uint32_t> pixels(size_t(DialogWidth) * DialogHeight);
    dialogWindowId_ = SDL_GetWindowID(win);
    int focus = DialogDefaultFocus;
    SDL_RaiseWindow(win);
    proc(dialog, WM_ACTIVATEAPP, 1, 0);
    while (WindowExists(dialog)) {
      if (picture) {
        DialogDraw(pixels.data(), DialogWidth, DialogGetCheck(dialog, IDC_FULLSCREEN), focus);
        SDL_UpdateTexture(picture, nullptr, pixels.data(), DialogWidth * 4);
        SDL_RenderCopy(r, picture, nullptr, nullptr);
        SDL_RenderPresent(r);
      }
      SDL_Event e;
      // The timeout brings the loop round at least about every 100 ms, to redraw and to look again
      // whether the dialog still exists.
      if (!SDL_WaitEventTimeout(&e, 100)) continue;
      // Zero stands for no command. The cases only choose one, and the click is carried out in a
      // single place after the switch.
      uint32_t command = 0;
      switch (e.type) {
        case SDL_QUIT:
          command = IDC_EXIT;  // Ctrl-C or the session ending: leave as "eXit" does
          break;
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) proc(dialog, WM_ACTIVATEAPP, 1, 0);
          break;
        case SDL_MOUSEBUTTONUP:
          if (e.button.button == SDL_BUTTON_LEFT) {
            // A negative index means the release hit no control. A hit also moves the keyboard
            // focus there.
            const int i = DialogControlAt(e.button.x, e.button.y);
            if (i >= 0) focus = i, command = DialogControls[i].id;
          }
          break;
        case SDL_KEYDOWN:
          switch (e.key.keysym.sym) {
            case SDLK_TAB:
              command = DialogKeyCommand((e.key.keysym.mod & KMOD_SHIFT) ? DialogKey::ShiftTab : DialogKey::Tab, &focus);
              break;
            case SDLK_SPACE: command = DialogKeyCommand(DialogKey::Space, &focus); break;
            case SDLK_RETURN:
            case SDLK_KP_ENTER: command = DialogKeyCommand(DialogKey::Enter, &focus); break;
            case SDLK_ESCAPE: command = DialogKeyCommand(DialogKey::Escape, &focus); break;  // does nothing
            default: break;
          }
          break;
        default:
          break;
      }
      if (command) DialogClick(dialog, proc, command);
    }
    dialogWindowId_ = 0;
    // Taken down in reverse order of creation, as the texture belongs to the renderer and the
    // renderer to the window.
    if (picture) SDL_DestroyTexture(picture);
    if (r) SDL_DestroyRenderer(r);
    SDL_DestroyWindow(win);
  }

  void ShowError(const char* text, const char* caption) override {
    // The variable's mere presence silences the boxes, whatever its value, so an unattended run
    // does not block on one.
    if (std::getenv("VEXEL_NO_MESSAGE_BOXES")) return;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text, window_);
  }

  void SetCursorShown(bool shown) override { SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE); }

  // The requested size is ignored: the desktop keeps its own mode and the presenter scales the
  // frame to it. Presentation waits for vertical sync only while full screen.
  bool EnterFullscreen(uint32_t, uint32_t) override {
    if (!window_ || SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return false;
    SDL_RenderSetVSync(renderer_, 1);
    fullscreen_ = true;
    return true;
  }

  // May be called without a matching EnterFullscreen, or with no window; each step checks for
  // itself.
  void LeaveFullscreen() override {
    if (window_ && fullscreen_) SDL_SetWindowFullscreen(window_, 0);
    if (renderer_) SDL_RenderSetVSync(renderer_, 0);
    fullscreen_ = false;
  }

  // Reading clears the flag, so one loss is reported once.
  bool TakeDisplayLost() override {
    const bool lost = displayLost_;
    displayLost_ = false;
    return lost;
  }

  void Present(const Surface& frame) override {
    presenter_.Present(frame);
    // Must follow the presentation: a requested snapshot stops the process here, and the frame has
    // to be on screen by then.
    SdlSnapshotAfterPresent(frame);
  }


 private:
  // The presenter goes first because destroying a renderer also frees its textures, which would
  // leave Close with dangling pointers. Clearing the pointers lets this run again, as when
  // CloseWindow is followed by the destructor.
  void DestroyDemoWindow() {
    presenter_.Close();
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    renderer_ = nullptr, window_ = nullptr;
    fullscreen_ = false;
  }

  static void SetIcon(SDL_Window* win) {
    const uint32_t* px = IconPixels(32);
    if (!px) return;
    // The surface only borrows the icon's pixels, so freeing it leaves them alone. The cast is
    // needed because SDL takes a non-const pointer.
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(px), 32, 32, 32, 32 * 4,
                                                           SDL_PIXELFORMAT_ARGB8888);
    if (!icon) return;
    SDL_SetWindowIcon(win, icon);
    SDL_FreeSurface(icon);
  }

  // Posts messages and never calls the window procedure itself. Without a main window the event is
  // dropped.
  void Translate(const SDL_Event& e) {
    Window* w = PlatformMainWindow();
    if (!w) return;
    // Window events can still arrive for another window, such as the dialog just closed; its focus
    // loss must not deactivate the show.
    if (e.type == SDL_WINDOWEVENT && (!window_ || e.window.windowID != SDL_GetWindowID(window_))) return;
    switch (e.type) {
      case SDL_QUIT:
        PlatformPost({w, WM_CLOSE, 0, 0});
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_CLOSE: PlatformPost({w, WM_CLOSE, 0, 0}); break;
          case SDL_WINDOWEVENT_FOCUS_GAINED: PlatformPost({w, WM_ACTIVATEAPP, 1, 0}); break;
          case SDL_WINDOWEVENT_FOCUS_LOST:
            // Full screen gives the display back to the desktop when the focus goes.
            if (fullscreen_) displayLost_ = true;
            PlatformPost({w, WM_ACTIVATEAPP, 0, 0});
            break;
          case SDL_WINDOWEVENT_ENTER: PlatformPost({w, WM_SETCURSOR, 0, 0}); break;
          default: break;
        }
        break;
      case SDL_MOUSEMOTION: PlatformPost({w, WM_SETCURSOR, 0, 0}); break;
      case SDL_KEYDOWN:
      case SDL_KEYUP: {
        const bool down = e.type == SDL_KEYDOWN;
        const uint32_t vk = VirtualKey(e.key.keysym.sym);
        // The Alt state goes along because keys pressed with Alt have system-key messages of their
        // own.
        PlatformPost({w, KeyMessage(vk, down, (e.key.keysym.mod & KMOD_ALT) != 0), vk, 0});
        break;
      }
      default:
        break;
    }
  }

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SdlCrispPresenter presenter_;
  ScalingMode scaling_;
  uint32_t dialogWindowId_ = 0;
  bool fullscreen_ = false;
  bool displayLost_ = false;
};

}  // namespace

PlatformBackend* SdlBackendCreate(std::string* reason, ScalingMode scaling) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    *reason = SDL_GetError();
    return nullptr;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  // These drivers start successfully but show nothing, so they count as having no display. The
  // reason pointer is written unchecked and must not be null.
  if (!driver || !std::strcmp(driver, "dummy") || !std::strcmp(driver, "offscreen")) {
    *reason = std::string("SDL chose the '") + (driver ? driver : "?") + "' video driver";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SdlSnapshotInstall();
  // The caller owns the backend and gives it back through SdlBackendDestroy.
  return new SdlBackend(scaling);
}

void SdlBackendDestroy(PlatformBackend* backend) { delete backend; }
