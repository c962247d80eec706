// Sound through SDL's own audio device and a small mixer of our synthesised clips: one voice
// per scene sound, restarted on every play, at the volume the game sets.
#pragma once
#include <SDL2/SDL_audio.h>

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/scene.h"
#include "render/packed_pcm.h"

namespace desktop {

class Audio {
 public:
  Audio() = default;
  ~Audio();
  Audio(const Audio&) = delete;
  Audio& operator=(const Audio&) = delete;

  // Opens the default output. False, with the reason, when there is none; the game then goes
  // on without sound.
  bool Open(std::string& error);
  bool IsOpen() const { return device_ != 0; }

  // Synthesises every clip on a worker thread; each plays once it is ready.
  void Prepare();

  // Follows the scene's sounds: a new play starts its voice from the beginning, a stopped
  // sound falls silent, volumes follow. Called once a frame.
  void Sync(platform::GameObject& root);

  // Mixes `count` samples of the voices playing now (the device's callback does the same).
  void Mix(float* out, int count);

 private:
  // Packed for as long as they play, unpacked sample by sample as they are mixed.
  struct Clip {
    render::PackedPcm samples;
    bool loop = false;
  };
  struct Voice {
    const platform::Sound* sound = nullptr;
    std::shared_ptr<const Clip> clip;
    size_t position = 0;  // samples played since the start; 0 starts again
    render::PackedPcm::Reader reader;
    float volume = 1;
    bool active = false;
    uint32_t plays = 0;
  };
  static void Callback(void* self, Uint8* stream, int bytes);
  void Collect(platform::GameObject& o, std::vector<const platform::Sound*>& out);

  SDL_AudioDeviceID device_ = 0;
  std::vector<Voice> voices_;  // touched by the callback: only under the device lock
  std::map<std::string, std::shared_ptr<const Clip>> clips_;
  std::mutex readyLock_;
  std::map<std::string, std::shared_ptr<const Clip>> ready_;  // made by the worker
  std::thread worker_;
  // The scene's sounds, found again only when its tree changes (GameObject::TreeVersion).
  std::vector<const platform::Sound*> sounds_;
  const platform::GameObject* soundsRoot_ = nullptr;
  uint64_t soundsVersion_ = 0;
};

}  // namespace desktop
