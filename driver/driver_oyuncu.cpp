// Steps of a player: tapping a letter, and whole games played by a scripted player through the
// same button path a tap takes.
#include <algorithm>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "driver/driver.h"
#include "driver/driver_durum.h"
#include "driver/fake_services.h"
#include "driver/json.h"
#include "driver/replay.h"
#include "engine/input.h"
#include "engine/text.h"
#include "game/gunluk.h"
#include "game/istatistik.h"
#include "game/kayit.h"
#include "game/oyun.h"
#include "platform/prefs.h"

using platform::GameObject;

namespace {

// Matches the whole label text, so a cell counts only when it shows exactly this letter. When
// several cells show it, the first in goPetek order is taken. Null means no shown, interactable
// cell has it at the moment.
GameObject* TappableCell(Oyun& oyun, const std::u16string& letter) {
  for (GameObject* c : oyun.goPetek) {
    platform::Label* l = c->FindLabel();
    if (c->ActiveInHierarchy() && c->button->interactable && l && l->text == letter) return c;
  }
  return nullptr;
}

// Both ToMenu and Game step the engine only through here, so the afterTick hook, when set, sees
// each tick of a played game.
void Tick(Driver& d) {
  d.engine().StepHeadless();
  if (d.afterTick) d.afterTick();
}

// Every shown, interactable button a random player may press: everything but quitting, the
// store links and the support answers (answered separately).
std::vector<GameObject*> Pressable(GameObject& root) {
  // Walks the tree with its own stack instead of recursion. The order depends only on the tree, so
  // the same scene and the same random draw give the same button.
  std::vector<GameObject*> out;
  std::vector<GameObject*> stack{&root};
  while (!stack.empty()) {
    GameObject* o = stack.back();
    stack.pop_back();
    // Children are pushed before the button test, because buttons also sit under objects that are
    // no buttons themselves.
    for (auto& c : o->Children()) stack.push_back(c.get());
    if (!o->button || !o->button->interactable || !o->ActiveInHierarchy()) continue;
    const std::string& op = o->button->operation;
    if (op == "Kapat" || op == "VelmoraOyunlar" || op == "DestekButon") continue;
    out.push_back(o);
  }
  return out;
}

// The human player's pace, in ticks: from a clue coming up to its first letter (reading the
// clue, finding the word, finding its first cell), and between letters.
struct Tempo {
  int32_t ilkHarf = 75, harfArasi = 8;
};

struct Oyuncu {
  Driver& d;
  enum class Tur { Perfect, Random, Human } tur;
  std::string mode;
  platform::Random rnd;
  Tempo tempo;
  // Ticks of this game so far, the tick its clue came up and the tick of its last letter.
  int32_t tik = 0, ipucuTik = 0, harfTik = -1;

  Oyun& oyun() { return *d.sahne().oyun; }

  bool SupportShown() { return oyun().goDestek->ActiveInHierarchy(); }

  // A full-screen ad stands the game still until the player closes it: an interstitial at
  // once, a rewarded ad once its countdown has run, with its reward. True while one is up.
  bool CloseAd() {
    const platform::Overlay* o = d.BlockingOverlay();
    if (!o) return false;
    platform::FakeAdNetwork& ads = d.fakes().ads;
    if (ads.Showing(platform::AdFormat::Interstitial)) {
      ads.Close(platform::AdFormat::Interstitial);
    } else if (ads.Showing(platform::AdFormat::Rewarded)) {
      // Before closableAt nothing is closed, yet the answer is still true: the caller then ticks
      // and tries again, which spends its budget while the countdown runs.
      if (d.engine().GetClock().RealTime() >= o->closableAt) {
        // The reward comes before the close, since it can only be earned while the ad is on
        // screen.
        ads.EarnReward();
        ads.Close(platform::AdFormat::Rewarded);
      }
    } else {
      // A blocking overlay that is neither of the two ad kinds is closed by its id.
      d.engine().overlays().Close(o->id);
    }
    return true;
  }

  // Gives the answer that reads "remind me later", so the support panel does not hold up the run.
  void AnswerSupport() {
    std::u16string later = u"sonra hatırlat";
    d.PressOperation("DestekButon", &later, 0);
  }

  // Brings the game back to the menu (state 1), with no ad in front of it.
  bool ToMenu(int& budget) {
    // The budget is Game's own, passed by reference, so ticks spent on the way to the menu are
    // missing from the game that follows. When the game is already at the menu with nothing in
    // front, the first half of the test fails and no budget is used.
    while ((Oyun::oyunDurumu != 1 || d.BlockingOverlay()) && budget-- > 0) {
      if (CloseAd()) {
        Tick(d);
        continue;
      }
      if (SupportShown()) AnswerSupport();
      // The menu button is pressed only in these states; in others the loop just ticks until the
      // state moves on.
      if (Oyun::oyunDurumu == 21 || (Oyun::oyunDurumu >= 9 && Oyun::oyunDurumu <= 16))
        d.PressOperation("MenuButon", nullptr, 0);
      Tick(d);
    }
    return Oyun::oyunDurumu == 1;
  }

