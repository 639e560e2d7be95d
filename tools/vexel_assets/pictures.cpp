// pictures.cpp — picks each entry's picture maker, encodes the result and packs the archive.
#include "tools/vexel_assets/pictures.h"

#include "tools/vexel_assets/archive.h"
#include "tools/vexel_assets/art_acts.h"
#include "tools/vexel_assets/encode.h"

Canvas MakePicture(const CatalogueEntry& e) {
  Canvas c(e.width, e.height, e.keyed, e.key);
  for (auto paint : {PaintOpeningActs, PaintGhostActs, PaintMiddleActs, PaintLaterActs, PaintClosingActs})
    if (paint(e, c)) return c;
  return MakeStandIn(e);  // not drawn yet (or never loaded): a labelled stand-in
}

std::vector<uint8_t> EncodeEntry(const CatalogueEntry& e, const Canvas& c) {
  switch (e.format) {
    case PicFormat::Tga24: return EncodeTga(c, false);
    case PicFormat::Tga32: return EncodeTga(c, true);
    case PicFormat::Pcx: break;
  }
  return EncodePcx(c);
}

std::vector<uint8_t> GenerateArchive() {
  std::vector<std::vector<uint8_t>> entries;
  for (const CatalogueEntry& e : kCatalogue) entries.push_back(EncodeEntry(e, MakePicture(e)));
  return BuildArchive(entries);
}
