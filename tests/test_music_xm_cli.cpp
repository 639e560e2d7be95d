// test_music_xm_cli.cpp — vexel-xm as its users run it: errors and exit statuses, where a song
// ends (wrap, restart position, jumps, pattern loops, --loop, --seconds), raw PCM against the WAV,
// several files in a row, the master volume, and --info's names.
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/music_xm_fixture.h"
#include "tools/xm_writer/xm_writer.h"

namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status = -1;
  std::string out, err;
};

fs::path Dir() {
  static const fs::path dir = [] {
    fs::path d = fs::path(VEXEL_BINARY_DIR) / "test_music_xm_cli_files";
    fs::create_directories(d);
    return d;
  }();
  return dir;
}

std::string Slurp(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) {
  const fs::path path = Dir() / name;
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  return path.string();
}

// Runs vexel-xm with args (already quoted where needed), stdin from /dev/null. The tests run
// in parallel, so each captures into files of its own.
Outcome Xm(const std::string& args) {
  const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
  const fs::path out = Dir() / (test + ".out"), err = Dir() / (test + ".err");
  const std::string command =
      std::string("'") + VEXEL_XM_PROGRAM + "' " + args + " </dev/null >'" + out.string() + "' 2>'" + err.string() + "'";
  const int raw = std::system(command.c_str());
  Outcome r;
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : 128 + WTERMSIG(raw);
  r.out = Slurp(out);
  r.err = Slurp(err);
  return r;
}

// Two channels, speed 6 at BPM 125: a tick is 882 frames at 44100 Hz, a row 5292.
constexpr int64_t kRowFrames = 6 * 882;

xmfx::SongLayout TwoOrders() { return xmfx::TwoChannelSong(4, {{{0, 0}, {49, 1}}, {{1, 0}, {53, 1}}}); }

int64_t RawFrames(const std::string& path) { return int64_t(fs::file_size(path) / 4); }

