// score_compiler.cpp — reads the soundtrack's score: instruments as synthesis recipes, tracks of
// tracker cells, patterns that lay tracks on channels, and the song's order list. See
// score/README.txt for the notation.
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "tools/soundtrack/soundtrack.h"
#include "tools/soundtrack/synth.h"

namespace {

struct Line {
  std::string where;  // file:line, for messages
  std::vector<std::string> words;
};

struct TrackCell {
  // Counted from the start of the track; PatternLine adds the position of the current repeat.
  int row;
  XmCell cell;
};

struct Track {
  int length = 16;
  // Sparse and in score order, not sorted by row. Several entries may share a row, and they are
  // merged in this order when the track is laid.
  std::vector<TrackCell> cells;
};

struct Compiler {
  XmSongData& song;
  std::string& error;
  std::map<std::string, int> instruments;  // name -> 1-based number
  std::map<std::string, Track> tracks;
  std::map<std::string, int> patterns;  // name -> pattern number
  std::vector<Line> lines;
  // Index of the next line to read. Block readers start just after their head line and stop on
  // "end", which Run then steps over.
  size_t at = 0;

  // Returns false so that callers can write `return Fail(...)`. The whole message is built before
  // it is assigned, so `error` itself may be passed as `what`, as InstrumentBlock does to put the
  // place in front of the synth's message.
  bool Fail(const Line& l, const std::string& what) {
    error = l.where + ": " + what;
    return false;
  }

  // Digits only: signs, spaces and the empty string are refused, so a number that passes is not
  // negative when atoi reads it.
  static bool IsNumber(const std::string& w) {
    return !w.empty() && std::all_of(w.begin(), w.end(), [](char c) { return c >= '0' && c <= '9'; });
  }
  static int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
  }

