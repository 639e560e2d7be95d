// test_music_xm_cli.cpp — vexel-xm as its users run it: the option forms, errors and exit
// statuses, where a song ends (wrap, restart position, jumps, pattern loops, --loop, --seconds),
// raw PCM against the WAV, several files in a row, the master volume, --info's names and its
// length against the rendered one, and a MOD against the same song written as an XM.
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

// A Soundtracker module of 15 instruments: a title, 15 sample headers, song length 1, one
// order, one empty pattern; no signature.
std::vector<uint8_t> SoundtrackerMod() {
  std::vector<uint8_t> mod(600 + 1024, 0);
  std::memcpy(mod.data(), "old song", 8);
  mod[470] = 1;
  return mod;
}

// A four-channel M.K. MOD: one looped 8-bit sample (instrument 1) and 64-row patterns of
// (channel, row, period, instrument, effect, param) cells.
struct ModCell {
  int channel, row, period, instrument, effect, param;
};
std::vector<uint8_t> BuildMod(const std::vector<uint8_t>& orders, const std::vector<std::vector<ModCell>>& patterns,
                              const std::vector<int8_t>& sample, int finetune, int volume) {
  std::vector<uint8_t> mod(1084, 0);
  std::memcpy(mod.data(), "mod fixture", 11);
  uint8_t* h = mod.data() + 20;
  std::memcpy(h, "square", 6);
  h[22] = uint8_t(sample.size() / 2 >> 8);
  h[23] = uint8_t(sample.size() / 2);
  h[24] = uint8_t(finetune & 15);
  h[25] = uint8_t(volume);
  h[28] = uint8_t(sample.size() / 2 >> 8);  // the whole sample loops
  h[29] = uint8_t(sample.size() / 2);
  mod[950] = uint8_t(orders.size());
  mod[951] = 127;
  std::copy(orders.begin(), orders.end(), mod.begin() + 952);
  std::memcpy(mod.data() + 1080, "M.K.", 4);
  for (const auto& cells : patterns) {
    std::vector<uint8_t> p(64 * 4 * 4, 0);
    for (const ModCell& c : cells) {
      uint8_t* b = p.data() + (c.row * 4 + c.channel) * 4;
      b[0] = uint8_t((c.instrument & 0xF0) | (c.period >> 8));
      b[1] = uint8_t(c.period);
      b[2] = uint8_t((c.instrument & 15) << 4 | c.effect);
      b[3] = uint8_t(c.param);
    }
    mod.insert(mod.end(), p.begin(), p.end());
  }
  for (int8_t v : sample) mod.push_back(uint8_t(v));
  return mod;
}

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
      {Write("text.xm", {'h', 'e', 'l', 'l', 'o', '\n'}), "not an XM or MOD file"},
      {Write("empty.xm", {}), "an empty file"},
      {Dir().string(), "a directory, not a song"},
      {Write("it.xm", {'I', 'M', 'P', 'M', 0, 0, 0, 0}), "not an XM or MOD file (an Impulse Tracker module)"},
      {Write("old.mod", SoundtrackerMod()), "a 15-instrument Soundtracker module, which is not played"},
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
      {"--wav /dev/null '" + song + "' '" + song + "'", "takes one song"},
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
  EXPECT_NE(r.out.find("duration 0:01.9 once through (84672 frames at 44100 Hz)\n"), std::string::npos) << r.out;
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

#ifndef _WIN32
// Playing aloud, vexel-xm becomes vexel-xm-live beside it (SDL's disk driver stands in for the
// sound card and receives the song); a vexel-xm alone in its folder says so and plays in silence.
TEST(XmCli, PlaysAloudThroughTheLivePlayerBesideIt) {
  const fs::path program(VEXEL_XM_PROGRAM);
  if (!fs::exists(program.parent_path() / "vexel-xm-live")) GTEST_SKIP() << "built without SDL";
  const std::string song = Write("aloud.xm", xmfx::BuildXm(TwoOrders()));
  const fs::path card = Dir() / "aloud.raw";
  fs::remove(card);
  const std::string env = "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE='" + card.string() + "' ";
  const fs::path err = Dir() / "aloud.err";
  auto play = [&](const fs::path& xm) {
    const std::string command =
        env + "'" + xm.string() + "' --seconds 0.3 '" + song + "' </dev/null >/dev/null 2>'" + err.string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << Slurp(err);
    return Slurp(err);
  };
  const std::string aloud = play(program);
  EXPECT_EQ(aloud.find("no audio backend"), std::string::npos) << aloud;
  ASSERT_TRUE(fs::exists(card));
  const std::string samples = Slurp(card);
  EXPECT_GE(samples.size(), size_t(44100 * 4 / 10));
  EXPECT_NE(samples.find_first_not_of('\0'), std::string::npos) << "the sound card received silence";

  const fs::path alone = Dir() / "alone";
  fs::create_directories(alone);
  fs::copy_file(program, alone / "vexel-xm", fs::copy_options::overwrite_existing);
  fs::remove(card);
  const std::string silent = play(alone / "vexel-xm");
  EXPECT_NE(silent.find("vexel-xm: no audio backend (vexel-xm-live) beside the program; playing in silence"),
            std::string::npos)
      << silent;
  EXPECT_FALSE(fs::exists(card));
}
#endif