TEST(XmCli, SongEndsWhereItsOrderSequenceComesRound) {
  struct Case {
    const char* what;
    void (*change)(xmfx::SongLayout&);
    const char* options;
    int64_t rows;
  };
  const Case cases[] = {
      {"wraps to order 0", [](xmfx::SongLayout&) {}, "", 8},
      {"three passes", [](xmfx::SongLayout&) {}, "--loop 3", 24},
      {"restart at order 1, twice", [](xmfx::SongLayout& s) { s.restart = 1; }, "--loop 2", 12},
      {"jump back from the last row of order 1, before order 2 ever plays",
       [](xmfx::SongLayout& s) {
         s.songLength = 3;
         s.orders = {0, 1, 1};
         s.patterns[1].cells[6] = {0, 0, 0, 0x0B, 0};
       },
       "", 8},
      {"a pattern loop repeats rows without ending the song",
       [](xmfx::SongLayout& s) { s.patterns[0].cells[2] = {0, 0, 0, 0x0E, 0x62}; }, "", 12},
      {"a break into row 2 of the next order",
       [](xmfx::SongLayout& s) { s.patterns[0].cells[2] = {0, 0, 0, 0x0D, 0x02}; }, "", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    xmfx::SongLayout layout = TwoOrders();
    c.change(layout);
    const std::string song = Write("ends.xm", xmfx::BuildXm(layout));
    const std::string raw = (Dir() / "ends.raw").string();
    const Outcome r = Xm(std::string(c.options) + " --raw '" + raw + "' '" + song + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(RawFrames(raw), c.rows * kRowFrames);
  }
}

TEST(XmCli, SecondsCutToTheFrameAndEndlessLoopsNeedThem) {
  const std::string song = Write("seconds.xm", xmfx::BuildXm(TwoOrders()));
  const std::string raw = (Dir() / "seconds.raw").string();
  // Longer than the song with --loop 0, shorter than it without.
  for (const auto& [options, frames] : {std::pair{"--loop 0 --seconds 1.5", int64_t(66150)},
                                        std::pair{"--seconds 0.25", int64_t(11025)}}) {
    SCOPED_TRACE(options);
    const Outcome r = Xm(std::string(options) + " --raw '" + raw + "' '" + song + "'");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(RawFrames(raw), frames);
  }
  const Outcome endless = Xm("--loop 0 --raw '" + raw + "' '" + song + "'");
  EXPECT_EQ(endless.status, 2);
  EXPECT_NE(endless.err.find("--loop 0 renders without end"), std::string::npos) << endless.err;
}

TEST(XmCli, RawPcmIsTheWavsDataAndSongsFollowEachOther) {
  xmfx::SongLayout other = TwoOrders();
  other.patterns[0].cells[0].note = 61;
  const std::string a = Write("a.xm", xmfx::BuildXm(TwoOrders()));
  const std::string b = Write("b.xm", xmfx::BuildXm(other));
  const std::string wav = (Dir() / "a.wav").string();
  ASSERT_EQ(Xm("--wav '" + wav + "' '" + a + "'").status, 0);
  const std::string wavBytes = Slurp(wav);
  ASSERT_GT(wavBytes.size(), 44u);
  const std::string data = wavBytes.substr(44);
  EXPECT_EQ(int64_t(data.size()), 8 * kRowFrames * 4);
  // The WAV's header says as much.
  const auto* h = reinterpret_cast<const uint8_t*>(wavBytes.data());
  EXPECT_EQ(uint32_t(h[40] | h[41] << 8 | h[42] << 16 | uint32_t(h[43]) << 24), data.size());

  const Outcome one = Xm("--raw - '" + a + "'");
  ASSERT_EQ(one.status, 0) << one.err;
  EXPECT_TRUE(one.out == data) << "raw PCM on stdout differs from the WAV's data";
  EXPECT_NE(std::count_if(data.begin(), data.end(), [](char c) { return c != 0; }), 0) << "a silent render";

  const Outcome second = Xm("--raw - '" + b + "'");
  ASSERT_EQ(second.status, 0);
  ASSERT_NE(second.out, one.out);
  // A file that cannot be played in between is reported; the others still play, in order.
  const Outcome list = Xm("--raw - '" + a + "' '" + (Dir() / "missing.xm").string() + "' '" + b + "'");
  EXPECT_EQ(list.status, 1);
  EXPECT_NE(list.err.find("cannot open " + (Dir() / "missing.xm").string()), std::string::npos) << list.err;
  EXPECT_TRUE(list.out == one.out + second.out);
}

TEST(XmCli, MasterVolumeScalesTheRender) {
  const std::string song = Write("volume.xm", xmfx::BuildXm(TwoOrders()));
  auto samples = [&](const char* volume) {
    const Outcome r = Xm(std::string("--volume ") + volume + " --raw - '" + song + "'");
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<int16_t> v(r.out.size() / 2);
    std::memcpy(v.data(), r.out.data(), v.size() * 2);
    return v;
  };
  const std::vector<int16_t> full = samples("100"), half = samples("50"), none = samples("0");
  ASSERT_EQ(full.size(), half.size());
  ASSERT_EQ(full.size(), none.size());
  int loud = 0;
  for (size_t k = 0; k < full.size(); ++k) {
    // round(x / 2) and round(x) / 2 lie at most one apart.
    ASSERT_LE(std::abs(2 * int(half[k]) - int(full[k])), 2) << "sample " << k;
    ASSERT_EQ(none[k], 0) << "sample " << k;
    loud += std::abs(full[k]) > 100;
  }
  EXPECT_GT(loud, 1000);
}

TEST(XmCli, FilesItCannotPlayEndWithStatusOneAndTheReason) {
  xmfx::SongLayout many = TwoOrders();
  many.instruments[0].sampleCount = 17;
  const std::vector<uint8_t> good = xmfx::BuildXm(TwoOrders());
  struct Case {
    std::string file, message;
  };
  const Case cases[] = {
      {(Dir() / "absent.xm").string(), "cannot open " + (Dir() / "absent.xm").string() + ": No such file or directory"},
      {Write("text.xm", {'h', 'e', 'l', 'l', 'o', '\n'}), "not an XM file"},
      {Write("empty.xm", {}), "not an XM file"},
      {Write("short.xm", std::vector<uint8_t>(good.begin(), good.begin() + 100)), "truncated file (header)"},
      {Write("cut.xm", std::vector<uint8_t>(good.begin(), good.begin() + 340)), "truncated file (pattern header)"},
      {Write("many.xm", xmfx::BuildXm(many)), "too many samples in an instrument (more than 16)"},
  };
  for (const Case& c : cases) {
    for (const char* mode : {"--null", "--info", "--raw /dev/null", "--wav /dev/null"}) {
      SCOPED_TRACE(c.file + " " + mode);
      const Outcome r = Xm(std::string(mode) + " '" + c.file + "'");
      EXPECT_EQ(r.status, 1);
      EXPECT_NE(r.err.find("vexel-xm: "), std::string::npos) << r.err;
      EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
      EXPECT_EQ(r.out, "");
      // Nothing about the sound card: the file is the trouble.
      EXPECT_EQ(r.err.find("audio device"), std::string::npos) << r.err;
    }
  }
}

TEST(XmCli, UsageErrorsEndWithStatusTwo) {
  const std::string song = Write("usage.xm", xmfx::BuildXm(TwoOrders()));
  const std::pair<std::string, std::string> cases[] = {
      {"", "usage: vexel-xm"},
      {"--frobnicate '" + song + "'", "unknown option --frobnicate"},
      {"--loop two '" + song + "'", "--loop wants a non-negative number"},
      {"--loop 1.5 '" + song + "'", "--loop wants a whole number"},
      {"--volume 250 '" + song + "'", "--volume wants a whole percentage from 0 to 200"},
      {"--wav /dev/null '" + song + "' '" + song + "'", "--wav and --positions take one song"},
      {"--wav /dev/null --raw /dev/null '" + song + "'", "choose one"},
      {"'" + song + "' --seconds", "--seconds needs a value"},
  };
  for (const auto& [args, message] : cases) {
    SCOPED_TRACE(args);
    const Outcome r = Xm(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
  }
  const Outcome help = Xm("--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("exit status is then 1"), std::string::npos);
}

TEST(XmCli, InfoListsInstrumentsAndSamplesByNameAndTheDuration) {
  XmSongData song;
  song.name = "Names";
  song.channels = 2;
  song.orders = {0};
  song.patterns.resize(1);
  song.patterns[0].rows = 16;  // 16 rows of 6 ticks at BPM 125: 1.92 s
  XmInstrumentData lead;
  lead.name = "Lead synth";
  lead.samples.push_back({.name = "Square wave", .values = std::vector<int16_t>(64, 1000)});
  XmInstrumentData silent;  // no samples: its name is all there is
  silent.name = "Placeholder";
  XmInstrumentData kick;
  kick.name = "Kick";
  kick.samples.push_back({.name = "Kick low", .values = std::vector<int16_t>(32, -500)});
  kick.samples.push_back({.name = "Kick high", .sixteenBit = false, .values = std::vector<int16_t>(17, 40)});
  song.instruments = {lead, silent, kick};
  const std::string path = Write("names.xm", XmWrite(song));
  const Outcome r = Xm("--info '" + path + "' '" + path + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  for (const char* line : {"instrument 1 \"Lead synth\": 1 sample", "    sample 1 \"Square wave\": 64 samples",
                           "instrument 2 \"Placeholder\": 0 samples", "instrument 3 \"Kick\": 2 samples",
                           "    sample 1 \"Kick low\": 32 samples", "    sample 2 \"Kick high\": 17 samples"}) {
    const size_t first = r.out.find(line);
    EXPECT_NE(first, std::string::npos) << line << "\n" << r.out;
    // Once for each of the two files.
    EXPECT_NE(r.out.find(line, first + 1), std::string::npos) << line;
  }
  EXPECT_NE(r.out.find("\"Names\""), std::string::npos);
  EXPECT_NE(r.out.find("duration 0:01.9 once through\n"), std::string::npos) << r.out;
}

TEST(XmCli, PlaysOnTheNullDeviceWithoutATerminal) {
  const std::string song = Write("live.xm", xmfx::BuildXm(TwoOrders()));
  // Played once through in real time: the song lasts 0.96 s.
  const Outcome r = Xm("--null '" + song + "' '" + (Dir() / "gone.xm").string() + "'");
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("playing 1 of 2: " + song), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("cannot open " + (Dir() / "gone.xm").string()), std::string::npos) << r.err;
  EXPECT_EQ(r.out, "");
}

}  // namespace
