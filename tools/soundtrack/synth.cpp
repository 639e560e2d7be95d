// synth.cpp — sample generators for the soundtrack: additive waves and detuned pads, plucked
// strings whose upper partials die first, swept-sine kicks and filtered noise. No maths library:
// the sine and the exponential are short series in IEEE doubles, which give the same bits
// everywhere.
#include "tools/soundtrack/synth.h"
#include "tools/xm_writer/series_math.h"


#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

constexpr double kC4Rate = 8363.0;  // playback rate of an unshifted sample at C-4


struct Reader {
  const SynthParams& p;
  std::string& error;
  double Num(const char* key, double fallback) const {
    auto it = p.find(key);
    if (it == p.end()) return fallback;
    char* end = nullptr;
    const double v = std::strtod(it->second.c_str(), &end);
    if (end == it->second.c_str() || *end) error = std::string("bad number for ") + key + ": " + it->second;
    return v;
  }
  int Int(const char* key, int fallback) const { return int(Num(key, fallback)); }
  std::string Str(const char* key, const char* fallback) const {
    auto it = p.find(key);
    return it == p.end() ? fallback : it->second;
  }
  std::vector<double> List(const char* key) const {
    std::vector<double> out;
    auto it = p.find(key);
    if (it == p.end()) return out;
    const char* s = it->second.c_str();
    while (*s) {
      char* end = nullptr;
      out.push_back(std::strtod(s, &end));
      if (end == s) {
        error = std::string("bad list for ") + key;
        break;
      }
      s = *end == ',' ? end + 1 : end;
    }
    return out;
  }
};

// Harmonic amplitudes of the named shapes, or an explicit list.
std::vector<double> Partials(const Reader& r) {
  std::vector<double> h = r.List("harmonics");
  if (!h.empty()) return h;
  const std::string shape = r.Str("shape", "sine");
  const int count = r.Int("partials", 16);
  const double tilt = r.Num("tilt", 1.0);  // extra roll-off per harmonic: darker below 1
  double t = 1.0;
  for (int k = 1; k <= count; ++k, t *= tilt) {
    double a = 0;
    if (shape == "saw") a = 1.0 / k;
    else if (shape == "square") a = k % 2 ? 1.0 / k : 0;
    else if (shape == "triangle") a = k % 2 ? ((k / 2) % 2 ? -1.0 : 1.0) / (k * k) : 0;
    else if (shape == "sine") a = k == 1 ? 1 : 0;
    else r.error = "unknown shape " + shape;
    h.push_back(a * t);
  }
  return h;
}

// Semitones from a cycle of `cycle` samples at C-4 up to middle C (32 samples per cycle).
bool RelativeNote(int cycle, int& semitones, std::string& error) {
  int n = 0;
  while ((32 << n) < cycle) ++n;
  if (cycle < 32 || (32 << n) != cycle) {
    error = "cycle must be a power of two from 32";
    return false;
  }
  semitones = 12 * n;
  return true;
}

int16_t Clamp16(double v) {
  if (v > 32767) v = 32767;
  if (v < -32768) v = -32768;
  return int16_t(v < 0 ? v - 0.5 : v + 0.5);
}

// Scales the values so that the peak sits at `amp` of full scale.
void Normalise(std::vector<double>& v, double amp, bool sixteen, XmSampleData& s) {
  double peak = 1e-9;
  for (double x : v) peak = x > peak ? x : (-x > peak ? -x : peak);
  const double full = sixteen ? 32767.0 : 127.0;
  s.values.clear();
  for (double x : v) s.values.push_back(Clamp16(x / peak * amp * full));
}

// One or several detuned voices of a harmonic wave: voice k runs cycles + k * spread periods in
// the loop (k centred on 0), so the loop closes seamlessly and the voices beat slowly.
bool Wave(const Reader& r, std::vector<double>& out, int& cycle) {
  cycle = r.Int("cycle", 128);
  const int cycles = r.Int("cycles", 1);
  const int voices = r.Int("voices", 1);
  const int spread = r.Int("spread", 1);
  const std::vector<double> h = Partials(r);
  const int length = cycle * cycles;
  if (length <= 0 || length > 1 << 20 || voices < 1 || voices > 7) {
    r.error = "wave size out of range";
    return false;
  }
  out.assign(size_t(length), 0.0);
  for (int v = 0; v < voices; ++v) {
    const int periods = cycles + (2 * v - (voices - 1)) * spread / 2;
    const double phase0 = 0.37 * v;  // voices start apart so they do not click in together
    for (size_t k = 0; k < h.size(); ++k) {
      if (h[k] == 0) continue;
      for (int i = 0; i < length; ++i)
        out[size_t(i)] += h[k] * SeriesSine(phase0 * double(k + 1) + double(k + 1) * periods * double(i) / length);
    }
  }
  return true;
}

