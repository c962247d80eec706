#include "web/web_audio.h"

#include "render/synth.h"
#include "scene/sesler.h"
#include "web/host_calls.h"

namespace web {

void WebAudio::Attach(platform::Engine& engine) {
  voices_.clear();
  for (const SesTanimi& s : kSesler) {
    Voice v;
    platform::GameObject* o = engine.Find(s.ad);
    v.sound = o ? o->sound.get() : nullptr;
    v.length = s.sure;
    v.loops = s.dongu;
    if (v.sound) v.plays = v.sound->PlayCount();
    voices_.push_back(v);
  }
  prepared_ = 0;
  music_.reset();
}

bool WebAudio::PrepareNext() {
  if (prepared_ >= voices_.size()) return false;
  const size_t i = prepared_;
  const SesTanimi& s = kSesler[i];
  std::vector<float> effect;
  if (s.dongu) {
    // The music takes a part of a bar per frame: made at once it would hold the page up for a
    // quarter of a second.
    if (!music_) music_ = std::make_unique<render::MusicMaker>(s.sure);
    if (music_->Step()) return true;
  } else {
    effect = render::SynthesizeEffect(s.ad, s.sure);
  }
  std::vector<float>& samples = s.dongu ? music_->Samples() : effect;
  ++prepared_;
  dorvanti_audio_clip(static_cast<int>(i), samples.data(), static_cast<int>(samples.size()),
                      render::kSampleRate, s.dongu ? 1 : 0);
  voices_[i].ready = true;
  if (s.dongu) music_.reset();
  return prepared_ < voices_.size();
}

void WebAudio::Unlock() {
  unlocked_ = true;
}

void WebAudio::Sync() {
  commands_.clear();
  for (size_t i = 0; i < voices_.size(); ++i) {
    Voice& v = voices_[i];
    if (!v.sound) continue;
    const uint32_t plays = v.sound->PlayCount();
    const bool playing = v.sound->IsPlaying();
    auto send = [&](Command c) {
      commands_.insert(commands_.end(),
                       {static_cast<float>(c), static_cast<float>(i), v.sound->volume});
    };
    if (!unlocked_ || !v.ready) {
      // Nothing can sound yet. A short effect is over by the time it could; a loop that is
      // still playing then keeps its play unanswered, so it starts as soon as it can.
      if (!v.loops || !playing) v.plays = plays;
      continue;
    }
    if (plays != v.plays) {
      v.plays = plays;
      if (playing) {
        send(kPlay);
        v.sounding = true;
        v.volume = v.sound->volume;
      }
    } else if (v.sounding && !playing) {
      send(kStop);
      v.sounding = false;
    } else if (v.sounding && v.volume != v.sound->volume) {
      send(kVolume);
      v.volume = v.sound->volume;
    }
  }
  if (!commands_.empty()) dorvanti_audio(commands_.data(), static_cast<int>(commands_.size()));
}

}  // namespace web
