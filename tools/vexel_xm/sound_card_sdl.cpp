// sound_card_sdl.cpp — vexel-xm-live: the player linked with SDL, which plays on the sound card
// itself.
#include "platform/sdl/sdl_backend.h"
#include "tools/vexel_xm/sound_card.h"

void XmHandOverToSoundCard(char**) {}

WaveDevice* XmSoundCard() { return SdlWaveDevice(); }
