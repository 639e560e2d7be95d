#include "tools/xm_writer/placeholder_song.h"

// Filled in by the XM writer; until then an empty vector says "no song yet".
std::vector<uint8_t> XmPlaceholderSong() { return {}; }
