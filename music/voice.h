// voice.h — the 256 mixer voices, the commands the engine drives them with, and the
// routines that mix them into a float stereo buffer and convert that to 16-bit PCM.
#pragma once
#include <cstdint>

struct Sample;  // music/song.h

constexpr int VoiceCount = 256;

// One voice of the pool. Positions and steps are 32.32 fixed point in samples.
struct Voice {
  Voice* next;  // the mixer's list links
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

// A player's voices and the constants of its rate, set with MixerSetRate (opening does it).
// While the pool exists, list holds exactly its voices in pool order: VoicePoolCreate links
// them, nothing else links or unlinks a voice, and closing empties the list and destroys the
// pool under one hold of the player's lock. MixVoices relies on it to walk the array instead.
struct Mixer {
  int32_t rate = 44100;
  int32_t rampFrames = 128;                   // rate * 128 / 44100
  float rampFramesReciprocal = 1.0f / 128.0f;  // 1 / rampFrames
  Voice* pool = nullptr;  // null while sound is closed
  Voice list{};           // the head of the circular list of voices; a sentinel that never sounds
  Mixer();
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;
};

void MixerSetRate(Mixer* mixer, int32_t rate);
// Allocates the pool zero-filled, numbers its voices and appends them to the list in order.
bool VoicePoolCreate(Mixer* mixer);
// Empties the list and releases the pool.
void VoicePoolDestroy(Mixer* mixer);
// The voice with that index, or null when there is no pool or the index is out of range.
Voice* VoiceGet(Mixer* mixer, int32_t index);

// Engine commands. Out-of-range indices and a missing pool are ignored.
int32_t VoiceStart(Mixer* mixer, int32_t index, const Sample* sample);  // index, or -1 without pool/sample
void VoiceStop(Mixer* mixer, int32_t index);
void VoiceSetFrequency(Mixer* mixer, int32_t voice, int32_t frequency);
void VoiceSetVolume(Mixer* mixer, int32_t voice, int32_t volume);
void VoiceSetPanning(Mixer* mixer, int32_t voice, int32_t panning);

// Adds frames stereo frames of every sounding voice of list into buffer (left, right, ...),
// ramping gains over the mixer's ramp.
void MixVoices(const Mixer* mixer, float* buffer, Voice* list, int32_t frames);

// The same on the default player's mixer (sound.h's context).
void MixerSetRate(int32_t rate);
bool VoicePoolCreate();
void VoicePoolDestroy();
Voice* VoiceGet(int32_t index);
int32_t VoiceStart(int32_t index, const Sample* sample);
void VoiceStop(int32_t index);
void VoiceSetFrequency(int32_t voice, int32_t frequency);
void VoiceSetVolume(int32_t voice, int32_t volume);
void VoiceSetPanning(int32_t voice, int32_t panning);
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
