// mixer.cpp — the voice pool: engine commands, linear-interpolating mix with gain ramps and
// exact loop handling, and the float-to-PCM conversion of a finished block.
#include <cfloat>
#include <cmath>
#include <cstring>
#include <new>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "music/mix_kernels.h"
#include "music/song.h"
#include "music/voice.h"

Mixer::Mixer() {
  list.index = -1;
  ListInit(&list);
}

void MixerSetRate(Mixer* mixer, int32_t rate) {
  mixer->rate = rate;
  int32_t ramp = static_cast<int32_t>(static_cast<int64_t>(rate) * 128 / 44100);
  // Below 345 Hz the ramp would last no frame at all; a one-frame ramp keeps the division defined.
  if (ramp < 1) ramp = 1;
  mixer->rampFrames = ramp;
  mixer->rampFramesReciprocal = 1.0f / static_cast<float>(ramp);
}

bool VoicePoolCreate(Mixer* mixer) {
  ListInit(&mixer->list);
  mixer->pool = new (std::nothrow) Voice[VoiceCount]();
  if (!mixer->pool) return false;
  for (int i = 0; i < VoiceCount; ++i) {
    mixer->pool[i].index = i;
    ListAppend(&mixer->pool[i], &mixer->list);
  }
  return true;
}

void VoicePoolDestroy(Mixer* mixer) {
  ListInit(&mixer->list);
  delete[] mixer->pool;
  mixer->pool = nullptr;
}

Voice* VoiceGet(Mixer* mixer, int32_t index) {
  if (!mixer->pool || index < 0 || index >= VoiceCount) return nullptr;
  return &mixer->pool[index];
}

static uint32_t LoopEnd(const Sample* sample) { return sample->loopStart + sample->loopLength; }

int32_t VoiceStart(Mixer* mixer, int32_t index, const Sample* sample) {
  Voice* voice = VoiceGet(mixer, index);
  if (!voice || !sample) return -1;
  voice->sample = sample;
  if (voice->startOffset >= LoopEnd(sample)) voice->startOffset = 0;
  voice->positionInt = voice->startOffset;
  voice->positionFrac = 0;
  voice->startOffset = 0;
  voice->direction = VoiceForward;
  return index;
}

void VoiceStop(Mixer* mixer, int32_t index) {
  Voice* voice = VoiceGet(mixer, index);
  if (!voice) return;
  voice->positionInt = 0;
  voice->positionFrac = 0;
  voice->sample = nullptr;
}

void VoiceSetFrequency(Mixer* mixer, int32_t index, int32_t frequency) {
  Voice* voice = VoiceGet(mixer, index);
  const int64_t rate = mixer->rate;
  if (!voice || rate <= 0) return;
  voice->frequency = frequency;
  int64_t f = frequency;
  if (f < 100) f = 100;
  if (f > 705600) f = 705600;
  voice->stepInt = static_cast<uint32_t>(f / rate);
  voice->stepFrac = static_cast<uint32_t>((static_cast<uint64_t>(f % rate) << 32) / static_cast<uint64_t>(rate));
}

static void VoiceUpdateGains(Voice* voice) {
  voice->leftGain = static_cast<uint8_t>((255 - voice->panning) * voice->volume / 255);
  voice->rightGain = static_cast<uint8_t>(voice->panning * voice->volume / 255);
}

void VoiceSetVolume(Mixer* mixer, int32_t index, int32_t volume) {
  Voice* voice = VoiceGet(mixer, index);
  if (!voice) return;
  voice->volume = volume;
  VoiceUpdateGains(voice);
}

void VoiceSetPanning(Mixer* mixer, int32_t index, int32_t panning) {
  Voice* voice = VoiceGet(mixer, index);
  if (!voice) return;
  voice->panning = panning;
  VoiceUpdateGains(voice);
}

// ---- mixing

