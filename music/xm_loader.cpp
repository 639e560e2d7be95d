// xm_loader.cpp — reads an XM file through the file layer into patterns, instruments and 16-bit samples.
//
// Values a damaged or unusual file can carry are brought into the ranges the engine and the mixer
// index with, the way a tracker would play them, or the file is refused with a reason that
// the load reports. Nothing the file says can make the player index outside its records:
//   refused   no signature (such a file is read as a MOD instead); 0 or more than 256 channels
//             (one voice each); more than 16 samples in an instrument; a file that ends before
//             its sample data; a song whose pattern cells and sample data together would take
//             more than XmMaxSongBytes. Pattern, row and instrument counts are taken as the
//             file gives them: trackers write patterns of more than 256 rows and more than 128
//             instruments (a cell names only 1..128 of them).
//   clamped   song length to 1..256; a restart position outside the song to 0; BPM 0 to 125 and
//             above 255 to 255; a pattern of 0 rows to 64 empty rows; notes 98..254 to no note;
//             instruments above 128 to none; envelopes to 12 points of value 0..64 whose ticks
//             never go back, a sustain or loop outside the points dropped; vibrato types above 3
//             to the sine; sample volume to 64; loops to the sample (a loop past the end ends at
//             the end, one starting past it is no loop); an odd 16-bit data length keeps its last
//             byte in the file; longer pattern and sample headers are skipped past.
//   kept      a file cut inside sample data keeps the values that are there; later samples and
//             instruments stay empty.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>

#include "music/mod_loader.h"
#include "music/xm.h"

const Sample EmptySample{};
const Instrument EmptyInstrument{};

namespace {

constexpr int MaxChannels = 256;     // one voice per channel
constexpr int EmptyPatternRows = 64;
// Cells are read into a buffer that grows with what the file gives, from this many on, so that a
// header claiming a huge pattern costs no more memory than the file holds.
constexpr size_t FirstCellChunk = 4096;

// What the song's cells and sample data take so far, against XmMaxSongBytes. Every allocation
// whose size the file decides is charged before it is made.
struct Budget {
  uint64_t used = 0;
  bool Take(uint64_t bytes) {
    if (bytes > XmMaxSongBytes - used) return false;
    used += bytes;
    return true;
  }
};
constexpr const char* TooLarge = "song too large (patterns and samples over 256 MiB)";
static_assert(XmMaxSongBytes == uint64_t(256) << 20, "TooLarge names the bound");

uint16_t U16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

// Reads through the file layer, zero-filling what the file does not give and remembering a short
// read. The host's read routine returns the number of bytes it read, as fread does. Small reads
// (a pattern is read a byte at a time) are served from a chunk read ahead, so the host's routine
// is called once per few kilobytes rather than once per byte; large ones go straight through.
// A seek that lands inside the chunk moves within it: headers are sought past one after another,
// and each seek would otherwise have the host read the same kilobytes again.
struct Reader {
  Reader(SoundFile* f, LoadReason* r) : file(f), reason(r) {}
  SoundFile* file;
  LoadReason* reason;
  bool shortRead = false;
  uint8_t chunk[8192];
  size_t at = 0, have = 0;  // chunk[at, have) are the file's next bytes, read ahead
  // Where the host reads next, counted from the last absolute seek (-1 before one): the chunk
  // holds the file's bytes [next - have, next).
  int64_t next = -1;

  // Refuses the file: the reason is the load's, the result its caller's to pass on.
  bool Fail(const char* why) { return reason->Fail(why); }
  bool Failed() const { return reason->text[0] != '\0'; }

