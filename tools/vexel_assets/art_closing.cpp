// art_closing.cpp — pictures of the sweeping figure and its sprites, the descending column, the strip, fragments and cards.
#include "tools/vexel_assets/art_acts.h"
#include "tools/vexel_assets/art_kit.h"

bool PaintClosingActs(const CatalogueEntry& e, Canvas& c) {
  (void)e, (void)c;
  return false;
}