namespace {

constexpr float kFracScale = 1.0f / 2147483648.0f;  // 2^-31
// A gain g plays as g / 255. Dividing, not multiplying by a rounded 1/255, keeps every gain the
// nearest float to its true value (126 of the 256 would be one ulp off), and with them the ties
// where a finished ramp rounds its gains.
constexpr float kGainDivisor = 255.0f;
// The ramp step is (target - current) scaled by 1/255 and 1/RampFrames as two products.
constexpr float kGainScale = 1.0f / 255.0f;

// The voice in hand: its data, its position and step (32.32). Each MixVoices call has its own.
struct Cursor {
  const int16_t* data;
  uint64_t position;
  uint64_t step;
};

inline float Interpolate(const Cursor& in, uint64_t position) {
  uint32_t i = static_cast<uint32_t>(position >> 32);
  uint32_t frac = static_cast<uint32_t>(position);
  float f = static_cast<float>(static_cast<int32_t>(frac >> 1)) * kFracScale;
  float a = in.data[i];
  float b = in.data[static_cast<size_t>(i) + 1];
  return a + f * (b - a);
}

// The fraction loses its lowest bit before every step, as the interpolation never used it.
inline uint64_t Advance(const Cursor& in, uint64_t position, bool forward) {
  position &= ~uint64_t{1};
  return forward ? position + in.step : position - in.step;
}

// The vector kernels walk positions as the progression e_k = q + k * d, where q is the position
// with its lowest bit cleared and d the step with its lowest bit dropped (forward) or rounded up
// to even (backward): with the lowest bit cleared before every step, the other bits of the
// position follow that progression exactly. After n >= 1 frames the position is e_n plus the
// step's lowest bit, as n single steps leave it.
uint64_t KernelStride(const Cursor& in, bool forward) {
  const uint64_t odd = in.step & 1;
  return forward ? in.step - odd : uint64_t{0} - (in.step + odd);
}

// Runs the vector kernel over the first n frames (a multiple of its width) and moves the
// position past them.
void RenderKernel(Cursor& in, float* out, int32_t n, bool forward, float gl, float gr, const float* rampLeft,
                  const float* rampRight) {
  const uint64_t q = in.position & ~uint64_t{1};
  const uint64_t d = KernelStride(in, forward);
  MixKernelRun(out, in.data, q, d, n, gl, gr, rampLeft, rampRight);
  in.position = q + static_cast<uint64_t>(n) * d + (in.step & 1);
}

// Frames for the vector kernel out of c: none for the scalar kernel, and none where an index
// could reach 2^31 (the AVX2 gather takes signed indices; the loader never makes such samples).
int32_t KernelFrames(int32_t c, uint32_t loopEnd) {
  const int32_t width = MixKernelWidth();
  if (width <= 1 || loopEnd >= (uint32_t{1} << 31)) return 0;
  return c - c % width;
}

// c frames at fixed gains: the vector kernel, then the rest two per iteration.
void RenderFixed(Cursor& in, float* out, int32_t c, bool forward, float gl, float gr, uint32_t loopEnd) {
  const int32_t n = KernelFrames(c, loopEnd);
  if (n > 0) {
    RenderKernel(in, out, n, forward, gl, gr, nullptr, nullptr);
    out += 2 * static_cast<size_t>(n);
    c -= n;
  }
  uint64_t pos = in.position;
  int32_t pairs = c >> 1;
  for (int32_t k = 0; k < pairs; ++k) {
    float s0 = Interpolate(in, pos);
    pos = Advance(in, pos, forward);
    float s1 = Interpolate(in, pos);
    pos = Advance(in, pos, forward);
    out[0] += s0 * gl;
    out[1] += s0 * gr;
    out[2] += s1 * gl;
    out[3] += s1 * gr;
    out += 4;
  }
  if (c & 1) {
    float s = Interpolate(in, pos);
    out[0] += s * gl;
    out[1] += s * gr;
    pos = Advance(in, pos, forward);
  }
  in.position = pos;
}

// c frames with gains that grow by their steps after every frame. The gains are summed one frame
// after the other, as the single-frame loop sums them, and handed to the vector kernel in runs.
void RenderRamp(Cursor& in, float* out, int32_t c, bool forward, float* gl, float* gr, float stepL, float stepR,
                uint32_t loopEnd) {
  float l = *gl, r = *gr;
  constexpr int32_t kRun = 256;
  for (int32_t n = KernelFrames(c, loopEnd); n > 0;) {
    float left[kRun], right[kRun];
    const int32_t run = n < kRun ? n : kRun;
    for (int32_t k = 0; k < run; ++k) {
      left[k] = l;
      right[k] = r;
      l += stepL;
      r += stepR;
    }
    RenderKernel(in, out, run, forward, 0.0f, 0.0f, left, right);
    out += 2 * static_cast<size_t>(run);
    c -= run;
    n -= run;
  }
  uint64_t pos = in.position;
  for (int32_t k = 0; k < c; ++k) {
    float s = Interpolate(in, pos);
    out[0] += s * l;
    out[1] += s * r;
    out += 2;
    l += stepL;
    r += stepR;
    pos = Advance(in, pos, forward);
  }
  *gl = l;
  *gr = r;
  in.position = pos;
}

uint8_t GainFromFloat(float g) {
  long v = std::lrint(g * 255.0f);
  if (v < 0) v = 0;
  if (v > 255) v = 255;
  return static_cast<uint8_t>(v);
}

// Reflects position p (32.32) at boundary b (whole samples): 2b - p - 2^-32. Positions are
// compared as signed values, so a step back past sample 0 reads as the small negative
// overshoot it is; a reflection that would itself fall below 0 stays at 0.
int64_t Mirror(uint64_t p, uint32_t b) {
  const int64_t r = static_cast<int64_t>((static_cast<uint64_t>(b) << 33) - p - 1);
  return r < 0 ? 0 : r;
}

// Handles a voice that has reached its boundary; false when the voice stops.
bool CrossBoundary(Cursor& in, Voice* voice, const Sample* sample) {
  uint32_t s = sample->loopStart;
  uint32_t e = LoopEnd(sample);
  uint32_t len = sample->loopLength;
  if (sample->loopType == SampleLoopForward && len != 0) {
    uint32_t ip = static_cast<uint32_t>(in.position >> 32);
    if (ip >= e) ip -= ((ip - e) / len + 1) * len;
    in.position = (static_cast<uint64_t>(ip) << 32) | static_cast<uint32_t>(in.position);
    return true;
  }
  if (sample->loopType == SampleLoopPingPong && len != 0) {
    const int64_t s64 = static_cast<int64_t>(uint64_t{s} << 32), e64 = static_cast<int64_t>(uint64_t{e} << 32);
    int64_t p;
    if (voice->direction == VoiceForward) {
      p = Mirror(in.position, e);
      voice->direction = VoiceBackward;
    } else {
      p = Mirror(in.position, s);
      voice->direction = VoiceForward;
    }
    // Usually one reflection; a loop shorter than the step may need more before the
    // position lies inside it again.
    for (int guard = 0; guard < 64; ++guard) {
      if (voice->direction == VoiceBackward && p < s64) {
        p = Mirror(static_cast<uint64_t>(p), s);
        voice->direction = VoiceForward;
      } else if (voice->direction == VoiceForward && p >= e64) {
        p = Mirror(static_cast<uint64_t>(p), e);
        voice->direction = VoiceBackward;
      } else {
        in.position = static_cast<uint64_t>(p);
        return true;
      }
    }
    in.position = uint64_t{s} << 32;  // a pathological loop: park at its start
    voice->direction = VoiceForward;
    return true;
  }
  voice->sample = nullptr;
  in.position = 0;
  return false;
}

void MixVoice(const Mixer* mixer, Voice* voice, float* out, int32_t frames) {
  const Sample* sample = voice->sample;
  Cursor in{sample->data, (static_cast<uint64_t>(voice->positionInt) << 32) | voice->positionFrac,
            (static_cast<uint64_t>(voice->stepInt) << 32) | voice->stepFrac};
  const uint64_t s24 = (static_cast<uint64_t>(voice->stepInt) << 24) | (voice->stepFrac >> 8);
  int32_t remaining = frames;

  while (remaining > 0) {
    const bool forward = voice->direction != VoiceBackward;
    // 1. Frames to the boundary: the loop end going forward, the loop start going back.
    uint64_t d = forward ? (static_cast<uint64_t>(LoopEnd(sample)) << 32) - in.position
                         : in.position - (static_cast<uint64_t>(sample->loopStart) << 32);
    int32_t c = remaining;
    bool reached = false;
    if ((d >> 32) < (uint64_t{1} << 24) && (s24 != 0 || d == 0)) {
      uint64_t need = d == 0 ? 0 : ((d >> 8) + s24 - 1) / s24;
      // A forward loop a hair short of its end would otherwise never move on.
      if (need == 0 && d != 0 && sample->loopType == SampleLoopForward) need = 1;
      if (need <= static_cast<uint64_t>(remaining)) {
        c = static_cast<int32_t>(need);
        reached = true;
      }
    }

    // 2. Ramp: carry on with the running one while the targets hold, else start afresh.
    if (!(voice->rampFramesLeft != 0 && voice->leftGain == voice->rampTargetLeft &&
          voice->rightGain == voice->rampTargetRight)) {
      voice->rampTargetLeft = voice->leftGain;
      voice->rampTargetRight = voice->rightGain;
      voice->rampFramesLeft = 0;
      voice->rampStepLeft = 0.0f;
      voice->rampStepRight = 0.0f;
      if (voice->leftGain != voice->currentLeft) {
        voice->rampStepLeft = static_cast<float>(voice->leftGain - voice->currentLeft) * kGainScale * mixer->rampFramesReciprocal;
        voice->rampFramesLeft = mixer->rampFrames;
      }
      if (voice->rightGain != voice->currentRight) {
        voice->rampStepRight = static_cast<float>(voice->rightGain - voice->currentRight) * kGainScale * mixer->rampFramesReciprocal;
        voice->rampFramesLeft = mixer->rampFrames;
      }
    }
    const bool ramping = voice->rampFramesLeft != 0;
    if (ramping && voice->rampFramesLeft < c) {
      c = voice->rampFramesLeft;
      reached = false;
    }

    // 3.-5. Render the sub-chunk.
    if (ramping) {
      if (c > 0) {
        float gl = static_cast<float>(voice->currentLeft) / kGainDivisor;
        float gr = static_cast<float>(voice->currentRight) / kGainDivisor;
        RenderRamp(in, out, c, forward, &gl, &gr, voice->rampStepLeft, voice->rampStepRight, LoopEnd(sample));
        voice->currentLeft = GainFromFloat(gl);
        voice->currentRight = GainFromFloat(gr);
        voice->rampFramesLeft -= c;
      }
    } else if (c > 0) {
      RenderFixed(in, out, c, forward, static_cast<float>(voice->leftGain) / kGainDivisor,
                  static_cast<float>(voice->rightGain) / kGainDivisor, LoopEnd(sample));
    }
    out += 2 * static_cast<size_t>(c);
    remaining -= c;

    // 6. Loop, reverse or stop at the boundary.
    if (reached && !CrossBoundary(in, voice, sample)) break;
  }
  // 7.
  voice->positionInt = static_cast<uint32_t>(in.position >> 32);
  voice->positionFrac = static_cast<uint32_t>(in.position);
}

}  // namespace

