/*
 * Builds the small pieces that screens are assembled from: each helper hangs a child on a parent,
 * gives it a look and returns it for further changes. Obj makes the bare child, Shape and Text
 * fill in one shared Look in either order, and the button builders stack these with a Shadow and a
 * centred text. Shadow reads the finished shape, so it has to come after Shape. Objects own their
 * looks and labels; the pointers and references handed back are only borrowed.
 */
#include "scene/sahne_parca.h"

#include <algorithm>
#include <cmath>

#include "scene/sahne.h"

namespace sahne {

// Scales red, green and blue and leaves alpha alone, so a see-through colour stays as see-through.
// Nothing is clamped.
Color Koyu(Color c, float k) {
  return {c.r * k, c.g * k, c.b * k, c.a};
}

Color YaziRengi(Color fill) {
  // The match is exact, on palette values only: kTuruncuDugme, with blue 0.196 against kTuruncu's
  // 0.20, falls through to white, as does a colour made by Koyu.
  auto is = [&](const Color& c) { return fill.r == c.r && fill.g == c.g && fill.b == c.b; };
  if (is(kYesil)) return kYesilYazi;
  if (is(kKirmizi) || is(kTuruncu)) return kKirmiziYazi;
  if (is(kMavi)) return kMaviYazi;
  return kBeyaz;
}

GameObject& Obj(GameObject& parent, const std::string& name, float x, float y) {
  GameObject& o = parent.AddChild(name);
  o.localPosition = {x, y, 0};
  return o;
}

// Sets the object's shape; a text look set before is kept.
Look& Shape(GameObject& o, Look::Shape s, float w, float h, Color fill, float radius) {
  if (!o.look) o.look = std::make_unique<Look>();
  o.look->shape = s;
  o.look->width = w;
  o.look->height = h;
  o.look->fill = fill;
  o.look->radius = radius;
  return *o.look;
}

Look& Edge(Look& l, Color c, float width) {
  l.stroke = c;
  l.strokeWidth = width;
  return l;
}

platform::Label* Text(GameObject& o, const std::u16string& text, float size, Color color,
                      float wrap) {
  // A second call replaces the label, so a pointer returned by an earlier call is dead from then
  // on.
  o.label = std::make_unique<platform::Label>();
  o.label->text = text;
  if (!o.look) o.look = std::make_unique<Look>();
  o.look->fontSize = size;
  o.look->textColor = color;
  o.look->textWidth = wrap;
  return o.label.get();
}

platform::TextMesh* Mesh(GameObject& o, const std::u16string& text, float size, Color color) {
  o.textMesh = std::make_unique<platform::TextMesh>();
  o.textMesh->text = text;
  if (!o.look) o.look = std::make_unique<Look>();
  o.look->fontSize = size;
  o.look->textColor = color;
  return o.textMesh.get();
}

// A text of its own, on a parent: titles, captions, labels of cards.
GameObject& Caption(GameObject& parent, const std::string& name, float x, float y,
                    const std::u16string& text, float size, Color color, bool bold, float wrap) {
  GameObject& o = Obj(parent, name, x, y);
  Text(o, text, size, color, wrap);
  o.look->bold = bold;
  return o;
}

// A darker copy of the object's shape just below it, so that buttons stand off the page.
void Shadow(GameObject& o, float drop) {
  GameObject& g = Obj(o, "golge", 0, -drop);
  // Size and colour are copied now; a later change to the button's fill or shape does not reach
  // its shadow.
  Shape(g, o.look->shape, o.look->width, o.look->height, Koyu(o.look->fill, 0.6f), o.look->radius)
      .order = -1;
}

// A labelled pill button.
GameObject& Pill(GameObject& parent, const std::string& name, float x, float y, float w, float h,
                 Color fill, const std::u16string& caption, float size, Color textColor) {
  GameObject& o = Obj(parent, name, x, y);
  // A radius of half the height turns the ends into half circles.
  Look& l = Shape(o, Look::Shape::RoundRect, w, h, fill, h * 0.5f);
  l.hitWidth = std::max(w, kEnAzDokunma);
  // Only the touch area grows, not the drawing: a pill 48 high is still touched over 66.
  l.hitHeight = std::max(h, kEnAzDokunma);
  Shadow(o, 5);
  // The text size layout finds this child by the path ending in "/yazi", so the name has to stay.
  GameObject& t = Obj(o, "yazi", 0, 0);
  Text(t, caption, size, textColor);
  t.look->bold = true;
  return o;
}

// A round icon button; `caption`, when given, is written under it.
GameObject& Round(GameObject& parent, const std::string& name, float x, float y, float r,
                  Color fill, const std::u16string& glyph, float size,
                  const std::u16string& caption) {
  GameObject& o = Obj(parent, name, x, y);
  Look& l = Shape(o, Look::Shape::Circle, r * 2, r * 2, fill, r);
  l.hitWidth = l.hitHeight = std::max(r * 2, kEnAzDokunma);
  Shadow(o, 4);
  GameObject& t = Obj(o, "yazi", 0, 0);
  Text(t, glyph, size, YaziRengi(fill));
  t.look->bold = true;
  if (!caption.empty()) Caption(o, "etiket", 0, -r - 18, caption, kEnAzYazi, kSoluk, true);
  return o;
}

// A joker's stock in a red dot on the button's shoulder.
platform::Label* Badge(GameObject& button, const std::string& name, float r) {
  // 0.74 r along both axes is about 1.05 r from the centre, which puts the dot's middle just
  // outside the rim.
  GameObject& o = Obj(button, name, r * 0.74f, r * 0.74f);
  Edge(Shape(o, Look::Shape::Circle, 30, 30, kKirmizi, 15), kPanel, 2.5f).order = 3;
  platform::Label* l = Text(o, u"0", kEnAzYazi, kKirmiziYazi);
  o.look->bold = true;
  return l;
}

// The diagonal "off" mark over a switch.
GameObject& OffMark(GameObject& parent, const std::string& name, float r) {
  GameObject& o = Obj(parent, name, 0, 0);
  Look& l = Shape(o, Look::Shape::Polygon, 0, 0, kKirmizi, 1.5f);
  float w = 3.2f, k = r * 0.72f;
  // A band from upper left to lower right. With r = 30, k is 21.6 and the corners are (-24.8,
  // 18.4), (-18.4, 24.8), (24.8, -18.4) and (18.4, -24.8).
  l.points = {{-k - w, k - w}, {-k + w, k + w}, {k + w, -k + w}, {k - w, -k - w}};
  Edge(l, kPanel, 1.5f);
  l.order = 5;
  return o;
}

// A cog wheel of `teeth` teeth.
std::vector<std::pair<float, float>> Cog(int teeth, float outer, float inner) {
  std::vector<std::pair<float, float>> p;
  const float step = 6.2831853f / static_cast<float>(teeth);
  for (int i = 0; i < teeth; ++i) {
    float a = step * static_cast<float>(i);
    // Offsets are fractions of a step, four points to a tooth. Eight teeth give a step of 45
    // degrees: a tooth's foot spans 13.5 degrees either side of its middle, its tip 7.65.
    for (auto [da, r] : {std::pair{-0.30f, inner}, {-0.17f, outer}, {0.17f, outer}, {0.30f, inner}})
      p.push_back({r * std::cos(a + da * step), r * std::sin(a + da * step)});
  }
  return p;
}

// A filled triangle pointing right: the play sign.
std::vector<std::pair<float, float>> Play(float size) {
  return {{-size * 0.45f, size * 0.55f}, {size * 0.6f, 0}, {-size * 0.45f, -size * 0.55f}};
}

GameObject& ModalPanel(GameObject& root, const std::string& name, float w, float h, int order) {
  GameObject& panel = Obj(root, name, 0, 0);
  Edge(Shape(panel, Look::Shape::RoundRect, w, h, kPanel, 30), kBal, 3).order = order;
  // The dimming sheet is the panel's own child, so it belongs to that panel alone, and its order
  // of -1 puts it behind the card.
  GameObject& karartma = Obj(panel, "karartma", 0, 0);
  Look& dim = Shape(karartma, Look::Shape::Rect, kSahneGenislik, kSahneYukseklik, kKarartma);
  dim.order = -1;
  dim.dimsWindow = true;
  return panel;
}

}  // namespace sahne
