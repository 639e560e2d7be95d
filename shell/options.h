// options.h — the command line that Linux users expect around the show.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "platform/crisp_fit.h"
#include "shell/export_stretch.h"

struct Options {
  enum class Mode { Show, Frame, ContactSheet, Render, Help, Version } mode = Mode::Show;
  bool window = false;      // skip the dialog, windowed
  bool fullscreen = false;  // skip the dialog, full screen
  bool silent = false;
  bool exclusive = false;   // full screen by switching the display to 640x480 (Windows)
  std::string dataDir;
  std::vector<ShowPoint> frames;  // --frame: every moment asked for, in the order given
  std::string out;
  uint32_t fps = 60;  // --render
  ScalingMode scaling = ScalingMode::Sharp;  // --scaling: the window and the full screen
  uint32_t width = 640, height = 480;        // --size WxH: the export's frame size
  bool chroma444 = false;                    // --chroma 444: full colour resolution in video
  ShowPoint from, to;                        // --from, --to: a stretch of the show to export
};

// Parses argv; on a bad option returns false with a message in *error.
bool ParseOptions(int argc, char** argv, Options* options, std::string* error);
const char* UsageText();
