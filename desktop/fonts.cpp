#include "desktop/fonts.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <fstream>

#include "engine/text.h"

extern char** environ;

namespace desktop {

namespace {

constexpr const char* kDejaVu = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kDejaVuBold = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";
// The masks of this many bytes stay cached: two whole windows of 540 x 960 coverage bytes, more
// than the text of any one screen covers, so a screen never draws its own texts twice, while
// the texts that change every second (the menu's countdown) cannot pile up past it.
constexpr size_t kCacheBytes = 1u << 20;

bool Readable(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return static_cast<bool>(f);
}

// What fontconfig names for a pattern, without a shell: fc-match runs with its own argv.
std::string FcMatch(const char* pattern) {
  int fds[2];
  if (pipe(fds) != 0) return "";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, fds[0]);
  const char* argv[] = {"fc-match", "-f", "%{file}", pattern, nullptr};
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, "fc-match", &actions, nullptr, const_cast<char**>(argv), environ);
  posix_spawn_file_actions_destroy(&actions);
  close(fds[1]);
  std::string out;
  if (rc == 0) {
    char buf[512];
    ssize_t n;
    while ((n = read(fds[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) out.clear();
  }
  close(fds[0]);
  return out;
}

}  // namespace

int PixelSizeFor(float size) {
  int px = static_cast<int>(std::lround(size));
  if (px > 48) px = (px + 1) / 2 * 2;
  if (px > 96) px = (px + 3) / 4 * 4;
  return std::max(4, px);
}

bool FindFonts(const std::string& regular, FontFiles& out, std::string& error) {
  if (!regular.empty()) {
    if (!Readable(regular)) {
      error = "cannot read the font file " + regular;
      return false;
    }
    out.regular = regular;
    std::string bold = regular;
    if (size_t dot = bold.rfind(".ttf"); dot != std::string::npos) bold.insert(dot, "-Bold");
    out.bold = Readable(bold) ? bold : regular;
    return true;
  }
  if (Readable(kDejaVu)) {
    out.regular = kDejaVu;
    out.bold = Readable(kDejaVuBold) ? kDejaVuBold : kDejaVu;
    return true;
  }
  std::string found = FcMatch("DejaVu Sans");
  if (!found.empty() && Readable(found)) {
    out.regular = found;
    std::string bold = FcMatch("DejaVu Sans:bold");
    out.bold = !bold.empty() && Readable(bold) ? bold : found;
    return true;
  }
  error = std::string("no font found: the game needs DejaVu Sans (") + kDejaVu +
          "), which the Debian package fonts-dejavu-core installs";
  return false;
}

Fonts::~Fonts() {
  for (TTF_Font* font : open_)
    if (font) TTF_CloseFont(font);
}

bool Fonts::Load(const FontFiles& files, std::string& error) {
  files_ = files;
  fakeBold_ = files.bold == files.regular;
  for (bool bold : {false, true}) {
    const std::string& path = bold ? files.bold : files.regular;
    if (!Readable(path)) {
      error = "cannot read the font file " + path;
      return false;
    }
    TTF_Font* f = FontAt(24, bold);
    if (!f) {
      error = "cannot use the font " + path + ": " + TTF_GetError();
      return false;
    }
    for (char16_t c : std::u16string_view(u"ÇĞİÖŞÜçğıöşüâî")) {
      if (!TTF_GlyphIsProvided32(f, c)) {
        error = "the font " + (bold ? files.bold : files.regular) +
                " lacks Turkish letters; the game needs DejaVu Sans (fonts-dejavu-core)";
        return false;
      }
    }
  }
  return true;
}

// One font of each weight, moved to the size asked for: each size opened on its own would keep
// its own face, shaper and glyph cache (about 400 KB each), and the texts drawn are cached as
// masks anyway.
TTF_Font* Fonts::FontAt(int pixelSize, bool bold) {
  TTF_Font*& f = open_[bold ? 1 : 0];
  int& size = openSize_[bold ? 1 : 0];
  if (f) {
    if (size != pixelSize && TTF_SetFontSize(f, pixelSize) != 0) return nullptr;
    size = pixelSize;
    return f;
  }
  // Read from the file as FreeType needs its tables and glyphs, not held whole: the two files
  // are 1.4 MiB, of which the game's letters use a small part. The open file stays the one
  // loaded even if a package upgrade replaces it.
  SDL_RWops* rw = SDL_RWFromFile((bold ? files_.bold : files_.regular).c_str(), "rb");
  f = rw ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
  if (f) {
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    if (bold && fakeBold_) TTF_SetFontStyle(f, TTF_STYLE_BOLD);
    size = pixelSize;
  }
  return f;
}

TextMask Fonts::Draw(const std::string& utf8, int pixelSize, bool bold, int wrap,
                     render::Align align) {
  TextMask m;
  m.pixelSize = pixelSize;
  TTF_Font* f = FontAt(pixelSize, bold);
  if (!f) return m;
  const SDL_Color white{255, 255, 255, 255};
  SDL_Surface* s = nullptr;
  if (wrap > 0 || utf8.find('\n') != std::string::npos) {
    TTF_SetFontWrappedAlign(f, align == render::Align::Left    ? TTF_WRAPPED_ALIGN_LEFT
                               : align == render::Align::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                               : TTF_WRAPPED_ALIGN_CENTER);
    s = TTF_RenderUTF8_Blended_Wrapped(f, utf8.c_str(), white, static_cast<Uint32>(wrap));
  } else {
    s = TTF_RenderUTF8_Blended(f, utf8.c_str(), white);
  }
  if (!s) return m;
  SDL_Surface* argb = s->format->format == SDL_PIXELFORMAT_ARGB8888
                          ? s
                          : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  if (argb) {
    m.width = argb->w;
    m.height = argb->h;
    m.coverage.resize(static_cast<size_t>(m.width) * static_cast<size_t>(m.height));
    SDL_LockSurface(argb);
    for (int y = 0; y < m.height; ++y) {
      auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                                    static_cast<size_t>(y) *
                                                        static_cast<size_t>(argb->pitch));
      for (int x = 0; x < m.width; ++x)
        m.coverage[static_cast<size_t>(y) * static_cast<size_t>(m.width) + static_cast<size_t>(x)] =
            static_cast<uint8_t>(row[x] >> 24);
    }
    SDL_UnlockSurface(argb);
    if (argb != s) SDL_FreeSurface(argb);
  }
  SDL_FreeSurface(s);
  return m;
}

const TextMask& Fonts::Mask(std::u16string_view text, const render::TextStyle& style) {
  if (text.empty()) return empty_;
  const int px = PixelSizeFor(style.size);
  const int wrap = style.wrapWidth > 0
                       ? static_cast<int>(style.wrapWidth * static_cast<float>(px) / style.size)
                       : 0;
  const KeyView key{text, px, wrap, style.bold, style.align};
  if (auto it = cache_.find(key); it != cache_.end()) {
    ages_.splice(ages_.begin(), ages_, it->second.age);
    return it->second.mask;
  }
  TextMask mask = Draw(platform::ToUtf8(text), px, style.bold, wrap, style.align);
  while (cachedBytes_ + mask.coverage.size() > kCacheBytes && !ages_.empty()) {
    auto old = cache_.find(*ages_.back());
    cachedBytes_ -= old->second.mask.coverage.size();
    ages_.pop_back();
    cache_.erase(old);
  }
  cachedBytes_ += mask.coverage.size();
  auto it =
      cache_.emplace(StoredKey{std::u16string(text), px, wrap, style.bold, style.align}, Entry{})
          .first;
  Entry& e = it->second;
  e.mask = std::move(mask);
  ages_.push_front(&it->first);
  e.age = ages_.begin();
  return e.mask;
}

}  // namespace desktop