TEST(XmCli, OptionFormsAndRefusals) {
  const std::string song = Write("forms.xm", xmfx::BuildXm(TwoOrders()));
  const std::string wav = (Dir() / "forms.wav").string();
  const int64_t once = 8 * kRowFrames, twice = 16 * kRowFrames;
  struct Case {
    std::string args;
    int status;
    std::string message;  // in stderr or stdout; "" for none expected
    int64_t frames;       // of forms.wav, -1 when no file is written
  };
  const Case cases[] = {
      {"-V", 0, "vexel-xm 0.", -1},
      {"--version", 0, "vexel-xm 0.", -1},
      {"-h", 0, "usage: vexel-xm", -1},
      {"--wav '" + wav + "' '" + song + "'", 0, "", once},
      {"-o '" + wav + "' '" + song + "'", 0, "", once},
      {"--output='" + wav + "' '" + song + "'", 0, "", once},
      {"-o'" + wav + "' --loop=2 '" + song + "'", 0, "", twice},
      {"--loop 2 -o '" + wav + "' '" + song + "'", 0, "", twice},
      {"-l 2 -o '" + wav + "' '" + song + "'", 0, "", twice},
      {"-l2 -o '" + wav + "' '" + song + "'", 0, "", twice},
      {"--seconds=0.25 -o '" + wav + "' '" + song + "'", 0, "", 11025},
      {"-l -o '" + wav + "' '" + song + "'", 2, "--loop 0 renders without end", -1},
      {"--seconds inf -o '" + wav + "' '" + song + "'", 2, "--seconds wants a finite number, not \"inf\"", -1},
      {"--seconds 1e300 -o '" + wav + "' '" + song + "'", 2, "--seconds wants a positive number", -1},
      {"--seconds=0 -o '" + wav + "' '" + song + "'", 2, "--seconds wants a positive number", -1},
      {"--seconds nan -o '" + wav + "' '" + song + "'", 2, "--seconds wants a finite number", -1},
      {"-o out.mp3 '" + song + "'", 2, "cannot tell the format of out.mp3", -1},
      {"-o '" + wav + "' '" + song + "' '" + song + "'", 2, "for several give a folder ending in / or a name with %n", -1},
      {"--info=yes '" + song + "'", 2, "--info takes no value", -1},
      {"-x '" + song + "'", 2, "unknown option -x", -1},
      {"--start 256 '" + song + "'", 2, "--start wants an order from 0 to 255", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args);
    fs::remove(wav);
    const Outcome r = Xm(c.args);
    EXPECT_EQ(r.status, c.status) << r.err;
    if (!c.message.empty()) {
      EXPECT_NE((r.err + r.out).find(c.message), std::string::npos) << r.err << r.out;
    }
    if (c.frames >= 0) {
      ASSERT_TRUE(fs::exists(wav));
      EXPECT_EQ(int64_t(fs::file_size(wav)) - 44, c.frames * 4);
    } else {
      EXPECT_FALSE(fs::exists(wav));
    }
  }
  // -q says nothing on success; without it the render is reported.
  EXPECT_EQ(Xm("-q -o '" + wav + "' '" + song + "'").err, "");
  EXPECT_NE(Xm("-o '" + wav + "' '" + song + "'").err.find("rendered"), std::string::npos);
}