  // Knows every answer: the perfect player stops at once and types a letter a tick; the human
  // one stops halfway through its reading time and keeps its pace.
  void PerfectMove() {
    const int32_t L = static_cast<int32_t>(Oyun::fHarfSay);
    const bool human = tur == Tur::Human;
    if (Oyun::oyunDurumu == 10) {
      if (!human || tik - ipucuTik >= tempo.ilkHarf / 2) d.PressOperation("DurButon", nullptr, 0);
      return;
    }
    if (Oyun::oyunDurumu != 12 || Oyun::bekleSay != 0) return;
    if (human && (harfTik < ipucuTik ? tik - ipucuTik < tempo.ilkHarf
                                     : tik - harfTik < tempo.harfArasi))
      return;
    int32_t k = Oyun::seciliHarf;
    for (int32_t i = 0; i < L; ++i) {
      if (k >= 0 && k < static_cast<int32_t>(Oyun::sCevap.size()) &&
          (Oyun::sCevap[k].empty() || Oyun::sCevap[k] == u" "))
        break;
      k = k >= L - 1 ? 0 : k + 1;
    }
    if (k < 0 || k >= static_cast<int32_t>(Oyun::sKelime.size())) return;
    if (GameObject* c = TappableCell(oyun(), Oyun::sKelime.substr(k, 1))) {
      platform::Press(*c);
      harfTik = tik;
    }
  }

  void RandomMove() {
    std::vector<GameObject*> all = Pressable(d.engine().Root());
    // The list is gathered anew for each move, as the buttons on show change; an empty one leaves
    // nothing to draw from.
    if (all.empty()) return;
    platform::Press(*all[rnd.Range(0, static_cast<int32_t>(all.size()))]);
  }

  // One game from the menu; returns its JSON line, or "" when it got stuck.
  std::string Game() {
    int budget = 200000;
    if (!ToMenu(budget)) return "";
    d.PressOperation(mode == "daily"  ? "GunlukOyunaBasla"
                     : mode == "fast" ? "HizliOyunaBasla"
                                      : "OyunaBasla",
                     nullptr, 0);
    std::vector<int32_t> lengths;
    std::vector<std::u16string> words;
    std::string end;
    int32_t previous = Oyun::oyunDurumu;
    int wait = 0;
    while (budget-- > 0) {
      if (CloseAd()) {
        Tick(d);
        ++tik;
        continue;
      }
      if (SupportShown()) AnswerSupport();
      if (Oyun::oyunDurumu == 21) {
        end = "over";
        break;
      }
      if (Oyun::oyunDurumu == 1 || Oyun::oyunDurumu == 0 || Oyun::oyunDurumu == 23) {
        end = "menu";
        break;
      }
      if (wait > 0) {
        --wait;
      } else if (tur != Tur::Random) {
        PerfectMove();
      } else {
        RandomMove();
        wait = rnd.Range(0, 12);
      }
      Tick(d);
      ++tik;
      // A clue comes up: the first question's after the slide, a later one's after a result or
      // a swap.
      if (Oyun::oyunDurumu == 10 && (previous == 9 || previous == 2 || previous == 22)) {
        ipucuTik = tik;
        harfTik = -1;
      }
      if (Oyun::oyunDurumu == 16 && previous != 16) {
        lengths.push_back(static_cast<int32_t>(Oyun::fHarfSay));
        words.push_back(Oyun::sKelime);
      }
      previous = Oyun::oyunDurumu;
    }
    if (end.empty()) return "";
    std::ostringstream j;
    // The mode the game was played in, whatever was asked.
    j << "{\"mode\": "
      << json::Quote(Oyun::gunlukMu           ? "daily"
                     : Oyun::harfArti == 1.0f ? "fast"
                                              : "normal");
    if (Oyun::gunlukMu)
      j << ", \"puzzle\": " << Oyun::gunlukNo
        << ", \"scored\": " << (Oyun::gunlukSayili ? "true" : "false");
    j << ", \"lengths\": [";
    for (size_t i = 0; i < lengths.size(); ++i) j << (i ? ", " : "") << lengths[i];
    j << "]";
    if (Oyun::gunlukMu) {
      // The daily's words are the same for everyone: tests and a server compare them.
      j << ", \"words\": [";
      for (size_t i = 0; i < words.size(); ++i) j << (i ? ", " : "") << json::Quote(words[i]);
      j << "], \"marks\": " << json::Quote(Oyun::isaretler)
        << ", \"card\": " << json::Quote(oyun().SonucKarti());
    }
    const float sure = Oyun::fSure;
    j << ", \"score\": " << Oyun::iPuan
      << ", \"timeLeft\": " << (sure > 0 ? static_cast<int32_t>(sure) : 0)
      << ", \"record\": " << (oyun().goKupa->ActiveSelf() && end == "over" ? "true" : "false")
      << ", \"end\": " << json::Quote(end) << "}";
    return j.str();
  }
};

}  // namespace

