// first_pictures.cpp — timeline entry 2: the first act's twelve pictures, then the music.
#include "scenes/scene.h"
#include "scenes/scenes.h"
#include "shell/music_hookup.h"

void Scene002() {
  SetupPictures({{0}, {1}, {2}, {3}, {4}, {5}, {6}, {7}, {8}, {9}, {10}, {11}});
  MusicStart();
  SceneDurationMs = 0;
}
