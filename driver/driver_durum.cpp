/*
 * Writes the state of the game as JSON text in two forms. DurumJson takes the fields of Oyun, then
 * walks the engine's object tree for texts and visibility, and ends with the stored preferences.
 * GunlukDurumJson needs only the Oyun object and follows its pointers to describe the board,
 * controls and texts as they stand. The JSON is put together by hand: the field helpers leave a
 * comma behind them, so what comes last in each object has to close it properly.
 */
#include "driver/driver_durum.h"

#include <functional>
#include <iterator>
#include <sstream>
#include <utility>

#include "driver/json.h"
#include "engine/engine.h"
#include "engine/input.h"
#include "engine/text.h"
#include "game/oyun.h"
#include "platform/prefs.h"

namespace {

// The root itself is not visited; parents come before their children, so the dump's lists are in
// tree order.
void Walk(platform::GameObject& o, const std::function<void(platform::GameObject&)>& fn) {
  for (auto& c : o.Children()) {
    fn(*c);
    Walk(*c, fn);
  }
}

// The whole-number state of the question, first in both dumps.
std::string SoruSayilari() {
  // Returns a fragment, not an object: it ends in a comma, so another field must follow it.
  std::string j;
  const std::pair<const char*, int32_t> alanlar[] = {
      {"oyunDurumu", Oyun::oyunDurumu}, {"petekGuncelleSay", Oyun::petekGuncelleSay},
      {"kelimeNo", Oyun::kelimeNo},     {"seciliHarf", Oyun::seciliHarf},
      {"iPuan", Oyun::iPuan},           {"iKelimePuan", Oyun::iKelimePuan}};
  for (const auto& [ad, v] : alanlar) j += json::Quote(ad) + ":" + std::to_string(v) + ",";
  return j;
}

// The question's clocks and steps, as 32-bit floats that read back exactly.
std::string SoruKesirleri() {
  // Ends in a comma like the whole numbers above.
  std::string j;
  const std::pair<const char*, float> alanlar[] = {
      {"fHarfSay", Oyun::fHarfSay}, {"harfArti", Oyun::harfArti}, {"fSure", Oyun::fSure},
      {"bekleSay", Oyun::bekleSay}, {"ibreSay", Oyun::ibreSay},   {"ibreBoyu", Oyun::ibreBoyu}};
  for (const auto& [ad, v] : alanlar) j += json::Quote(ad) + ":" + json::Number(v) + ",";
  return j;
}

}  // namespace

