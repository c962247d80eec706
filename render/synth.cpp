#include "render/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>

namespace render {

namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr float kRate = static_cast<float>(kSampleRate);
// How long the music's last notes ring past the end of its loop.
constexpr float kMusicTail = 1.5f;

float Midi(float note) {
  return 440.0f * std::pow(2.0f, (note - 69.0f) / 12.0f);
}

// Always the same noise, so a sound is the same on every run and every platform.
struct Noise {
  uint32_t state;
  float Next() {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state) / 2147483648.0f - 1.0f;
  }
};

struct Partial {
  float ratio;  // of the tone's frequency
  float amp;
  float decay;  // seconds to fall to 1/e; 0 holds
};

// A tone of harmonic partials. Each partial runs on a two-term recurrence instead of sin() per
// sample; the music has thousands of notes.
// `origin` is the sample of the whole sound that buf[0] holds: the music is made through a
// window that moves along it.
void AddTone(std::vector<float>& buf, double start, float length, float freq, float amp,
             std::initializer_list<Partial> partials, float attack, float release,
             long origin = 0) {
  const long i0 = std::lround(start * kRate) - origin;
  const long n = std::lround(length * kRate);
  const long a = std::max(1L, std::lround(attack * kRate));
  const long r = std::max(1L, std::lround(release * kRate));
  for (const Partial& p : partials) {
    const double w = kTwoPi * freq * p.ratio / kRate;
    if (w >= kTwoPi * 0.45) continue;  // above what the rate can carry
    const double k = 2 * std::cos(w);
    double prev = -std::sin(w), cur = 0;
    const double fall = p.decay > 0 ? std::exp(-1.0 / (p.decay * kRate)) : 1.0;
    double env = amp * p.amp;
    for (long i = 0; i < n; ++i) {
      long at = i0 + i;
      if (at >= static_cast<long>(buf.size())) break;
      double shape = 1;
      if (i < a) shape = static_cast<double>(i) / a;
      if (i > n - r) shape *= static_cast<double>(n - i) / r;
      if (at >= 0) buf[static_cast<size_t>(at)] += static_cast<float>(cur * env * shape);
      double next = k * cur - prev;
      prev = cur;
      cur = next;
      env *= fall;
    }
  }
}

// A tone whose pitch moves: from f0 to f1 (exponentially), with vibrato.
void AddGlide(std::vector<float>& buf, double start, float length, float f0, float f1, float amp,
              std::initializer_list<Partial> partials, float vibratoRate, float vibratoDepth,
              float attack, float release, long origin = 0) {
  const long i0 = std::lround(start * kRate) - origin;
  const long n = std::lround(length * kRate);
  const long a = std::max(1L, std::lround(attack * kRate));
  const long r = std::max(1L, std::lround(release * kRate));
  double phase = 0;
  for (long i = 0; i < n; ++i) {
    long at = i0 + i;
    if (at >= static_cast<long>(buf.size())) break;
    double t = static_cast<double>(i) / kRate;
    double f = f0 * std::pow(static_cast<double>(f1) / f0, static_cast<double>(i) / n);
    f *= 1 + vibratoDepth * std::sin(kTwoPi * vibratoRate * t) * std::min(1.0, t * 4);
    phase += kTwoPi * f / kRate;
    double s = 0;
    for (const Partial& p : partials) {
      if (f * p.ratio > kRate * 0.45) continue;
      double env = p.decay > 0 ? std::exp(-t / p.decay) : 1.0;
      s += p.amp * env * std::sin(phase * p.ratio);
    }
    double shape = 1;
    if (i < a) shape = static_cast<double>(i) / a;
    if (i > n - r) shape *= static_cast<double>(n - i) / r;
    if (at >= 0) buf[static_cast<size_t>(at)] += static_cast<float>(s * amp * shape);
  }
}

