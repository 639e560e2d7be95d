// art_middle.cpp — pictures of the endless scroll, the stretching caption, rising pictures and drifting backdrops.
#include "tools/vexel_assets/art_acts.h"
#include "tools/vexel_assets/art_kit.h"

bool PaintMiddleActs(const CatalogueEntry& e, Canvas& c) {
  (void)e, (void)c;
  return false;
}
