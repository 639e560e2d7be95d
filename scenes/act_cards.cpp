// act_cards.cpp — closing cards and final picture (timeline entries 94 to 106).
#include "scenes/scene.h"
#include "scenes/scenes.h"

namespace {

// Decoded by entry 94, released by entry 103.
constexpr int Act094Pictures[] = {92, 93, 94, 95, 96, 97, 98, 108, 100};

// Decoded by entry 104, released by entry 106.
constexpr int Act104Pictures[] = {101, 102, 103, 181};


// Every card is the shared frame with one text strip in it; nothing moves within a card.
void DrawCard(int strip) {
  ClearSurface(Show.BackBuffer);
  BlitScaled(Show.BackBuffer, 97, 62, 446, 354, Show.Pictures[100], 0, 0, 446, 354);
  BlitScaled(Show.BackBuffer, 126, 223, 410, 61, Show.Pictures[strip], 0, 0, 410, 61);
}

}  // namespace

void Scene094() { SetupPictures(Act094Pictures); }

void Scene095() { DrawCard(92); }
void Scene096() { DrawCard(93); }
void Scene097() { DrawCard(94); }
void Scene098() { DrawCard(95); }
void Scene099() { DrawCard(96); }
void Scene100() { DrawCard(97); }
void Scene101() { DrawCard(108); }
void Scene102() { DrawCard(98); }

void Scene103() { TeardownPictures(Act094Pictures); }

void Scene104() { SetupPictures(Act104Pictures); }

void Scene105() {
  ClearSurface(Show.BackBuffer);
  BlitScaled(Show.BackBuffer, 0, 60, 640, 360, Show.Pictures[181], 0, 0, 640, 360);
  BlitKeyed(Show.BackBuffer, 150, 60, 399, 360, Show.Pictures[103], 0, 0, 399, 360, PictureKey(103));
  // One shake for both small figures, so they tremble together and keep their spacing.
  const int32_t r = SceneRandom() % 10;
  BlitKeyed(Show.BackBuffer, 125 + r, 301, 133, 119, Show.Pictures[101], 0, 0, 133, 119, PictureKey(101));
  BlitKeyed(Show.BackBuffer, 290 + r, 304, 145, 116, Show.Pictures[102], 0, 0, 145, 116, PictureKey(102));
}

void Scene106() { TeardownPictures(Act104Pictures); }
