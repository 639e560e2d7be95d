// pictures.h — makes the picture of each archive entry, and the whole archive from them.
#pragma once
#include <cstdint>
#include <vector>

#include "assets/picture_table.h"
#include "tools/vexel_assets/canvas.h"

// The picture of an entry, at its catalogue size and with its key.
Canvas MakePicture(const CatalogueEntry& e);

// A plain labelled stand-in: gradient, the entry number lettered large, key-coloured margins.
Canvas MakeStandIn(const CatalogueEntry& e);

// The encoded bytes of an entry in its decoder's format.
std::vector<uint8_t> EncodeEntry(const CatalogueEntry& e, const Canvas& c);

// All 182 entries, encoded and packed: the bytes of kwo.dat.
std::vector<uint8_t> GenerateArchive();