// The preferences must stay last: every field before them leaves a comma, and only their object
// closes without one.
std::string DurumJson(platform::Engine& engine, Oyun& o, platform::PreferenceStore& store) {
  using json::Number;
  using json::Quote;
  std::ostringstream j;
  // Takes long long so that 32-bit fields and wider values go through the same helper.
  auto I = [&](const char* name, long long v) { j << Quote(name) << ":" << v << ","; };
  auto F = [&](const char* name, float v) { j << Quote(name) << ":" << Number(v) << ","; };
  auto S = [&](const char* name, const std::u16string& v) {
    j << Quote(name) << ":" << Quote(v) << ",";
  };
  auto B = [&](const char* name, bool v) {
    j << Quote(name) << ":" << (v ? "true" : "false") << ",";
  };
  j << "{" << SoruSayilari();
  I("iDegistir", Oyun::iDegistir);
  I("iYardim", Oyun::iYardim);
  F("fSayac", Oyun::fSayac);
  j << SoruKesirleri();
  F("ibreEksilt", Oyun::ibreEksilt);
  F("fYardimUret", Oyun::fYardimUret);
  F("fDegistirUret", Oyun::fDegistirUret);
  S("sAciklama", Oyun::sAciklama);
  S("sKelime", Oyun::sKelime);
  B("gunlukMu", Oyun::gunlukMu);
  I("gunlukNo", Oyun::gunlukNo);
  B("gunlukSayili", Oyun::gunlukSayili);
  // The marks are a byte string, widened here because S takes UTF-16.
  S("isaretler", platform::FromUtf8(Oyun::isaretler));
  j << Quote("sCevap") << ":[";
  // The comma goes before each item but the first, so an empty list comes out as [].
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
  // Three lists grow side by side during a single walk, so they are kept apart from j and written
  // afterwards.
  std::string labels, shown, interactable;
  // Appends one comma-separated item to a JSON list being built.
  auto add = [](std::string& list, const std::string& item) {
    if (!list.empty()) list += ',';
    list += item;
  };
  Walk(root, [&](platform::GameObject& g) {
    // An object with no text and no button that is not on screen would land in none of the lists,
    // so it is left before its path is worked out.
    bool any = g.label || g.textMesh || g.ActiveInHierarchy() || g.button;
    if (!any) return;
    std::string path = platform::UniquePath(root, g);
    // Texts of hidden objects are listed too; whether one can be seen is told by "shown".
    if (g.label) add(labels, Quote(path) + ":" + Quote(g.label->text));
    if (g.textMesh) add(labels, Quote(path) + ":" + Quote(g.textMesh->text));
    if (g.ActiveInHierarchy()) {
      add(shown, Quote(path));
      // Being inside the visibility test makes this list a subset of "shown": an enabled button
      // under a hidden parent is left out.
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
    // Numbers are written bare and texts quoted, so a stored 5 and a stored "5" stay distinct.
    if (auto* v = std::get_if<int32_t>(&value))
      j << *v;
    else
      j << Quote(std::get<std::u16string>(value));
  }
  // Closes the preferences and then the whole object.
  j << "}}";
  return j.str();
}

// The scene must be built first, because most object pointers are followed without a test. Only
// the texts, marks, labels, images and buttons tested below may be absent.
std::string GunlukDurumJson(Oyun& o) {
  using json::Number;
  using json::Quote;
  std::string j = "{" + SoruSayilari();
  auto ad = [&](const char* name) { j += Quote(name) + ":"; };
  // The comma operator writes the key first and then the value with its trailing comma.
  auto I = [&](const char* name, long long v) { ad(name), j += std::to_string(v) + ","; };
  auto F = [&](const char* name, float v) { ad(name), j += Number(v) + ","; };
  auto S = [&](const char* name, const std::u16string& v) { ad(name), j += Quote(v) + ","; };
  auto B = [&](const char* name, bool v) { ad(name), j += v ? "true," : "false,"; };
  j += SoruKesirleri();
  S("sAciklama", Oyun::sAciklama);
  S("sKelime", Oyun::sKelime);
  B("gunlukMu", Oyun::gunlukMu);
  I("gunlukNo", Oyun::gunlukNo);
  B("gunlukSayili", Oyun::gunlukSayili);
  I("gunlukDegisim", Oyun::gunlukDegisim);
  S("isaretler", platform::FromUtf8(Oyun::isaretler));
  B("cevapSilMi", o.cevapSilMi);
  B("yardimBasildiMi", o.yardimBasildiMi);
  ad("sCevap"), j += "[";
  for (size_t i = 0; i < Oyun::sCevap.size(); ++i) j += (i ? "," : "") + Quote(Oyun::sCevap[i]);
  j += "],";
  ad("iCevapVerenPetek"), j += "[";
  for (size_t i = 0; i < 10; ++i) j += (i ? "," : "") + std::to_string(Oyun::iCevapVerenPetek[i]);
  j += "],";
  ad("sPetek"), j += "[";
  for (size_t i = 0; i < 18; ++i) j += (i ? "," : "") + Quote(o.sPetek[i]);
  j += "],";
  // The board as drawn: what each cell and slot shows, its size on the way in, its colour,
  // and whether it takes a tap.
  auto parca = [&](platform::GameObject* g) {
    // An object without a label is written with an empty text, so every entry has the same keys.
    platform::Label* l = g->FindLabel();
    j += "{\"text\":" + Quote(l ? l->text : u"") +
         ",\"shown\":" + (g->ActiveInHierarchy() ? "true" : "false") +
         ",\"interactable\":" + (g->button && g->button->interactable ? "true" : "false") +
         ",\"scale\":[" + Number(g->localScale.x) + "," + Number(g->localScale.y) + "],\"color\":[";
    // Without an image the list stays empty, giving "color":[] and not a missing key.
    if (g->image)
      j += Number(g->image->color.r) + "," + Number(g->image->color.g) + "," +
           Number(g->image->color.b) + "," + Number(g->image->color.a);
    j += "]}";
  };
  ad("cells"), j += "[";
  // This reads as two steps: the comma operator binds last, so the separator is appended and then
  // parca writes the object.
  for (size_t i = 0; i < o.goPetek.size(); ++i) j += i ? "," : "", parca(o.goPetek[i]);
  j += "],";
  ad("slots"), j += "[";
  for (size_t i = 0; i < o.goCevap.size(); ++i) j += i ? "," : "", parca(o.goCevap[i]);
  j += "],";
  F("ibre", o.goIbre->localScale.x);
  ad("controls"), j += "{";
  const std::pair<const char*, platform::GameObject*> dugmeler[] = {
      {"harfal", o.goHarfAl}, {"yardim", o.goYardim}, {"degistir", o.goDegistir},
      {"pas", o.goPas},       {"dur", o.goDur},       {"sil", o.goSil}};
  for (size_t i = 0; i < std::size(dugmeler); ++i) {
    platform::GameObject* g = dugmeler[i].second;
    // Each control is a pair, shown then enabled: [1,0] is a button on screen that takes no tap.
    j += (i ? "," : "") + Quote(dugmeler[i].first) + ":[" + (g->ActiveInHierarchy() ? "1," : "0,") +
         (g->button->interactable ? "1" : "0") + "]";
  }
  j += "},";
  ad("texts"), j += "{";
  // Pointers let an absent text element be told from an empty one: the first gives null, the
  // second "".
  const std::pair<const char*, const std::u16string*> metinler[] = {
      {"puan", &o.txPuan->text},
      {"kelimePuan", &o.txKelimePuan->text},
      {"geriSay", &o.txGeriSay->text},
      {"aciklama", &o.txAciklama->text},
      {"soruNo", o.txSoruNo ? &o.txSoruNo->text : nullptr},
      {"etiket", o.txGunlukEtiket ? &o.txGunlukEtiket->text : nullptr},
      {"obPuan", &o.tmObPuan->text},
      {"obSure", &o.tmObSure->text},
      {"obRekorSure", &o.tmObRekorSure->text},
      {"obBaslik", o.txObBaslik ? &o.txObBaslik->text : nullptr}};
  for (size_t i = 0; i < std::size(metinler); ++i)
    j += (i ? "," : "") + Quote(metinler[i].first) + ":" +
         (metinler[i].second ? Quote(*metinler[i].second) : std::string("null"));
  j += "},";
  ad("marks"), j += "[";
  for (size_t i = 0; i < o.goObIsaret.size(); ++i) {
    platform::GameObject* g = o.goObIsaret[i];
    j += i ? "," : "";
    // Writing null keeps the later marks at their own index.
    if (!g || !g->look) {
      j += "null";
      continue;
    }
    // ActiveSelf is the object's own flag, so a mark set under a hidden panel still gives 1. The
    // explicit std::string is needed because two character literals cannot be added.
    j += std::string("[") + (g->ActiveSelf() ? "1," : "0,") + Number(g->look->fill.r) + "," +
         Number(g->look->fill.g) + "," + Number(g->look->fill.b) + "]";
  }
  j += "],";
  // Again the object's own flag, whatever its parents show.
  B("begeni", o.goBegeni->ActiveSelf());
  B("kupa", o.goKupa->ActiveSelf());
  // The last field left a comma, which becomes the closing brace: "kupa":true, turns into
  // "kupa":true}. A field added at the end must leave a comma too, or its last character is lost.
  j.back() = '}';
  return j;
}
