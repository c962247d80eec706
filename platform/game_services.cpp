/*
 * Plays a game service for tests: sign-in is answered at once, or kept in `held_` until SignIn or
 * SignOut settles it.
 */
#include "platform/game_services.h"

namespace platform {

void FakeGameServices::Authenticate(std::function<void(bool)> done) {
  ++signInAttempts;
  switch (answer) {
    case SignInAnswer::Accept:
      signedIn = true;
      break;
    case SignInAnswer::Refuse:
      break;
    case SignInAnswer::Hold:
      held_.push_back(std::move(done));
      return;
  }
  // Refuse leaves `signedIn` alone, so a player already signed in still gets true.
  if (done) done(signedIn);
}

void FakeGameServices::ReportScore(int64_t value, const std::string& boardId,
                                   std::function<void(bool)> done) {
  scores.push_back({boardId, value});
  if (done) done(signedIn);
}

void FakeGameServices::SignIn() {
  signedIn = true;
  // Moved out first, so a callback that calls Authenticate again cannot disturb this loop.
  auto held = std::move(held_);
  held_.clear();
  for (auto& fn : held)
    if (fn) fn(true);
}

void FakeGameServices::SignOut() {
  signedIn = false;
  auto held = std::move(held_);
  held_.clear();
  for (auto& fn : held)
    if (fn) fn(false);
}

}  // namespace platform
