// The floor of our stack: the least an SDL2 program does to be what the game is on screen.
// It opens the same window (540x960, software drawing straight into the window's surface),
// paints it, prints 'first-frame <monotonic seconds>' as `dorvanti --print-first-frame` does,
// opens SDL's audio device and plays a soft tone from its callback, then redraws a box of the
// size the standing menu redraws (its pulsing button) 30 times a second, waiting for events in
// between, until it is closed or --quit-after seconds have passed.
//
//   dorvanti_sdl_floor [--quit-after SECONDS]
#include <SDL2/SDL.h>
#include <time.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

double Now() {
  timespec t{};
  clock_gettime(CLOCK_MONOTONIC, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void Tone(void* phase, Uint8* stream, int bytes) {
  float* out = reinterpret_cast<float*>(stream);
  double* p = static_cast<double*>(phase);
  for (int i = 0; i < bytes / static_cast<int>(sizeof(float)); ++i) {
    out[i] = static_cast<float>(0.05 * std::sin(*p));
    *p += 2 * 3.14159265358979 * 440 / 44100;
  }
}

int main(int argc, char** argv) {
  const double started = Now();
  double quitAfter = 0;
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--quit-after") == 0 && i + 1 < argc) quitAfter = std::atof(argv[++i]);
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    fprintf(stderr, "sdl_floor: %s\n", SDL_GetError());
    return 1;
  }
  SDL_Window* w = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 540,
                                   960, SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
  SDL_Surface* s = w ? SDL_GetWindowSurface(w) : nullptr;
  if (!s) {
    fprintf(stderr, "sdl_floor: %s\n", SDL_GetError());
    return 1;
  }
  SDL_FillRect(s, nullptr, SDL_MapRGB(s->format, 0x12, 0x1a, 0x3a));
  SDL_UpdateWindowSurface(w);
  printf("first-frame %.6f\n", Now());
  fflush(stdout);

  double phase = 0;
  SDL_AudioSpec want{}, have{};
  want.freq = 44100;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 1024;
  want.callback = Tone;
  want.userdata = &phase;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (dev) SDL_PauseAudioDevice(dev, 0);
  }

  SDL_Rect box = {70, 560, 400, 200};
  double next = Now();
  bool quit = false;
  for (int frame = 0; !quit; ++frame) {
    SDL_Event e;
    while (SDL_PollEvent(&e))
      if (e.type == SDL_QUIT) quit = true;
    s = SDL_GetWindowSurface(w);
    if (!s) break;
    const auto shade = static_cast<Uint8>(0x40 + 0x30 * std::sin(frame * 0.2));
    SDL_FillRect(s, &box, SDL_MapRGB(s->format, shade, 0x80, 0x30));
    SDL_UpdateWindowSurfaceRects(w, &box, 1);
    if (quitAfter > 0 && Now() - started >= quitAfter) break;
    next += 1.0 / 30;
    if (next < Now()) next = Now();
    for (double wait; !quit && (wait = next - Now()) > 0;)
      if (SDL_WaitEventTimeout(&e, wait * 1000 > 1 ? static_cast<int>(wait * 1000) : 1))
        quit = e.type == SDL_QUIT;
  }
  SDL_Quit();
  return 0;
}
