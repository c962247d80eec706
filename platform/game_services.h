// A game service with sign-in and leaderboards, as the leaderboard component uses it.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace platform {

class GameServices {
 public:
  virtual ~GameServices() = default;
  // Makes this service the provider of sign-in and leaderboards.
  virtual void Activate() = 0;
  virtual void Authenticate(std::function<void(bool success)> done) = 0;
  virtual bool IsAuthenticated() = 0;
  virtual void ReportScore(int64_t value, const std::string& boardId,
                           std::function<void(bool success)> done) = 0;
  // The service's own screen listing every board of the game.
  virtual void ShowLeaderboardUI() = 0;
};

// For tests and the headless driver: answers sign-in as told and keeps every report.
class FakeGameServices : public GameServices {
 public:
  enum class SignInAnswer { Accept, Refuse, Hold };
  struct Score {
    std::string boardId;
    int64_t value = 0;
  };

  void Activate() override { ++activations; }
  void Authenticate(std::function<void(bool)> done) override;
  bool IsAuthenticated() override { return signedIn; }
  void ReportScore(int64_t value, const std::string& boardId,
                   std::function<void(bool)> done) override;
  void ShowLeaderboardUI() override { ++boardScreens; }

  // The player signs in or out now; sign-ins held back are answered with the outcome.
  void SignIn();
  void SignOut();

  SignInAnswer answer = SignInAnswer::Accept;
  bool signedIn = false;
  int activations = 0;
  int signInAttempts = 0;
  int boardScreens = 0;
  std::vector<Score> scores;

 private:
  std::vector<std::function<void(bool)>> held_;
};

}  // namespace platform
