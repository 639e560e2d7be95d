// display_setup.h — InitDemo: the demo window, the display device and its surfaces, then sound
// and the song, and last the start time of the first timeline entry.
#pragma once

// Any failure shows one error box and shuts the display down (ShowSetupError). Does nothing
// when the display is already set up.
void InitDemo();
