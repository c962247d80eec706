// The desktop's answer to the Java bridge: it understands the share chooser intent that a
// phone would open, puts the shared text on the clipboard with a short notice, and reports
// the focus loss and return that the share sheet would cause.
#pragma once
#include <functional>
#include <string>

#include "platform/bridge.h"

namespace platform {

class ClipboardShareBridge : public JavaBridge {
 public:
  // `setClipboard` receives UTF-8 and answers false when the text could not be placed.
  explicit ClipboardShareBridge(std::function<bool(const std::string&)> setClipboard,
                                double focusReturnAfter = 1.5);

  JavaRef NewObject(const std::string& className, const std::vector<JavaValue>& args) override;
  JavaValue GetStatic(const std::string& className, const std::string& field) override;
  void Call(const JavaRef& target, const std::string& method,
            const std::vector<JavaValue>& args) override;
  JavaRef CallObject(const JavaRef& target, const std::string& method,
                     const std::vector<JavaValue>& args) override;
  JavaRef CallStatic(const std::string& className, const std::string& method,
                     const std::vector<JavaValue>& args) override;
  JavaRef CurrentActivity() override;

  std::u16string lastShared;  // the last text put on the clipboard

 private:
  void StartActivity(const JavaRef& intent);
  std::function<bool(const std::string&)> setClipboard_;
  double focusReturnAfter_;
  JavaRef activity_;
};

}  // namespace platform
