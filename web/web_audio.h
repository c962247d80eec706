// The scene's sounds through the page's Web Audio. The clips are synthesised here, as on the
// desktop, and handed to the page once; every frame the sounds' play counts, playing states and
// volumes are compared with what the page was last told, and the differences go over in one
// call. Browsers start audio only after a tap or a key, so until then nothing is sent, and a
// looping sound that is playing by then (the music) starts with the first tap.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/engine.h"
#include "render/synth.h"

namespace web {

class WebAudio {
 public:
  // Op codes of the command buffer, read by host.js: op, clip, volume.
  enum Command : int { kPlay = 1, kStop = 2, kVolume = 3 };

  // Finds the scene's sounds (scene/sesler.h).
  void Attach(platform::Engine& engine);
  // Synthesises one more clip (or a part of the music) and hands what is whole to the page;
  // false when all are made. Spread over the first frames so that neither the first picture
  // nor any later frame waits for the music.
  bool PrepareNext();
  // The page's audio is running (after the first tap).
  void Unlock();
  // Once per frame.
  void Sync();
  bool Unlocked() const { return unlocked_; }
  // Every clip has been made and handed to the page.
  bool Made() const { return prepared_ >= voices_.size(); }

 private:
  struct Voice {
    platform::Sound* sound = nullptr;
    float length = 0;
    bool loops = false;
    bool ready = false;  // the clip has been handed to the page
    uint32_t plays = 0;
    bool sounding = false;  // the page was told to play it and not yet to stop
    float volume = -1;
  };
  std::vector<Voice> voices_;
  size_t prepared_ = 0;
  std::unique_ptr<render::MusicMaker> music_;  // the music while it is being made
  bool unlocked_ = false;
  std::vector<float> commands_;
};

}  // namespace web
