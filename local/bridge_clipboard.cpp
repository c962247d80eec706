/*
 * Imitates the small part of Android's Java world that text sharing uses. The game creates an
 * intent, fills it through CallObject, may wrap it in a chooser through CallStatic, and hands it
 * to startActivity on the object from CurrentActivity. StartActivity then unwraps it, copies the
 * text to the clipboard, shows a notice and reports the focus as lost for a while. Requests
 * outside this path are logged and answered with null or an empty value.
 */
#include "local/bridge_clipboard.h"

#include <map>

#include "engine/engine.h"
#include "engine/text.h"

namespace platform {

namespace {

const std::string kIntent = "android.content.Intent";
const std::u16string kSend = u"android.intent.action.SEND";
const std::u16string kChooser = u"android.intent.action.CHOOSER";
const std::u16string kText = u"android.intent.extra.TEXT";
const std::u16string kInnerIntent = u"android.intent.extra.INTENT";
const std::u16string kTitle = u"android.intent.extra.TITLE";

class Intent : public JavaObject {
 public:
  Intent() : JavaObject(kIntent) {}
  std::u16string action, type;
  // Values keep their variant type: text for most keys, another object for the intent inside a
  // chooser.
  std::map<std::u16string, JavaValue> extras;

  // Null when the key is missing or its value is not text, so callers need one check. The pointer
  // is into `extras` and lasts as long as that entry.
  const std::u16string* Text(const std::u16string& key) const {
    auto it = extras.find(key);
    return it == extras.end() ? nullptr : std::get_if<std::u16string>(&it->second);
  }
};

// Null for a missing argument as well as for one of another type.
const std::u16string* TextArg(const std::vector<JavaValue>& args, size_t i) {
  return i < args.size() ? std::get_if<std::u16string>(&args[i]) : nullptr;
}

void Log(const std::string& line) {
  if (Engine* e = Engine::CurrentOrNull()) e->LogInfo(FromUtf8("share: " + line));
}

Task ReturnFocusAfter(double seconds) {
  co_await WaitForSecondsRealtime{seconds};
  // The engine is looked up again because it may have gone during the wait.
  if (Engine* e = Engine::CurrentOrNull()) e->ReportFocus(true);
}

}  // namespace

ClipboardShareBridge::ClipboardShareBridge(std::function<bool(const std::string&)> setClipboard,
                                           double focusReturnAfter)
    : setClipboard_(std::move(setClipboard)), focusReturnAfter_(focusReturnAfter) {}

JavaRef ClipboardShareBridge::NewObject(const std::string& className,
                                        const std::vector<JavaValue>&) {
  if (className == kIntent) return std::make_shared<Intent>();
  Log("no desktop counterpart of the Java class " + className);
  return nullptr;
}

JavaValue ClipboardShareBridge::GetStatic(const std::string& className, const std::string& field) {
  if (className == kIntent && field == "ACTION_SEND") return kSend;
  if (className == kIntent && field == "EXTRA_TEXT") return kText;
  Log("no desktop counterpart of " + className + "." + field);
  return std::monostate{};
}

// The setters return the target itself, so calls can be chained as in Java. A wrong argument type
// falls through to the log and returns null, leaving the intent unchanged.
JavaRef ClipboardShareBridge::CallObject(const JavaRef& target, const std::string& method,
                                         const std::vector<JavaValue>& args) {
  auto* intent = dynamic_cast<Intent*>(target.get());
  if (intent && method == "setAction" && TextArg(args, 0)) {
    intent->action = *TextArg(args, 0);
    return target;
  }
  if (intent && method == "setType" && TextArg(args, 0)) {
    intent->type = *TextArg(args, 0);
    return target;
  }
  if (intent && method == "putExtra" && TextArg(args, 0) && args.size() == 2) {
    intent->extras[*TextArg(args, 0)] = args[1];
    return target;
  }
  Log("no desktop counterpart of the method " + method);
  return nullptr;
}

JavaRef ClipboardShareBridge::CallStatic(const std::string& className, const std::string& method,
                                         const std::vector<JavaValue>& args) {
  if (className == kIntent && method == "createChooser" && !args.empty()) {
    auto chooser = std::make_shared<Intent>();
    chooser->action = kChooser;
    // Stored as it came; StartActivity checks whether it really is an intent.
    chooser->extras[kInnerIntent] = args[0];
    if (args.size() > 1) chooser->extras[kTitle] = args[1];
    return chooser;
  }
  Log("no desktop counterpart of " + className + "." + method);
  return nullptr;
}

// Made once and kept, because Call recognises the activity by comparing pointers.
JavaRef ClipboardShareBridge::CurrentActivity() {
  if (!activity_) activity_ = std::make_shared<JavaObject>("android.app.Activity");
  return activity_;
}

void ClipboardShareBridge::Call(const JavaRef& target, const std::string& method,
                                const std::vector<JavaValue>& args) {
  // The null test matters: before CurrentActivity has been called, activity_ is null too and would
  // equal a null target.
  if (target && target == activity_ && method == "startActivity" && !args.empty()) {
    if (auto* ref = std::get_if<JavaRef>(&args[0])) return StartActivity(*ref);
  }
  Log("no desktop counterpart of the method " + method);
}

// Accepts a plain send intent or a chooser around one. A chooser is unwrapped one level and lends
// its title to the notice; if it holds no intent, the check below refuses it.
void ClipboardShareBridge::StartActivity(const JavaRef& ref) {
  auto* intent = dynamic_cast<Intent*>(ref.get());
  std::u16string title = u"Paylaş";
  if (intent && intent->action == kChooser) {
    if (const std::u16string* t = intent->Text(kTitle)) title = *t;
    auto it = intent->extras.find(kInnerIntent);
    const JavaRef* inner = it == intent->extras.end() ? nullptr : std::get_if<JavaRef>(&it->second);
    intent = inner ? dynamic_cast<Intent*>(inner->get()) : nullptr;
  }
  const std::u16string* text = intent ? intent->Text(kText) : nullptr;
  if (!intent || intent->action != kSend || intent->type != u"text/plain" || !text) {
    Log("only plain-text sharing has a desktop counterpart; nothing opened");
    return;
  }
  Engine* e = Engine::CurrentOrNull();
  // An empty setClipboard counts as a failed copy. The copy comes before the engine check, so it
  // works without an engine, just with no notice or focus change.
  const bool placed = setClipboard_ && setClipboard_(ToUtf8(*text));
  if (placed) lastShared = *text;
  if (!e) return;
  Overlay notice;
  notice.kind = Overlay::Kind::Notice;
  notice.title = title;
  notice.closeLabel = u"Tamam";
  notice.blocksGame = false;
  notice.expiresAt = e->GetClock().RealTime() + 3.0;
  if (placed) {
    notice.lines.push_back(u"Paylaşım metni panoya kopyalandı:");
    std::u16string line;
    // Overlay lines are separate strings, so the text is cut at each newline: "a\nb" gives two
    // lines. The last piece has no newline after it and is added after the loop.
    for (char16_t c : *text) {
      if (c == u'\n') {
        notice.lines.push_back(line);
        line.clear();
      } else {
        line += c;
      }
    }
    notice.lines.push_back(line);
  } else {
    notice.lines.push_back(u"Metin panoya kopyalanamadı.");
  }
  e->overlays().Push(std::move(notice));
  if (!placed) return;  // like a sheet that failed to open: the app keeps the focus
  // The phone's sheet covers the game until the player comes back.
  e->ReportFocus(false);
  // The loss is reported at once and the return later by a task, so the game sees both events in
  // the order a share sheet would cause.
  e->StartTask(ReturnFocusAfter(focusReturnAfter_));
}

}  // namespace platform
