// art_later.cpp — pictures of trembling captions, the scanline panorama, parallax layers, tiles and the pulsing backdrop.
#include "tools/vexel_assets/art_acts.h"
#include "tools/vexel_assets/art_kit.h"

bool PaintLaterActs(const CatalogueEntry& e, Canvas& c) {
  (void)e, (void)c;
  return false;
}
