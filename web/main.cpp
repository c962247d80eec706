// Dorvanti in the browser: the same scene and components as the desktop app, driven by the
// page's animation frames. The page (host.js) calls the exported functions below; everything
// the game needs of the page goes back through host_calls.h.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <string>

#include "board/ayarlar.h"
#include "board/hareket.h"
#include "driver/json.h"
#ifdef DORVANTI_TEST_BUILD
#include "driver/driver_durum.h"
#include "driver/replay.h"
#endif
#include "engine/input.h"
#include "engine/text.h"
#include "game/gunluk.h"
#include "game/oyun.h"
#include "local/online_client.h"
#include "render/assist.h"
#include "render/display_list.h"
#include "render/input.h"
#include "render/keyboard.h"
#include "render/scene_renderer.h"
#include "scene/sahne.h"
#include "web/canvas_2d.h"
#include "web/dialog_text.h"
#include "web/host_calls.h"
#include "web/live_region.h"
#include "web/online_fetch.h"
#include "web/prefs_local_storage.h"
#include "web/storage.h"
#include "web/web_audio.h"
#include "web/web_services.h"

namespace {

// Longest stretch of time one animation frame may catch up on: a tab that was in the
// background resumes where it stopped instead of racing through the missed ticks.
constexpr double kMaxFrameStep = 0.25;
// Animation frames come at the display's rate; a frame of the game's rate may start this much
// early so that 60 Hz displays give a steady 30 frames per second.
constexpr double kFrameSlack = 0.004;

struct App {
  // The store and the services outlive the engine, whose components write to them as they go.
  web::LocalStoragePreferenceStore prefs{
      [](const std::string& line) { dorvanti_log(1, line.c_str()); }};
  web::WebServices services;
  platform::Engine engine;
  Sahne sahne;
  render::SceneRenderer renderer;
  web::Canvas2D canvas;
  render::DisplayList picture{canvas};
  render::Pointer pointer;
  render::TypingQueue typing;
  render::Keyboard keyboard;
  bool systemReducedMotion = false;  // the browser's prefers-reduced-motion
  web::LiveRegion live;
  std::u16string spoken;  // texts for the live region since the page last asked
  platform::GameObject* spokenFocus = nullptr;
  web::WebAudio audio;
  // The online board on the page's own origin; the tab and the door are there from the start.
  web::FetchOnlineBoard board;
  platform::OnlineClient online{prefs, board, [] { return dorvanti_online() != 0; },
                                [this] { return gunluk::BulmacaNo(services.device().Today()); }};
  web::DialogText dialog;  // what the live region last said of the panel or overlay on top
  std::string dialogText;  // the same, handed to the page's dialog element
  int width = 0, height = 0;
  double lastFrame = -1, tickTime = 0, frameTime = 0;
  uint64_t pictures = 0;
  std::string answer;  // the last text handed to the page

  App(int w, int h, uint64_t seed) : services(seed), width(w), height(h) {
    engine.services().prefs = &prefs;
    services.Install(engine);
    engine.GetRandom().Seed(seed);
    engine.screenWidth = w;
    engine.screenHeight = h;
    keyboard.leaveAtEnds = true;
    sahne = SahneKur(engine);
    engine.StartPending();
    // A browser without a store this page can write (IndexedDB switched off, as in some
    // private windows) is said once, on the screen; the visit plays on in memory.
    if (web::StorageState() == web::StoreState::Refused) {
      platform::Overlay o;
      o.kind = platform::Overlay::Kind::Notice;
      o.title = u"Dorvanti";
      o.lines = {u"Bu tarayıcıda ilerleme kaydedilemiyor"};
      o.closeLabel = u"Tamam";
      o.blocksGame = false;
      o.expiresAt = engine.GetClock().RealTime() + 8.0;
      engine.overlays().Push(std::move(o));
    }
    audio.Attach(engine);
    online.changed = [this] { engine.overlays().Refresh(); };
    online.newVersion = [] { dorvanti_update(); };
    online.Attach();
    services.gameServices().SetTodayBoard(&online);
    // A league's link is this page with ?lig=CODE: the game opens with the join offered.
    online.SetSiteAddress(emscripten_run_script_string("location.origin + location.pathname"));
    online.offered = [this] { engine.overlays().Push(online.JoinOffer()); };
    const std::string code = platform::OnlineClient::CleanCode(platform::FromUtf8(
        emscripten_run_script_string("new URLSearchParams(location.search).get('lig') || ''")));
    if (!code.empty()) online.OfferJoin(code);
  }

