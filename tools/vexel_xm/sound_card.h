// sound_card.h — how live play reaches the sound card.
//
// On Linux, vexel-xm is one program linked on its own (static, without the sound and window
// libraries) so that a render or --info starts in a few milliseconds: mapping and relocating
// those libraries was most of a short render's time. Live play on the sound card is the work of
// vexel-xm-live, the same player linked with SDL, which vexel-xm becomes (the same process, the
// same arguments) when it is asked to play aloud. On Windows the sound card is part of the system
// and vexel-xm reaches it itself.
#pragma once

struct WaveDevice;

// Called before live play sets anything up (terminal, signals, songs). Where another program
// plays on the sound card, becomes it with these arguments and does not return; returns when
// there is none to become (live play then goes on in silence).
void XmHandOverToSoundCard(char** argv);

// The sound card this program plays on, or null when it has none (vexel-xm on Linux, whose
// live play reached this point because it found no vexel-xm-live to become).
WaveDevice* XmSoundCard();
