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

// The desktop keeps the music packed as it is made, without a float or 16-bit copy of the
// whole loop; unpacked it must be the same music, sample for sample, at the game's length and at
// lengths that end mid-bar or are shorter than the tail laid over the start.
TEST(SynthTest, ThePackedMusicIsTheFloatMusic) {
  const SesTanimi* music = nullptr;
  for (const SesTanimi& t : kSesler)
    if (t.dongu) music = &t;
  ASSERT_NE(music, nullptr);
  for (float seconds : {music->sure, 5.3f, 1.2f}) {
    render::PackedPcm packed = render::SynthesizeMusicPacked(seconds);
    EXPECT_EQ(packed.size(), static_cast<size_t>(render::SampleCount(seconds)));
    EXPECT_EQ(packed.Unpack(), render::ToPcm(render::SynthesizeMusic(seconds))) << seconds << " s";
  }
}

// Packing gives back every sample as it went in, whatever the samples: the cases are the ones
// the coding has paths for (short blocks, distances too far for the Rice code, blocks kept as
// they are, block ends) and the game's own effects.
TEST(PackedPcmTest, EverySampleComesBackAsItWentIn) {
  auto make = [](size_t n, auto f) {
    std::vector<int16_t> v(n);
    for (size_t i = 0; i < n; ++i) v[i] = static_cast<int16_t>(f(i));
    return v;
  };
  uint32_t state = 12345;
  auto noise = [&](size_t) {
    state = state * 1664525u + 1013904223u;
    return static_cast<int>(state >> 16) - 32768;
  };
  struct Case {
    const char* what;
    std::vector<int16_t> samples;
  } cases[] = {
      {"nothing", {}},
      {"one sample", {-7}},
      {"two samples", {32767, -32768}},
      {"three samples", {1, -1, 1}},
      {"silence over blocks", std::vector<int16_t>(9000, 0)},
      {"full scale back and forth, every distance escaped",
       make(5000, [](size_t i) { return i % 2 ? 32767 : -32768; })},
      {"a full-scale jump now and then in a quiet line",
       make(4100,
            [](size_t i) {
              return i % 997 == 0 ? -32768 : i % 997 == 1 ? 32767 : static_cast<int>(i % 50);
            })},
      {"noise, kept as it is", make(8193, noise)},
      {"one block exactly", make(4096, [](size_t i) { return static_cast<int>(i) * 7 - 14000; })},
      {"a block and one", make(4097, [](size_t i) { return static_cast<int>(i % 300) - 150; })},
  };
  for (const Case& c : cases) {
    render::PackedPcm packed(c.samples);
    EXPECT_EQ(packed.size(), c.samples.size()) << c.what;
    EXPECT_EQ(packed.Unpack(), c.samples) << c.what;
  }
  for (const SesTanimi& t : kSesler) {
    if (t.dongu) continue;
    std::vector<int16_t> pcm = render::ToPcm(render::SynthesizeEffect(t.ad, t.sure));
    EXPECT_EQ(render::PackedPcm(pcm).Unpack(), pcm) << t.ad;
  }
}

// A loop is made from its end to its start; played, it starts at its start, and after its last
// sample its first comes again, round and round.
TEST(PackedPcmTest, ALoopPlaysFromItsStartAndRoundAgain) {
  std::vector<int16_t> loop(10000);
  for (size_t i = 0; i < loop.size(); ++i)
    loop[i] = static_cast<int16_t>(std::lround(9000 * std::sin(0.01 * static_cast<double>(i))));
  for (size_t startAt : {size_t{0}, size_t{1}, size_t{3000}, size_t{4096}, size_t{9999}}) {
    render::PcmPacker packer;
    for (size_t i = startAt; i < loop.size(); ++i) packer.Append(loop[i]);
    packer.StartHere();
    for (size_t i = 0; i < startAt; ++i) packer.Append(loop[i]);
    render::PackedPcm packed = packer.Finish();
    render::PackedPcm::Reader reader(packed);
    std::vector<int16_t> played(loop.size() * 2 + 5);
    for (int16_t& s : played) s = reader.Next();
    for (size_t i = 0; i < played.size(); ++i)
      ASSERT_EQ(played[i], loop[i % loop.size()]) << "start at " << startAt << ", sample " << i;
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