  // One byte, the common case of the pattern reader: from the chunk without a call.
  uint8_t Byte() {
    if (at < have) return chunk[at++];
    uint8_t b;
    Read(&b, 1);
    return b;
  }
  // Takes up to size bytes from the chunk; returns how many.
  size_t TakeAhead(uint8_t* buffer, size_t size) {
    const size_t n = std::min(size, have - at);
    if (n > 0) std::memcpy(buffer, chunk + at, n);
    at += n;
    return n;
  }
  // The host's read at next; the chunk is empty by then (the caller took what it held).
  int HostRead(void* buffer, int size) {
    at = have = 0;
    const int got = std::min(SoundFileRead(buffer, size, file), size);
    if (got > 0 && next >= 0) next += got;
    return got;
  }
  void Read(void* buffer, int size) {
    if (size <= 0) return;
    uint8_t* out = static_cast<uint8_t*>(buffer);
    size_t done = TakeAhead(out, size_t(size));
    if (done < size_t(size) && size_t(size) - done < sizeof chunk) {
      const int got = HostRead(chunk, int(sizeof chunk));
      have = got > 0 ? size_t(got) : 0;
      done += TakeAhead(out + done, size_t(size) - done);
    } else if (done < size_t(size)) {
      const int got = HostRead(out + done, int(size_t(size) - done));
      done += got > 0 ? size_t(got) : 0;
    }
    if (done < size_t(size)) {
      std::memset(out + done, 0, size_t(size) - done);
      shortRead = true;
    }
  }
  // Reads size bytes into buffer in pieces (sizes beyond an int); returns the bytes the file gave.
  uint64_t ReadLong(uint8_t* buffer, uint64_t size) {
    uint64_t done = TakeAhead(buffer, size_t(std::min<uint64_t>(size, sizeof chunk)));
    while (done < size) {
      const int piece = int(std::min<uint64_t>(size - done, 1u << 20));
      const int got = HostRead(buffer + done, piece);
      if (got <= 0) {
        shortRead = true;
        break;
      }
      done += uint64_t(got);
      if (got < piece) {
        shortRead = true;
        break;
      }
    }
    return done;
  }
  // The position of the next byte read: counted here after a seek, asked of the host otherwise.
  int Tell() {
    const int64_t position = next >= 0 ? next : SoundFileTell(file);
    return position < 0 || position > INT32_MAX ? -1 : int(position - int64_t(have - at));
  }
  // Seeks to an absolute position; positions beyond what the layer can address count as a short file.
  void SeekTo(int64_t position) {
    if (next >= 0 && position >= next - int64_t(have) && position <= next) {
      at = size_t(position - (next - int64_t(have)));
      return;
    }
    at = have = 0;
    next = -1;
    if (position < 0 || position > INT32_MAX) {
      shortRead = true;
      return;
    }
    if (SoundFileSeek(file, int(position), 0) == 0) next = position;
  }
  void Skip(uint64_t bytes) {
    const size_t ahead = size_t(std::min<uint64_t>(bytes, have - at));
    at += ahead;
    bytes -= ahead;
    if (bytes > 0) at = have = 0;
    while (bytes > 0) {
      const int piece = int(std::min<uint64_t>(bytes, 1u << 30));
      if (SoundFileSeek(file, piece, 1) != 0) next = -1;
      else if (next >= 0) next += piece;
      bytes -= uint64_t(piece);
    }
  }
};

template <class T>
T* AllocZeroed(size_t count) {
  return new (std::nothrow) T[count]();
}

// Reads one pattern's packed cells; exactly count = rows x channels of them, as FastTracker
// writes them, into pattern.cells. Each cell takes at least a byte of the file, so the buffer
// grows as they arrive rather than being sized by the header. False when out of memory.
bool UnpackCells(Reader& in, Pattern& pattern, size_t count) {
  size_t capacity = std::min(count, FirstCellChunk);
  pattern.cells = AllocZeroed<PatternCell>(capacity);
  if (!pattern.cells) return false;
  for (size_t k = 0; k < count && !in.shortRead; ++k) {
    if (k == capacity) {
      const size_t grown = std::min(count, capacity * 2);
      PatternCell* cells = AllocZeroed<PatternCell>(grown);
      if (!cells) return false;
      std::memcpy(cells, pattern.cells, capacity * sizeof(PatternCell));
      delete[] pattern.cells;
      pattern.cells = cells;
      capacity = grown;
    }
    PatternCell& cell = pattern.cells[k];
    const uint8_t b = in.Byte();
    uint8_t fields[5] = {0, 0, 0, 0, 0};
    if (b & 0x80) {
      for (int f = 0; f < 5; ++f)
        if (b & (1 << f)) fields[f] = in.Byte();
    } else {
      fields[0] = b;
      for (int f = 1; f < 5; ++f) fields[f] = in.Byte();
    }
    cell.note = fields[0];
    cell.instrument = fields[1];
    cell.volume = fields[2];
    cell.effect = fields[3];
    cell.param = fields[4];
    if (cell.note == 97) cell.note = 255;            // key off
    else if (cell.note > 97 && cell.note != 255) cell.note = 0;  // no such note: an empty note column
    if (cell.instrument > 128) cell.instrument = 0;
  }
  return true;
}

// Brings an envelope into the shape the engine walks: at most 12 points, values 0..64, ticks that
// never go backwards, sustain and loop points that exist. A broken sustain or loop is dropped.
void SanitiseEnvelope(EnvelopePoint* points, uint8_t& count, uint8_t& sustain, uint8_t& loopStart,
                      uint8_t& loopEnd, uint8_t& type) {
  if (count > EnvelopeMaxPoints) count = EnvelopeMaxPoints;
  for (int i = 0; i < EnvelopeMaxPoints; ++i) {
    if (points[i].y > 64) points[i].y = 64;
    if (i > 0 && i < count && points[i].x < points[i - 1].x) points[i].x = points[i - 1].x;
  }
  if (count < 2) type = 0;  // fewer than two points cannot shape anything
  if (sustain >= count) type &= uint8_t(~EnvelopeSustain);
  if (loopStart >= count || loopEnd >= count || loopStart > loopEnd) type &= uint8_t(~EnvelopeLoop);
}

// Puts a sample's loop inside the sample: a loop reaching past the end plays up to the end, one
// starting past it (or left empty) makes the sample unlooped.
void FitLoop(Sample* sample) {
  if (sample->loopStart >= sample->length) sample->loopLength = 0;
  else if (uint64_t(sample->loopStart) + sample->loopLength > sample->length)
    sample->loopLength = sample->length - sample->loopStart;
  if (sample->loopLength == 0) {
    sample->loopStart = 0;
    sample->loopLength = sample->length;
    sample->loopType = SampleLoopNone;
  }
}

// Reads one sample's data (after its header), turns it into 16-bit values and writes the guard
// value. Returns false when the file ended inside the data: the sample then keeps the whole values
// that were there. The file's bytes are read into the sample's own buffer and widened there, so
// the data is copied once; a buffer is sized by the header's claim (which the budget bounds)
// and its pages are only touched as far as the file fills them.
bool LoadSampleData(Reader& in, Song* song, Sample* sample, uint64_t fileBytes, int instrumentIndex,
                    int sampleIndex) {
  const uint32_t claimed = sample->length;
  int16_t* data = new (std::nothrow) int16_t[size_t(claimed) + 8];
  if (!data) return in.Fail("out of memory for sample data");
  uint8_t* raw = reinterpret_cast<uint8_t*>(data);
  // 16-bit values sit where they end up; 8-bit ones in the upper half, so that widening them in
  // order never overwrites a byte before it is read.
  const size_t rawAt = sample->bits == 8 ? size_t(claimed) : 0;
  bool complete = true;
  if (song->sampleDataHook) {
    // The hook fills a zeroed buffer of 2 * length + 16 bytes: the whole buffer, its data at 0.
    std::memset(raw, 0, (size_t(claimed) + 8) * 2);
    song->sampleDataHook(raw, uint32_t(fileBytes), sample->bits, instrumentIndex, sampleIndex);
    if (rawAt != 0) std::memmove(raw + rawAt, raw, claimed);
    in.Skip(fileBytes);
  } else {
    const uint64_t got = in.ReadLong(raw + rawAt, fileBytes);
    if (got < fileBytes) {
      complete = false;
      const uint64_t values = sample->bits == 16 ? got / 2 : got;
      if (values < sample->length) sample->length = uint32_t(values);
      FitLoop(sample);
    }
  }
  const uint32_t length = sample->length;
  if (length == 0) {
    delete[] data;
    return complete;
  }
  // Widened and, for the file's own data, delta-decoded in one pass.
  const bool delta = !song->sampleDataHook;
  uint16_t sum = 0;
  if (sample->bits == 8) {
    for (uint32_t k = 0; k < length; ++k) {
      const uint16_t value = uint16_t(raw[rawAt + k] << 8);
      sum = delta ? uint16_t(sum + value) : value;
      data[k] = int16_t(sum);
    }
    sample->bits = 16;
  } else {
    for (uint32_t k = 0; k < length; ++k) {
      const uint16_t value = U16(&raw[2 * size_t(k)]);
      sum = delta ? uint16_t(sum + value) : value;
      data[k] = int16_t(sum);
    }
  }
  std::fill(data + length, data + length + 8, int16_t(0));
  if (length < claimed) {
    // Cut short: keep a buffer the size of what is there, not of what was claimed.
    int16_t* kept = new (std::nothrow) int16_t[size_t(length) + 8];
    if (!kept) {
      delete[] data;
      return in.Fail("out of memory for sample data");
    }
    std::memcpy(kept, data, (size_t(length) + 8) * sizeof(int16_t));
    delete[] data;
    data = kept;
  }
  sample->data = data;
  // The mixer interpolates toward data[E] from the last value before the loop end: a forward loop
  // toward its first value, a ping-pong loop toward its last.
  const uint32_t end = sample->loopStart + sample->loopLength;
  data[end] = sample->loopType == SampleLoopPingPong ? data[end - 1] : data[sample->loopStart];
  return complete;
}

}  // namespace