  void Resize(int w, int h) {
    if (w <= 0 || h <= 0 || (w == width && h == height)) return;
    width = w;
    height = h;
    engine.screenWidth = w;
    engine.screenHeight = h;
    // A phone's screen never changes size, a browser window does: fit the camera again.
    if (platform::GameObject* cam = engine.Find("Main Camera"))
      if (KameraAyar* fit = cam->GetComponent<KameraAyar>()) fit->Start();
    picture.Invalidate();
  }

  // True when a picture of the game was drawn (whether or not anything in it changed).
  bool Frame(double nowMs) {
    const double now = nowMs / 1000.0;
    if (lastFrame < 0) lastFrame = now;
    const double step = std::clamp(now - lastFrame, 0.0, kMaxFrameStep);
    lastFrame = now;

    platform::OverlayStack& overlays = engine.overlays();
    overlays.Expire(engine.GetClock().RealTime());
    if (overlays.Blocking()) {
      // A full-screen ad or a board stands over the game: only real time passes.
      engine.PassRealTime(step);
      tickTime = 0;
    } else {
      engine.GetClock().AdvanceReal(step);
      const double tick = engine.GetClock().TickSeconds();
      tickTime += step;
      while (tickTime >= tick && !overlays.Blocking()) {
        tickTime -= tick;
        engine.Tick();
        typing.AfterTick(engine);
        keyboard.AfterTick();
      }
    }

    const double interval = 1.0 / std::max(1, engine.targetFrameRate);
    frameTime += step;
    if (pictures > 0 && frameTime + kFrameSlack < interval) return false;
    frameTime = frameTime >= interval ? std::fmod(frameTime, interval) : 0;
    if (!overlays.Blocking()) engine.Frame();
    online.Update(engine.GetClock().RealTime());
    audio.Sync();
    Draw();
    // The clips are made after the first picture, one per frame, so the menu shows at once.
    if (pictures > 1) audio.PrepareNext();
    return true;
  }

  void Draw() {
    render::Assist assist;
    render::DescribeAssist(engine, renderer, keyboard, systemReducedMotion, assist);
    // A picture in which nothing drawn changed would draw nothing new: it is not drawn at all.
    if (picture.Invalidated() || !renderer.Unchanged(engine, assist, width, height)) {
      picture.Begin(width, height);
      renderer.SetAssist(std::move(assist));
      renderer.Draw(engine, picture, width, height);
      picture.Flush(canvas);
      canvas.Flush();
    }
    ++pictures;
    // A panel or an overlay is read out whole when it opens and whenever its text changes (a
    // board's tab or lines), since a screen reader sees nothing of the canvas.
    web::DialogText top = web::TopDialog(engine);
    if (!(top == dialog)) {
      dialog = top;
      dialogText = platform::ToUtf8(top.Joined());
      if (!top.Empty()) Say(top.Joined());
    }
    for (const std::u16string& text : live.Look(engine, *sahne.oyun, !top.Empty())) Say(text);
  }

  void Say(const std::u16string& text) { spoken += (spoken.empty() ? u"" : u"\n") + text; }

  // The focused button's name, each time the ring moves to another one.
  std::u16string FocusName() {
    platform::GameObject* o = keyboard.Focused(engine, renderer);
    if (!o) return u"";
    std::u16string name = render::AccessibleName(engine.Root(), *o);
    // The sound switches show their state by a sign only.
    if (o->name == "SesButon") name += sahne.oyun->sesKapaliMi ? u": kapalı" : u": açık";
    if (o->name == "MuzikButon") name += sahne.oyun->muzikKapaliMi ? u": kapalı" : u": açık";
    return name;
  }