TEST(XmCli, SeveralSongsToSeveralFilesAndAWavStream) {
  xmfx::SongLayout other = TwoOrders();
  other.patterns[0].cells[0].note = 61;
  const std::string a = Write("first.xm", xmfx::BuildXm(TwoOrders()));
  const std::string b = Write("second.xm", xmfx::BuildXm(other));
  const fs::path folder = Dir() / "several";
  fs::remove_all(folder);  // -o DIR/ makes the folder
  ASSERT_EQ(Xm("-q -o '" + folder.string() + "/' '" + a + "' '" + b + "'").status, 0);
  ASSERT_EQ(Xm("-q -o '" + (folder / "song%n.wav").string() + "' '" + a + "' '" + b + "'").status, 0);
  EXPECT_EQ(Slurp(folder / "first.wav"), Slurp(folder / "song1.wav"));
  EXPECT_EQ(Slurp(folder / "second.wav"), Slurp(folder / "song2.wav"));
  EXPECT_NE(Slurp(folder / "first.wav"), Slurp(folder / "second.wav"));
  // - is the same WAV on standard output, its sizes left open as a stream's are.
  const Outcome stream = Xm("-o - '" + a + "'");
  ASSERT_EQ(stream.status, 0) << stream.err;
  const std::string file = Slurp(folder / "first.wav");
  ASSERT_EQ(stream.out.size(), file.size());
  EXPECT_EQ(stream.out.substr(0, 4), "RIFF");
  EXPECT_EQ(stream.out.substr(8, 32), file.substr(8, 32));
  EXPECT_TRUE(stream.out.substr(44) == file.substr(44));
}

TEST(XmCli, StartOrderAndPlaylists) {
  const std::string song = Write("start.xm", xmfx::BuildXm(TwoOrders()));
  const std::string log = (Dir() / "start.tsv").string();
  ASSERT_EQ(Xm("-q --start=1 --positions '" + log + "' -o /dev/null '" + song + "'").status, 0);
  // The first row played is order 1's (pattern 1), row 0, at frame 0.
  EXPECT_EQ(Slurp(log).substr(0, 8), "0\t1\t1\t0\n");
  // A list names songs relative to itself; comments and blank lines are skipped.
  fs::create_directories(Dir() / "lists");
  std::ofstream(Dir() / "lists" / "two.m3u") << "#EXTM3U\n../start.xm\n\n# a comment\n" << song << "\n";
  const Outcome r = Xm("--raw - '" + (Dir() / "lists" / "two.m3u").string() + "'");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(int64_t(r.out.size()), 2 * 8 * kRowFrames * 4);
  EXPECT_EQ(Xm("--info '" + (Dir() / "lists" / "none.m3u").string() + "'").status, 1);
}

// --info's length comes from a walk that mixes nothing; it must end where the render ends, to
// the frame, through breaks, jumps, loops, tempo and speed changes and pattern delays.
TEST(XmCli, InfoLengthIsTheRenderedLength) {
  struct Case {
    const char* what;
    void (*change)(xmfx::SongLayout&);
  };
  const Case cases[] = {
      {"plain", [](xmfx::SongLayout&) {}},
      {"a jump back", [](xmfx::SongLayout& s) { s.songLength = 3; s.orders = {0, 1, 1}; s.patterns[1].cells[6] = {0, 0, 0, 0x0B, 0}; }},
      {"a pattern loop", [](xmfx::SongLayout& s) { s.patterns[0].cells[2] = {0, 0, 0, 0x0E, 0x62}; }},
      {"a break", [](xmfx::SongLayout& s) { s.patterns[0].cells[2] = {0, 0, 0, 0x0D, 0x02}; }},
      {"tempo and speed", [](xmfx::SongLayout& s) { s.patterns[0].cells[0] = {0, 0, 0, 0x0F, 0x51}; s.patterns[1].cells[2] = {0, 0, 0, 0x0F, 0x03}; }},
      {"a pattern delay", [](xmfx::SongLayout& s) { s.patterns[1].cells[4] = {0, 0, 0, 0x0E, 0xE3}; }},
  };
  std::vector<std::string> songs;
  for (const Case& c : cases) {
    xmfx::SongLayout layout = TwoOrders();
    c.change(layout);
    songs.push_back(Write(std::string("length ") + c.what + ".xm", xmfx::BuildXm(layout)));
  }
  // The show's song and the fuzz corpus, real songs of many shapes.
  songs.push_back(std::string(VEXEL_BINARY_DIR) + "/kwo.xm");
  for (const auto& entry : fs::directory_iterator(fs::path(VEXEL_SOURCE_DIR) / "fuzz" / "corpus" / "xm"))
    songs.push_back(entry.path().string());
  int compared = 0;
  for (const std::string& song : songs) {
    SCOPED_TRACE(song);
    const Outcome info = Xm("--info '" + song + "'");
    if (info.status != 0) continue;  // a corpus file that is refused has no length
    const size_t at = info.out.find(" once through (");
    ASSERT_NE(at, std::string::npos) << info.out;
    const long long walked = std::atoll(info.out.c_str() + at + 15);
    const std::string raw = (Dir() / "length.raw").string();
    ASSERT_EQ(Xm("--raw '" + raw + "' '" + song + "'").status, 0);
    EXPECT_EQ(walked, RawFrames(raw));
    ++compared;
  }
  EXPECT_GE(compared, int(std::size(cases)) + 2);
}

