// show_state.h — the state of one run of the show in one structure, `Show`, with one reset.
//
// The layers, each a library, depend only downwards:
//   resources <- platform <- {render, assets, music} <- show <- scenes <- shell
// show/ holds what the scenes read and the shell drives: the display and its surfaces, the
// clock and sequencer position, the pictures and the archive they come from, the scenes'
// generator and sprite tables, and the song. A second run in one process starts with
// ShowReset(), and nothing else needs putting back by hand.
#pragma once
#include <array>
#include <cstdint>

#include "assets/mem_stream.h"
#include "assets/picture_table.h"
#include "platform/display.h"
#include "platform/platform.h"
#include "show/sprite_tables.h"
#include "show/timeline_entry.h"

struct Song;

struct ShowState {
  // The display: the mode chosen in the dialog, the window, the device and its surfaces
  // (created by InitDemo, released by ShutdownDemo).
  int32_t FullscreenMode = 1;
  int32_t AppActive = 0;
  Window* MainWindow = nullptr;
  DisplayDevice* DirectDrawDevice = nullptr;
  Surface* PrimarySurface = nullptr;
  Surface* BackBuffer = nullptr;
  Surface* WorkBuffer = nullptr;

  // The script being played (the shell's Timeline) and where the sequencer stands in it.
  const TimelineEntry* Timeline = nullptr;
  uint32_t TimelineIndex = 0;
  uint32_t SceneStartMs = 0;
  uint32_t SceneElapsedMs = 0;                      // t
  uint32_t SceneDurationMs = uint32_t(SelfEnding);  // d
  int32_t SceneEndOrder = -1;
  int32_t SceneEndRow = -1;
  int32_t MusicOrder = 0;
  int32_t MusicRow = 0;
  int32_t PrevMusicRow = 0;
  uint32_t FrameCount = 0;

  // The archive, held from entry 0 to entry 107, and picture N decoded from its entry N
  // (null while not loaded).
  MemStream* AssetArchive = nullptr;
  Surface* Pictures[PictureCount] = {};

  // The scenes' 15-bit generator; starts at 1 and is never reseeded during a run.
  uint32_t SceneRandomState = 1;
  // The sweeping-figure scene's sprites.
  std::array<PopUpSpriteRecord, PopUpSpriteCount> PopUpSprite = PopUpSpriteStart;
  std::array<ArrivalSpriteRecord, ArrivalSpriteCount> ArrivalSprite = ArrivalSpriteStart;

  // The loaded song; null until set-up has loaded it.
  Song* Soundtrack = nullptr;
};

extern ShowState Show;

// What a run leaves open until its process ends: the song (leaving by Escape or the close box
// leaves it playing, as the original did), the sound output with its mixing thread, and the
// picture archive. Ends them; the display is ShutdownDemo's.
void ShowRelease();

// Puts the show back to its program-start state: releases the song, sound output, archive and
// display device if a run left them open, then every field to its start value, the message
// queue emptied and the sound layer's block position back to 0.
void ShowReset();
