// sdl_backend.cpp — the desktop backend: the start-up dialog drawn by us, the demo window with
// a 640x480 streaming texture scaled with its aspect kept, and SDL events as window messages.
#include "platform/sdl/sdl_backend.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "resources/font5x7.h"
#include "resources/resources.h"

namespace {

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

// The dialog's controls, in pixels: dialog units of an 8-point font are 1.5 px across and
// 1.625 px down, so the 121x134-unit dialog is 182x218 px.
struct Control {
  uint32_t id;
  SDL_Rect rect;
  const char* text;
};
constexpr int DialogW = 182, DialogH = 218;
const Control Controls[] = {
    {IDC_FULLSCREEN, {8, 154, 75, 24}, "Fullscreen"},
    {IDC_EXIT, {158, 154, 22, 16}, "eXit"},
    {IDC_START, {0, 179, 180, 32}, "You've been warned..."},
};

class SdlBackend : public PlatformBackend {
 public:
  ~SdlBackend() override {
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
    if (SDL_WaitEventTimeout(&e, int(ms))) Translate(e);
  }

  bool OpenWindow(const char* title, int w, int h) override {
    window_ = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) return false;
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) return DestroyDemoWindow(), false;
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, w, h);
    if (!texture_) return DestroyDemoWindow(), false;
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    // Letterboxed scaling with the 4:3 aspect kept, in a window of any size or full screen.
    SDL_RenderSetLogicalSize(renderer_, w, h);
    SetIcon(window_);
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

  void RunDialog(Window* dialog, WindowProc proc) override {
    SDL_Window* win = SDL_CreateWindow("Vexel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, DialogW, DialogH,
                                       SDL_WINDOW_BORDERLESS);
    if (!win) {
      // Without the dialog there is no choice to make: leave as "eXit" would.
      proc(dialog, WM_COMMAND, IDC_EXIT, 0);
      return;
    }
    SetIcon(win);
    SDL_Renderer* r = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
    dialogWindowId_ = SDL_GetWindowID(win);
    int focus = 2;  // the default button has the focus
    SDL_RaiseWindow(win);
    proc(dialog, WM_ACTIVATEAPP, 1, 0);
    auto command = [&](uint32_t id) {
      if (id == IDC_FULLSCREEN) DialogSetCheck(dialog, id, !DialogGetCheck(dialog, id));
      proc(dialog, WM_COMMAND, id, 0);
    };
    while (WindowExists(dialog)) {
      if (r) DrawDialog(r, dialog, focus);
      SDL_Event e;
      if (!SDL_WaitEventTimeout(&e, 100)) continue;
      switch (e.type) {
        case SDL_QUIT:
          command(IDC_EXIT);  // Ctrl-C or the session ending: leave as "eXit" does
          break;
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) proc(dialog, WM_ACTIVATEAPP, 1, 0);
          break;
        case SDL_MOUSEBUTTONUP:
          if (e.button.button == SDL_BUTTON_LEFT)
            for (int i = 0; i < 3; ++i) {
              const SDL_Point p{e.button.x, e.button.y};
              if (SDL_PointInRect(&p, &Controls[i].rect)) {
                focus = i;
                command(Controls[i].id);
                break;
              }
            }
          break;
        case SDL_KEYDOWN:
          switch (e.key.keysym.sym) {
            case SDLK_TAB: focus = (focus + ((e.key.keysym.mod & KMOD_SHIFT) ? 2 : 1)) % 3; break;
            case SDLK_SPACE: command(Controls[focus].id); break;
            case SDLK_RETURN:
            case SDLK_KP_ENTER: command(IDC_START); break;
            case SDLK_ESCAPE: proc(dialog, WM_COMMAND, IDCANCEL, 0); break;  // does nothing
            default: break;
          }
          break;
        default:
          break;
      }
    }
    dialogWindowId_ = 0;
    if (bitmap_) SDL_DestroyTexture(bitmap_);
    bitmap_ = nullptr;
    if (r) SDL_DestroyRenderer(r);
    SDL_DestroyWindow(win);
  }

  void ShowError(const char* text, const char* caption) override {
    if (std::getenv("VEXEL_NO_MESSAGE_BOXES")) return;
    SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text, window_);
  }

  void SetCursorShown(bool shown) override { SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE); }

  bool EnterFullscreen(uint32_t, uint32_t) override {
    if (!window_ || SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return false;
    SDL_RenderSetVSync(renderer_, 1);
    fullscreen_ = true;
    return true;
  }

  void LeaveFullscreen() override {
    if (window_ && fullscreen_) SDL_SetWindowFullscreen(window_, 0);
    if (renderer_) SDL_RenderSetVSync(renderer_, 0);
    fullscreen_ = false;
  }

  bool TakeDisplayLost() override {
    const bool lost = displayLost_;
    displayLost_ = false;
    return lost;
  }

  void Present(const Surface& frame) override {
    if (!renderer_ || !texture_) return;
    SDL_UpdateTexture(texture_, nullptr, frame.pixels, frame.pitch);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
    SDL_RenderPresent(renderer_);
  }


 private:
  void DestroyDemoWindow() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    texture_ = nullptr, renderer_ = nullptr, window_ = nullptr;
    fullscreen_ = false;
  }

  static void SetIcon(SDL_Window* win) {
    const uint32_t* px = IconPixels(32);
    if (!px) return;
    SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(px), 32, 32, 32, 32 * 4,
                                                           SDL_PIXELFORMAT_ARGB8888);
    if (!icon) return;
    SDL_SetWindowIcon(win, icon);
    SDL_FreeSurface(icon);
  }

  void Translate(const SDL_Event& e) {
    Window* w = PlatformMainWindow();
    if (!w) return;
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
        // Keys pressed while Alt is held, and F10, are system keys.
        const bool sys = (e.key.keysym.mod & KMOD_ALT) || vk == VK_F10 || vk == VK_MENU;
        const uint32_t msg = sys ? (down ? WM_SYSKEYDOWN : WM_SYSKEYUP) : (down ? WM_KEYDOWN : WM_KEYUP);
        PlatformPost({w, msg, vk, 0});
        break;
      }
      default:
        break;
    }
  }

  static void FillBox(SDL_Renderer* r, SDL_Rect rect, uint8_t c) {
    SDL_SetRenderDrawColor(r, c, c, c, 255);
    SDL_RenderFillRect(r, &rect);
  }

  static void DrawText(SDL_Renderer* r, int x, int y, const char* text) {
    SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
    for (; *text; ++text, x += kFontAdvance) {
      const uint8_t* rows = FontGlyph(*text);
      if (!rows) continue;
      for (int yy = 0; yy < kFontHeight; ++yy)
        for (int xx = 0; xx < kFontWidth; ++xx)
          if (rows[yy] & (0x10 >> xx)) SDL_RenderDrawPoint(r, x + xx, y + yy);
    }
  }

  void DrawDialog(SDL_Renderer* r, Window* dialog, int focus) {
    FillBox(r, {0, 0, DialogW, DialogH}, 0xC0);
    int bw = 0, bh = 0;
    if (const uint32_t* px = DialogBitmapPixels(&bw, &bh)) {
      if (!bitmap_) {
        bitmap_ = SDL_CreateTexture(r, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, bw, bh);
        if (bitmap_) {
          std::vector<uint32_t> opaque(px, px + size_t(bw) * bh);
          for (uint32_t& p : opaque) p |= 0xFF000000u;
          SDL_UpdateTexture(bitmap_, nullptr, opaque.data(), bw * 4);
        }
      }
      SDL_Rect dst{0, 0, bw, bh};
      if (bitmap_) SDL_RenderCopy(r, bitmap_, nullptr, &dst);
    }
    for (int i = 0; i < 3; ++i) {
      const Control& c = Controls[i];
      const int textW = int(std::strlen(c.text)) * kFontAdvance - 1;
      if (c.id == IDC_FULLSCREEN) {
        SDL_Rect box{c.rect.x, c.rect.y + (c.rect.h - 11) / 2, 11, 11};
        FillBox(r, box, 0x40);
        FillBox(r, {box.x + 1, box.y + 1, 9, 9}, 0xFF);
        if (DialogGetCheck(dialog, c.id)) FillBox(r, {box.x + 3, box.y + 3, 5, 5}, 0x00);
        DrawText(r, box.x + 16, c.rect.y + (c.rect.h - kFontHeight) / 2, c.text);
      } else {
        FillBox(r, c.rect, 0x40);  // flat buttons: a dark frame
        FillBox(r, {c.rect.x + 1, c.rect.y + 1, c.rect.w - 2, c.rect.h - 2}, 0xD8);
        DrawText(r, c.rect.x + (c.rect.w - textW) / 2, c.rect.y + (c.rect.h - kFontHeight) / 2, c.text);
      }
      if (i == focus) {
        SDL_SetRenderDrawColor(r, 0, 0, 0, 255);
        SDL_Rect f{c.rect.x + 2, c.rect.y + 2, c.rect.w - 4, c.rect.h - 4};
        if (c.id == IDC_FULLSCREEN) f = {c.rect.x + 14, c.rect.y + 3, textW + 4, c.rect.h - 6};
        SDL_RenderDrawRect(r, &f);
      }
    }
    SDL_RenderPresent(r);
  }

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  SDL_Texture* bitmap_ = nullptr;
  uint32_t dialogWindowId_ = 0;
  bool fullscreen_ = false;
  bool displayLost_ = false;
};

}  // namespace

PlatformBackend* SdlBackendCreate(std::string* reason) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    *reason = SDL_GetError();
    return nullptr;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || !std::strcmp(driver, "dummy") || !std::strcmp(driver, "offscreen")) {
    *reason = std::string("SDL chose the '") + (driver ? driver : "?") + "' video driver";
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  return new SdlBackend;
}

void SdlBackendDestroy(PlatformBackend* backend) { delete backend; }
