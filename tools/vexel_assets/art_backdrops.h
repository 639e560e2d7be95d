// art_backdrops.h — the backdrops that give the later acts each a place of their own instead of
// one shared city skyline: a smog harbour, dunes where the fields were, the motorway to the
// layer, the night sky behind the torn picture and the healed meadow of the finale.
#pragma once
#include "tools/vexel_assets/art_kit.h"

// Cranes and a smoking freighter on brown water under the haze:
// picture 105, shown by timeline entry 53, 640x360.
void SmogHarbour(Canvas& c, const Palette& p);
// Dunes and dead trees under a sick sun, a tall machine on the right:
// picture 106, shown by timeline entry 56, 640x480.
void Dunes(Canvas& c, const Palette& p);
// A lit motorway running into the night towards the layer:
// picture 85, shown by timeline entry 89, 640x360.
void Motorway(Canvas& c, const Palette& p);
// Stars over a calm sea, no sun: what shows between the torn halves:
// picture 82, shown by timeline entry 92, 640x360.
void NightSea(Canvas& c, const Palette& p);
// Green hills under a rainbow and the whole layer:
// picture 181, shown by timeline entry 105, 640x360.
void HealedMeadow(Canvas& c, const Palette& p);
