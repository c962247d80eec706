// The engine's bridge to Android's Java classes, as the share component uses it: objects of a
// named class, static fields, method calls and the app's current activity.
#pragma once
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace platform {

class JavaObject {
 public:
  explicit JavaObject(std::string javaClass) : className(std::move(javaClass)) {}
  virtual ~JavaObject() = default;
  const std::string className;
};

using JavaRef = std::shared_ptr<JavaObject>;
// An argument or a static field: nothing, a text or an object.
using JavaValue = std::variant<std::monostate, std::u16string, JavaRef>;

class JavaBridge {
 public:
  virtual ~JavaBridge() = default;
  virtual JavaRef NewObject(const std::string& className, const std::vector<JavaValue>& args) = 0;
  virtual JavaValue GetStatic(const std::string& className, const std::string& field) = 0;
  virtual void Call(const JavaRef& target, const std::string& method,
                    const std::vector<JavaValue>& args) = 0;
  virtual JavaRef CallObject(const JavaRef& target, const std::string& method,
                             const std::vector<JavaValue>& args) = 0;
  virtual JavaRef CallStatic(const std::string& className, const std::string& method,
                             const std::vector<JavaValue>& args) = 0;
  virtual JavaRef CurrentActivity() = 0;
};

// For tests and the headless driver: records every call and answers with plain objects
// (a method with a result answers its target, as Android's builder methods do).
class FakeJavaBridge : public JavaBridge {
 public:
  struct Record {
    enum class Kind { New, GetStatic, Call, CallObject, CallStatic, CurrentActivity } kind;
    std::string className;  // the class named, or the target's class
    std::string member;     // field or method; empty for New and CurrentActivity
    JavaRef target;
    std::vector<JavaValue> args;
    JavaValue result;
  };

  JavaRef NewObject(const std::string& className, const std::vector<JavaValue>& args) override;
  JavaValue GetStatic(const std::string& className, const std::string& field) override;
  void Call(const JavaRef& target, const std::string& method,
            const std::vector<JavaValue>& args) override;
  JavaRef CallObject(const JavaRef& target, const std::string& method,
                     const std::vector<JavaValue>& args) override;
  JavaRef CallStatic(const std::string& className, const std::string& method,
                     const std::vector<JavaValue>& args) override;
  JavaRef CurrentActivity() override;

  // One line per call, e.g. `call android.content.Intent.setType("text/plain")`.
  static std::string Describe(const Record& r);

  std::vector<Record> records;

 private:
  JavaRef activity_;
};

}  // namespace platform
