/*
 * Collects notifications in a list instead of showing them, each stamped with the engine's real
 * time, or 0 without an engine.
 */
#include "platform/notifications.h"

#include "engine/engine.h"

namespace platform {

void FakeNotificationScheduler::CancelAll() {
  ++cancelAlls;
  pending.clear();
}

void FakeNotificationScheduler::Schedule(int64_t delaySeconds, const Notification& notification) {
  ++scheduled;
  Engine* e = Engine::CurrentOrNull();
  pending.push_back({notification, delaySeconds, e ? e->GetClock().RealTime() : 0});
}

}  // namespace platform
