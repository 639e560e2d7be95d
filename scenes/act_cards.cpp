// act_cards.cpp — closing cards and final picture (timeline entries 94 to 106).
#include "scenes/scene.h"
#include "scenes/scenes.h"

namespace {

constexpr uint32_t Magenta = 0xFF00FF;

// Every card is the shared frame with one text strip in it; nothing moves within a card.
void DrawCard(int strip) {
  ClearSurface(BackBuffer);
  BlitScaled(BackBuffer, 97, 62, 446, 354, Pictures[100], 0, 0, 446, 354);
  BlitScaled(BackBuffer, 126, 223, 410, 61, Pictures[strip], 0, 0, 410, 61);
}

}  // namespace

void Scene094() { SetupPictures({{92}, {93}, {94}, {95}, {96}, {97}, {98}, {108}, {100}}); }

void Scene095() { DrawCard(92); }
void Scene096() { DrawCard(93); }
void Scene097() { DrawCard(94); }
void Scene098() { DrawCard(95); }
void Scene099() { DrawCard(96); }
void Scene100() { DrawCard(97); }
void Scene101() { DrawCard(108); }
void Scene102() { DrawCard(98); }

void Scene103() { TeardownPictures({92, 93, 94, 95, 96, 97, 98, 108, 100}); }

void Scene104() { SetupPictures({{101}, {102}, {103, Decoder::Tga}, {181}}); }

void Scene105() {
  ClearSurface(BackBuffer);
  BlitScaled(BackBuffer, 0, 60, 640, 360, Pictures[181], 0, 0, 640, 360);
  BlitKeyed(BackBuffer, 150, 60, 399, 360, Pictures[103], 0, 0, 399, 360, Magenta);
  // One shake for both small figures, so they tremble together and keep their spacing.
  const int32_t r = SceneRandom() % 10;
  BlitKeyed(BackBuffer, 125 + r, 301, 133, 119, Pictures[101], 0, 0, 133, 119, Magenta);
  BlitKeyed(BackBuffer, 290 + r, 304, 145, 116, Pictures[102], 0, 0, 145, 116, Magenta);
}

void Scene106() { TeardownPictures({101, 102, 103, 181}); }
