// web_backend.cpp — the browser backend: dialog, show and error box on the page's one canvas,
// keys and clicks from Emscripten's HTML5 API, full screen through the Fullscreen API, waits
// that give the page back to the browser (emscripten_sleep).
#include "platform/web/web_backend.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "platform/dialog_draw.h"
#include "platform/display.h"
#include "platform/web/web_box.h"

extern "C" {
// library_vexel.js
void vexel_canvas_mode(int mode, int width, int height);
void vexel_canvas_put(const uint8_t* rgba);
void vexel_canvas_scaling(int mode);
void vexel_canvas_locate(double cssX, double cssY, double* out);
void vexel_audio_gesture();
void vexel_set_title(const char* text);
void vexel_set_cursor(int shown);
void vexel_ended(int code, const char* message);
void vexel_status(const char* text);
int vexel_document_hidden();
void vexel_fullscreen_toggle();
int vexel_data_ready();
void vexel_keyboard_lock(int lock);
double vexel_now();
void vexel_wait_frame(uint32_t ms);
}

namespace {
constexpr const char* CanvasId = "#vexel";
// The ?from replay (WebReplayUntil); its clock starts where the exports' does.
struct ReplayState {
  bool active = false;
  uint32_t clock = 0;
  std::function<bool()> reached;
  std::function<void()> live;
  std::string note;  // the page's status line while it runs
  bool noted = false;
} Replay;
std::string LastBoxText;  // the reason the show gave before it ended, for the page's last word
enum CanvasMode { ModeDialog = 0, ModeShow = 1, ModeFrame = 2 };
// The least a control may measure, in CSS pixels, for a finger to hit it: a button drawn
// smaller (a phone in landscape, the error box's OK on a phone) takes taps this far around it.
constexpr double TouchTargetCss = 32;

// 0x00RRGGBB pixels to the canvas's RGBA bytes.
void ToRgba(const uint32_t* src, int width, int height, int pitchPixels, std::vector<uint8_t>* out) {
  out->resize(size_t(width) * height * 4);
  uint8_t* d = out->data();
  for (int y = 0; y < height; ++y) {
    const uint32_t* row = src + size_t(y) * pitchPixels;
    for (int x = 0; x < width; ++x, d += 4) {
      const uint32_t p = row[x];
      d[0] = uint8_t(p >> 16), d[1] = uint8_t(p >> 8), d[2] = uint8_t(p), d[3] = 255;
    }
  }
}

uint32_t VirtualKey(const EmscriptenKeyboardEvent& e) {
  const std::string key = e.key;
  if (key == "Escape") return VK_ESCAPE;
  if (key == "Enter") return VK_RETURN;
  if (key == " ") return VK_SPACE;
  if (key == "F4") return VK_F4;
  if (key == "F10") return VK_F10;
  if (key == "Alt" || key == "AltGraph") return VK_MENU;
  // Letters and digits by their place on the keyboard, as virtual keys are.
  const std::string code = e.code;
  if (code.size() == 4 && code.compare(0, 3, "Key") == 0) return uint32_t(code[3]);
  if (code.size() == 6 && code.compare(0, 5, "Digit") == 0) return uint32_t(code[5]);
  return uint32_t(e.keyCode & 0xFFFF);
}

class WebBackend : public PlatformBackend {
 public:
  explicit WebBackend(bool silent) : silent_(silent) {
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, 1, OnKey);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, 1, OnKey);
    emscripten_set_click_callback(CanvasId, this, 1, OnClick);
    emscripten_set_dblclick_callback(CanvasId, this, 1, OnDoubleClick);
    emscripten_set_mousemove_callback(CanvasId, this, 1, OnMove);
    emscripten_set_visibilitychange_callback(this, 1, OnVisibility);
    emscripten_set_fullscreenchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, 1, OnFullscreenChange);
  }

  ~WebBackend() override {
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, 1, nullptr);
    emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, 1, nullptr);
    emscripten_set_click_callback(CanvasId, nullptr, 1, nullptr);
    emscripten_set_dblclick_callback(CanvasId, nullptr, 1, nullptr);
    emscripten_set_mousemove_callback(CanvasId, nullptr, 1, nullptr);
    emscripten_set_visibilitychange_callback(nullptr, 1, nullptr);
    emscripten_set_fullscreenchange_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, 1, nullptr);
  }

  // The page's clock: without the time the page was hidden, and while a tick that an
  // animation frame woke runs, that frame's time.
  // While a ?from replay runs, the virtual clock; after it the page's clock, shifted to go on
  // from where the virtual one stopped.
  uint32_t Now() override { return Replay.active ? Replay.clock : uint32_t(uint64_t(vexel_now())) + clockShift_; }

  void Pump() override {
    // A ?from replay renders the sound as the video export does: every block the moment the
    // device has left it, before the next tick can touch the song (the loop looks for input
    // right after every move of the clock), so that its sound is the export's to the sample.
    if (Replay.active) WebPumpSound();
    Window* w = PlatformMainWindow();
    if (!w) {
      pending_.clear();
      return;
    }
    for (const Message& m : pending_) PlatformPost({w, m.message, m.wParam, m.lParam});
    pending_.clear();
  }

  // The page gets the time back until the display's next animation frame: input and the
  // sound processor's reports (each of which renders and hands over what is due) are handled
  // meanwhile, and a tick that runs on waking draws into that frame, first thing in it. The
  // show's pacing rule then ticks at the first frame at least 15 ms after the previous tick.
  void Idle(uint32_t ms) override {
    WebPumpSound();
    if (Replay.active) {
      if (!Replay.noted) vexel_status(Replay.note.c_str()), Replay.noted = true;
      // As the export's backend waits: the blocks due are rendered, then the clock moves. The
      // page gets the time back now and then (before the clock moves, so that nothing the
      // browser runs meanwhile renders sound at another moment than the exports do).
      if (emscripten_get_now() - replayYield_ > 100) {
        emscripten_sleep(0);
        replayYield_ = emscripten_get_now();
      }
      Replay.clock += ms;
      return;
    }
    vexel_wait_frame(ms);
    // And on waking, before the tick: the wait may have been long (another task held the page,
    // a stall of the browser), and the tick may be an act's set-up, which holds the page
    // itself; the processor then starts it with all the sound it can hold.
    WebPumpSound();
  }

  bool OpenWindow(const char* title, int clientWidth, int clientHeight) override {
    width_ = clientWidth, height_ = clientHeight;
    windowOpen_ = true;
    if (!box_.active) vexel_canvas_mode(ModeShow, width_, height_);
    std::vector<uint32_t> black(size_t(width_) * height_, 0);
    ShowPixels(black.data(), width_, height_, width_);
    vexel_set_title(title);
    return true;
  }

  // A page that shows the window is the active application while it can be seen.
  void WindowShown(Window* window) override {
    if (!vexel_document_hidden()) PostMessage(window, WM_ACTIVATEAPP, 1, 0);
  }

  void CloseWindow() override {
    windowOpen_ = false;
    LeaveFullscreen();
  }

  void RunDialog(Window* dialog, WindowProc proc) override {
    dialog_ = dialog, dialogProc_ = proc;
    focus_ = DialogDefaultFocus;
    vexel_canvas_mode(ModeDialog, DialogWidth, DialogHeight);
    vexel_status("");
    proc(dialog, WM_ACTIVATEAPP, 1, 0);
    DrawDialog();
    // Clicks and keys are handled in their event handlers, so that "You've been warned..." is
    // the user gesture that lets the page start the sound and go full screen. The data loads
    // behind the dialog: a start asked for before it is in waits for it here (the page shows
    // the progress), and full screen then comes at the next click or key.
    while (WindowExists(dialog)) {
      if (startWaiting_ && vexel_data_ready()) {
        startWaiting_ = false;
        DialogCommand(IDC_START);
      }
      emscripten_sleep(50);
    }
    dialog_ = nullptr, dialogProc_ = nullptr;
  }

  void ShowError(const char* text, const char* caption) override {
    // The box cannot wait here (this may run inside an event handler); it stays on the
    // canvas, and the program waits for its OK before it ends the page.
    box_.active = true;
    box_.text = text;
    LastBoxText = text;
    box_.caption = caption;
    // Over the last picture shown, when that was a screen's worth.
    constexpr size_t Pixels = size_t(ScreenWidth) * ScreenHeight;
    std::vector<uint32_t> pixels(Pixels, 0);
    if (rgba_.size() == Pixels * 4)
      for (size_t i = 0; i < Pixels; ++i)
        pixels[i] = uint32_t(rgba_[4 * i]) << 16 | uint32_t(rgba_[4 * i + 1]) << 8 | rgba_[4 * i + 2];
    vexel_canvas_mode(ModeShow, ScreenWidth, ScreenHeight);
    ErrorBoxDraw(pixels.data(), ScreenWidth, ScreenHeight, box_.caption.c_str(), box_.text.c_str());
    ShowPixels(pixels.data(), ScreenWidth, ScreenHeight, ScreenWidth);
    vexel_status((box_.caption + ": " + box_.text).c_str());
  }

  void WaitForErrorBox() {
    while (box_.active) emscripten_sleep(50);
  }

  void SetCursorShown(bool shown) override { vexel_set_cursor(shown ? 1 : 0); }

  // The page has no threads to mix on.
  bool SetSoundPump(void (*pump)()) override {
    WebSetSoundPump(pump);
    return true;
  }

  bool EnterFullscreen(uint32_t, uint32_t) override {
    // Granted inside the click that started the show; otherwise at the next click or key.
    const EMSCRIPTEN_RESULT r = emscripten_request_fullscreen(CanvasId, 1);
    fullscreen_ = r == EMSCRIPTEN_RESULT_SUCCESS || r == EMSCRIPTEN_RESULT_DEFERRED;
    return fullscreen_;
  }

  void LeaveFullscreen() override {
    if (fullscreen_) emscripten_exit_fullscreen();
    fullscreen_ = false;
  }

  // Full screen on the page is the viewer's to take and leave: the show goes on either way.
  void ToggleFullscreen() { vexel_fullscreen_toggle(); }

  void Present(const Surface& frame) override {
    bool wentLive = false;
    if (Replay.active) {
      if (!Replay.reached || !Replay.reached()) return;  // replayed, not shown
      GoLive();
      wentLive = true;
    }
    if (box_.active || !windowOpen_) return;
    ShowPixels(SurfaceRow(&frame, 0), int(frame.width), int(frame.height), int(frame.pitch / 4));
    if (wentLive && Replay.live) Replay.live();
  }


 private:
  // The end of a ?from replay: the page's clock takes over from the virtual one, the sound
  // starts where the replay has got to.
  void GoLive() {
    clockShift_ = Replay.clock - uint32_t(uint64_t(vexel_now()));
    Replay.active = false;
    WebWaveGoLive(Replay.clock);
    vexel_status("");
  }

  void ShowPixels(const uint32_t* px, int width, int height, int pitch) {
    ToRgba(px, width, height, pitch, &rgba_);
    vexel_canvas_put(rgba_.data());
  }

  void DrawDialog() {
    if (!dialog_) return;
    std::vector<uint32_t> pixels(size_t(DialogWidth) * DialogHeight);
    DialogDraw(pixels.data(), DialogWidth, DialogGetCheck(dialog_, IDC_FULLSCREEN), focus_);
    ShowPixels(pixels.data(), DialogWidth, DialogHeight, DialogWidth);
  }

  void DialogCommand(uint32_t id) {
    if (!id || !dialog_) return;
    // The sound starts from the gesture that starts the show, inside its handler.
    if (id == IDC_START && !silent_) vexel_audio_gesture();
    if (id == IDC_START && !vexel_data_ready()) {
      startWaiting_ = true;
      return;
    }
    Window* dialog = dialog_;
    DialogClick(dialog, dialogProc_, id);
    if (WindowExists(dialog)) DrawDialog();
  }

  static EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* e, void* user) {
    auto* self = static_cast<WebBackend*>(user);
    const std::string key = e->key;
    const bool down = type == EMSCRIPTEN_EVENT_KEYDOWN;
    if (self->box_.active) {
      if (down && (key == "Enter" || key == " " || key == "Escape")) self->box_.active = false;
      return EM_TRUE;
    }
    if (self->dialog_) {
      if (!down) return EM_FALSE;
      if (key == "Tab") self->DialogKeyPress(e->shiftKey ? DialogKey::ShiftTab : DialogKey::Tab);
      else if (key == " ") self->DialogKeyPress(DialogKey::Space);
      else if (key == "Enter") self->DialogKeyPress(DialogKey::Enter);
      else if (key == "Escape") self->DialogKeyPress(DialogKey::Escape);
      else return EM_FALSE;
      return EM_TRUE;
    }
    if (!self->windowOpen_) return EM_FALSE;
    // F toggles full screen, as a video player's does; the show has no use for it.
    if (down && !e->repeat && std::string(e->code) == "KeyF" && !e->altKey && !e->ctrlKey && !e->metaKey) {
      self->ToggleFullscreen();
      return EM_TRUE;
    }
    const uint32_t vk = VirtualKey(*e);
    const uint32_t msg = KeyMessage(vk, down, e->altKey);
    self->pending_.push_back({nullptr, msg, vk, 0});
    // The show swallows system keys, so the browser must not act on them either.
    const bool sys = msg == WM_SYSKEYDOWN || msg == WM_SYSKEYUP;
    return sys || vk == VK_ESCAPE ? EM_TRUE : EM_FALSE;
  }

  void DialogKeyPress(DialogKey key) {
    const uint32_t command = DialogKeyCommand(key, &focus_);
    if (command) DialogCommand(command);
    else DrawDialog();
  }

  // The picture's pixel under a click (the picture is scaled to the page, with bars round
  // it), and the size in picture pixels that makes a touch target.
  static void PicturePoint(const EmscriptenMouseEvent* e, int* x, int* y, int* targetSize) {
    double at[3] = {0, 0, 1};
    vexel_canvas_locate(double(e->targetX), double(e->targetY), at);
    *x = int(std::floor(at[0])), *y = int(std::floor(at[1]));
    *targetSize = at[2] > 0 ? int(std::ceil(TouchTargetCss / at[2])) : 0;
  }

  static EM_BOOL OnClick(int, const EmscriptenMouseEvent* e, void* user) {
    auto* self = static_cast<WebBackend*>(user);
    if (e->button != 0) return EM_FALSE;
    int x = 0, y = 0, targetSize = 0;
    PicturePoint(e, &x, &y, &targetSize);
    if (self->box_.active) {
      if (ErrorBoxOkAt(x, y, ScreenWidth, ScreenHeight, self->box_.text.c_str(), targetSize)) self->box_.active = false;
      return EM_TRUE;
    }
    if (self->dialog_) {
      const int i = DialogControlAt(x, y, targetSize);
      if (i >= 0) {
        self->focus_ = i;
        self->DialogCommand(DialogControls[i].id);
      }
      return EM_TRUE;
    }
    return EM_FALSE;
  }

  static EM_BOOL OnDoubleClick(int, const EmscriptenMouseEvent* e, void* user) {
    auto* self = static_cast<WebBackend*>(user);
    if (e->button != 0 || !self->windowOpen_ || self->box_.active || self->dialog_) return EM_FALSE;
    self->ToggleFullscreen();
    return EM_TRUE;
  }

  static EM_BOOL OnMove(int, const EmscriptenMouseEvent*, void* user) {
    auto* self = static_cast<WebBackend*>(user);
    if (self->windowOpen_) self->pending_.push_back({nullptr, WM_SETCURSOR, 0, 0});
    return EM_FALSE;
  }

  static EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* user) {
    auto* self = static_cast<WebBackend*>(user);
    if (self->windowOpen_) self->pending_.push_back({nullptr, WM_ACTIVATEAPP, e->hidden ? 0u : 1u, 0});
    return EM_FALSE;
  }

  // In full screen the page holds Escape where the browser lets it (Keyboard Lock), so that a
  // press of Escape ends the show as on the desktop; holding it still leaves full screen, the
  // browser's rule. Leaving full screen any other way (F11, the browser's own Escape where
  // there is no lock, its button) leaves the show playing in the window.
  static EM_BOOL OnFullscreenChange(int, const EmscriptenFullscreenChangeEvent* e, void* user) {
    auto* self = static_cast<WebBackend*>(user);
    vexel_keyboard_lock(e->isFullscreen ? 1 : 0);
    if (!e->isFullscreen) self->fullscreen_ = false;
    return EM_FALSE;
  }

  struct Box {
    bool active = false;
    std::string caption, text;
  };

  std::vector<Message> pending_;
  std::vector<uint8_t> rgba_;
  Window* dialog_ = nullptr;
  WindowProc dialogProc_ = nullptr;
  int focus_ = DialogDefaultFocus;
  int width_ = ScreenWidth, height_ = ScreenHeight;
  bool windowOpen_ = false;
  bool fullscreen_ = false;
  bool startWaiting_ = false;
  bool silent_ = false;
  Box box_;
  uint32_t clockShift_ = 0;
  double replayYield_ = 0;
};

