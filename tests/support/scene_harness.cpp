// scene_harness.cpp — a headless display and the generated archive for single scene calls.
#include "tests/support/scene_harness.h"

#include <gtest/gtest.h>

#include "scenes/scenes.h"
#include "scenes/scenes.h"
#include "shell/headless_show.h"

std::string GeneratedDataDir() { return VEXEL_TEST_BINARY_DIR; }

SceneHarness::SceneHarness() : backend(0) {
  ResetShowState();
  PlatformSetBackend(&backend);
  DataDirectory = GeneratedDataDir();
  FullscreenMode = 0;
  EXPECT_EQ(DisplayDeviceCreate(&DirectDrawDevice), DD_OK);
  SurfaceRequest r;
  r.flags = SurfaceDescFlags::Caps | SurfaceDescFlags::Width | SurfaceDescFlags::Height;
  r.width = 640, r.height = 480;
  r.caps = SurfaceCaps::OffscreenPlain | SurfaceCaps::SystemMemory;
  DisplayCreateSurface(DirectDrawDevice, r, &WorkBuffer);
  DisplayCreateSurface(DirectDrawDevice, r, &BackBuffer);
  // Entry 0 reads the archive; its frame's clear goes to BackBuffer.
  SceneDurationMs = uint32_t(SelfEnding);
  Scene000();
  EXPECT_NE(AssetArchive, nullptr) << "kwo.dat was not generated in " << GeneratedDataDir();
}

SceneHarness::~SceneHarness() {
  ArchiveFree();
  DisplayDeviceRelease(DirectDrawDevice);
  DirectDrawDevice = nullptr;
  WorkBuffer = BackBuffer = nullptr;
  ForgetPictures();
  PlatformSetBackend(nullptr);
  PlatformResetQueue();
}

void SceneHarness::Call(int entry, uint32_t t) { Call(entry, t, uint32_t(Timeline[entry].DurationMs)); }

void SceneHarness::Call(int entry, uint32_t t, uint32_t d) {
  TimelineIndex = uint32_t(entry);
  SceneElapsedMs = t;
  SceneDurationMs = d;
  Timeline[entry].Scene();
}

void SceneHarness::LoadActOf(int entry) {
  int e = entry;
  while (e > 0 && Timeline[e].DurationMs != SelfEnding) --e;
  Call(e, 0, uint32_t(SelfEnding));
}

uint32_t SceneHarness::Pixel(const Surface* s, int x, int y) const { return SurfaceRow(s, uint32_t(y))[x] & 0xFFFFFF; }