  std::string WebState() {
    using json::Quote;
    std::string j = "{\"pictures\":" + std::to_string(pictures);
    j += ",\"audioUnlocked\":" + std::string(audio.Unlocked() ? "true" : "false");
    j += ",\"soundsMade\":" + std::string(audio.Made() ? "true" : "false");
    j += ",\"durable\":" + std::string(prefs.Durable() ? "true" : "false");
    j += ",\"focused\":" + std::string(engine.Focused() ? "true" : "false");
    platform::GameObject* focus = keyboard.Focused(engine, renderer);
    j += ",\"ring\":" + Quote(focus ? platform::UniquePath(engine.Root(), *focus) : "");
    j += ",\"ringOnOverlay\":" +
         std::string(renderer.assist().focusOnOverlayClose ? "true" : "false");
    j += ",\"asking\":" + std::string(keyboard.Asking() ? "true" : "false");
    j += ",\"keyHints\":" + std::to_string(renderer.assist().keyHints.size());
    j += ",\"highContrast\":" + std::string(renderer.assist().highContrast ? "true" : "false");
    j += ",\"reducedMotion\":" + std::string(renderer.assist().reducedMotion ? "true" : "false");
    j += ",\"walks\":" + std::to_string(renderer.Pictures());
    j += ",\"layers\":" + std::to_string(picture.LayersShown());
    j += ",\"layerDraws\":" + std::to_string(picture.LayerContentDraws());
    j += ",\"sheetText\":" + Quote(services.bridge().lastSheetText);
    j += ",\"clipboardText\":" + Quote(services.bridge().lastShared);
    j += ",\"openedUrls\":[";
    for (size_t i = 0; i < services.device().openedUrls.size(); ++i)
      j += (i ? "," : "") + Quote(services.device().openedUrls[i]);
    j += "],\"online\":{\"waiting\":" + std::string(online.Waiting() ? "true" : "false") +
         ",\"token\":" + std::string(online.HasToken() ? "true" : "false") +
         ",\"status\":" + std::to_string(online.lastStatus) +
         ",\"rank\":" + std::to_string(online.lastRank) +
         ",\"players\":" + std::to_string(online.lastPlayers) +
         ",\"ranked\":" + std::string(online.lastRanked ? "true" : "false") + "}";
    j += ",\"overlayStop\":" + Quote(keyboard.OverlayStopName(engine));
    // The top overlay's own buttons where the last picture drew them, in canvas pixels.
    j += ",\"actionBoxes\":[";
    if (const platform::Overlay* top = engine.overlays().Top())
      for (size_t i = 0; i < top->actions.size(); ++i) {
        const render::Box b = renderer.OverlayStop(top->ActionStop(i));
        j += (i ? "," : "") + std::string("{\"name\":") + Quote(top->actions[i]) +
             ",\"x\":" + std::to_string(b.x) + ",\"y\":" + std::to_string(b.y) +
             ",\"w\":" + std::to_string(b.w) + ",\"h\":" + std::to_string(b.h) + "}";
      }
    j += "]";
    j += ",\"overlays\":[";
    bool first = true;
    for (const platform::Overlay& o : engine.overlays().Items()) {
      j += first ? "" : ",";
      first = false;
      j += "{\"id\":" + std::to_string(o.id) +
           ",\"kind\":" + std::to_string(static_cast<int>(o.kind)) +
           ",\"title\":" + Quote(o.title) + ",\"tab\":" + std::to_string(o.tab) +
           ",\"field\":" + Quote(o.fieldText) + ",\"note\":" + Quote(o.fieldNote) + ",\"lines\":[";
      for (size_t i = 0; i < o.lines.size(); ++i) j += (i ? "," : "") + Quote(o.lines[i]);
      j += "],\"tabs\":[";
      for (size_t i = 0; i < o.tabs.size(); ++i) j += (i ? "," : "") + Quote(o.tabs[i]);
      j += "],\"actions\":[";
      for (size_t i = 0; i < o.actions.size(); ++i) j += (i ? "," : "") + Quote(o.actions[i]);
      j += "],\"fieldLabel\":" + Quote(o.fieldLabel) + ",\"close\":" + Quote(o.closeLabel) + "}";
    }
    // What the last picture drew, in canvas pixels: each text's size and each button's tap area.
    const render::Box frame = renderer.frame().box;
    j += "],\"frame\":{\"x\":" + std::to_string(frame.x) + ",\"y\":" + std::to_string(frame.y) +
         ",\"w\":" + std::to_string(frame.w) + ",\"h\":" + std::to_string(frame.h) + "}";
    j += ",\"aidsLayer\":" + std::to_string(render::SceneRenderer::kAidsLayer);
    j += ",\"texts\":[";
    first = true;
    for (const auto& t : renderer.Texts()) {
      // Its box as drawn (Canvas::DrawText), for a check that no text covers another.
      const render::Point size = canvas.MeasureText(t.text, t.style);
      const float x = t.style.align == render::Align::Left    ? t.at.x
                      : t.style.align == render::Align::Right ? t.at.x - size.x
                                                              : t.at.x - size.x / 2;
      j += (first ? "" : ",") + std::string("{\"text\":") + Quote(t.text) +
           ",\"px\":" + std::to_string(t.size) + ",\"x\":" + std::to_string(x) +
           ",\"y\":" + std::to_string(t.at.y - size.y / 2) + ",\"w\":" + std::to_string(size.x) +
           ",\"h\":" + std::to_string(size.y) + ",\"layer\":" + std::to_string(t.layer) + "}";
      first = false;
    }
    j += "],\"taps\":[";
    first = true;
    for (const auto& a : renderer.TapAreas()) {
      j += (first ? "" : ",") + std::string("{\"path\":") + Quote(a.button->Path()) +
           ",\"w\":" + std::to_string(a.box.w) + ",\"h\":" + std::to_string(a.box.h) + "}";
      first = false;
    }
    return j + "]}";
  }
};

App* g_app = nullptr;

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void dorvanti_start(int width, int height, double seed) {
  if (g_app) return;
  g_app = new App(width, height, static_cast<uint64_t>(seed));
}

// 1 when the frame drew a picture of the game: only then may the name field and the live
// region have changed.
EMSCRIPTEN_KEEPALIVE int dorvanti_frame(double nowMs) {
  return g_app && g_app->Frame(nowMs) ? 1 : 0;
}

// A picture of the game as it stands now, without time passing: what changed since the last
// one, or the whole picture (`whole`). The page draws the whole at once after a new size, which
// clears the canvas; the tests compare the two.
EMSCRIPTEN_KEEPALIVE void dorvanti_draw(int whole) {
  if (!g_app) return;
  if (whole) g_app->picture.Invalidate();
  g_app->Draw();
}

EMSCRIPTEN_KEEPALIVE void dorvanti_resize(int width, int height) {
  if (g_app) g_app->Resize(width, height);
}

// kind: 0 down, 1 up, 2 cancelled. Pixels of the canvas.
EMSCRIPTEN_KEEPALIVE void dorvanti_pointer(int kind, float x, float y) {
  if (!g_app) return;
  if (kind == 0) g_app->keyboard.PointerPressed();
  if (kind == 0)
    g_app->pointer.Down(g_app->renderer, g_app->engine, {x, y});
  else
    g_app->pointer.Up(g_app->renderer, g_app->engine,
                      kind == 1 ? render::Point{x, y} : render::Point{-1e6f, -1e6f});
}

// key: 0 Backspace, 1 Enter, 2 Escape, 3 Tab, 4 Shift+Tab, 5 Space, 6..11 F1..F6, 12 "1",
// 13 "2", 14 "3". Returns 1 when the key is one of the game's (the page keeps it from the browser).
EMSCRIPTEN_KEEPALIVE int dorvanti_key(int key) {
  using render::KeyCode;
  static constexpr KeyCode kKeys[] = {
      KeyCode::Backspace, KeyCode::Enter, KeyCode::Escape, KeyCode::Tab, KeyCode::BackTab,
      KeyCode::Space,     KeyCode::F1,    KeyCode::F2,     KeyCode::F3,  KeyCode::F4,
      KeyCode::F5,        KeyCode::F6,    KeyCode::One,    KeyCode::Two, KeyCode::Three};
  if (!g_app || key < 0 || key >= static_cast<int>(std::size(kKeys))) return 0;
  if (kKeys[key] == KeyCode::Escape) g_app->typing.Clear();
  const bool asked = g_app->keyboard.Asking();
  const bool ours = g_app->keyboard.Press(g_app->engine, g_app->renderer, kKeys[key]);
  if (!asked && g_app->keyboard.Asking()) g_app->Say(u"Oyundan çık? Esc: evet");
  // The ring's new stop is said at once, before the next picture.
  if (kKeys[key] == KeyCode::Tab || kKeys[key] == KeyCode::BackTab) {
    platform::GameObject* o = g_app->keyboard.Focused(g_app->engine, g_app->renderer);
    const bool onOverlay = !g_app->keyboard.OverlayStopName(g_app->engine).empty();
    if (onOverlay) {
      // said below, as its own stops
    } else if (o && o != g_app->spokenFocus)
      g_app->Say(g_app->FocusName() + u", düğme");
    else if (!ours)
      g_app->Say(u"Oyundan çıkıldı");
    g_app->spokenFocus = o;
    // On an overlay the ring's stops are its own: a tab, the field, a button.
    const std::u16string stop = g_app->keyboard.OverlayStopName(g_app->engine);
    const platform::Overlay* top = g_app->engine.overlays().Top();
    if (!stop.empty() && top && stop == top->fieldLabel)
      g_app->Say(stop + u", metin alanı");
    else if (!stop.empty())
      g_app->Say(stop + u", düğme");
  }
  return ours ? 1 : 0;
}

// The keys that only read: "." the board's letters, "," the clue again.
EMSCRIPTEN_KEEPALIVE void dorvanti_read(int what) {
  if (!g_app) return;
  g_app->Say(what == 0 ? web::LiveRegion::Board(*g_app->sahne.oyun) : web::LiveRegion::Clue());
}

// The panel or overlay on top: its title and texts, one per line; "" when none shows.
EMSCRIPTEN_KEEPALIVE const char* dorvanti_dialog() {
  return g_app ? g_app->dialogText.c_str() : "";
}

// The browser asks for more contrast (forced colours, prefers-contrast: more): the game starts
// in high contrast unless the player has chosen either way.
EMSCRIPTEN_KEEPALIVE void dorvanti_system_contrast(int on) {
  if (!g_app) return;
  if (Ayarlar* ayar = Ayarlar::Bul(g_app->engine)) ayar->Sistem(on != 0);
}

EMSCRIPTEN_KEEPALIVE void dorvanti_type(int unit) {
  if (!g_app || unit <= 0 || unit >= 0x10000) return;
  const char16_t c = static_cast<char16_t>(unit);
  if (g_app->keyboard.Shortcut(g_app->engine, g_app->renderer, c)) return;
  const std::u16string refused = web::LiveRegion::Untypable(g_app->engine, *g_app->sahne.oyun, c);
  if (!refused.empty()) g_app->Say(refused);
  g_app->typing.Push(std::u16string(1, c));
  g_app->keyboard.Typed();
}

// Off, every part is drawn on the game's canvas (the page's ?layers=0, for comparing the two).
EMSCRIPTEN_KEEPALIVE void dorvanti_moving_layers(int on) {
  if (!g_app) return;
  g_app->canvas.movingLayers = on != 0;
  g_app->picture.Invalidate();
}

EMSCRIPTEN_KEEPALIVE void dorvanti_reduced_motion(int on) {
  if (g_app) g_app->systemReducedMotion = on != 0;
}

// The live region's new texts since the last call, one per line; "" when nothing changed.
EMSCRIPTEN_KEEPALIVE const char* dorvanti_spoken() {
  if (!g_app) return "";
  g_app->answer = platform::ToUtf8(g_app->spoken);
  g_app->spoken.clear();
  return g_app->answer.c_str();
}

// The page lost the canvas's pixels (a lost and restored context): draw everything again.
EMSCRIPTEN_KEEPALIVE void dorvanti_redraw() {
  if (g_app) g_app->picture.Invalidate();
}

EMSCRIPTEN_KEEPALIVE void dorvanti_focus(int focused) {
  if (g_app) g_app->engine.ReportFocus(focused != 0);
}

EMSCRIPTEN_KEEPALIVE void dorvanti_audio_unlocked() {
  if (g_app) g_app->audio.Unlock();
}

// The page's answer to the board call `id` (status 0: fetch failed).
EMSCRIPTEN_KEEPALIVE void dorvanti_http_done(int id, int status, const char* body) {
  if (g_app) g_app->board.Answered(id, status, body ? body : "");
}

// Where the page puts its name field over the canvas: "x y w h" in canvas pixels, the name on
// the next line, "1" on the third while the keyboard edits it and the field's label on the
// last (the name's, or a league's name or code); "" when no field is shown.
EMSCRIPTEN_KEEPALIVE const char* dorvanti_name_field() {
  if (!g_app) return "";
  const platform::Overlay* top = g_app->engine.overlays().Top();
  const render::Box b = g_app->renderer.OverlayField();
  if (!top || top->fieldLabel.empty() || b.Empty()) return "";
  g_app->answer = std::to_string(b.x) + " " + std::to_string(b.y) + " " + std::to_string(b.w) +
                  " " + std::to_string(b.h) + "\n" + platform::ToUtf8(top->fieldText) +
                  (top->fieldEditing ? "\n1" : "\n0") + "\n" + platform::ToUtf8(top->fieldLabel);
  return g_app->answer.c_str();
}

// The name typed into the page's field, committed (Enter or leaving the field). Returns 1 when
// it was kept, 0 when it was refused; the overlay's note says which, and the live region too.
EMSCRIPTEN_KEEPALIVE int dorvanti_set_name(const char* utf8) {
  if (!g_app || !utf8) return 0;
  platform::OverlayStack& overlays = g_app->engine.overlays();
  const platform::Overlay* top = overlays.Top();
  if (!top || top->fieldLabel.empty()) return 0;
  overlays.Find(top->id)->fieldText = platform::FromUtf8(utf8);
  const bool kept = overlays.CommitField();
  g_app->Say(overlays.Top()->fieldNote);
  return kept ? 1 : 0;
}

// What the page's test hook reads: the game's state (the answer of the open question with it),
// a daily's log and a replay of one. Only the test build of the page has them; the shipped
// page gives a player no way to read the answer.
#ifdef DORVANTI_TEST_BUILD
// The headless driver's JSON of the game's state, for the page's test hook.
EMSCRIPTEN_KEEPALIVE const char* dorvanti_state() {
  if (!g_app) return "null";
  g_app->answer = DurumJson(g_app->engine, *g_app->sahne.oyun, g_app->prefs);
  return g_app->answer.c_str();
}

// The last daily's press log, as the board is sent it; "null" before any daily.
EMSCRIPTEN_KEEPALIVE const char* dorvanti_daily_log() {
  if (!g_app || Oyun::gunlukKayit.Bos()) return "null";
  g_app->answer = Oyun::gunlukKayit.Json();
  return g_app->answer.c_str();
}

// The daily's own state, as a replay of its log ends with.
EMSCRIPTEN_KEEPALIVE const char* dorvanti_daily_state() {
  if (!g_app) return "null";
  g_app->answer = GunlukDurumJson(*g_app->sahne.oyun);
  return g_app->answer.c_str();
}

// A press log played again in a game of its own beside the page's, which it leaves as it was.
EMSCRIPTEN_KEEPALIVE const char* dorvanti_replay(const char* logJson) {
  static std::string answer;
  answer = replay::ResultJson(replay::RunJson(logJson ? logJson : ""));
  return answer.c_str();
}

// What only the browser build has: pictures drawn, audio, overlays, shares and links.
EMSCRIPTEN_KEEPALIVE const char* dorvanti_web_state() {
  if (!g_app) return "null";
  g_app->answer = g_app->WebState();
  return g_app->answer.c_str();
}

// The canvas pixel at the centre of the object's shape in the last picture; 0 when it was
// not drawn.
EMSCRIPTEN_KEEPALIVE int dorvanti_centre(const char* path, float* out) {
  if (!g_app || !path) return 0;
  platform::GameObject* o = platform::FindByPath(g_app->engine.Root(), path);
  if (!o) return 0;
  std::optional<render::Point> c = g_app->renderer.CentreOf(*o);
  if (!c) return 0;
  out[0] = c->x;
  out[1] = c->y;
  return 1;
}

#endif  // DORVANTI_TEST_BUILD

}  // extern "C"
