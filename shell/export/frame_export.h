// frame_export.h — still pictures of the show without a screen: one frame, or a contact sheet.
#pragma once
#include "shell/options.h"

// --frame ENTRY:MS --out FILE.png. Exit status: 0 written, 1 failure, 2 no such frame.
int ExportFrame(const Options& options);
// --contact-sheet FILE.png: a labelled 160x120 thumbnail of every timed entry at d/2.
int ExportContactSheet(const Options& options);