void AddPlayerSteps(Driver& driver) {
  driver.AddStep("letter", [](Driver& d, const std::string& args, int lineNo) {
    std::u16string letter = platform::FromUtf8(args);
    if (letter.size() != 1) return d.Fail(lineNo, "letter needs one letter, got '" + args + "'");
    letter[0] = platform::TurkishUpper(letter[0]);
    if (d.TapBlocked("the letter " + platform::ToUtf8(letter))) return true;
    GameObject* c = TappableCell(*d.sahne().oyun, letter);
    if (!c) {
      d.Warn("no tappable cell shows " + platform::ToUtf8(letter));
      return true;
    }
    platform::Press(*c);
    return true;
  });

  driver.AddStep("stats", [](Driver& d, const std::string& args, int lineNo) {
    if (!args.empty()) return d.Fail(lineNo, "stats takes no words");
    platform::PreferenceStore& p = d.engine().prefs();
    istatistik::Istatistik s;
    istatistik::Istatistik::Oku(p.GetString(kayit::kIstatistik, u""), s);
    const int32_t today = std::max(1, gunluk::BulmacaNo(d.device().Today()));
    std::ostringstream j;
    auto mod = [&](const char* name, const istatistik::Mod& m) {
      j << json::Quote(name) << ":{\"games\":" << m.oyun << ",\"best\":";
      if (m.oyun > 0) {
        j << m.enIyi;
      } else {
        j << "null";
      }
      j << ",\"average\":" << m.Ortalama() << ",\"right\":" << m.dogru;
    };
    j << "{\"stats\":{";
    mod("normal", s.normal);
    j << "},";
    mod("fast", s.hizli);
    j << "},";
    mod("daily", s.gunluk);
    j << ",\"days\":" << s.gunluk.oyun << ",\"streak\":" << s.GuncelSeri(today)
      << ",\"bestStreak\":" << s.enIyiSeri << ",\"lastPuzzle\":" << s.sonGun
      << ",\"today\":" << today << ",\"bars\":[";
    for (size_t i = 0; i < s.dagilim.size(); ++i) j << (i ? "," : "") << s.dagilim[i];
    j << "]}}}";
    d.out() << j.str() << "\n";
    return true;
  });

  // The last daily's press log, as a board is sent it.
  driver.AddStep("daily-log", [](Driver& d, const std::string& args, int lineNo) {
    if (args.empty()) return d.Fail(lineNo, "daily-log needs a file path");
    if (Oyun::gunlukKayit.Bos()) return d.Fail(lineNo, "no daily has been played");
    std::ofstream f(args, std::ios::binary | std::ios::trunc);
    f << Oyun::gunlukKayit.Json() << "\n";
    f.close();
    if (!f) return d.Fail(lineNo, "cannot write " + args);
    return true;
  });
  driver.AddStep("daily-state", [](Driver& d, const std::string& args, int lineNo) {
    if (!args.empty()) return d.Fail(lineNo, "daily-state takes no words");
    d.out() << GunlukDurumJson(*d.sahne().oyun) << "\n";
    return true;
  });
  // A log played again in a game of its own; a refusal is printed, not a failed step.
  driver.AddStep(
      "replay",
      [](Driver& d, const std::string& args, int lineNo) {
        if (args.empty()) return d.Fail(lineNo, "replay needs a file path");
        std::ifstream f(args, std::ios::binary);
        if (!f) return d.Fail(lineNo, "cannot read " + args);
        const std::string text((std::istreambuf_iterator<char>(f)),
                               std::istreambuf_iterator<char>());
        d.out() << replay::ResultJson(replay::RunJson(text)) << "\n";
        return true;
      },
      false);

  auto tempo = std::make_shared<Tempo>();
  driver.AddStep("pace", [tempo](Driver& d, const std::string& args, int lineNo) {
    std::istringstream in(args);
    long long first = -1, gap = -1;
    in >> first >> gap;
    if (in.fail() || !(in >> std::ws).eof() || first < 4 || first > 3000 || gap < 1 ||
        gap > 3000)
      return d.Fail(lineNo, "pace needs FIRST (4..3000) and GAP (1..3000) ticks");
    *tempo = {static_cast<int32_t>(first), static_cast<int32_t>(gap)};
    return true;
  }, false);

  driver.AddStep("play", [tempo](Driver& d, const std::string& args, int lineNo) {
    std::istringstream in(args);
    std::string who, mode;
    long long n = -1;
    in >> who >> mode >> n;
    if ((who != "perfect" && who != "random" && who != "human") ||
        (mode != "normal" && mode != "fast" && mode != "daily") || n < 0 || in.fail() ||
        !(in >> std::ws).eof())
      return d.Fail(lineNo, "play needs perfect|random|human normal|fast|daily N");
    const Oyuncu::Tur tur = who == "perfect" ? Oyuncu::Tur::Perfect
                            : who == "human" ? Oyuncu::Tur::Human
                                             : Oyuncu::Tur::Random;
    Oyuncu p{d, tur, mode, platform::Random(d.engine().GetRandom().Next()), *tempo};
    for (long long i = 0; i < n; ++i) {
      std::string line = p.Game();
      if (line.empty()) return d.Fail(lineNo, "game " + std::to_string(i + 1) + " did not end");
      d.out() << line << "\n";
    }
    return true;
  });
}
