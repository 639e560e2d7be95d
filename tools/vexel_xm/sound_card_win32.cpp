// sound_card_win32.cpp — vexel-xm on Windows: waveOut is part of the system, so the program
// plays on the sound card itself.
#include "platform/win32/win32_backend.h"
#include "tools/vexel_xm/sound_card.h"

void XmHandOverToSoundCard(char**) {}

WaveDevice* XmSoundCard() { return Win32WaveDevice(); }
