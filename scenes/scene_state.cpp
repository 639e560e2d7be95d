// scene_state.cpp — puts back the little state scenes keep across frames, for a new run of
// the show in the same process.
#include "scenes/act_sprites.h"
#include "scenes/scene.h"

void ScenesResetState() {
  SceneRandomState = 1;
  ForgetPictures();
  SpriteTablesReset();
}
