// What the keyboard tests share: a desktop game driven through the app's real input path (SDL
// key and text events), with the focus ring and the overlays it reads. Only built with the
// desktop app.
#pragma once
#include <functional>
#include <tuple>

#include "desktop_fixture.h"
#include "engine/text.h"
#include "platform/prefs.h"
#include "render/keyboard.h"

// The typed form of a letter on a Turkish keyboard: İ as i, I as ı.
inline std::string Typed(char16_t c) {
  char16_t l = c == u'İ' ? u'i' : c == u'I' ? u'ı' : c;
  if (l >= u'A' && l <= u'Z') l = static_cast<char16_t>(l + 32);
  for (auto [up, low] :
       {std::pair{u'Ç', u'ç'}, {u'Ğ', u'ğ'}, {u'Ö', u'ö'}, {u'Ş', u'ş'}, {u'Ü', u'ü'}})
    if (l == up) l = low;
  return platform::ToUtf8(std::u16string(1, l));
}

// Public, so that the cases of a table can drive it.
class KeyboardTest : public DesktopTest {
 public:
  using DesktopTest::app;
  using DesktopTest::driver;
  using DesktopTest::out;
  using DesktopTest::Run;
  void Press(SDL_Keycode k, bool shift = false) {
    Draw();  // a key acts on what the last picture shows
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = k;
    e.key.keysym.mod = shift ? KMOD_LSHIFT : KMOD_NONE;
    Send(e);
    Draw();
  }
  void Text(const std::string& utf8) {
    Draw();
    Type(utf8);
    Draw();
  }
  std::vector<std::string> Order() {
    Draw();
    std::vector<std::string> out;
    for (platform::GameObject* o : render::FocusOrder(driver.engine(), app.picture()))
      out.push_back(platform::UniquePath(driver.engine().Root(), *o));
    return out;
  }
  std::string Focus() {
    platform::GameObject* o = app.keyboard().Focused(driver.engine(), app.picture());
    return o ? platform::UniquePath(driver.engine().Root(), *o) : "";
  }
  // Tab until the ring is on `path`; false when a whole round never reaches it.
  bool TabTo(const std::string& path) {
    for (int i = 0; i < 30; ++i) {
      Press(SDLK_TAB);
      if (Focus() == path) return true;
    }
    return false;
  }
  // Types the letters of the word that no hint has written yet.
  void TypeAnswer() {
    std::string text;
    for (size_t i = 0; i < Oyun::sKelime.size(); ++i)
      if (Oyun::sCevap[i].empty()) text += Typed(Oyun::sKelime[i]);
    Text(text);
  }
  bool Shown(const std::string& path) { return Obj(path).ActiveInHierarchy(); }
  const platform::Overlay* Top() { return driver.engine().overlays().Top(); }
  std::string Output(const std::string& step) {
    out.str("");
    Run({step});
    return out.str();
  }
};
