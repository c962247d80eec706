#include "web/dialog_text.h"

#include "engine/text.h"
#include "render/keyboard.h"

namespace web {

namespace {

using platform::GameObject;

// The texts a panel shows, in the scene's order, without its buttons: the ring reaches those
// and says them itself. A sign alone ("♥") says nothing.
std::u16string TextOf(const GameObject* o) {
  if (!o) return u"";
  if (o->textMesh) return o->textMesh->text;
  return o->label ? o->label->text : u"";
}

// The statistics' table, a row at a time with its columns named ("Oyun: Normal 3, Hızlı 1,
// Günlük 0"), and a figure with its caption under it as "Seri: 2": read in the drawing's
// order, a table is a run of bare numbers.
bool Table(const GameObject& o, std::vector<std::u16string>& out) {
  if (o.name == "tablo") {
    static constexpr const char* kModes[] = {"normal", "hizli", "gunluk"};
    for (const char* row : {"oyun", "eniyi", "ort", "dogru"}) {
      std::u16string line = TextOf(o.Find(std::string("satir_") + row)) + u":";
      for (const char* m : kModes)
        line += (m == kModes[0] ? u" " : u", ") + TextOf(o.Find(std::string("sutun_") + m)) + u" " +
                TextOf(o.Find(std::string("is_") + m + "_" + row));
      out.push_back(line);
    }
    return true;
  }
  // A bar of the words-right chart, said with the count it stands for.
  if (o.name.starts_with("barNo")) return true;
  if (o.name.starts_with("bar") && o.Find("sayi")) {
    out.push_back(o.name.substr(3).empty() ? u"" : platform::FromUtf8(o.name.substr(3)) + u" kelime: " +
                  TextOf(o.Find("sayi")) + u" oyun");
    return true;
  }
  const GameObject* caption = o.Find("etiket");
  if (caption && o.name.ends_with("_kutu")) {
    out.push_back(TextOf(caption) + u": " + TextOf(o.Find(o.name.substr(0, o.name.size() - 5))));
    return true;
  }
  return false;
}

void Texts(const GameObject& at, std::vector<std::u16string>& out) {
  for (const auto& c : at.Children()) {
    if (!c->ActiveSelf() || c->button) continue;
    if (Table(*c, out)) continue;
    const std::u16string text = TextOf(c.get());
    const bool sign = text.size() == 1 && !(text[0] >= u'0' && text[0] <= u'9') &&
                      platform::TurkishUpper(text[0]) == text[0] && (text[0] < u'A' || text[0] > u'Z');
    if (!text.empty() && !sign) out.push_back(render::SentenceCase(text));
    Texts(*c, out);
  }
}

void Add(std::vector<std::u16string>& to, const std::u16string& line) {
  if (!line.empty()) to.push_back(line);
}

}  // namespace

std::u16string DialogText::Joined() const {
  std::u16string out = title;
  for (const std::u16string& l : lines) out += (out.empty() ? u"" : u"\n") + l;
  return out;
}

DialogText TopDialog(platform::Engine& engine) {
  DialogText d;
  if (const platform::Overlay* top = engine.overlays().Top()) {
    d.title = top->title;
    if (!top->tabs.empty()) d.title += u", " + top->tabs[static_cast<size_t>(top->tab)];
    for (const std::u16string& l : top->lines) Add(d.lines, l);
    Add(d.lines, top->fieldNote);
    if (d.title.empty() && !d.lines.empty()) d.title = d.lines.front(), d.lines.erase(d.lines.begin());
    return d;
  }
  for (const char* name : {"goDestek", "goIstatistik", "goBilgiPanel"}) {
    GameObject* panel = engine.Find(name);
    if (!panel || !panel->ActiveInHierarchy()) continue;
    Texts(*panel, d.lines);
    if (!d.lines.empty()) d.title = d.lines.front(), d.lines.erase(d.lines.begin());
    return d;
  }
  return d;
}

}  // namespace web
