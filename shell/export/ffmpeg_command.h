// ffmpeg_command.h — the encoder's command line for the video export, one list for every
// system: the frames on standard input, the sound from a second input that each system opens
// its own way (an inherited descriptor on Linux, a named pipe on Windows).
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// At 640x480 the frames go down the pipe already in the encoder's YUV (planar, 4:2:0 or
// 4:4:4): ffmpeg would convert them on the one thread that also hands frames to x264, and the
// pipe carries less than half the bytes. At other sizes they go as they are (BGR0) and ffmpeg
// scales them.
bool FfmpegFramesInYuv(uint32_t width, uint32_t height);
// The bytes of one frame on the pipe.
size_t FfmpegFrameBytes(uint32_t width, uint32_t height, bool chroma444);

// argv for ffmpeg (argv[0] "ffmpeg") writing `out` at `fps`, the frames scaled to width x
// height, the sound read from `soundInput` (16-bit stereo at the show's rate).
std::vector<std::string> FfmpegArguments(const std::string& out, uint32_t fps, uint32_t width, uint32_t height,
                                         bool chroma444, const std::string& soundInput);
