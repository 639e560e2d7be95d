// main.cpp — vexel-assets: generates, lists, unpacks and packs the show's picture archive.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "tools/vexel_assets/archive.h"
#include "tools/vexel_assets/pictures.h"
#include "tools/soundtrack/soundtrack.h"

namespace fs = std::filesystem;

namespace {

// Runs one archive command per call: main checks the argument count and hands over to Generate,
// List, Unpack or Pack, whose return value becomes the exit code. That is 0 for success, 1 through
// Fail when the work goes wrong and 2 through Usage when the command line does. The file helpers
// return false and fill an error string, which the commands pass to Fail. Files are held whole in
// memory, and List and Unpack share the same split and format guess.
const char kUsage[] =
    "usage: vexel-assets generate --out DIR     write DIR/kwo.dat and DIR/kwo.xm\n"
    "       vexel-assets list FILE.dat          one line per entry: offset, length, format, size\n"
    "       vexel-assets unpack FILE.dat DIR    one file per entry (000.pcx, 014.tga, ...)\n"
    "       vexel-assets pack DIR FILE.dat      the inverse of unpack\n";

int Usage(const char* problem) {
  if (problem) std::fprintf(stderr, "vexel-assets: %s\n", problem);
  std::fputs(kUsage, stderr);
  return 2;
}

int Fail(const std::string& message) {
  std::fprintf(stderr, "vexel-assets: %s\n", message.c_str());
  return 1;
}

// Replaces whatever `out` held. An empty file is a success with no bytes, so judging the content
// is left to the caller.
bool ReadFile(const fs::path& path, std::vector<uint8_t>& out, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path.string() + ": " + std::strerror(errno);
    return false;
  }
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) {
    error = "cannot read " + path.string();
    return false;
  }
  return true;
}

bool WriteFile(const fs::path& path, const std::vector<uint8_t>& bytes, std::string& error) {
  // Written beside the target and renamed, so a reader never sees half a file.
  fs::path tmp = path;
  // Appending to the full name keeps the temporary file in the target's directory, so the rename
  // does not cross file systems: kwo.dat is written as kwo.dat.tmp.
  tmp += ".tmp";
  {
    // The stream lives in its own block so that it is closed before the rename.
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out || !out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()))) {
      error = "cannot write " + tmp.string() + ": " + std::strerror(errno);
      return false;
    }
  }
  std::error_code ec;
  fs::rename(tmp, path, ec);
  if (ec) {
    error = "cannot rename " + tmp.string() + " to " + path.string() + ": " + ec.message();
    return false;
  }
  return true;
}

// Low byte first: 0x3F, 0x01 gives 319. There is no bounds check, so callers test the size
// beforehand.
uint32_t Le16(const std::vector<uint8_t>& b, size_t at) { return b[at] | b[at + 1] << 8; }

// What an entry looks like from its header alone (the archive does not record it).
std::string Guess(const std::vector<uint8_t>& b, int& w, int& h) {
  // Unrecognised data keeps this 0 by 0 size, which List prints as it stands.
  w = h = 0;
  // 128 header bytes plus a 769-byte tail, the palette marker and 256 RGB triples. The size test
  // comes first so that the header reads stay in range.
  if (b.size() >= 128 + 769 && b[0] == 10 && b[3] == 8) {
    // PCX stores inclusive corners, hence the + 1: 0 to 319 is 320 pixels wide.
    w = int(Le16(b, 8)) - int(Le16(b, 4)) + 1;
    h = int(Le16(b, 10)) - int(Le16(b, 6)) + 1;
    return "pcx";
  }
  // TGA has no signature at the start, so an image type of 2 (plain) or 10 (run-length) and the
  // pixel depth have to identify it.
  if (b.size() >= 18 && (b[2] == 2 || b[2] == 10) && (b[16] == 24 || b[16] == 32)) {
    w = int(Le16(b, 12));
    h = int(Le16(b, 14));
    return b[16] == 24 ? "tga24" : "tga32";
  }
  return "unknown";
}

int Generate(const fs::path& dir) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) return Fail("cannot create " + dir.string() + ": " + ec.message());
  std::string error;
  // The archive is written before the song is built, so a score failure still leaves a new kwo.dat
  // behind.
  if (!WriteFile(dir / "kwo.dat", GenerateArchive(), error)) return Fail(error);
  std::vector<uint8_t> song = SoundtrackSong(SoundtrackBuiltInScore(), error);
  if (song.empty()) return Fail("score: " + error);
  if (!WriteFile(dir / "kwo.xm", song, error)) return Fail(error);
  return 0;
}

