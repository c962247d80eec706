#include "desktop/audio.h"

#include <SDL2/SDL.h>
#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>

#include "render/synth.h"
#include "scene/sesler.h"

namespace desktop {

namespace {

// Loud moments are rounded off instead of clipped hard.
float Limit(float x) {
  const float knee = 0.75f;
  float a = std::fabs(x);
  if (a <= knee) return x;
  float over = knee + (1 - knee) * std::tanh((a - knee) / (1 - knee));
  return x < 0 ? -over : over;
}

}  // namespace

Audio::~Audio() {
  if (worker_.joinable()) worker_.join();
  if (device_) SDL_CloseAudioDevice(device_);
}

namespace {

// Sound libraries write their own complaints to stderr while SDL probes for a device; without
// a device the game says so itself, in one line.
class QuietStderr {
 public:
  QuietStderr() : saved_(dup(STDERR_FILENO)) {
    int null = open("/dev/null", O_WRONLY);
    if (null >= 0 && saved_ >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
  }
  ~QuietStderr() {
    if (saved_ < 0) return;
    dup2(saved_, STDERR_FILENO);
    close(saved_);
  }

 private:
  int saved_;
};

}  // namespace

bool Audio::Open(std::string& error) {
  QuietStderr quiet;
  if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error = SDL_GetError();
    return false;
  }
  SDL_AudioSpec want{};
  want.freq = render::kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 1024;
  want.callback = &Audio::Callback;
  want.userdata = this;
  SDL_AudioSpec have{};
  // SDL converts to whatever the device takes.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!device_) {
    error = SDL_GetError();
    return false;
  }
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void Audio::Prepare() {
  if (!device_ || worker_.joinable()) return;
  worker_ = std::thread([this] {
    for (const SesTanimi& t : kSesler) {
      auto clip = std::make_shared<Clip>();
      clip->loop = t.dongu;
      if (t.dongu) {
        clip->samples = render::SynthesizeMusicPacked(t.sure);
      } else {
        // Packed straight from the floats, with no 16-bit copy of the whole clip between.
        render::PcmPacker packer;
        for (float v : render::SynthesizeEffect(t.ad, t.sure)) packer.Append(render::ToPcm16(v));
        clip->samples = packer.Finish();
      }
      std::lock_guard<std::mutex> lock(readyLock_);
      ready_[t.ad] = std::move(clip);
    }
    // What was made in floats is freed; its pages go back to the system rather than wait in
    // the allocator for a use that will not come.
    malloc_trim(0);
  });
}

void Audio::Collect(platform::GameObject& o, std::vector<const platform::Sound*>& out) {
  for (auto& c : o.Children()) {
    if (c->sound) out.push_back(c->sound.get());
    Collect(*c, out);
  }
}

void Audio::Sync(platform::GameObject& root) {
  if (!device_) return;
  {
    std::lock_guard<std::mutex> lock(readyLock_);
    for (auto& [name, clip] : ready_) clips_[name] = clip;
    ready_.clear();
  }
  if (soundsRoot_ != &root || soundsVersion_ != platform::GameObject::TreeVersion()) {
    soundsRoot_ = &root;
    soundsVersion_ = platform::GameObject::TreeVersion();
    sounds_.clear();
    Collect(root, sounds_);
  }
  SDL_LockAudioDevice(device_);
  for (const platform::Sound* s : sounds_) {
    auto it =
        std::find_if(voices_.begin(), voices_.end(), [s](const Voice& v) { return v.sound == s; });
    if (it == voices_.end()) {
      Voice v;
      v.sound = s;
      voices_.push_back(std::move(v));
      it = voices_.end() - 1;
    }
    Voice& v = *it;
    if (!v.clip) {
      if (auto c = clips_.find(s->clipName); c != clips_.end()) v.clip = c->second;
    }
    if (s->PlayCount() != v.plays) {
      v.plays = s->PlayCount();
      v.position = 0;
      v.active = true;
    }
    if (!s->IsPlaying()) v.active = false;
    v.volume = s->volume;
  }
  SDL_UnlockAudioDevice(device_);
}

void Audio::Mix(float* out, int count) {
  std::fill(out, out + count, 0.0f);
  for (Voice& v : voices_) {
    if (!v.active || !v.clip || v.clip->samples.empty()) continue;
    const render::PackedPcm& s = v.clip->samples;
    if (v.position == 0) v.reader = render::PackedPcm::Reader(s);
    const float gain = std::clamp(v.volume, 0.0f, 1.0f) / 32768.0f;
    for (int i = 0; i < count; ++i) {
      if (v.position >= s.size()) {
        if (!v.clip->loop) {
          v.active = false;
          break;
        }
        v.position = 0;  // the reader itself runs on into the first sample
      }
      ++v.position;
      out[i] += static_cast<float>(v.reader.Next()) * gain;
    }
  }
  for (int i = 0; i < count; ++i) out[i] = Limit(out[i]);
}

void Audio::Callback(void* self, Uint8* stream, int bytes) {
  static_cast<Audio*>(self)->Mix(reinterpret_cast<float*>(stream),
                                 bytes / static_cast<int>(sizeof(float)));
}

}  // namespace desktop
