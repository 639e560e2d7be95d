// act_sprites.cpp — sprites pushed aside by a sweeping figure (timeline entries 78 to 80).
#include "scenes/scene.h"
#include "scenes/scenes.h"

namespace {

// Decoded by entry 78, released by entry 80.
constexpr int ActPictures[] = {90, 91, 35, 162, 163, 164, 165, 166, 167, 168,
                               169, 170, 171, 172, 173, 174, 175, 176, 177, 178};

// Figure position while it is off stage: far enough right that nothing counts as reached.
constexpr int32_t FigureAway = 9999;

// The sprites' backgrounds are their own colour (the table's key), not one of the usual keys.
void DrawSprite(int32_t picture, int32_t x, int32_t y) {
  BlitKeyed(Show.WorkBuffer, x, y, 0, 0, Show.Pictures[picture], 0, 0, 0, 0, PictureKey(picture));
}

}  // namespace

void Scene078() {
  SetupPictures(ActPictures);
}

void Scene079() {
  const uint32_t t = SceneT();
  const uint32_t d = SceneD();

  ClearSurface(Show.WorkBuffer);

  // The panorama wraps every 800 pixels, so two copies side by side always cover the band.
  const int32_t s = static_cast<int32_t>((t / 30) % 800);
  BlitScaled(Show.WorkBuffer, -s, 60, 0, 0, Show.Pictures[35], 0, 0, 800, 360);
  BlitScaled(Show.WorkBuffer, 800 - s, 60, 0, 0, Show.Pictures[35], 0, 0, 800, 360);

  BlitKeyed(Show.WorkBuffer, 0, 148, 640, 272, Show.Pictures[90], static_cast<int32_t>(641u * t / d), 0,
            640, 272, PictureKey(90));

  int32_t sweep = FigureAway;
  if (t > 4000) {
    sweep = 640 - static_cast<int32_t>((962u * t - 3848000u) / (d - 5000u));
    BlitKeyed(Show.WorkBuffer, sweep, 81, 322, 339, Show.Pictures[91], 0, 0, 322, 339, PictureKey(91));
  }

  if (t >= d - 1000) {
    // Closing second: only the new sprites, blinking at half the frame rate, as it all fades.
    for (const ArrivalSpriteRecord& a : Show.ArrivalSprite) {
      if (Show.FrameCount % 2 == 0) DrawSprite(a.Picture, a.X, a.Y);
    }
    const uint32_t fade = (255u * (t + 1000) - 255u * d) / 1000;
    BlitFaded(Show.BackBuffer, 0, 0, Show.WorkBuffer, static_cast<int32_t>(255 - fade));
    return;
  }

  for (PopUpSpriteRecord& p : Show.PopUpSprite) {
    const int32_t w = static_cast<int32_t>(Show.Pictures[p.Picture]->width);
    const uint32_t since = static_cast<uint32_t>(p.T);
    if (p.Hit == 1) {
      // Knocked away: 6 pixels left every 5 ms since the hit.
      DrawSprite(p.Picture, p.X - static_cast<int32_t>((600u * t - 600u * since) / 500), p.Y);
    } else if (sweep <= w + p.X + 80) {
      p.T = static_cast<int32_t>(t);
      p.Hit = 1;
    } else if (since < t && t < since + 500) {
      // Blinking in: every third frame, then every second, then every frame.
      const uint32_t n = (since - t + 500) / 170 + 1;
      if (Show.FrameCount % n == 0) DrawSprite(p.Picture, p.X, p.Y);
    } else if (t >= since + 500) {
      DrawSprite(p.Picture, p.X, p.Y);
    }
  }

  for (ArrivalSpriteRecord& a : Show.ArrivalSprite) {
    if (a.Start != 0) {
      const uint32_t travel = (t - static_cast<uint32_t>(a.Start)) * static_cast<uint32_t>(640 - a.X);
      int32_t x = 640 - static_cast<int32_t>(travel / 500);
      if (x < a.X) x = a.X;
      DrawSprite(a.Picture, x, a.Y);
    } else if (sweep + 327 <= a.X) {
      a.Start = static_cast<int32_t>(t);
    }
  }

  HandOffPlain();
}

void Scene080() {
  TeardownPictures(ActPictures);
}