// A burst of noise through a band-pass filter: claps, shakers, the wood of a clock.
void AddNoiseBurst(std::vector<float>& buf, double start, float centre, float q, float amp,
                   float decay, Noise& noise, long origin = 0) {
  const long i0 = std::lround(start * kRate) - origin;
  const long n = std::lround(decay * 6 * kRate);
  const double w = kTwoPi * centre / kRate, alpha = std::sin(w) / (2 * q);
  const double b0 = alpha, b2 = -alpha, a0 = 1 + alpha, a1 = -2 * std::cos(w), a2 = 1 - alpha;
  double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
  const double fall = std::exp(-1.0 / (decay * kRate));
  double env = amp;
  for (long i = 0; i < n; ++i) {
    long at = i0 + i;
    if (at >= static_cast<long>(buf.size())) break;
    double x = noise.Next();
    double y = (b0 * x + b2 * x2 - a1 * y1 - a2 * y2) / a0;
    x2 = x1, x1 = x, y2 = y1, y1 = y;
    double attack = std::min(1.0, i / (0.0015 * kRate));
    if (at >= 0) buf[static_cast<size_t>(at)] += static_cast<float>(y * env * attack);
    env *= fall;
  }
}

// Scales to the given peak and fades both ends to silence.
void Finish(std::vector<float>& buf, float peak) {
  float top = 0;
  for (float v : buf) top = std::max(top, std::fabs(v));
  const float k = top > 0 ? peak / top : 0;
  const size_t in = std::min(buf.size(), static_cast<size_t>(0.002f * kRate));
  const size_t out = std::min(buf.size(), static_cast<size_t>(0.012f * kRate));
  for (size_t i = 0; i < buf.size(); ++i) {
    float g = k;
    if (i < in) g *= static_cast<float>(i) / static_cast<float>(in);
    size_t left = buf.size() - 1 - i;
    if (left < out) g *= static_cast<float>(left) / static_cast<float>(out);
    buf[i] *= g;
  }
}

const std::initializer_list<Partial> kBell = {
    {1, 1, 0.35f}, {2, 0.35f, 0.18f}, {3, 0.12f, 0.1f}, {4.2f, 0.08f, 0.05f}};
const std::initializer_list<Partial> kMarimba = {
    {1, 1, 0.22f}, {3.93f, 0.18f, 0.03f}, {9.2f, 0.04f, 0.01f}};

void Letter(std::vector<float>& b) {
  // A light pop: a high note whose pitch drops into place.
  AddGlide(b, 0, 0.17f, Midi(91), Midi(84), 0.8f, {{1, 1, 0.04f}, {2, 0.25f, 0.02f}}, 0, 0, 0.002f,
           0.05f);
}

void Warning(std::vector<float>& b) {
  // Tick, tock: the clock is running out.
  Noise noise{0x1234567u};
  for (int i = 0; i < 2; ++i) {
    double t = i * 0.45;
    float f = i == 0 ? 1250.0f : 930.0f;
    AddTone(b, t, 0.16f, f, 0.6f, {{1, 1, 0.025f}, {2.7f, 0.3f, 0.01f}}, 0.001f, 0.02f);
    AddNoiseBurst(b, t, f * 2, 3, 0.5f, 0.004f, noise);
  }
}

void Right(std::vector<float>& b) {
  // Up a major chord, ending bright.
  const float notes[] = {72, 76, 79, 84};
  for (int i = 0; i < 4; ++i)
    AddTone(b, i * 0.085, i == 3 ? 0.6f : 0.4f, Midi(notes[i]), i == 3 ? 0.75f : 0.55f, kBell,
            0.004f, 0.08f);
}

void Wrong(std::vector<float>& b) {
  // Two low, buzzy steps down.
  const std::initializer_list<Partial> buzz = {
      {1, 1, 0}, {2, 0.5f, 0}, {3, 0.33f, 0}, {5, 0.18f, 0}, {7, 0.1f, 0}};
  AddGlide(b, 0, 0.24f, Midi(64), Midi(63.6f), 0.45f, buzz, 0, 0, 0.01f, 0.05f);
  AddGlide(b, 0.26, 0.28f, Midi(59), Midi(58.2f), 0.45f, buzz, 0, 0, 0.01f, 0.12f);
}

void Pass(std::vector<float>& b) {
  // A sliding, wobbling fall: nothing won.
  AddGlide(b, 0, 0.58f, Midi(67), Midi(55), 0.8f, {{1, 1, 0}, {3, 0.11f, 0}, {5, 0.04f, 0}}, 7.5f,
           0.035f, 0.02f, 0.2f);
}

