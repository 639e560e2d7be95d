// art_acts.h — the picture makers of each group of acts. Each returns false for entries that
// are not its own; the canvas arrives at the entry's size, filled with its key (or black).
#pragma once
#include "assets/picture_table.h"
#include "tools/vexel_assets/canvas.h"

bool PaintOpeningActs(const CatalogueEntry& e, Canvas& c);   // dawn, collage, flight and burst
bool PaintGhostActs(const CatalogueEntry& e, Canvas& c);     // ghosts, faint overlays, night city
bool PaintMiddleActs(const CatalogueEntry& e, Canvas& c);    // scroll, captions, drifting backdrops
bool PaintLaterActs(const CatalogueEntry& e, Canvas& c);     // scanlines, parallax, tiles, pulse
bool PaintClosingActs(const CatalogueEntry& e, Canvas& c);   // sweep, column, strip, fragments, cards