WebBackend* Current = nullptr;
}  // namespace

void WebReplayUntil(uint32_t clockStart, std::function<bool()> reached, std::function<void()> live,
                    const char* note) {
  Replay.active = bool(reached);
  Replay.note = note ? note : "";
  Replay.noted = false;
  Replay.clock = clockStart;
  Replay.reached = std::move(reached);
  Replay.live = std::move(live);
}

bool WebReplaying() { return Replay.active; }

PlatformBackend* WebBackendCreate(bool silent) {
  Current = new WebBackend(silent);
  return Current;
}

void WebBackendDestroy(PlatformBackend* backend) {
  if (backend == Current) {
    Current->WaitForErrorBox();
    Current = nullptr;
  }
  delete backend;
}

void WebShowFrame(const uint32_t* pixels) {
  vexel_canvas_mode(ModeFrame, ScreenWidth, ScreenHeight);
  std::vector<uint8_t> rgba;
  ToRgba(pixels, ScreenWidth, ScreenHeight, ScreenWidth, &rgba);
  vexel_canvas_put(rgba.data());
}

void WebSetScaling(ScalingMode mode) { vexel_canvas_scaling(int(mode)); }

void WebSetTitle(const char* title) { vexel_set_title(title); }

const char* WebLastBoxText() { return LastBoxText.c_str(); }

void WebEnded(int exitCode, const char* message) { vexel_ended(exitCode, message ? message : ""); }