namespace {

// The header: signature, names, counts, tempo and the order table, brought into range. Refuses
// a file that ends inside its header, and one with no channels or more than
// 256. Leaves the reader at the first pattern and the pattern count the file gives in
// *filePatterns.
bool LoadHeader(Reader& in, Song* song, int* filePatterns) {
  in.SeekTo(17);  // past the signature
  in.Read(song->title, 20);
  in.SeekTo(38);
  in.Read(song->tracker, 20);

  song->tickRoutine = XmTick;
  song->initialGlobalVolume = 64;

  uint8_t header[276];
  in.SeekTo(60);
  in.Read(header, 276);
  if (in.shortRead) return in.Fail("truncated file (header)");
  const uint32_t headerSize = U32(header);
  int songLength = int16_t(U16(header + 4));
  int restart = int16_t(U16(header + 6));
  const int channels = int16_t(U16(header + 8));
  *filePatterns = U16(header + 10);
  int instruments = int16_t(U16(header + 12));
  song->flags = U16(header + 14);
  song->defaultSpeed = int16_t(U16(header + 16));
  int bpm = int16_t(U16(header + 18));
  std::memcpy(song->orderTable, header + 20, 256);

  if (channels < 1) return in.Fail("no channels");
  if (channels > MaxChannels) return in.Fail("too many channels (more than 256)");
  if (instruments < 0) instruments = 0;
  // The order table has 256 entries and an empty song still plays its first order.
  songLength = std::clamp(songLength, 1, 256);
  if (restart < 0 || restart >= songLength) restart = 0;
  // Tempo 0 has no tick length; FastTracker's default stands in for it.
  if (bpm < 1) bpm = 125;
  if (bpm > 255) bpm = 255;
  song->songLength = int16_t(songLength);
  song->restartPosition = int16_t(restart);
  song->channelCount = int16_t(channels);
  song->instrumentCount = int16_t(instruments);
  song->defaultBpm = int16_t(bpm);
  in.SeekTo(60 + int64_t(headerSize));
  return true;
}

// The patterns the file holds, then empty ones for orders that name patterns beyond them.
// Refuses a file that ends inside a pattern header or its cells, and cells over the budget.
bool LoadPatterns(Reader& in, Song* song, int filePatterns, Budget& budget) {
  const int channels = song->channelCount;
  int referenced = 0;
  for (int o = 0; o < song->songLength; ++o)
    if (song->orderTable[o] >= referenced) referenced = song->orderTable[o] + 1;
  song->referencedPatternCount = referenced;
  song->patternRecordCount = std::max(filePatterns, referenced);
  song->patterns = AllocZeroed<Pattern>(size_t(song->patternRecordCount));
  if (!song->patterns) return in.Fail("out of memory");

  for (int p = 0; p < filePatterns; ++p) {
    uint8_t ph[9];
    const int start = in.Tell();
    in.Read(ph, 9);
    if (in.shortRead) return in.Fail("truncated file (pattern header)");
    const uint32_t phLength = U32(ph);
    int rows = U16(ph + 5);
    const int packed = U16(ph + 7);
    // A longer pattern header than ours carries fields we do not know; skip them.
    if (phLength > 9) in.SeekTo(int64_t(start) + phLength);
    Pattern& pattern = song->patterns[p];
    const bool empty = rows == 0;
    if (empty) rows = EmptyPatternRows;  // a pattern needs rows to play; 0 rows plays as an empty one
    pattern.rowCount = rows;
    const size_t cellCount = size_t(rows) * size_t(channels);
    if (!budget.Take(uint64_t(cellCount) * sizeof(PatternCell))) return in.Fail(TooLarge);
    if (packed != 0 && !empty) {
      if (!UnpackCells(in, pattern, cellCount)) return in.Fail("out of memory");
    } else {
      pattern.cells = AllocZeroed<PatternCell>(cellCount);
      if (!pattern.cells) return in.Fail("out of memory");
    }
    if (in.shortRead) return in.Fail("truncated file (pattern data)");
  }
  for (int p = filePatterns; p < referenced; ++p) {
    if (!budget.Take(uint64_t(EmptyPatternRows) * uint64_t(channels) * sizeof(PatternCell))) return in.Fail(TooLarge);
    song->patterns[p].rowCount = EmptyPatternRows;
    song->patterns[p].cells = AllocZeroed<PatternCell>(size_t(EmptyPatternRows) * size_t(channels));
    if (!song->patterns[p].cells) return in.Fail("out of memory");
  }
  return true;
}

// One instrument's header: note map, envelopes, vibrato and fadeout, brought into range. Leaves
// the reader at its first sample header and the sample count in *sampleCount. Refuses a file
// that ends inside the header and more than 16 samples.
bool LoadInstrumentHeader(Reader& in, Instrument& ins, int* sampleCount, uint32_t* sampleHeaderSize) {
  uint8_t ih[29];
  const int64_t position = in.Tell();
  in.Read(ih, 29);
  if (in.shortRead) return in.Fail("truncated file (instrument header)");
  const int64_t next = position + U32(ih);
  *sampleCount = U16(ih + 27);
  *sampleHeaderSize = 0;
  std::memcpy(ins.name, ih + 4, sizeof ins.name);
  if (*sampleCount > InstrumentMaxSamples) return in.Fail("too many samples in an instrument (more than 16)");
  if (*sampleCount == 0) {
    in.SeekTo(next);
    return true;
  }
  uint8_t body[212];
  in.Read(body, 212);
  if (in.shortRead) return in.Fail("truncated file (instrument header)");
  *sampleHeaderSize = U32(body);
  std::memcpy(ins.noteMap, body + 4, 96);
  for (int k = 0; k < EnvelopeMaxPoints; ++k) {
    ins.volumeEnvelope[k] = {U16(body + 100 + 4 * k), U16(body + 102 + 4 * k)};
    ins.panningEnvelope[k] = {U16(body + 148 + 4 * k), U16(body + 150 + 4 * k)};
  }
  const uint8_t* f = body + 196;
  ins.volumePointCount = f[0];
  ins.panningPointCount = f[1];
  ins.volumeSustain = f[2];
  ins.volumeLoopStart = f[3];
  ins.volumeLoopEnd = f[4];
  ins.panningSustain = f[5];
  ins.panningLoopStart = f[6];
  ins.panningLoopEnd = f[7];
  ins.volumeType = f[8];
  ins.panningType = f[9];
  ins.vibratoType = f[10];
  ins.vibratoSweep = f[11];
  ins.vibratoDepth = f[12];
  ins.vibratoRate = f[13];
  ins.fadeout = uint16_t(U16(f + 14) * 2);
  SanitiseEnvelope(ins.volumeEnvelope, ins.volumePointCount, ins.volumeSustain, ins.volumeLoopStart,
                   ins.volumeLoopEnd, ins.volumeType);
  SanitiseEnvelope(ins.panningEnvelope, ins.panningPointCount, ins.panningSustain, ins.panningLoopStart,
                   ins.panningLoopEnd, ins.panningType);
  if (ins.vibratoType > 3) ins.vibratoType = 0;
  in.SeekTo(next);
  return true;
}

// One sample header into a new record of the instrument (slot s), with its loop fitted to the
// sample; *fileBytes is what its data takes in the file. Refuses a file that ends inside the
// header and data over the budget.
bool LoadSampleHeader(Reader& in, Instrument& ins, int s, uint32_t stride, Budget& budget, Sample** made,
                      uint64_t* fileBytes) {
  uint8_t sh[40];
  const int64_t sampleHeaderAt = in.Tell();
  in.Read(sh, 40);
  if (in.shortRead) return in.Fail("truncated file (sample header)");
  if (stride > 40) in.SeekTo(sampleHeaderAt + stride);
  Sample* sample = new (std::nothrow) Sample{};
  if (!sample) return in.Fail("out of memory");
  ins.samples[s] = *made = sample;
  ins.sampleCount = s + 1;  // what SongFree releases if a later step fails
  uint32_t length = U32(sh);
  uint32_t loopStart = U32(sh + 4);
  uint32_t loopLength = U32(sh + 8);
  sample->volume = std::min<uint8_t>(sh[12], 64);
  sample->finetune = int8_t(sh[13]);
  sample->loopType = SampleLoopNone;
  sample->bits = 8;
  const uint8_t type = sh[14];
  if (type & 1) sample->loopType = SampleLoopForward;
  if (type & 2) sample->loopType = SampleLoopPingPong;
  if (type & 16) sample->bits = 16;
  *fileBytes = length;  // an odd last byte of 16-bit data still belongs to this sample
  if (sample->loopType == SampleLoopNone) {
    loopStart = 0;
    loopLength = length;
  }
  if (sample->bits == 16) {
    length /= 2;
    loopStart /= 2;
    loopLength /= 2;
  }
  sample->length = length;
  sample->loopStart = loopStart;
  sample->loopLength = loopLength;
  FitLoop(sample);
  sample->panning = sh[15];
  sample->relativeNote = int8_t(sh[16]);
  std::memcpy(sample->name, sh + 18, sizeof sample->name);
  // The 16-bit data with its guard values, charged as the header claims it: a file cut
  // short keeps less, but what it claims is refused up front when it cannot fit.
  if (sample->length != 0 && !budget.Take((uint64_t(sample->length) + 8) * 2)) return in.Fail(TooLarge);
  return true;
}

// The instruments, each its header, its sample headers, then its sample data. Refuses what the
// header steps refuse and sample data that cannot be allocated. A file that ends inside sample
// data is kept, as trackers keep a cut-off last sample: the later samples and instruments stay
// empty.
bool LoadInstruments(Reader& in, Song* song, Budget& budget) {
  const int instruments = song->instrumentCount;
  if (instruments == 0) return true;
  song->instruments = AllocZeroed<Instrument>(size_t(instruments));
  if (!song->instruments) return in.Fail("out of memory");
  for (int i = 0; i < instruments; ++i)
    for (const Sample*& slot : song->instruments[i].samples) slot = &EmptySample;

  for (int i = 0; i < instruments; ++i) {
    Instrument& ins = song->instruments[i];
    int sampleCount = 0;
    uint32_t sampleHeaderSize = 0;
    if (!LoadInstrumentHeader(in, ins, &sampleCount, &sampleHeaderSize)) return false;
    if (sampleCount == 0) continue;

    // Sample headers are 40 bytes; a file that says more keeps extra fields we skip.
    const uint32_t stride = std::max<uint32_t>(sampleHeaderSize, 40);
    uint64_t fileBytes[InstrumentMaxSamples] = {};
    Sample* made[InstrumentMaxSamples] = {};  // the records below, writable while they are filled
    for (int s = 0; s < sampleCount; ++s)
      if (!LoadSampleHeader(in, ins, s, stride, budget, &made[s], &fileBytes[s])) return false;

    for (int s = 0; s < sampleCount; ++s) {
      Sample* sample = made[s];
      if (sample->length == 0) {
        in.Skip(fileBytes[s]);
        continue;
      }
      if (!LoadSampleData(in, song, sample, fileBytes[s], i, s)) {
        if (in.Failed()) return false;
        for (int rest = s + 1; rest < sampleCount; ++rest) {
          Sample* unread = made[rest];
          unread->length = unread->loopStart = unread->loopLength = 0;
          unread->loopType = SampleLoopNone;
        }
        // The file ends inside this sample: keep what was there. Later samples and
        // instruments stay empty.
        return true;
      }
    }
  }
  return true;
}

bool XmLoadFrom(Song* song, SoundFile* file, LoadReason* reason) {
  Reader in{file, reason};
  uint8_t signature[17];
  in.SeekTo(0);
  in.Read(signature, 17);
  if (std::memcmp(signature, "Extended Module: ", 17) != 0) return ModLoad(song, file, reason);
  int filePatterns = 0;
  if (!LoadHeader(in, song, &filePatterns)) return false;
  Budget budget;
  if (!LoadPatterns(in, song, filePatterns, budget)) return false;
  return LoadInstruments(in, song, budget);
}

}  // namespace

bool XmLoad(Song* song, SoundFile* file, LoadReason* reason) {
  *reason = LoadReason{};
  if (!song || !file) return reason->Fail("no file");
  // The scratch buffers are standard containers; running out of memory there is a failed load
  // like any other, never an exception that ends the host.
  try {
    return XmLoadFrom(song, file, reason);
  } catch (const std::bad_alloc&) {
    return reason->Fail("out of memory");
  } catch (const std::length_error&) {
    return reason->Fail("out of memory");
  }
}
