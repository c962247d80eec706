// The game's sounds, made in code at start-up so that no audio file ships with the game.
// Mono samples in [-1, 1] at one fixed rate; the platform's audio device mixes them.
#pragma once
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "render/packed_pcm.h"

namespace render {

inline constexpr int kSampleRate = 44100;

// Samples in a clip of the given length: the scene's lengths decide when a sound stops playing.
int SampleCount(float seconds);

// The effect of the named scene sound (the names of scene/sesler.h), exactly `seconds` long,
// silent at both ends so that starting or cutting it never clicks. An unknown name gets a soft
// click of the same length.
std::vector<float> SynthesizeEffect(std::string_view name, float seconds);

// The background music: a loop exactly `seconds` long whose end runs on into its start.
std::vector<float> SynthesizeMusic(float seconds);
// The same music as 16-bit samples (those of SynthesizeMusic through ToPcm16), packed as they
// are made, without ever holding the loop in floats or unpacked.
PackedPcm SynthesizeMusicPacked(float seconds);

// The same music as SynthesizeMusic, made a small part at a time, so that a page can spread it
// over frames: Step() makes one part (a few notes of a bar) and says whether any is left; then
// Samples() holds the loop.
class MusicMaker {
 public:
  explicit MusicMaker(float seconds);
  ~MusicMaker();
  MusicMaker(const MusicMaker&) = delete;
  MusicMaker& operator=(const MusicMaker&) = delete;
  bool Step();
  std::vector<float>& Samples() { return out_; }

  struct Bars;

 private:
  std::unique_ptr<Bars> bars_;
  std::vector<float> out_;
};

// A sample in [-1, 1] as 16 bits (clamped); and a whole clip.
int16_t ToPcm16(float v);
std::vector<int16_t> ToPcm(const std::vector<float>& samples);

}  // namespace render
