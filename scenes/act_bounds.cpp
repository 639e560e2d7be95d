// act_bounds.cpp — the steps around all the acts: entry 0 loads the picture archive, entry 107
// frees it.
#include <string>

#include "assets/archive.h"
#include "scenes/scene.h"
#include "scenes/scenes.h"

void Scene000() {
  ClearSurface(Show.BackBuffer);
  ArchiveRelease(Show.AssetArchive);
  Show.AssetArchive = nullptr;
  Show.SceneDurationMs = 0;
  const std::string path = DataPath("kwo.dat");
  ArchiveError error;
  std::string reason;
  MemStream* archive = ArchiveRead(path, PictureCount, &error, &reason);
  if (!archive) {
    // Nothing of the show can be drawn without its pictures: say so once and end cleanly.
    const std::string text = error == ArchiveError::Damaged
                                 ? "The picture archive " + path + " is damaged (" + reason + ") !"
                                 : "The pictures have gone missing: cannot read all of " + path + " !";
    ShowSetupError(text.c_str());
    return;
  }
  Show.AssetArchive = archive;
}

void Scene107() {
  ArchiveRelease(Show.AssetArchive);
  Show.AssetArchive = nullptr;
  Show.SceneDurationMs = 0;
}