  // One word of a cell: a note, an instrument, a volume column entry or an effect.
  bool CellWord(const Line& l, const std::string& w, XmCell& c) {
    // Semitones above C, indexed by letter from A. A and B get 9 and 11 because the octave starts
    // at C.
    static const int semis[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
    if (w == "..." || w == "---") return true;
    if (w == "off") {
      // 97 lies just past the playable notes 1 to 96, so PatternLine's transposing leaves it
      // alone.
      c.note = 97;
      return true;
    }
    if (w.size() == 3 && w[0] >= 'A' && w[0] <= 'G' && (w[1] == '-' || w[1] == '#') && w[2] >= '0' && w[2] <= '7') {
      // Notes count from 1 because 0 means no note in Merge. C-4 gives 4*12 + 0 + 0 + 1 = 49 and
      // A#4 gives 48 + 9 + 1 + 1 = 59; B#7 comes to 97 and is refused.
      const int n = (w[2] - '0') * 12 + semis[w[0] - 'A'] + (w[1] == '#') + 1;
      if (n < 1 || n > 96) return Fail(l, "note out of range: " + w);
      c.note = uint8_t(n);
      return true;
    }
    if (w.size() == 3 && ((w[0] >= '0' && w[0] <= '9') || (w[0] >= 'A' && w[0] <= 'Z')) && HexDigit(w[1]) >= 0 &&
        HexDigit(w[2]) >= 0 && !(w[1] >= 'a' || w[2] >= 'a')) {
      // The first character runs past hex up to Z, the other two are upper-case hex: "A0F" is
      // effect 10 with parameter 15. Lower case is left for instrument names, but an instrument
      // named like "B01" would be read as an effect here.
      c.effect = uint8_t(w[0] <= '9' ? w[0] - '0' : w[0] - 'A' + 10);
      c.param = uint8_t(HexDigit(w[1]) * 16 + HexDigit(w[2]));
      return true;
    }
    if (w.size() >= 2 && w[0] == 'v') {
      static const std::string kinds = "-+duswpm";  // slide down/up, fine down/up, vib speed/depth, pan, tone porta
      static const uint8_t base[8] = {0x60, 0x70, 0x80, 0x90, 0xA0, 0xB0, 0xC0, 0xF0};
      // The kind letters are tried before plain hex, so "vd4" is a fine slide down (0x84), while
      // "vD4" is read as the number 0xD4 and refused as too loud.
      const size_t k = kinds.find(w[1]);
      if (w.size() == 3 && k != std::string::npos && HexDigit(w[2]) >= 0) {
        c.volume = uint8_t(base[k] + HexDigit(w[2]));
        return true;
      }
      if (w.size() == 3 && HexDigit(w[1]) >= 0 && HexDigit(w[2]) >= 0) {
        const int v = HexDigit(w[1]) * 16 + HexDigit(w[2]);
        if (v > 64) return Fail(l, "volume above 40 (hex): " + w);
        // The offset of 0x10 keeps volume zero apart from an empty column: "v00" becomes 0x10 and
        // "v40" becomes 0x50.
        c.volume = uint8_t(0x10 + v);
        return true;
      }
      // Any other word of two or more characters starting with v ends here, so an instrument
      // called "vox" could not be used in a cell.
      return Fail(l, "bad volume column: " + w);
    }
    // Instruments are looked up last, so a name that also fits one of the forms above is not found
    // as an instrument.
    auto it = instruments.find(w);
    if (it == instruments.end()) return Fail(l, "unknown word in a cell: " + w);
    c.instrument = uint8_t(it->second);
    return true;
  }

  // ROWS is a comma list of rows and ranges: "4,12", "0-15" or "0-15/2" (every second row).
  bool Rows(const Line& l, const std::string& text, int limit, std::vector<int>& out) {
    std::stringstream rows(text);
    std::string r;
    while (std::getline(rows, r, ',')) {
      // In "0-15/2" the dash is at 1 and the slash at 4, which gives a = "0", b = "15" and s =
      // "2". Without a dash b equals a, so "8/2" is row 8 alone.
      const size_t dash = r.find('-'), slash = r.find('/');
      const std::string a = r.substr(0, std::min(dash, slash));
      const std::string b = dash == std::string::npos ? a : r.substr(dash + 1, slash == std::string::npos ? std::string::npos : slash - dash - 1);
      const std::string s = slash == std::string::npos ? "1" : r.substr(slash + 1);
      if (!IsNumber(a) || !IsNumber(b) || !IsNumber(s)) return Fail(l, "bad rows: " + r);
      const int first = std::atoi(a.c_str()), last = std::atoi(b.c_str()), step = std::atoi(s.c_str());
      // `limit` is a length, so the last usable row is limit - 1. A step of 0 is refused because
      // the loop below would not advance.
      if (last >= limit || first > last || step < 1) return Fail(l, "rows outside the track or pattern: " + r);
      for (int row = first; row <= last; row += step) out.push_back(row);
    }
    return true;
  }

  // "ROWS words": the same cell on every listed row.
  bool TrackLine(const Line& l, Track& t) {
    // The words are parsed once into one cell, which is then copied to the listed rows. When two
    // words set the same field, the later one wins.
    XmCell c;
    for (size_t i = 1; i < l.words.size(); ++i)
      if (!CellWord(l, l.words[i], c)) return false;
    std::vector<int> rows;
    if (!Rows(l, l.words[0], t.length, rows)) return false;
    for (int row : rows) t.cells.push_back({row, c});
    return true;
  }

  // Layers fill the fields they set; two layers with different effects on one cell are a
  // mistake in the score (the tempo of an act lost under a panning slide, say).
  bool Merge(const Line& l, int row, XmCell& into, const XmCell& c) {
    // Two layers may carry the same effect with the same parameter. Effect 0 with parameter 0
    // counts as unset, so a "000" neither clashes with another effect nor replaces it.
    if ((c.effect || c.param) && (into.effect || into.param) && (c.effect != into.effect || c.param != into.param))
      return Fail(l, "two effects meet on row " + std::to_string(row));
    // Zero means unset, so a later layer overwrites a note, instrument or volume only where it has
    // one of its own.
    if (c.note) into.note = c.note;
    if (c.instrument) into.instrument = c.instrument;
    if (c.volume) into.volume = c.volume;
    if (c.effect || c.param) into.effect = c.effect, into.param = c.param;
    return true;
  }

  // "CH TRACK [+N|-N] [at=R] [len=R] [skip=R] [ins=NAME] [vol=HEX]" lays a track (repeated) on a
  // channel; "CH ROWS words" puts single cells.
  bool PatternLine(const Line& l, XmPatternData& p) {
    const std::vector<std::string>& w = l.words;
    if (w.size() < 2 || !IsNumber(w[0])) return Fail(l, "expected a channel number");
    const int ch = std::atoi(w[0].c_str()) - 1;
    if (ch < 0 || ch >= song.channels) return Fail(l, "channel out of range");
    // Cells are stored row by row: with 8 channels, row 2 of the third channel is 2*8 + 2 = 18.
    // PatternBlock sized the array with the same channel count.
    auto cell = [&](int row) -> XmCell& { return p.cells[size_t(row * song.channels + ch)]; };
    // A leading digit decides between rows and a track, so a track whose name starts with a digit
    // cannot be laid.
    if (w[1][0] >= '0' && w[1][0] <= '9') {
      XmCell c;
      for (size_t i = 2; i < w.size(); ++i)
        if (!CellWord(l, w[i], c)) return false;
      std::vector<int> rows;
      if (!Rows(l, w[1], p.rows, rows)) return false;
      for (int row : rows)
        if (!Merge(l, row, cell(row), c)) return false;
      return true;
    }
    auto it = tracks.find(w[1]);
    if (it == tracks.end()) return Fail(l, "unknown track " + w[1]);
    // `from` and `until` are pattern rows, `until` exclusive. len= is added to the `from` known at
    // that moment, so at= has to stand before it. ins= and vol= go through CellWord, whose own
    // message is kept when it fails.
    int transpose = 0, from = 0, until = p.rows, skip = 0;
    XmCell look;  // ins= and vol= give every note of the track this instrument and volume
    for (size_t i = 2; i < w.size(); ++i) {
      if (w[i][0] == '+' || w[i][0] == '-') transpose = std::atoi(w[i].c_str());
      else if (w[i].rfind("at=", 0) == 0) from = std::atoi(w[i].c_str() + 3);
      else if (w[i].rfind("len=", 0) == 0) until = from + std::atoi(w[i].c_str() + 4);
      else if (w[i].rfind("skip=", 0) == 0) skip = std::atoi(w[i].c_str() + 5);
      else if (w[i].rfind("ins=", 0) == 0 && CellWord(l, w[i].substr(4), look)) continue;
      else if (w[i].rfind("vol=", 0) == 0 && CellWord(l, "v" + w[i].substr(4), look)) continue;
      else return error.empty() ? Fail(l, "bad option " + w[i]) : false;
    }
    until = std::min(until, p.rows);
    const Track& t = it->second;
    // Starts early enough for the skipped rows to fall before `from`, where they are dropped. With
    // at=8, skip=20 and a 16-row track, base is 8 - 4 = 4, so track row 4 lands on pattern row 8
    // and the next repeat starts at 20.
    for (int base = from - skip % t.length; base < until; base += t.length)
      for (const TrackCell& tc : t.cells) {
        const int row = base + tc.row;
        if (row < from || row >= until) continue;
        XmCell c = tc.cell;
        // Note-offs and cells without a note are neither transposed nor given ins= or vol=. On
        // real notes ins= replaces the cell's instrument, while vol= only fills an empty volume
        // column.
        if (c.note >= 1 && c.note <= 96) {
          const int n = c.note + transpose;
          if (n < 1 || n > 96) return Fail(l, "transposed note out of range");
          c.note = uint8_t(n);
          if (look.instrument) c.instrument = look.instrument;
          if (look.volume && !c.volume) c.volume = look.volume;
        }
        if (!Merge(l, row, cell(row), c)) return false;
      }
    return true;
  }

  // Reads words such as "0:64 16:32 40:0 sustain=1", in decimal. Points are appended, so a second
  // line for the same envelope continues it and its times must go on rising.
  bool Points(const Line& l, XmEnvelopeData& e) {
    e.on = true;
    for (size_t i = 1; i < l.words.size(); ++i) {
      const std::string& w = l.words[i];
      const size_t colon = w.find(':');
      if (w.rfind("sustain=", 0) == 0) {
        e.sustain = true, e.sustainPoint = uint8_t(std::atoi(w.c_str() + 8));
      } else if (w.rfind("loop=", 0) == 0) {
        e.loop = true;
        e.loopStart = uint8_t(std::atoi(w.c_str() + 5));
        e.loopEnd = uint8_t(std::atoi(w.c_str() + w.find('-') + 1));
      } else if (colon != std::string::npos) {
        e.points.push_back({uint16_t(std::atoi(w.c_str())), uint16_t(std::atoi(w.c_str() + colon + 1))});
      } else {
        return Fail(l, "bad envelope word " + w);
      }
    }
    // Checked after all words are read, because sustain= and loop= may stand before the points
    // they refer to. Both are point indexes counted from 0, so with three points the highest is 2.
    const size_t n = e.points.size();
    if (n < 2 || n > 12 || (e.sustain && e.sustainPoint >= n) || (e.loop && (e.loopEnd >= n || e.loopStart > e.loopEnd)))
      return Fail(l, "envelope needs 2 to 12 points and sustain/loop points among them");
    for (size_t i = 0; i < n; ++i)
      if (e.points[i].second > 64 || (i && e.points[i].first <= e.points[i - 1].first))
        return Fail(l, "envelope points must rise in time with values up to 64");
    return true;
  }

  static SynthParams Params(const std::vector<std::string>& w, size_t from) {
    SynthParams p;
    for (size_t i = from; i < w.size(); ++i) {
      // A word without "=" becomes a key with an empty value. When a key is repeated, the last
      // value stays.
      const size_t eq = w[i].find('=');
      p[w[i].substr(0, eq)] = eq == std::string::npos ? "" : w[i].substr(eq + 1);
    }
    return p;
  }

  bool InstrumentBlock(const Line& head) {
    if (head.words.size() != 2) return Fail(head, "instrument NAME");
    XmInstrumentData ins;
    ins.name = head.words[1];
    for (; at < lines.size(); ++at) {
      const Line& l = lines[at];
      const std::string& k = l.words[0];
      if (k == "end") break;
      if (k == "sample" && l.words.size() >= 2) {
        XmSampleData s;
        s.name = ins.name;
        if (!SynthSample(l.words[1], Params(l.words, 2), s, error)) return Fail(l, error);
        ins.samples.push_back(std::move(s));
      } else if (k == "volenv") {
        if (!Points(l, ins.volumeEnvelope)) return false;
      } else if (k == "panenv") {
        if (!Points(l, ins.panningEnvelope)) return false;
      } else if (k == "fadeout" && l.words.size() == 2) {
        ins.fadeout = uint16_t(std::atoi(l.words[1].c_str()));
      } else if (k == "vibrato") {
        SynthParams p = Params(l.words, 1);
        // The masks wrap large values instead of refusing them: depth=20 is stored as 4.
        ins.vibratoType = uint8_t(std::atoi(p["type"].c_str()) & 3);
        ins.vibratoSweep = uint8_t(std::atoi(p["sweep"].c_str()));
        ins.vibratoDepth = uint8_t(std::atoi(p["depth"].c_str()) & 15);
        ins.vibratoRate = uint8_t(std::atoi(p["rate"].c_str()) & 63);
      } else {
        return Fail(l, "unknown instrument line " + k);
      }
    }
    if (ins.samples.size() != 1) return Fail(head, "an instrument needs exactly one sample line");
    // Numbers start at 1 because 0 in a cell means no instrument. Cells store the number, so
    // reusing a name later does not change tracks already read; the older instrument stays in the
    // song.
    instruments[ins.name] = int(song.instruments.size()) + 1;
    song.instruments.push_back(std::move(ins));
    return true;
  }

  bool TrackBlock(const Line& head) {
    if (head.words.size() != 3 || !IsNumber(head.words[2])) return Fail(head, "track NAME LENGTH");
    Track t;
    // Set before the rows are read, since TrackLine checks them against it. A length of at least 1
    // also keeps PatternLine's modulus and repeat step valid.
    t.length = std::atoi(head.words[2].c_str());
    if (t.length < 1 || t.length > 256) return Fail(head, "track length 1 to 256");
    for (; at < lines.size() && lines[at].words[0] != "end"; ++at)
      if (!TrackLine(lines[at], t)) return false;
    // Patterns copy a track's cells when they lay it, so redefining a name affects only the
    // patterns that follow.
    tracks[head.words[1]] = std::move(t);
    return true;
  }

  bool PatternBlock(const Line& head) {
    if (head.words.size() != 3 || !IsNumber(head.words[2])) return Fail(head, "pattern NAME ROWS");
    XmPatternData p;
    p.rows = std::atoi(head.words[2].c_str());
    if (p.rows < 1 || p.rows > 256) return Fail(head, "pattern rows 1 to 256");
    // Uses the channel count as it stands now, so the "channels" line has to come before the
    // patterns.
    p.cells.resize(size_t(p.rows * song.channels));
    for (; at < lines.size() && lines[at].words[0] != "end"; ++at)
      if (!PatternLine(lines[at], p)) return false;
    // Pattern numbers start at 0, unlike instrument numbers: the index is taken before the pattern
    // is appended.
    patterns[head.words[1]] = int(song.patterns.size());
    song.patterns.push_back(std::move(p));
    return true;
  }

  bool SongBlock() {
    for (; at < lines.size() && lines[at].words[0] != "end"; ++at) {
      const Line& l = lines[at];
      const std::vector<std::string>& w = l.words;
      if (w[0] == "name") {
        song.name.clear();
        for (size_t i = 1; i < w.size(); ++i) song.name += (i > 1 ? " " : "") + w[i];
      } else if (w[0] == "order") {
        for (size_t i = 1; i < w.size(); ++i) {
          auto it = patterns.find(w[i]);
          if (it == patterns.end()) return Fail(l, "unknown pattern " + w[i]);
          // Several order lines add up to one list, whereas a second name line replaces the first.
          song.orders.push_back(uint8_t(it->second));
        }
      } else if (w.size() == 2 && IsNumber(w[1]) && (w[0] == "speed" || w[0] == "bpm" || w[0] == "restart")) {
        (w[0] == "speed" ? song.speed : w[0] == "bpm" ? song.bpm : song.restartPosition) = std::atoi(w[1].c_str());
      } else {
        return Fail(l, "unknown song line " + w[0]);
      }
    }
    return true;
  }

  bool Run() {
    while (at < lines.size()) {
      // Copied with the cursor already moved on, so the block reader starts at its first content
      // line and `head` stays available for messages.
      const Line head = lines[at++];
      const std::string& k = head.words[0];
      bool ok;
      if (k == "channels" && head.words.size() == 2) {
        song.channels = std::atoi(head.words[1].c_str());
        ok = song.channels >= 1 && song.channels <= 32 ? true : Fail(head, "channels 1 to 32");
        continue;
      }
      if (k == "instrument") ok = InstrumentBlock(head);
      else if (k == "track") ok = TrackBlock(head);
      else if (k == "pattern") ok = PatternBlock(head);
      else if (k == "song") ok = SongBlock();
      else return Fail(head, "unknown block " + k);
      if (!ok) return false;
      // A reader that ran out of lines without meeting "end" leaves the cursor at the end of the
      // list.
      if (at >= lines.size()) return Fail(head, "block without end");
      ++at;  // past "end"
    }
    // The restart is an index into the orders from 0, so four orders allow 0 to 3. `lines` can be
    // empty here when the files hold only comments, hence the made-up place "score".
    if (song.orders.empty() || song.restartPosition >= int(song.orders.size()))
      return Fail(lines.empty() ? Line{"score", {}} : lines.back(), "the song needs orders and a restart among them");
    return true;
  }
};

// Splits the score's files, in the order given, into lines of words.
void SplitLines(const std::vector<ScoreFile>& files, std::vector<Line>& out) {
  for (const ScoreFile& f : files) {
    std::istringstream in(f.text);
    std::string text;
    for (int n = 1; std::getline(in, text); ++n) {
      // '#' starts a comment at the start of a line or after a space; inside a word it is a sharp.
      for (size_t i = 0; i < text.size(); ++i)
        if (text[i] == '#' && (i == 0 || text[i - 1] == ' ' || text[i - 1] == '\t')) {
          // "C#4" is kept whole, while "C-4 # bass" is cut to "C-4 ".
          text.resize(i);
          break;
        }
      std::istringstream words(text);
      Line l{f.name + ":" + std::to_string(n), {}};
      for (std::string w; words >> w;) l.words.push_back(w);
      // Blank and comment-only lines are dropped but still counted by n, so messages give the real
      // line number and the block readers can use words[0] without a check.
      if (!l.words.empty()) out.push_back(std::move(l));
    }
  }
}

}  // namespace