void Stop(std::vector<float>& b) {
  // A thump with a bright ping on top: the clock is stopped.
  AddGlide(b, 0, 0.2f, 150, 55, 0.9f, {{1, 1, 0.05f}}, 0, 0, 0.002f, 0.05f);
  AddTone(b, 0.005, 0.24f, Midi(91), 0.35f, {{1, 1, 0.07f}, {2.76f, 0.3f, 0.03f}}, 0.002f, 0.05f);
}

void TimeUp(std::vector<float>& b) {
  // Four falling brass notes, the last one wobbling.
  const std::initializer_list<Partial> brass = {{1, 1, 0},     {2, 0.6f, 0},  {3, 0.4f, 0},
                                                {4, 0.25f, 0}, {5, 0.12f, 0}, {6, 0.06f, 0}};
  const float notes[] = {67, 66, 65, 64};
  for (int i = 0; i < 4; ++i) {
    bool last = i == 3;
    AddGlide(b, i * 0.27, last ? 0.58f : 0.25f, Midi(notes[i]), Midi(notes[i] - (last ? 0.3f : 0)),
             0.4f, brass, last ? 6.0f : 0, last ? 0.02f : 0, 0.02f, last ? 0.2f : 0.05f);
  }
}

void GameOver(std::vector<float>& b) {
  // A short run up to a held chord: the game is done.
  const float run[] = {67, 72, 76};
  for (int i = 0; i < 3; ++i)
    AddTone(b, i * 0.11, 0.35f, Midi(run[i]), 0.5f, kMarimba, 0.003f, 0.1f);
  for (float n : {72.0f, 76.0f, 79.0f, 84.0f})
    AddTone(b, 0.36, 0.92f, Midi(n), 0.32f, kBell, 0.005f, 0.3f);
}

void Applause(std::vector<float>& b, float seconds) {
  // Many hands clapping, swelling and dying away.
  Noise noise{0xC1A55u};
  Noise when{0xBEEFu};
  const int claps = static_cast<int>(seconds * 55);
  for (int i = 0; i < claps; ++i) {
    double t = (when.Next() * 0.5 + 0.5) * (seconds - 0.1);
    float swell = static_cast<float>(std::min(1.0, t / 0.15) * std::max(0.05, 1 - t / seconds));
    float centre = 1100 + 900 * (when.Next() * 0.5f + 0.5f);
    AddNoiseBurst(b, t, centre, 1.6f, 0.5f * swell * (0.6f + 0.4f * when.Next()), 0.012f, noise);
  }
  // A short fanfare under the clapping.
  for (float n : {72.0f, 76.0f, 79.0f}) AddTone(b, 0.02, 0.7f, Midi(n), 0.12f, kBell, 0.01f, 0.3f);
}

}  // namespace

int16_t ToPcm16(float v) {
  return static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
}

int SampleCount(float seconds) {
  return std::max(0, static_cast<int>(std::lround(static_cast<double>(seconds) * kSampleRate)));
}

std::vector<float> SynthesizeEffect(std::string_view name, float seconds) {
  std::vector<float> b(static_cast<size_t>(SampleCount(seconds)), 0.0f);
  if (b.empty()) return b;
  if (name == "asHarf")
    Letter(b);
  else if (name == "asTahmin")
    Warning(b);
  else if (name == "asDogru")
    Right(b);
  else if (name == "asYanlis")
    Wrong(b);
  else if (name == "asPas")
    Pass(b);
  else if (name == "asDur")
    Stop(b);
  else if (name == "asSureBitti")
    TimeUp(b);
  else if (name == "asOyunBitti")
    GameOver(b);
  else if (name == "asAlkis")
    Applause(b, seconds);
  else
    AddTone(b, 0, std::min(seconds, 0.05f), 800, 0.3f, {{1, 1, 0.01f}}, 0.001f, 0.01f);
  Finish(b, 0.8f);
  return b;
}

