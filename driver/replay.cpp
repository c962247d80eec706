#include "driver/replay.h"

#include <algorithm>
#include <charconv>
#include <tuple>
#include <vector>

#include "driver/driver_durum.h"
#include "driver/fake_services.h"
#include "driver/json.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "game/gunluk.h"
#include "game/gunluk_kayit.h"
#include "game/oyun.h"
#include "game/reklam_kapisi.h"
#include "platform/prefs.h"
#include "scene/sahne.h"
#include "services/reklam_yonetici.h"

namespace replay {

namespace {

using gunluk::Basis;
using gunluk::Dugme;

// Far past any puzzle a board will open, and still a date every platform computes alike.
constexpr int64_t kEnBuyukBulmaca = 1'000'000;
// The menu's slide to the first question takes well under this.
constexpr int32_t kGirisSiniri = 2000;
// After the end the screens come to rest (the result panel in, the board's refresh run out).
constexpr int32_t kDinlenmeSiniri = 3000;

struct Log {
  int64_t puzzle = 0;
  std::vector<Basis> presses;
};

// A strict reader of the log's one shape; unknown keys are skipped, so a log may carry more.
class Reader {
 public:
  explicit Reader(std::string_view t) : t_(t) {}

  bool Parse(Log& log, std::string& error) {
    bool havePuzzle = false, havePresses = false;
    Ws();
    if (!Eat('{')) return Fail("the log is not a JSON object", error);
    Ws();
    if (!Eat('}')) {
      do {
        Ws();
        std::string key;
        if (!String(key)) return Fail("a key is not a string", error);
        Ws();
        if (!Eat(':')) return Fail("':' expected after \"" + key + "\"", error);
        Ws();
        if (key == "puzzle") {
          if (havePuzzle) return Fail("\"puzzle\" twice", error);
          havePuzzle = true;
          if (!Integer(log.puzzle)) return Fail("\"puzzle\" is not a whole number", error);
        } else if (key == "presses") {
          if (havePresses) return Fail("\"presses\" twice", error);
          havePresses = true;
          if (!Presses(log.presses, error)) return false;
        } else if (!Skip(0)) {
          return Fail("the value of \"" + key + "\" is not JSON", error);
        }
        Ws();
      } while (Eat(','));
      if (!Eat('}')) return Fail("',' or '}' expected", error);
    }
    Ws();
    if (i_ != t_.size()) return Fail("text after the log's object", error);
    if (!havePuzzle) return Fail("no \"puzzle\"", error);
    if (!havePresses) return Fail("no \"presses\"", error);
    return true;
  }

