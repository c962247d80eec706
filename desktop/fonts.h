// The game's typeface: DejaVu Sans (regular and bold), which has every Turkish letter, found on
// the system, and the text drawn with it as coverage masks kept for reuse.
#pragma once
#include <cstdint>
#include <list>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "render/canvas.h"

typedef struct _TTF_Font TTF_Font;

namespace desktop {

struct FontFiles {
  std::string regular, bold;
};

// The regular and bold files: `regular` when given (its -Bold sibling, or itself, for bold),
// else the DejaVu Sans files of fonts-dejavu-core, else what fontconfig names for DejaVu Sans.
// False, with the reason, when none is found.
bool FindFonts(const std::string& regular, FontFiles& out, std::string& error);

// A text drawn white: one coverage byte per pixel.
struct TextMask {
  int width = 0, height = 0;
  int pixelSize = 0;  // the font size it was drawn at
  std::vector<uint8_t> coverage;
};

class Fonts {
 public:
  Fonts() = default;
  ~Fonts();
  Fonts(const Fonts&) = delete;
  Fonts& operator=(const Fonts&) = delete;

  // Reads both files and checks that they draw every Turkish letter. Needs TTF_Init.
  bool Load(const FontFiles& files, std::string& error);

  // The mask of a text in a style; kept until many other texts have been drawn.
  const TextMask& Mask(std::u16string_view text, const render::TextStyle& style);

 private:
  TTF_Font* FontAt(int pixelSize, bool bold);
  TextMask Draw(const std::string& utf8, int pixelSize, bool bold, int wrap, render::Align align);

  FontFiles files_;
  bool fakeBold_ = false;
  TTF_Font* open_[2] = {};  // regular, bold
  int openSize_[2] = {};
  // What a mask is drawn from. Looked up for every text of every picture, so a lookup is made
  // from a view of the text, without building a key.
  template <class Text>
  struct Key {
    Text text;
    int pixelSize = 0, wrap = 0;
    bool bold = false;
    render::Align align = render::Align::Center;
  };
  using StoredKey = Key<std::u16string>;
  using KeyView = Key<std::u16string_view>;
  struct KeyHash {
    using is_transparent = void;
    template <class Text>
    size_t operator()(const Key<Text>& k) const {
      size_t h = std::hash<std::u16string_view>{}(k.text);
      const size_t rest = static_cast<size_t>(k.pixelSize) << 20 ^
                          static_cast<size_t>(k.wrap) << 4 ^ static_cast<size_t>(k.align) << 1 ^
                          (k.bold ? 1u : 0u);
      return h ^ (rest + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2));
    }
  };
  struct KeyEqual {
    using is_transparent = void;
    template <class A, class B>
    bool operator()(const Key<A>& a, const Key<B>& b) const {
      return a.pixelSize == b.pixelSize && a.wrap == b.wrap && a.bold == b.bold &&
             a.align == b.align && std::u16string_view(a.text) == std::u16string_view(b.text);
    }
  };
  struct Entry {
    TextMask mask;
    std::list<const StoredKey*>::iterator age;
  };
  std::unordered_map<StoredKey, Entry, KeyHash, KeyEqual> cache_;
  std::list<const StoredKey*> ages_;  // most recently used first; the keys live in cache_
  size_t cachedBytes_ = 0;
  TextMask empty_;
};

// Font size in whole pixels for a wanted size; sizes are shared so masks can be reused.
int PixelSizeFor(float size);

}  // namespace desktop
