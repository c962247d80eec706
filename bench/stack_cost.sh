#!/bin/sh
# What SDL2_mixer and SDL2_image would cost the desktop game at start-up, against SDL's own
# audio device and libpng: small programs that load each library (and open a dummy audio
# device, through SDL or through SDL2_mixer), timed from the start of the process to the end of
# that work, with their peak memory; medians of 41 runs.
# Needs gcc and libsdl2-mixer-dev and libsdl2-image-dev, which the game itself does not use.
set -eu
for lib in SDL2_mixer SDL2_image; do
  pkg-config --exists "$lib" || { echo "install libsdl2-mixer-dev libsdl2-image-dev to measure"; exit 1; }
done
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cat > "$dir/probe.c" <<'C'
#include <SDL2/SDL.h>
#include <stdio.h>
#include <string.h>
#include <time.h>
#ifdef MIXER
extern int Mix_OpenAudio(int, Uint16, int, int);
#endif
int main(void) {
  SDL_Init(0);
#ifdef AUDIO
  SDL_InitSubSystem(SDL_INIT_AUDIO);
#ifdef MIXER
  Mix_OpenAudio(44100, AUDIO_S16SYS, 1, 1024);
#else
  SDL_AudioSpec want = {0};
  want.freq = 44100, want.format = AUDIO_S16SYS, want.channels = 1, want.samples = 1024;
  SDL_OpenAudioDevice(NULL, 0, &want, NULL, 0);
#endif
#endif
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  FILE* f = fopen("/proc/self/status", "r");
  char l[256];
  long hwm = 0;
  while (fgets(l, sizeof l, f))
    if (!strncmp(l, "VmHWM:", 6)) sscanf(l + 6, "%ld", &hwm);
  printf("%.6f %ld\n", t.tv_sec + t.tv_nsec / 1e9, hwm);
  return 0;
}
C
cat > "$dir/launch.c" <<'C'
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
extern char** environ;
static int cmp(const void* a, const void* b) {
  double x = *(const double*)a, y = *(const double*)b;
  return x < y ? -1 : x > y;
}
int main(int argc, char** argv) {
  double ms[41], mib[41];
  for (int i = 0; i < 41; ++i) {
    int fd[2];
    pipe(fd);
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fd[1], 1);
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    pid_t pid;
    char* args[] = {argv[1], NULL};
    posix_spawn(&pid, argv[1], &fa, NULL, args, environ);
    close(fd[1]);
    FILE* f = fdopen(fd[0], "r");
    double stamp = 0;
    long hwm = 0;
    if (fscanf(f, "%lf %ld", &stamp, &hwm) != 2) return 1;
    fclose(f);
    waitpid(pid, NULL, 0);
    ms[i] = (stamp - (t.tv_sec + t.tv_nsec / 1e9)) * 1000;
    mib[i] = hwm / 1024.0;
  }
  qsort(ms, 41, sizeof *ms, cmp);
  qsort(mib, 41, sizeof *mib, cmp);
  printf("%-28s %6.2f ms  %6.2f MiB\n", argv[2], ms[20], mib[20]);
  return 0;
}
C
gcc -O2 "$dir/launch.c" -o "$dir/launch"
build() {  # name, defines, libraries (linked in even where no symbol of theirs is used)
  gcc -O2 $2 "$dir/probe.c" -o "$dir/$1" -Wl,--no-as-needed $(pkg-config --cflags --libs $3)
}
build sdl "" sdl2
build libpng "" "sdl2 libpng"
build mixer "" "sdl2 SDL2_mixer"
build image "" "sdl2 SDL2_image"
build sdl_audio "-DAUDIO" sdl2
build mixer_audio "-DAUDIO -DMIXER" "sdl2 SDL2_mixer"
export SDL_AUDIODRIVER=dummy
"$dir/launch" "$dir/sdl" "SDL2 alone"
"$dir/launch" "$dir/libpng" "SDL2 + libpng"
"$dir/launch" "$dir/image" "SDL2 + SDL2_image"
"$dir/launch" "$dir/mixer" "SDL2 + SDL2_mixer"
"$dir/launch" "$dir/sdl_audio" "SDL audio device opened"
"$dir/launch" "$dir/mixer_audio" "SDL2_mixer device opened"