namespace {

// I-vi-IV-V in C at 120 beats a minute: four chords a phrase, one bar (2 s) each; the melody
// comes in on the second and fourth phrase.
constexpr float kBar = 2.0f, kBeat = 0.5f;
struct Chord {
  float root, third, fifth, bass;
};
constexpr Chord kChords[] = {
    {60, 64, 67, 48}, {57, 60, 64, 45}, {53, 57, 60, 41}, {55, 59, 62, 43}};
// Melody of phrases 2 and 4: (bar in phrase, beat, length in beats, note).
struct Note {
  int bar;
  float beat, beats, note;
};
constexpr Note kPhraseB[] = {{0, 0, 1, 76}, {0, 1, 1, 79}, {0, 2, 2, 81}, {1, 0, 1, 79},
                             {1, 1, 1, 76}, {1, 2, 2, 74}, {2, 0, 1, 72}, {2, 1, 1, 74},
                             {2, 2, 1, 76}, {2, 3, 1, 79}, {3, 0, 3, 74}};
constexpr Note kPhraseD[] = {{0, 0, 1, 76}, {0, 1, 1, 79}, {0, 2, 1, 81}, {0, 3, 1, 84},
                             {1, 0, 1, 81}, {1, 1, 1, 79}, {1, 2, 2, 76}, {2, 0, 1, 74},
                             {2, 1, 1, 76}, {2, 2, 1, 79}, {2, 3, 1, 81}, {3, 0, 4, 79}};
constexpr int kArpeggio[] = {0, 1, 2, 3, 2, 1, 0, 1};

}  // namespace

// The music, made bar by bar through a window of one bar and the tail: every note starts in its
// bar and rings less than 2.4 s, so once a bar's notes are in, the samples before the next bar
// are final and go out, and the whole loop never sits in floats at once. Each bar is made in
// parts (the pad; bass, marimba and shaker; each note of the melody), always in the same order,
// so that a caller may spread them over frames.
struct MusicMaker::Bars {
  explicit Bars(float seconds)
      : total(static_cast<size_t>(SampleCount(seconds))),
        tail(static_cast<size_t>(SampleCount(kMusicTail))),
        barSamples(static_cast<size_t>(SampleCount(kBar))),
        bars(std::max(1, static_cast<int>(seconds / kBar))),
        b(barSamples + tail, 0.0f) {}

  // One part of the current bar; `emit(i, v)` gets every sample of the loop and of the tail
  // past its end, in order. False once the last bar is out.
  template <class Emit>
  bool Part(Emit emit) {
    if (bar >= bars) return false;
    const std::initializer_list<Partial> pad = {{1, 1, 0}, {2, 0.22f, 0}, {3, 0.06f, 0}};
    const std::initializer_list<Partial> bass = {{1, 1, 0.5f}, {2, 0.3f, 0.2f}, {3, 0.08f, 0.1f}};
    const std::initializer_list<Partial> flute = {{1, 1, 0}, {2, 0.18f, 0}, {3, 0.05f, 0}};
    const int i = bar;
    const long origin = static_cast<long>(static_cast<size_t>(i) * barSamples);
    const Chord& c = kChords[i % 4];
    const double t = i * kBar;
    if (part == 0) {
      // A soft pad holding the chord, a little into the next bar.
      for (float n : {c.root, c.third, c.fifth})
        AddTone(b, t, kBar + 0.35f, Midi(n), 0.05f, pad, 0.35f, 0.45f, origin);
    } else if (part == 1) {
      // Bass on beats one and three.
      AddTone(b, t, 0.95f, Midi(c.bass), 0.24f, bass, 0.01f, 0.15f, origin);
      AddTone(b, t + 2 * kBeat, 0.95f, Midi(c.bass + (i % 2 ? 7 : 0)), 0.18f, bass, 0.01f, 0.15f,
              origin);
      // Marimba eighths up and down the chord, an octave up.
      const float tones[] = {c.root, c.third, c.fifth, c.root + 12};
      for (int e = 0; e < 8; ++e) {
        float accent = e % 2 == 0 ? 1.0f : 0.7f;
        AddTone(b, t + e * kBeat / 2, 0.6f, Midi(tones[kArpeggio[e]] + 12), 0.09f * accent,
                kMarimba, 0.003f, 0.1f, origin);
      }
      // A shaker on the off-beats.
      for (int e = 1; e < 8; e += 2)
        AddNoiseBurst(b, t + e * kBeat / 2, 7000, 0.8f, 0.05f, 0.018f, noise, origin);
    } else {
      // The melody one note a part: its notes are the dearest to make.
      const int phrase = (i / 4) % 4;
      if (phrase == 1 || phrase == 3) {
        int left = part - 2;
        for (const Note& n :
             phrase == 1 ? std::span<const Note>(kPhraseB) : std::span<const Note>(kPhraseD)) {
          if (n.bar != i % 4 || left-- > 0) continue;
          float len = n.beats * kBeat;
          AddGlide(b, t + n.beat * kBeat, len * 0.95f, Midi(n.note), Midi(n.note), 0.13f, flute,
                   5.0f, 0.004f, 0.04f, std::min(0.15f, len * 0.4f), origin);
          ++part;
          return true;
        }
      }
      const size_t end = total + tail;
      const size_t first = static_cast<size_t>(origin);
      const size_t until = i + 1 < bars ? std::min(end, first + barSamples) : end;
      for (; next < until; ++next) emit(next, next - first < b.size() ? b[next - first] : 0.0f);
      // The window moves on by a bar, keeping what rings into the next.
      std::copy(b.begin() + static_cast<long>(barSamples), b.end(), b.begin());
      std::fill(b.end() - static_cast<long>(barSamples), b.end(), 0.0f);
      ++bar;
      part = 0;
      return bar < bars;
    }
    ++part;
    return true;
  }