void MixVoices(const Mixer* mixer, float* buffer, Voice* list, int32_t frames) {
  if (frames < 1 || !buffer || !list) return;
  // The whole pool in list order: the same voices in the same order, but looked at with loads
  // that do not wait for one another, where following the links cost a tenth of all rendering.
  if (list == &mixer->list && mixer->pool) {
    Voice* pool = mixer->pool;
    for (int i = 0; i < VoiceCount; ++i)
      if (pool[i].sample) MixVoice(mixer, &pool[i], buffer, frames);
    return;
  }
  for (Voice* voice = list->next; voice != list; voice = voice->next) {
    if (voice->sample) MixVoice(mixer, voice, buffer, frames);
  }
}

// The rounding in ConvertBlock needs float sums rounded to float, not held wider.
static_assert(FLT_EVAL_METHOD == 0, "float arithmetic must be evaluated in float");

void ConvertBlock(int16_t* destination, const float* source, int32_t frames) {
  if (frames <= 0 || !destination || !source) return;
  const int32_t n = frames * 2;
  int32_t k = 0;
#ifdef __SSE2__
  // Eight values at a time, the same steps: maxps yields its second operand for a NaN, so NaN
  // lands on -32768 as below; the values are whole numbers in range before they are packed.
  const __m128 low = _mm_set1_ps(-32768.0f), high = _mm_set1_ps(32767.0f), magic = _mm_set1_ps(12582912.0f);
  for (; k + 8 <= n; k += 8) {
    __m128 x0 = _mm_min_ps(_mm_max_ps(_mm_loadu_ps(source + k), low), high);
    __m128 x1 = _mm_min_ps(_mm_max_ps(_mm_loadu_ps(source + k + 4), low), high);
    x0 = _mm_sub_ps(_mm_add_ps(x0, magic), magic);
    x1 = _mm_sub_ps(_mm_add_ps(x1, magic), magic);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(destination + k),
                     _mm_packs_epi32(_mm_cvttps_epi32(x0), _mm_cvttps_epi32(x1)));
  }
#endif
  for (; k < n; ++k) {
    float x = source[k];
    // Clamping first and rounding after give the same result, and keep the rounding below exact.
    if (!(x >= -32768.0f)) x = -32768.0f;  // NaN lands here too
    if (x > 32767.0f) x = 32767.0f;
    // Adding and taking away 1.5 * 2^23 leaves no fraction bits, so the float unit rounds to the
    // nearest integer, ties to even, exactly as lrint does in the default rounding mode, but
    // inline and vectorisable: lrint is a library call that cost a quarter of all rendering time.
    x = (x + 12582912.0f) - 12582912.0f;
    destination[k] = static_cast<int16_t>(static_cast<int32_t>(x));
  }
}
