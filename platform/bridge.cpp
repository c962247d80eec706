/*
 * Stands in for Java by recording: each bridge operation appends one Record to `records`, in call
 * order, and answers with a plain object or value. Results are shared pointers, so the object kept
 * in a record is the very one the caller goes on to use as a target or an argument. Describe turns
 * a record into one line of text with the help of Value and Args.
 */
#include "platform/bridge.h"

#include "engine/text.h"

namespace platform {

namespace {

// Text is quoted and an object shows only its class name; a null reference and an absent value
// both read as null.
std::string Value(const JavaValue& v) {
  if (auto* s = std::get_if<std::u16string>(&v)) {
    std::string out = "\"";
    // Testing single bytes is enough, since in UTF-8 a longer character never contains the byte
    // for '\n'. Escaping it keeps a record on one line.
    for (char c : ToUtf8(*s)) out += c == '\n' ? std::string("\\n") : std::string(1, c);
    return out + "\"";
  }
  if (auto* o = std::get_if<JavaRef>(&v)) return *o ? (*o)->className : "null";
  return "null";
}

std::string Args(const std::vector<JavaValue>& args) {
  std::string out = "(";
  for (size_t i = 0; i < args.size(); ++i) out += (i ? ", " : "") + Value(args[i]);
  return out + ")";
}

}  // namespace

// Android's values, so a test reads what a phone would pass.
JavaValue FakeJavaBridge::GetStatic(const std::string& className, const std::string& field) {
  // A variant starts as its first alternative, monostate, so an unlisted field answers nothing and
  // is still recorded.
  JavaValue v;
  if (className == "android.content.Intent" && field == "ACTION_SEND")
    v = std::u16string(u"android.intent.action.SEND");
  else if (className == "android.content.Intent" && field == "EXTRA_TEXT")
    v = std::u16string(u"android.intent.extra.TEXT");
  records.push_back({Record::Kind::GetStatic, className, field, nullptr, {}, v});
  return v;
}

JavaRef FakeJavaBridge::NewObject(const std::string& className,
                                  const std::vector<JavaValue>& args) {
  auto o = std::make_shared<JavaObject>(className);
  records.push_back({Record::Kind::New, className, "", nullptr, args, o});
  return o;
}

void FakeJavaBridge::Call(const JavaRef& target, const std::string& method,
                          const std::vector<JavaValue>& args) {
  // A null target is recorded under the class name "null" and is not dereferenced.
  records.push_back({Record::Kind::Call, target ? target->className : "null", method, target, args,
                     std::monostate{}});
}

JavaRef FakeJavaBridge::CallObject(const JavaRef& target, const std::string& method,
                                   const std::vector<JavaValue>& args) {
  // With a null target the result is null too, so a chain of calls goes on being recorded.
  records.push_back({Record::Kind::CallObject, target ? target->className : "null", method, target,
                     args, target});
  return target;
}

JavaRef FakeJavaBridge::CallStatic(const std::string& className, const std::string& method,
                                   const std::vector<JavaValue>& args) {
  // The object bears the name of the class called, whatever type the method would return.
  auto o = std::make_shared<JavaObject>(className);
  records.push_back({Record::Kind::CallStatic, className, method, nullptr, args, o});
  return o;
}

JavaRef FakeJavaBridge::CurrentActivity() {
  // Made on first use and then kept, so repeated calls answer the same object.
  if (!activity_) activity_ = std::make_shared<JavaObject>("android.app.Activity");
  records.push_back(
      {Record::Kind::CurrentActivity, activity_->className, "", nullptr, {}, activity_});
  return activity_;
}

std::string FakeJavaBridge::Describe(const Record& r) {
  switch (r.kind) {
    case Record::Kind::New:
      return "new " + r.className + Args(r.args);
    case Record::Kind::GetStatic:
      return "static " + r.className + "." + r.member;
    case Record::Kind::Call:
      return "call " + r.className + "." + r.member + Args(r.args);
    case Record::Kind::CallObject:
      return "call " + r.className + "." + r.member + Args(r.args);
    case Record::Kind::CallStatic:
      return "static " + r.className + "." + r.member + Args(r.args);
    case Record::Kind::CurrentActivity:
      return "activity";
  }
  return "";
}

}  // namespace platform