  const size_t total, tail, barSamples;
  const int bars;
  std::vector<float> b;
  Noise noise{0x5EED5u};
  int bar = 0, part = 0;
  size_t next = 0;  // the first sample not yet emitted
};

namespace {

// The loop's samples before scaling, `out(i, v)` once for each: the notes of the last bar ring
// on past the loop's end, and that tail is laid over its start, so the seam cannot be heard.
template <class Out>
void MakeMusic(float seconds, Out out) {
  MusicMaker::Bars bars(seconds);
  std::vector<float> head(std::min(bars.total, bars.tail));
  auto emit = [&](size_t i, float v) {
    if (i < head.size())
      head[i] = v;
    else if (i < bars.total)
      out(i, v);
    else if (i - bars.total < head.size())
      head[i - bars.total] += v;
  };
  while (bars.Part(emit)) {
  }
  for (size_t i = 0; i < head.size(); ++i) out(i, head[i]);
}

// The music's scale: its loudest sample comes out at 0.7.
float MusicGain(float seconds) {
  float top = 0;
  MakeMusic(seconds, [&](size_t, float v) { top = std::max(top, std::fabs(v)); });
  return top > 0 ? 0.7f / top : 1.0f;
}

void Scale(std::vector<float>& b) {
  float top = 0;
  for (float v : b) top = std::max(top, std::fabs(v));
  if (top > 0)
    for (float& v : b) v *= 0.7f / top;
}

}  // namespace

MusicMaker::MusicMaker(float seconds)
    : bars_(std::make_unique<Bars>(seconds)), out_(bars_->total, 0.0f) {}

MusicMaker::~MusicMaker() = default;

bool MusicMaker::Step() {
  if (!bars_) return false;
  const size_t total = bars_->total;
  if (bars_->Part([&](size_t i, float v) {
        if (i < total)
          out_[i] = v;
        else if (i - total < total)
          out_[i - total] += v;
      }))
    return true;
  Scale(out_);
  bars_.reset();
  return false;
}

std::vector<float> SynthesizeMusic(float seconds) {
  std::vector<float> b(static_cast<size_t>(SampleCount(seconds)), 0.0f);
  MakeMusic(seconds, [&](size_t i, float v) { b[i] = v; });
  Scale(b);
  return b;
}

PackedPcm SynthesizeMusicPacked(float seconds) {
  // Made twice, once for its loudest sample and once for the samples, which are packed as they
  // come: neither the loop in floats nor in 16 bits is ever held whole. They come from the
  // loop's end to its start, then its start with the tail laid over it.
  const float gain = MusicGain(seconds);
  PcmPacker packer;
  MakeMusic(seconds, [&](size_t i, float v) {
    if (i == 0) packer.StartHere();
    packer.Append(ToPcm16(v * gain));
  });
  return packer.Finish();
}

std::vector<int16_t> ToPcm(const std::vector<float>& samples) {
  std::vector<int16_t> out(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) out[i] = ToPcm16(samples[i]);
  return out;
}

}  // namespace render
