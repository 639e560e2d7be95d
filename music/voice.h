// voice.h — the 256 mixer voices, the commands the engine drives them with, and the
// routines that mix them into a float stereo buffer and convert that to 16-bit PCM.
#pragma once
#include <cstdint>

struct Sample;  // music/song.h

constexpr int VoiceCount = 256;

// One voice of the pool. Positions and steps are 32.32 fixed point in samples.
struct Voice {
  Voice* next;  // MixList links
  Voice* prev;
  int32_t index;      // 0..255 in the pool
  int32_t volume;     // 0..127
  int32_t frequency;  // Hz, as set (before clamping)
  int32_t panning;    // 0 left .. 256 right
  uint32_t startOffset;  // samples; taken and cleared by the next VoiceStart
  const Sample* sample;  // null while silent
  uint8_t leftGain, rightGain;  // targets, 0..255
  uint32_t positionInt, positionFrac;
  uint32_t stepFrac, stepInt;
  int32_t direction;  // VoiceForward or VoiceBackward
  uint8_t rampTargetLeft, rampTargetRight;    // targets the running ramp was started for
  uint8_t currentLeft, currentRight;          // gains reached so far
  float rampStepLeft, rampStepRight;          // per frame, in units of 1/255
  int32_t rampFramesLeft;
};

enum : int32_t { VoiceForward = 1, VoiceBackward = 2 };

// Mixer constants, set with MixerSetRate (SoundInit does it).
extern int32_t MixRate;
extern int32_t RampFrames;           // MixRate * 128 / 44100
extern float RampFramesReciprocal;   // 1 / RampFrames

// The pool (null while sound is closed) and the head of the circular list of voices
// that MixVoices walks. The head is a sentinel that never sounds.
extern Voice* VoicePool;
extern Voice MixList;

void MixerSetRate(int32_t rate);
// Allocates the pool zero-filled, numbers its voices and appends them to MixList in order.
bool VoicePoolCreate();
// Empties MixList and releases the pool.
void VoicePoolDestroy();
// The voice with that index, or null when there is no pool or the index is out of range.
Voice* VoiceGet(int32_t index);

// Engine commands. Out-of-range indices and a missing pool are ignored.
int32_t VoiceStart(int32_t index, const Sample* sample);  // index, or -1 without pool/sample
void VoiceStop(int32_t index);
void VoiceSetFrequency(int32_t voice, int32_t frequency);
void VoiceSetVolume(int32_t voice, int32_t volume);
void VoiceSetPanning(int32_t voice, int32_t panning);

// Adds frames stereo frames of every sounding voice of list into buffer (left, right, ...).
void MixVoices(float* buffer, Voice* list, int32_t frames);
// Rounds (ties to even) and clamps frames stereo float frames into 16-bit PCM.
void ConvertBlock(int16_t* destination, const float* source, int32_t frames);

// Circular doubly linked lists with a sentinel head; the mixer's voices and the sound
// layer's playing songs both use them. A node that is in no list is linked to itself.
template <class Node>
inline void ListInit(Node* node) {
  node->next = node;
  node->prev = node;
}
template <class Node>
inline void ListAppend(Node* node, Node* head) {
  node->prev = head->prev;
  node->next = head;
  head->prev->next = node;
  head->prev = node;
}
template <class Node>
inline void ListUnlink(Node* node) {
  node->prev->next = node->next;
  node->next->prev = node->prev;
  node->next = node;
  node->prev = node;
}