int List(const fs::path& file) {
  std::vector<uint8_t> bytes;
  std::vector<std::vector<uint8_t>> entries;
  std::string error;
  if (!ReadFile(file, bytes, error)) return Fail(error);
  if (!SplitArchive(bytes, entries, error)) return Fail(file.string() + ": " + error);
  std::printf("entry\toffset\tlength\tformat\tsize\n");
  // SplitArchive hands back only the entries, so offsets are rebuilt by adding lengths. Data
  // starts after 4 bytes plus 4 per entry, at 16 for three entries.
  size_t offset = 4 + 4 * entries.size();
  for (size_t i = 0; i < entries.size(); ++i) {
    int w, h;
    std::string fmt = Guess(entries[i], w, h);
    std::printf("%zu\t%zu\t%zu\t%s\t%dx%d\n", i, offset, entries[i].size(), fmt.c_str(), w, h);
    offset += entries[i].size();
  }
  return 0;
}

int Unpack(const fs::path& file, const fs::path& dir) {
  std::vector<uint8_t> bytes;
  std::vector<std::vector<uint8_t>> entries;
  std::string error;
  if (!ReadFile(file, bytes, error)) return Fail(error);
  if (!SplitArchive(bytes, entries, error)) return Fail(file.string() + ": " + error);
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) return Fail("cannot create " + dir.string() + ": " + ec.message());
  for (size_t i = 0; i < entries.size(); ++i) {
    int w, h;
    std::string fmt = Guess(entries[i], w, h);
    // Both TGA depths share one extension, and unknown data is still written, as .bin, so that no
    // number is missing when Pack reads the directory.
    const char* ext = fmt == "pcx" ? "pcx" : fmt == "unknown" ? "bin" : "tga";
    char name[32];
    std::snprintf(name, sizeof name, "%03zu.%s", i, ext);
    if (!WriteFile(dir / name, entries[i], error)) return Fail(error);
  }
  return 0;
}

int Pack(const fs::path& dir, const fs::path& file) {
  // Entry files are named by number (any extension); numbers must run 0..N-1 without gaps.
  std::error_code ec;
  // Directory order is unspecified; the map sorts entries by number.
  std::map<long, fs::path> byNumber;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    std::string stem = it->path().stem().string();
    // Other files are skipped, including a leftover 000.pcx.tmp, whose stem is "000.pcx".
    if (stem.empty() || stem.find_first_not_of("0123456789") != std::string::npos) continue;
    // At most six digits, leading zeros included, so std::stol cannot overflow.
    if (stem.size() > 6) return Fail("entry number too large: " + it->path().string());
    long n = std::stol(stem);
    // 7.pcx and 007.tga are both entry 7. A failed emplace keeps the first path, so the message
    // can name both.
    if (!byNumber.emplace(n, it->path()).second)
      return Fail("two files for entry " + std::to_string(n) + ": " + byNumber[n].string() +
                  " and " + it->path().string());
  }
  if (ec) return Fail("cannot read directory " + dir.string() + ": " + ec.message());
  if (byNumber.empty()) return Fail("no numbered entry files (000.pcx, 001.pcx, ...) in " + dir.string());
  std::vector<std::vector<uint8_t>> entries;
  std::string error;
  for (auto& [n, path] : byNumber) {
    // Keys come in ascending order, so the first mismatch is the lowest gap: 0, 1, 3 reports entry
    // 2.
    if (n != long(entries.size())) return Fail("entry " + std::to_string(entries.size()) + " is missing in " + dir.string());
    entries.emplace_back();
    if (!ReadFile(path, entries.back(), error)) return Fail(error);
  }
  // Nothing is written until every entry has been read, so an earlier failure leaves an existing
  // archive untouched.
  if (!WriteFile(file, BuildArchive(entries), error)) return Fail(error);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return Usage(nullptr);
  const std::string& cmd = args[0];
  if (cmd == "--help" || cmd == "-h") {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (cmd == "generate") {
    if (args.size() == 3 && args[1] == "--out") return Generate(args[2]);
    // rfind at position 0 is a prefix test, and 6 is the length of "--out=".
    if (args.size() == 2 && args[1].rfind("--out=", 0) == 0) return Generate(args[1].substr(6));
    return Usage("generate needs --out DIR");
  }
  if (cmd == "list") return args.size() == 2 ? List(args[1]) : Usage("list needs FILE.dat");
  if (cmd == "unpack") return args.size() == 3 ? Unpack(args[1], args[2]) : Usage("unpack needs FILE.dat DIR");
  if (cmd == "pack") return args.size() == 3 ? Pack(args[1], args[2]) : Usage("pack needs DIR FILE.dat");
  return Usage(("unknown command '" + cmd + "'").c_str());
}
