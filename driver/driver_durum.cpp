#include "driver/driver_durum.h"

#include <functional>
#include <sstream>

#include "driver/json.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/text.h"
#include "game/oyun.h"
#include "platform/prefs.h"

namespace {

void Walk(platform::GameObject& o, const std::function<void(platform::GameObject&)>& fn) {
  for (auto& c : o.Children()) {
    fn(*c);
    Walk(*c, fn);
  }
}

}  // namespace

std::string DurumJson(platform::Engine& engine, Oyun& o, platform::PreferenceStore& store) {
  using json::Number;
  using json::Quote;
  std::ostringstream j;
  auto I = [&](const char* name, long long v) { j << Quote(name) << ":" << v << ","; };
  auto F = [&](const char* name, float v) { j << Quote(name) << ":" << Number(v) << ","; };
  auto S = [&](const char* name, const std::u16string& v) {
    j << Quote(name) << ":" << Quote(v) << ",";
  };
  auto B = [&](const char* name, bool v) {
    j << Quote(name) << ":" << (v ? "true" : "false") << ",";
  };
  j << "{";
  I("oyunDurumu", Oyun::oyunDurumu);
  I("petekGuncelleSay", Oyun::petekGuncelleSay);
  I("kelimeNo", Oyun::kelimeNo);
  I("seciliHarf", Oyun::seciliHarf);
  I("iPuan", Oyun::iPuan);
  I("iKelimePuan", Oyun::iKelimePuan);
  I("iDegistir", Oyun::iDegistir);
  I("iYardim", Oyun::iYardim);
  F("fSayac", Oyun::fSayac);
  F("fHarfSay", Oyun::fHarfSay);
  F("harfArti", Oyun::harfArti);
  F("fSure", Oyun::fSure);
  F("bekleSay", Oyun::bekleSay);
  F("ibreSay", Oyun::ibreSay);
  F("ibreBoyu", Oyun::ibreBoyu);
  F("ibreEksilt", Oyun::ibreEksilt);
  F("fYardimUret", Oyun::fYardimUret);
  F("fDegistirUret", Oyun::fDegistirUret);
  S("sAciklama", Oyun::sAciklama);
  S("sKelime", Oyun::sKelime);
  B("gunlukMu", Oyun::gunlukMu);
  I("gunlukNo", Oyun::gunlukNo);
  B("gunlukSayili", Oyun::gunlukSayili);
  S("isaretler", platform::FromUtf8(Oyun::isaretler));
  j << Quote("sCevap") << ":[";
  for (size_t i = 0; i < Oyun::sCevap.size(); ++i) j << (i ? "," : "") << Quote(Oyun::sCevap[i]);
  j << "]," << Quote("iCevapVerenPetek") << ":[";
  for (size_t i = 0; i < 10; ++i) j << (i ? "," : "") << Oyun::iCevapVerenPetek[i];
  j << "],";
  I("rekorNormal", o.rekorNormal);
  I("rekorHizli", o.rekorHizli);
  I("rekorSureNormal", o.rekorSureNormal);
  I("rekorSureHizli", o.rekorSureHizli);
  I("eskiTime", o.EskiTime());
  B("cevapSilMi", o.cevapSilMi);
  B("sesKapaliMi", o.sesKapaliMi);
  B("muzikKapaliMi", o.muzikKapaliMi);
  B("yardimBasildiMi", o.yardimBasildiMi);
  j << Quote("sPetek") << ":[";
  for (size_t i = 0; i < 18; ++i) j << (i ? "," : "") << Quote(o.sPetek[i]);
  j << "],";

  platform::GameObject& root = engine.Root();
  std::string labels, shown, interactable;
  // Appends one comma-separated item to a JSON list being built.
  auto add = [](std::string& list, const std::string& item) {
    if (!list.empty()) list += ',';
    list += item;
  };
  Walk(root, [&](platform::GameObject& g) {
    bool any = g.label || g.textMesh || g.ActiveInHierarchy() || g.button;
    if (!any) return;
    std::string path = platform::UniquePath(root, g);
    if (g.label) add(labels, Quote(path) + ":" + Quote(g.label->text));
    if (g.textMesh) add(labels, Quote(path) + ":" + Quote(g.textMesh->text));
    if (g.ActiveInHierarchy()) {
      add(shown, Quote(path));
      if (g.button && g.button->interactable) add(interactable, Quote(path));
    }
  });
  j << Quote("labels") << ":{" << labels << "},";
  j << Quote("shown") << ":[" << shown << "],";
  j << Quote("interactable") << ":[" << interactable << "],";
  j << Quote("prefs") << ":{";
  bool first = true;
  for (auto& [key, value] : store.All()) {
    j << (first ? "" : ",") << Quote(key) << ":";
    first = false;
    if (auto* v = std::get_if<int32_t>(&value))
      j << *v;
    else
      j << Quote(std::get<std::u16string>(value));
  }
  j << "}}";
  return j.str();
}