// A plucked tone: harmonic k fades k times faster than the fundamental, and the last `hold`
// cycles are looped so the note can ring on under the volume envelope.
bool Pluck(const Reader& r, std::vector<double>& out, int& cycle, int& loopCycles) {
  cycle = r.Int("cycle", 64);
  const int cycles = r.Int("cycles", 96);
  loopCycles = r.Int("hold", 8);
  const double damp = r.Num("damp", 0.02);  // per cycle, for the fundamental
  const std::vector<double> h = Partials(r);
  if (cycles <= loopCycles || cycles * cycle > 1 << 20) {
    r.error = "pluck size out of range";
    return false;
  }
  const int length = cycle * cycles;
  const int frozen = cycles - loopCycles;  // the decay stops here so the loop is periodic
  out.assign(size_t(length), 0.0);
  for (size_t k = 0; k < h.size(); ++k) {
    if (h[k] == 0) continue;
    for (int i = 0; i < length; ++i) {
      const double c = double(i < frozen * cycle ? i : frozen * cycle) / cycle;
      out[size_t(i)] += h[k] * SeriesDecay(c * damp * double(k + 1)) * SeriesSine(double(k + 1) * double(i) / cycle);
    }
  }
  return true;
}

// A sine sweeping down from `from` to `to` Hz (as heard at C-4) with a click of noise on top.
void Kick(const Reader& r, std::vector<double>& out, uint32_t& noise) {
  const int length = r.Int("len", 3000);
  const double from = r.Num("from", 160), to = r.Num("to", 45);
  const double sweep = r.Num("sweep", 400), decay = r.Num("decay", 1400);
  const double click = r.Num("click", 0.2), drive = r.Num("drive", 1.0);
  double phase = 0;
  out.clear();
  for (int i = 0; i < length; ++i) {
    phase += (to + (from - to) * SeriesDecay(i / sweep)) / kC4Rate;
    noise = noise * 1664525u + 1013904223u;
    const double n = double(int32_t(noise) >> 8) / double(1 << 23);
    double v = SeriesSine(phase) * drive;
    if (v > 1) v = 1;
    if (v < -1) v = -1;
    out.push_back(v * SeriesDecay(i / decay) + click * n * SeriesDecay(i / 40.0));
  }
}

// Noise through `highpass` differencing stages and a one-pole low-pass, plus a decaying tone
// for the body of a snare or a tom.
void Noise(const Reader& r, std::vector<double>& out, uint32_t& noise) {
  const int length = r.Int("len", 2000);
  const double decay = r.Num("decay", 500), lowpass = r.Num("lowpass", 1.0);
  const int highpass = r.Int("highpass", 0);
  const double tone = r.Num("tone", 0), toneDecay = r.Num("tonedecay", 300);
  const double toneAmp = r.Num("toneamp", 0), noiseAmp = r.Num("noiseamp", 1);
  double lp = 0, prev[4] = {0, 0, 0, 0};
  out.clear();
  for (int i = 0; i < length; ++i) {
    noise = noise * 1664525u + 1013904223u;
    double n = double(int32_t(noise) >> 8) / double(1 << 23);
    for (int s = 0; s < highpass && s < 4; ++s) {
      const double d = n - prev[s];
      prev[s] = n;
      n = d;
    }
    lp += (n - lp) * lowpass;
    out.push_back(noiseAmp * lp * SeriesDecay(i / decay) + toneAmp * SeriesSine(tone * i / kC4Rate) * SeriesDecay(i / toneDecay));
  }
}

}  // namespace

bool SynthSample(const std::string& recipe, const SynthParams& params, XmSampleData& s, std::string& error) {
  Reader r{params, error};
  std::vector<double> v;
  const bool sixteen = r.Int("bits", 16) != 8;
  const std::string loop = r.Str("loop", "none");
  uint32_t noise = uint32_t(r.Int("seed", 12345));
  int cycle = 0, loopCycles = 0, relative = 0;
  s.loop = XmLoop::None;
  if (recipe == "wave") {
    if (!Wave(r, v, cycle)) return false;
    s.loopStart = 0;
    s.loopLength = uint32_t(v.size());
    s.loop = loop == "pingpong" ? XmLoop::PingPong : XmLoop::Forward;
  } else if (recipe == "pluck") {
    if (!Pluck(r, v, cycle, loopCycles)) return false;
    s.loopLength = uint32_t(loopCycles * cycle);
    s.loopStart = uint32_t(v.size()) - s.loopLength;
    s.loop = loop == "pingpong" ? XmLoop::PingPong : XmLoop::Forward;
  } else if (recipe == "kick") {
    Kick(r, v, noise);
  } else if (recipe == "noise") {
    Noise(r, v, noise);
    if (loop != "none") {  // a bed of wind or hiss, looped whole
      s.loopLength = uint32_t(v.size());
      s.loop = loop == "pingpong" ? XmLoop::PingPong : XmLoop::Forward;
    }
  } else {
    error = "unknown recipe " + recipe;
    return false;
  }
  if (!error.empty()) return false;
  if (cycle && !RelativeNote(cycle, relative, error)) return false;
  s.sixteenBit = sixteen;
  Normalise(v, r.Num("amp", 0.9), sixteen, s);
  s.relativeNote = int8_t(relative + r.Int("relnote", 0));
  s.finetune = int8_t(r.Int("finetune", 0));
  s.volume = uint8_t(r.Int("volume", 64));
  s.panning = uint8_t(r.Int("panning", 128));
  if (s.volume > 64) error = "volume above 64";
  return error.empty();
}
