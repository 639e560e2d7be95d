// act_sprites.cpp — sprites pushed aside by a sweeping figure (timeline entries 78 to 80).
#include "scenes/act_sprites.h"

#include "scenes/scene.h"
#include "scenes/scenes.h"

namespace {

constexpr std::array<PopUpSpriteRecord, PopUpSpriteCount> PopUpSpriteStart = {{
    {450, 150, 500, 0, 165},  {440, 330, 700, 0, 170},  {370, 250, 900, 0, 167},
    {340, 370, 1100, 0, 173}, {300, 100, 1300, 0, 166}, {200, 200, 1500, 0, 163},
    {220, 310, 1700, 0, 171}, {100, 100, 1900, 0, 175}, {100, 230, 2100, 0, 162},
    {50, 350, 2300, 0, 172},
}};

constexpr std::array<ArrivalSpriteRecord, ArrivalSpriteCount> ArrivalSpriteStart = {{
    {450, 150, 0, 169}, {433, 290, 0, 177}, {350, 210, 0, 174}, {300, 370, 0, 164},
    {250, 100, 0, 178}, {120, 200, 0, 176}, {100, 310, 0, 168},
}};

// The sprites' backgrounds are this colour, not one of the usual keys.
constexpr uint32_t SpriteKey = 0x833B27;
constexpr uint32_t Magenta = 0xFF00FF;

// Figure position while it is off stage: far enough right that nothing counts as reached.
constexpr int32_t FigureAway = 9999;

void DrawSprite(int32_t picture, int32_t x, int32_t y) {
  BlitKeyed(WorkBuffer, x, y, 0, 0, Pictures[picture], 0, 0, 0, 0, SpriteKey);
}

}  // namespace

std::array<PopUpSpriteRecord, PopUpSpriteCount> PopUpSprite = PopUpSpriteStart;
std::array<ArrivalSpriteRecord, ArrivalSpriteCount> ArrivalSprite = ArrivalSpriteStart;

void SpriteTablesReset() {
  PopUpSprite = PopUpSpriteStart;
  ArrivalSprite = ArrivalSpriteStart;
}

void Scene078() {
  SetupPictures({{90}, {91}, {35, Decoder::Tga}, {162}, {163}, {164}, {165}, {166}, {167}, {168},
                 {169}, {170}, {171}, {172}, {173}, {174}, {175}, {176}, {177}, {178}});
}

void Scene079() {
  const uint32_t t = SceneT();
  const uint32_t d = SceneD();

  ClearSurface(WorkBuffer);

  // The panorama wraps every 800 pixels, so two copies side by side always cover the band.
  const int32_t s = static_cast<int32_t>((t / 30) % 800);
  BlitScaled(WorkBuffer, -s, 60, 0, 0, Pictures[35], 0, 0, 800, 360);
  BlitScaled(WorkBuffer, 800 - s, 60, 0, 0, Pictures[35], 0, 0, 800, 360);

  BlitKeyed(WorkBuffer, 0, 148, 640, 272, Pictures[90], static_cast<int32_t>(641u * t / d), 0,
            640, 272, Magenta);

  int32_t sweep = FigureAway;
  if (t > 4000) {
    sweep = 640 - static_cast<int32_t>((962u * t - 3848000u) / (d - 5000u));
    BlitKeyed(WorkBuffer, sweep, 81, 322, 339, Pictures[91], 0, 0, 322, 339, Magenta);
  }

  if (t >= d - 1000) {
    // Closing second: only the new sprites, blinking at half the frame rate, as it all fades.
    for (const ArrivalSpriteRecord& a : ArrivalSprite) {
      if (FrameCount % 2 == 0) DrawSprite(a.Picture, a.X, a.Y);
    }
    const uint32_t fade = (255u * (t + 1000) - 255u * d) / 1000;
    BlitFaded(BackBuffer, 0, 0, WorkBuffer, static_cast<int32_t>(255 - fade));
    return;
  }

  for (PopUpSpriteRecord& p : PopUpSprite) {
    const int32_t w = static_cast<int32_t>(Pictures[p.Picture]->width);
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
      if (FrameCount % n == 0) DrawSprite(p.Picture, p.X, p.Y);
    } else if (t >= since + 500) {
      DrawSprite(p.Picture, p.X, p.Y);
    }
  }

  for (ArrivalSpriteRecord& a : ArrivalSprite) {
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
  TeardownPictures({90, 91, 35, 162, 163, 164, 165, 166, 167, 168, 169, 170, 171, 172, 173, 174,
                    175, 176, 177, 178});
}
