// A game service with sign-in and leaderboards, as the leaderboard component uses it.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/overlay.h"

namespace platform {

// One board as a local leaderboard screen lists it: its title and its best reported values.
struct BoardListing {
  struct Entry {
    std::u16string player;
    int64_t value = 0;  // score x 1000 + seconds left
  };
  std::string id;
  std::u16string title;
  std::vector<Entry> best;  // best first
};

// Titles of board ids for a local leaderboard screen, in the order they were first named.
class BoardTitles {
 public:
  using List = std::vector<std::pair<std::string, std::u16string>>;
  void Name(const std::string& boardId, std::u16string title);
  const List& All() const { return titles_; }
  // The named boards in naming order, then the other given boards under their ids.
  List With(const std::vector<std::string>& boardIds) const;

 private:
  List titles_;
};

// The leaderboard screen of the desktop and the browser: every board with its best values shown
// as score and time left.
Overlay LeaderboardOverlay(const std::vector<BoardListing>& boards);
// The same screen for the given boards, each with the best values `best` gives for its id.
Overlay LeaderboardOverlay(
    const BoardTitles::List& boards,
    const std::function<std::vector<BoardListing::Entry>(const std::string&)>& best);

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
