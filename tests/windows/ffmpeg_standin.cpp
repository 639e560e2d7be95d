// ffmpeg_standin.cpp — put first on PATH as ffmpeg (ffmpeg.exe), it takes what vexel's video
// export sends an encoder and reports it instead of encoding: for each of the two inputs
// (`-i pipe:0`, the frames on standard input; then the sound on `pipe:3` on Linux or a named
// pipe on Windows) its byte count and a 64-bit FNV-1a hash, then every argument but those two
// inputs, one a line. The report goes to the file named by the last argument, where ffmpeg
// would write the video, so a path that the command line got wrong is seen at once.
// Both inputs are read at the same time, as ffmpeg does: an exporter that waits for one while
// the other fills its pipe hangs here as it would with the real thing.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

struct Tally {
  uint64_t bytes = 0;
  uint64_t hash = 14695981039346656037ull;
  bool ok = false;
};

void Read(std::FILE* f, Tally& t) {
  if (!f) return;
  std::vector<unsigned char> buf(1 << 16);
  size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), f)) > 0) {
    t.bytes += n;
    for (size_t i = 0; i < n; ++i) t.hash = (t.hash ^ buf[i]) * 1099511628211ull;
  }
  t.ok = !std::ferror(f);
}

std::FILE* OpenInput(const std::string& name) {
  if (name == "pipe:0" || name == "-") {
#ifdef _WIN32
    _setmode(_fileno(stdin), _O_BINARY);
#endif
    return stdin;
  }
  if (name.rfind("pipe:", 0) == 0) {
#ifdef _WIN32
    return nullptr;
#else
    return fdopen(std::stoi(name.substr(5)), "rb");
#endif
  }
  return std::fopen(name.c_str(), "rb");
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> inputs, rest;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-i") == 0 && i + 1 < argc) inputs.push_back(argv[++i]);
    else rest.push_back(argv[i]);
  }
  if (inputs.size() != 2 || rest.empty()) {
    std::fprintf(stderr, "ffmpeg stand-in: expected two inputs and an output\n");
    return 2;
  }
  std::FILE* video = OpenInput(inputs[0]);
  std::FILE* audio = OpenInput(inputs[1]);
  Tally v, a;
  std::thread sound([&] { Read(audio, a); });
  Read(video, v);
  sound.join();
  if (!video || !audio || !v.ok || !a.ok) {
    std::fprintf(stderr, "ffmpeg stand-in: cannot read %s\n", !video || !v.ok ? inputs[0].c_str() : inputs[1].c_str());
    return 1;
  }
  std::FILE* out = std::fopen(rest.back().c_str(), "wb");
  if (!out) {
    std::fprintf(stderr, "ffmpeg stand-in: cannot write %s\n", rest.back().c_str());
    return 1;
  }
  std::fprintf(out, "video %llu %016llx\naudio %llu %016llx\n", (unsigned long long)v.bytes,
               (unsigned long long)v.hash, (unsigned long long)a.bytes, (unsigned long long)a.hash);
  // The output's own name differs between the runs compared; its last part does not.
  rest.back() = rest.back().substr(rest.back().find_last_of("/\\") + 1);
  for (const std::string& arg : rest) std::fprintf(out, "arg %s\n", arg.c_str());
  return std::fclose(out) == 0 ? 0 : 1;
}