// The same song as a MOD and as an XM written the way FastTracker 2 imports a MOD: Amiga
// frequencies, notes from periods (428 is C-4), the finetune nibble times 16, centred samples.
TEST(XmCli, ModPlaysAsTheSameSongWrittenAsAnXm) {
  std::vector<int8_t> square(64);
  for (size_t k = 0; k < square.size(); ++k) square[k] = k < 32 ? 90 : -90;
  const std::vector<std::vector<ModCell>> patterns = {
      {{0, 0, 428, 1, 0x0, 0x37},   // C-2 (C-4 in XM) with an arpeggio
       {1, 0, 320, 1, 0x0, 0},      // G-2
       {1, 4, 0, 0, 0x1, 0x08},     // portamento up
       {2, 2, 285, 1, 0xC, 0x20},   // A-2 at half volume
       {2, 6, 226, 0, 0x3, 0x10},   // tone portamento to B-2
       {3, 5, 0, 0, 0xD, 0x02}},    // break into row 2 of the next order
      {{0, 2, 856, 1, 0x4, 0x48},   // C-1 with vibrato
       {3, 10, 0, 0, 0xB, 0x00}},   // jump back to order 0: the song ends
  };
  const std::string mod = Write("fixture.mod", BuildMod({0, 1}, patterns, square, -3, 48));

  XmSongData xm;
  xm.name = "mod fixture";
  xm.channels = 4;
  xm.linearFrequencies = false;
  xm.orders = {0, 1};
  xm.patterns.resize(2);
  auto note = [](int period) { return period == 0 ? 0 : period == 428 ? 49 : period == 320 ? 54 : period == 285 ? 56 : period == 226 ? 60 : 37; };
  for (size_t p = 0; p < patterns.size(); ++p) {
    xm.patterns[p].cells.resize(64 * 4);
    for (const ModCell& c : patterns[p])
      xm.patterns[p].cells[size_t(c.row * 4 + c.channel)] = {uint8_t(note(c.period)), uint8_t(c.instrument), 0,
                                                               uint8_t(c.effect), uint8_t(c.param)};
  }
  XmInstrumentData ins;
  ins.name = "square";
  XmSampleData smp;
  smp.name = "square";
  smp.sixteenBit = false;
  smp.values.assign(square.begin(), square.end());
  smp.loop = XmLoop::Forward;
  smp.loopLength = uint32_t(square.size());
  smp.volume = 48;
  smp.finetune = -48;
  ins.samples.push_back(smp);
  xm.instruments.push_back(ins);
  const std::string xmPath = Write("fixture_as.xm", XmWrite(xm));

  const Outcome fromMod = Xm("--raw - '" + mod + "'");
  const Outcome fromXm = Xm("--raw - '" + xmPath + "'");
  ASSERT_EQ(fromMod.status, 0) << fromMod.err;
  ASSERT_EQ(fromXm.status, 0) << fromXm.err;
  // Order 0 up to the break (6 rows), order 1 from row 2 up to the jump (9 rows).
  EXPECT_EQ(int64_t(fromMod.out.size()), 15 * kRowFrames * 4);
  EXPECT_TRUE(fromMod.out == fromXm.out) << "the MOD and the XM render differently";
  EXPECT_NE(std::count_if(fromMod.out.begin(), fromMod.out.end(), [](char c) { return c != 0; }), 0);
  const Outcome info = Xm("--info '" + mod + "'");
  EXPECT_NE(info.out.find("\"mod fixture\", made with \"MOD M.K.\""), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("instrument 1 \"square\": 1 sample"), std::string::npos) << info.out;
}

}  // namespace