bool SoundtrackReadScore(const std::string& dir, std::vector<ScoreFile>& files, std::string& error) {
  namespace fs = std::filesystem;
  std::vector<fs::path> paths;
  std::error_code ec;
  // With `ec` a directory that cannot be opened sets the code instead of throwing, and is reported
  // below like an empty one.
  for (const auto& e : fs::directory_iterator(dir, ec))
    if (e.path().extension() == ".txt" && e.path().filename() != "README.txt") paths.push_back(e.path());
  if (ec || paths.empty()) {
    error = "no score in " + dir;
    return false;
  }
  // Directory order is unspecified. Sorting makes the file names decide the order of definitions,
  // so a file that uses a name must sort after the one that defines it.
  std::sort(paths.begin(), paths.end());
  files.clear();
  for (const fs::path& path : paths) {
    // Binary mode keeps the bytes as they are; a carriage return left at a line's end is later
    // skipped as white space by SplitLines.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    files.push_back({path.filename().string(), text.str()});
  }
  return true;
}

bool SoundtrackCompile(const std::vector<ScoreFile>& files, XmSongData& song, std::string& error) {
  // Starts from a fresh song so nothing of an earlier compile remains. On failure it is left
  // holding whatever was read up to that point.
  song = XmSongData();
  song.tracker = "Vexel score compiler";
  // The values follow the order in which Compiler declares its fields, so a field added there
  // needs its place here. `song` and `error` are references, so results go straight to the caller.
  Compiler c{song, error, {}, {}, {}, {}, 0};
  if (files.empty()) {
    error = "no score";
    return false;
  }
  SplitLines(files, c.lines);
  return c.Run();
}

bool SoundtrackCompile(const std::string& scoreDir, XmSongData& song, std::string& error) {
  std::vector<ScoreFile> files;
  return SoundtrackReadScore(scoreDir, files, error) && SoundtrackCompile(files, song, error);
}

std::vector<uint8_t> SoundtrackSong(const std::vector<ScoreFile>& files, std::string& error) {
  XmSongData song;
  // A failed compile gives an empty vector, with the reason in `error`.
  if (!SoundtrackCompile(files, song, error)) return {};
  return XmWrite(song);
}

std::vector<uint8_t> SoundtrackSong(const std::string& scoreDir, std::string& error) {
  std::vector<ScoreFile> files;
  if (!SoundtrackReadScore(scoreDir, files, error)) return {};
  return SoundtrackSong(files, error);
}
