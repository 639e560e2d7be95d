// recording_render.h — a stand-in for the rendering primitives that draws nothing and logs
// every call with its arguments, so a test can compare what a scene draws with the script.
#pragma once
#include <string>
#include <vector>

#include "platform/surface.h"

// One line per call, e.g. "BlitScaled(Work,0,0,640,480,P11,0,0,0,0)". Surfaces are named
// Work, Back, P<n> for picture n, or <w>x<h> for any other; keys and colours in hex (0xff00ff).
std::vector<std::string>& RecordedCalls();
void RecordingClear();
std::string RecordedSurfaceName(const Surface* surface);
