// frame_export.h — still pictures of the show without a screen: one frame, or a contact sheet.
#pragma once
#include <cstdint>
#include <string>

#include "shell/options.h"

// --frame ENTRY:MS[,ENTRY:MS...] --out FILE.png, all in one run of the show. Exit status: 0
// written, 1 failure, 2 a moment without its frame (the others are still written).
int ExportFrame(const Options& options);
// Where a frame of several goes: FILE.png becomes FILE-ENTRY-MS.png.
std::string FramePath(const std::string& out, uint32_t entry, uint32_t ms);
// --contact-sheet FILE.png: a labelled 160x120 thumbnail of every timed entry at d/2.
int ExportContactSheet(const Options& options);
