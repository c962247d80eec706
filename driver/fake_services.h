// The platform services of tests and the headless driver: each one answers only when told.
#pragma once
#include "engine/engine.h"
#include "local/ads_local.h"
#include "platform/bridge.h"
#include "platform/game_services.h"
#include "platform/notifications.h"

namespace platform {

struct FakeServices {
  FakeAdNetwork ads;
  FakeGameServices games;
  FakeJavaBridge bridge;
  FakeNotificationScheduler notifications;

  void Install(Services& s) {
    s.ads = &ads;
    s.gameServices = &games;
    s.bridge = &bridge;
    s.notifications = &notifications;
  }
};

}  // namespace platform
