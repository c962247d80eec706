// The sounds made in code: each the length the scene gives it, silent at its ends, loud
// enough to hear, none like another; the music loops without a seam.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "render/synth.h"
#include "scene/sesler.h"

namespace {

constexpr float kPi = 3.14159265f;

// Energy in 16 bands from 100 Hz to 8 kHz (Goertzel), normalised: the sound's colour.
std::vector<double> Spectrum(const std::vector<float>& s) {
  std::vector<double> bands;
  double total = 0;
  for (int b = 0; b < 16; ++b) {
    double f = 100 * std::pow(80.0, b / 15.0);
    double k = 2 * std::cos(2 * kPi * f / render::kSampleRate), s1 = 0, s2 = 0;
    for (float x : s) {
      double s0 = x + k * s1 - s2;
      s2 = s1;
      s1 = s0;
    }
    double p = s1 * s1 + s2 * s2 - k * s1 * s2;
    bands.push_back(p);
    total += p;
  }
  for (double& v : bands) v = total > 0 ? v / total : 0;
  return bands;
}

// Loudness in 10 slices of the clip: its shape in time.
std::vector<double> Envelope(const std::vector<float>& s) {
  std::vector<double> out(10, 0);
  for (size_t i = 0; i < s.size(); ++i) out[i * 10 / s.size()] += s[i] * s[i];
  double top = 0;
  for (double v : out) top = std::max(top, v);
  for (double& v : out) v = top > 0 ? std::sqrt(v / top) : 0;
  return out;
}

double Distance(const std::vector<double>& a, const std::vector<double>& b) {
  double d = 0;
  for (size_t i = 0; i < a.size(); ++i) d += (a[i] - b[i]) * (a[i] - b[i]);
  return std::sqrt(d);
}

}  // namespace

TEST(SynthTest, EveryEffectHasItsLengthIsAudibleAndStartsAndEndsSilent) {
  for (const SesTanimi& t : kSesler) {
    if (t.dongu) continue;
    std::vector<float> s = render::SynthesizeEffect(t.ad, t.sure);
    ASSERT_EQ(s.size(), static_cast<size_t>(render::SampleCount(t.sure))) << t.ad;
    float peak = 0;
    double energy = 0;
    for (float v : s) peak = std::max(peak, std::fabs(v)), energy += v * v;
    EXPECT_LE(peak, 1.0f) << t.ad;
    EXPECT_GT(peak, 0.3f) << t.ad;
    EXPECT_GT(std::sqrt(energy / static_cast<double>(s.size())), 0.02) << t.ad;
    EXPECT_LT(std::fabs(s.front()), 1e-3f) << t.ad;
    EXPECT_LT(std::fabs(s.back()), 1e-3f) << t.ad;
  }
}

TEST(SynthTest, NoTwoEffectsSoundAlike) {
  struct Made {
    std::string name;
    std::vector<double> spectrum, envelope;
  };
  std::vector<Made> made;
  for (const SesTanimi& t : kSesler) {
    if (t.dongu) continue;
    std::vector<float> s = render::SynthesizeEffect(t.ad, t.sure);
    made.push_back({t.ad, Spectrum(s), Envelope(s)});
  }
  for (size_t i = 0; i < made.size(); ++i)
    for (size_t j = i + 1; j < made.size(); ++j) {
      double d = Distance(made[i].spectrum, made[j].spectrum) +
                 Distance(made[i].envelope, made[j].envelope);
      EXPECT_GT(d, 0.25) << made[i].name << " and " << made[j].name << " sound alike";
    }
}

TEST(SynthTest, TheMusicLoopsWithoutASeam) {
  const SesTanimi* music = nullptr;
  for (const SesTanimi& t : kSesler)
    if (t.dongu) music = &t;
  ASSERT_NE(music, nullptr);
  std::vector<float> s = render::SynthesizeMusic(music->sure);
  ASSERT_EQ(s.size(), static_cast<size_t>(render::SampleCount(music->sure)));
  float peak = 0, biggestStep = 0;
  for (size_t i = 0; i < s.size(); ++i) {
    peak = std::max(peak, std::fabs(s[i]));
    biggestStep = std::max(biggestStep, std::fabs(s[(i + 1) % s.size()] - s[i]));
  }
  EXPECT_LE(peak, 1.0f);
  EXPECT_GT(peak, 0.3f);
  // The step from the last sample back to the first is no bigger than steps inside the loop.
  EXPECT_LE(std::fabs(s.front() - s.back()), biggestStep);
  EXPECT_LT(std::fabs(s.front() - s.back()), 0.1f);
  // Music all the way: no second of it is silent.
  for (size_t at = 0; at + render::kSampleRate <= s.size(); at += render::kSampleRate) {
    double e = 0;
    for (size_t i = at; i < at + render::kSampleRate; ++i) e += s[i] * s[i];
    EXPECT_GT(std::sqrt(e / render::kSampleRate), 0.02) << "second " << at / render::kSampleRate;
  }
}

// The desktop plays the music as 16 bits made without a float copy of the whole loop; it must
// be the same music, sample for sample, at the game's length and at lengths that end mid-bar.
TEST(SynthTest, TheSixteenBitMusicIsTheFloatMusic) {
  const SesTanimi* music = nullptr;
  for (const SesTanimi& t : kSesler)
    if (t.dongu) music = &t;
  ASSERT_NE(music, nullptr);
  for (float seconds : {music->sure, 5.3f, 1.2f}) {
    std::vector<int16_t> pcm = render::SynthesizeMusicPcm(seconds);
    EXPECT_EQ(pcm, render::ToPcm(render::SynthesizeMusic(seconds))) << seconds << " s";
    EXPECT_EQ(pcm.size(), static_cast<size_t>(render::SampleCount(seconds)));
  }
}

// The browser makes the music a part at a time over frames: the same loop as made at once.
TEST(SynthTest, TheMusicMadeInPartsIsTheMusicMadeAtOnce) {
  for (float seconds : {32.0f, 5.3f}) {
    render::MusicMaker maker(seconds);
    int parts = 1;
    while (maker.Step()) ++parts;
    EXPECT_GT(parts, 3) << seconds << " s";
    EXPECT_EQ(maker.Samples(), render::SynthesizeMusic(seconds)) << seconds << " s";
  }
}