 private:
  bool Fail(const std::string& m, std::string& error) {
    error = "malformed log: " + m + " (at byte " + std::to_string(i_) + ")";
    return false;
  }
  void Ws() {
    while (i_ < t_.size() && (t_[i_] == ' ' || t_[i_] == '\n' || t_[i_] == '\r' || t_[i_] == '\t'))
      ++i_;
  }
  bool Eat(char c) {
    if (i_ < t_.size() && t_[i_] == c) return ++i_, true;
    return false;
  }
  bool Integer(int64_t& out) {
    size_t a = i_;
    if (i_ < t_.size() && t_[i_] == '-') ++i_;
    size_t digits = i_;
    while (i_ < t_.size() && t_[i_] >= '0' && t_[i_] <= '9') ++i_;
    // Nine digits are more than any bound here, and never overflow.
    if (i_ == digits || i_ - digits > 9 || (t_[digits] == '0' && i_ - digits > 1)) return false;
    if (i_ < t_.size() && (t_[i_] == '.' || t_[i_] == 'e' || t_[i_] == 'E')) return false;
    std::from_chars(t_.data() + a, t_.data() + i_, out);
    return true;
  }
  bool String(std::string& out) {
    if (!Eat('"')) return false;
    while (i_ < t_.size() && t_[i_] != '"') {
      const char c = t_[i_++];
      if (static_cast<unsigned char>(c) < 0x20) return false;
      if (c == '\\') {
        // Escapes are taken as they are: no name of the log has one, so such a name is unknown.
        if (i_ >= t_.size()) return false;
        out += '\\';
        out += t_[i_++];
        continue;
      }
      out += c;
    }
    return Eat('"');
  }
  bool Skip(int depth) {
    if (depth > 32 || i_ >= t_.size()) return false;
    const char c = t_[i_];
    if (c == '"') {
      std::string s;
      return String(s);
    }
    if (c == '{' || c == '[') {
      const char close = c == '{' ? '}' : ']';
      ++i_;
      Ws();
      if (Eat(close)) return true;
      do {
        Ws();
        if (c == '{') {
          std::string k;
          if (!String(k)) return false;
          Ws();
          if (!Eat(':')) return false;
          Ws();
        }
        if (!Skip(depth + 1)) return false;
        Ws();
      } while (Eat(','));
      return Eat(close);
    }
    for (std::string_view w : {"true", "false", "null"})
      if (t_.substr(i_, w.size()) == w) return i_ += w.size(), true;
    size_t a = i_;
    while (i_ < t_.size() &&
           std::string_view("+-0123456789.eE").find(t_[i_]) != std::string_view::npos)
      ++i_;
    return i_ > a;
  }
  bool Presses(std::vector<Basis>& out, std::string& error) {
    if (!Eat('[')) return Fail("\"presses\" is not a list", error);
    Ws();
    if (Eat(']')) return true;
    do {
      Ws();
      const std::string where = "press " + std::to_string(out.size() + 1);
      if (out.size() >= gunluk::Kayit::kEnCok)
        return Fail(where + ": more presses than any log may have", error);
      if (!Eat('[')) return Fail(where + " is not a list", error);
      Ws();
      int64_t tick = 0;
      if (!Integer(tick)) return Fail(where + ": the tick is not a whole number", error);
      Ws();
      std::string name;
      if (!Eat(',') || (Ws(), !String(name))) return Fail(where + ": no control name", error);
      Dugme d;
      if (!gunluk::DugmeBul(name, d)) return Fail(where + ": no control \"" + name + "\"", error);
      Ws();
      int64_t index = -1;
      const bool indexed = d == Dugme::Hucre || d == Dugme::Cevap;
      if (indexed) {
        if (!Eat(',') || (Ws(), !Integer(index)))
          return Fail(where + ": \"" + name + "\" needs an index", error);
        const int64_t most = d == Dugme::Hucre ? 17 : 9;
        if (index < 0 || index > most)
          return Fail(where + ": \"" + name + "\" index " + std::to_string(index) + " is not 0.." +
                          std::to_string(most),
                      error);
        Ws();
      }
      if (!Eat(']')) return Fail(where + ": ']' expected", error);
      if (tick < INT32_MIN || tick > INT32_MAX) return Fail(where + ": tick out of range", error);
      out.push_back({static_cast<int32_t>(tick), d, static_cast<int8_t>(index)});
      Ws();
    } while (Eat(','));
    if (!Eat(']')) return Fail("',' or ']' expected in \"presses\"", error);
    return true;
  }

  std::string_view t_;
  size_t i_ = 0;
};

Result Refuse(std::string why) {
  Result r;
  r.error = std::move(why);
  return r;
}

// The class-wide state of the thread's game: kept aside while the replay's game runs, and
// given back, so that a replay inside a running app (the browser's page) leaves it as it was.
class SinifKoru {
 public:
  SinifKoru() : kept_(SinifDurumu::Al()) {
    // The replay's scene gets an advertising manager of its own, as a new process would.
    ReklamYonetici::instance = nullptr;
    Oyun::SinifiSifirla();
    Oyun::yenidenOynatma = true;
  }
  ~SinifKoru() { kept_.Ver(); }
  SinifKoru(const SinifKoru&) = delete;
  SinifKoru& operator=(const SinifKoru&) = delete;

 private:
  SinifDurumu kept_;
};

// A fresh headless game at the menu with an in-memory store, on the puzzle's day.
struct Oyunlar {
  platform::HeadlessDevice device;
  platform::MemoryPreferenceStore store;
  platform::FakeServices fakes;
  platform::Engine engine;  // after the store and services: its components write to them
  Sahne sahne;

