// show_run.h — the one way into and out of the show, for every program that plays it: the
// desktop program, the page, the headless run (exports, tests, benchmarks) and the test
// fixtures that drive the show's routines one by one.
#pragma once
#include <string>

#include "platform/backend.h"
#include "platform/crisp_fit.h"
#include "platform/wave.h"

struct Options;

// What the user asked of a show: from the command line, or from the page's query.
struct ShowSettings {
  // The start-up dialog; without it the show starts as if "You've been warned..." had been
  // pressed with `fullscreen` as the box.
  bool dialog = true;
  bool fullscreen = false;
  // Where kwo.dat and kwo.xm are.
  std::string dataDir;
  // No sound, with the same timing: the entry point picks the wave device that makes none.
  bool silent = false;
  // How a backend with a real screen scales the frame.
  ScalingMode scaling = ScalingMode::Sharp;
};

// The settings the options ask for, with the data folder the program found.
ShowSettings ShowSettingsFrom(const Options& options, const std::string& dataDir);

// Puts the platform in place for a show from a fresh state (ShowReset): `backend` as the
// backend, `wave` as the device the sound layer opens (null: the null device), the sound mixed
// on a thread of its own or, where the backend has no threads to spare, by the backend's pump,
// and `dataDir` as the data folder. Nothing of the show runs yet: StartShow goes on from here,
// and a test may drive the show's routines itself. EndShow undoes it.
void OpenShowPlatform(PlatformBackend& backend, WaveDevice* wave, const std::string& dataDir);

// OpenShowPlatform, then the entry routine up to its message loop: the start-up dialog, or
// set-up in the chosen mode. Returns with the loop still to run (RunMessageLoop, or the
// page's own loop), so that a browser can run it one frame at a time.
void StartShow(PlatformBackend& backend, WaveDevice* wave, const ShowSettings& settings);

// Ends the show, however it ended or was left: releases what the program would leave to the
// end of the process (the song, its mixing thread and the wave device, the archive, the
// display and the window) and takes the backend out. Show keeps where it stopped. Harmless
// after an EndShow.
void EndShow();

// StartShow, the message loop to the quit message, EndShow: returns the quit message's code.
int RunShow(PlatformBackend& backend, WaveDevice* wave, const ShowSettings& settings);
