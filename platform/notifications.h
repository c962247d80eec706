// Local notifications: the phone shows them at their due time, whether the game runs or not.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene.h"

namespace platform {

enum class NotificationIcon { Message };  // the scheduler's built-in small icons

struct Notification {
  int32_t id = 0;
  std::u16string title;
  std::u16string text;
  std::u16string ticker;
  NotificationIcon smallIcon = NotificationIcon::Message;
  Color smallIconColor;
  std::string largeIcon;  // an app resource, by name
  bool sound = true;
  bool vibrate = true;
  bool lights = true;
};

class NotificationScheduler {
 public:
  virtual ~NotificationScheduler() = default;
  // Cancels every notification this app has scheduled.
  virtual void CancelAll() = 0;
  virtual void Schedule(int64_t delaySeconds, const Notification& notification) = 0;
};

// For tests and the headless driver: keeps what is pending.
class FakeNotificationScheduler : public NotificationScheduler {
 public:
  struct Pending {
    Notification notification;
    int64_t delaySeconds = 0;
    double scheduledAt = 0;  // engine real time
  };
  void CancelAll() override;
  void Schedule(int64_t delaySeconds, const Notification& notification) override;

  std::vector<Pending> pending;
  int cancelAlls = 0;
  int scheduled = 0;
};

}  // namespace platform