  explicit Oyunlar(platform::LocalDate gun) {
    device.logToStderr = false;
    device.today = gun;
    engine.services().device = &device;
    engine.services().prefs = &store;
    fakes.Install(engine.services());
    sahne = SahneKur(engine);
    engine.StartPending();
  }
  Oyun& oyun() { return *sahne.oyun; }
};

// The first button bound to the operation, the first shown one when `gorunen`.
platform::GameObject* Bagli(platform::GameObject& o, std::string_view islem, bool gorunen) {
  if (o.button && o.button->operation == islem && (!gorunen || o.ActiveInHierarchy())) return &o;
  for (auto& c : o.Children())
    if (platform::GameObject* g = Bagli(*c, islem, gorunen)) return g;
  return nullptr;
}

// The control's button and its rule; null when the scene shows no such button.
platform::GameObject* Dugmesi(Oyunlar& g, const Basis& b, Oyun::Kontrol& k) {
  Oyun& o = g.oyun();
  switch (b.dugme) {
    case Dugme::HarfAl:
      return k = Oyun::Kontrol::HarfAl, o.goHarfAl;
    case Dugme::Yardim:
      return k = Oyun::Kontrol::Yardim, o.goYardim;
    case Dugme::Degistir:
      return k = Oyun::Kontrol::Degistir, o.goDegistir;
    case Dugme::Pas:
      return k = Oyun::Kontrol::Pas, o.goPas;
    case Dugme::Dur:
      return k = Oyun::Kontrol::Dur, o.goDur;
    case Dugme::Sil:
      return k = Oyun::Kontrol::Sil, o.goSil;
    case Dugme::Menu:
      return k = Oyun::Kontrol::Menu, Bagli(g.engine.Root(), "MenuButon", true);
    case Dugme::Hucre:
      return k = Oyun::Kontrol::Hucre, o.goPetek[static_cast<size_t>(b.sira)];
    case Dugme::Cevap:
      return k = Oyun::Kontrol::Cevap, o.goCevap[static_cast<size_t>(b.sira)];
  }
  return nullptr;
}

std::string Adi(size_t i, const Basis& b) {
  std::string s = "press " + std::to_string(i + 1) + " (tick " + std::to_string(b.tik) + ", " +
                  std::string(gunluk::DugmeAdi(b.dugme));
  if (b.sira >= 0) s += " " + std::to_string(b.sira);
  return s + ")";
}

// The result panel has come in and its first tick has run (or the menu is back), and the
// board's refresh has run out: from here on no tick changes the daily's own state.
bool Dinlenmede() {
  return ((Oyun::oyunDurumu == 21 && Oyun::bekleSay == 0) || Oyun::oyunDurumu == 1) &&
         Oyun::petekGuncelleSay <= 0;
}

}  // namespace

Result RunJson(std::string_view text, const Limits& limits) {
  Log log;
  std::string error;
  if (!Reader(text).Parse(log, error)) return Refuse(error);
  if (log.puzzle < 1) return Refuse("puzzle " + std::to_string(log.puzzle) + " is before #1");
  if (log.puzzle > kEnBuyukBulmaca)
    return Refuse("puzzle " + std::to_string(log.puzzle) + " is past any puzzle's day");
  if (log.presses.size() > static_cast<size_t>(std::max(limits.maxPresses, 0)))
    return Refuse(std::to_string(log.presses.size()) + " presses are over the bound of " +
                  std::to_string(limits.maxPresses));
  for (size_t i = 0; i < log.presses.size(); ++i) {
    const Basis& b = log.presses[i];
    if (b.tik < 0) return Refuse(Adi(i, b) + ": a tick before the first question");
    if (b.tik > limits.maxTicks)
      return Refuse(Adi(i, b) + ": over the bound of " + std::to_string(limits.maxTicks) +
                    " ticks");
    if (i > 0 && b.tik < log.presses[i - 1].tik)
      return Refuse(Adi(i, b) + ": ticks out of order, after tick " +
                    std::to_string(log.presses[i - 1].tik));
  }

  SinifKoru koru;
  Oyunlar g(gunluk::BulmacaGunu(static_cast<int32_t>(log.puzzle)));
  platform::Engine& e = g.engine;
  const gunluk::Kayit& kayit = Oyun::gunlukKayit;
  platform::GameObject* basla = Bagli(e.Root(), "GunlukOyunaBasla", false);
  if (!basla || platform::Press(*basla) != platform::PressResult::Pressed || !Oyun::gunlukMu ||
      !Oyun::gunlukSayili || Oyun::gunlukNo != log.puzzle)
    return Refuse("the daily #" + std::to_string(log.puzzle) + " does not start");
  for (int32_t n = 0; !kayit.Sayiyor(); ++n) {
    if (n >= kGirisSiniri) return Refuse("the first question does not come up");
    e.Tick();
  }

  int32_t tik = 0;
  // The first question's clue is up at tick 0; a later one comes up on the tick that leaves
  // the state between questions (after a result, or a swap).
  int32_t clueAt = 0, onceki = Oyun::oyunDurumu;
  bool harfBekleniyor = true;
  std::vector<int32_t> ilkHarfler;
  auto adim = [&] {
    e.Tick();
    ++tik;
    if (Oyun::oyunDurumu == 10 && onceki == 9) {
      clueAt = tik;
      harfBekleniyor = true;
    }
    onceki = Oyun::oyunDurumu;
  };
  for (size_t i = 0; i < log.presses.size(); ++i) {
    const Basis& b = log.presses[i];
    while (tik < b.tik && !kayit.Bitti()) adim();
    if (kayit.Bitti())
      return Refuse(Adi(i, b) + ": past the end of the game at tick " + std::to_string(tik));
    Oyun::Kontrol k;
    platform::GameObject* o = Dugmesi(g, b, k);
    const char* neden = !o                         ? "no such button is on screen"
                        : !g.oyun().Uygulanir(k)   ? "the game takes no such press now"
                        : !o->ActiveInHierarchy()  ? "the button is hidden"
                        : !o->button->interactable ? "the button is not pressable"
                                                   : nullptr;
    if (neden) return Refuse(Adi(i, b) + ": " + neden);
    const size_t once = kayit.Basislar().size();
    platform::Press(*o);
    // The game must have taken it as the player's did: its own log grew by this press.
    if (kayit.Basislar().size() != once + 1 || !(kayit.Basislar().back() == b))
      return Refuse(Adi(i, b) + ": the game did not act on it");
    if (b.dugme == Dugme::Hucre && harfBekleniyor) {
      ilkHarfler.push_back(b.tik - clueAt);
      harfBekleniyor = false;
    }
    onceki = Oyun::oyunDurumu;  // a press moves the state too: a swap goes between questions
  }
  while (!kayit.Bitti()) {
    if (tik >= limits.maxTicks)
      return Refuse("the game does not end within " + std::to_string(limits.maxTicks) + " ticks");
    adim();
  }

  Result r;
  r.ok = true;
  r.score = Oyun::iPuan;
  r.secondsLeft = Oyun::fSure > 0 ? static_cast<int32_t>(Oyun::fSure) : 0;
  r.marks = Oyun::isaretler;
  r.ticks = tik;
  r.secondsUsed = gunluk::KullanilanSaniye(kayit.Tikler());
  r.firstLetters = std::move(ilkHarfler);
  for (int32_t n = 0; n < kDinlenmeSiniri && !Dinlenmede(); ++n) e.Tick();
  r.finalState = GunlukDurumJson(g.oyun());
  return r;
}

std::string ResultJson(const Result& r) {
  std::string ilk;
  for (size_t i = 0; i < r.firstLetters.size(); ++i)
    ilk += (i ? "," : "") + std::to_string(r.firstLetters[i]);
  std::string j = std::string("{\"ok\":") + (r.ok ? "true" : "false") +
                  ",\"error\":" + json::Quote(r.error) + ",\"score\":" + std::to_string(r.score) +
                  ",\"secondsLeft\":" + std::to_string(r.secondsLeft) +
                  ",\"marks\":" + json::Quote(r.marks) + ",\"ticks\":" + std::to_string(r.ticks) +
                  ",\"secondsUsed\":" + std::to_string(r.secondsUsed) + ",\"firstLetters\":[" +
                  ilk + "]" +
                  ",\"finalState\":" + (r.ok ? r.finalState : "null") + "}";
  return j;
}

}  // namespace replay
