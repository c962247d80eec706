// Ad networks that run inside the app. They keep the requests they have not answered yet, make
// the ads they deliver, and present a shown full-screen ad as a blocking overlay, so the game
// stands still under it as it does under a phone's ad activity. The fake answers only when a
// test or a driver step tells it to; the simulated network answers by itself after a delay,
// with a fill rate, and draws its ads with a close button (rewarded: after a countdown).
//
// Every answer and event arrives on the main thread between frames: the fake's from the step
// that asks for it, the simulated network's from engine tasks, a failed show's one frame end
// after the show call, and a close from the overlay's close handler.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "platform/ads.h"

namespace platform {

class LocalAdNetwork : public AdNetwork {
 public:
  struct Request {
    uint64_t id = 0;
    AdFormat format = AdFormat::Banner;
    std::string unitId;
    std::vector<std::string> keywords;
    double requestedAt = 0;  // engine real time
  };

  ~LocalAdNetwork() override;
  LocalAdNetwork(const LocalAdNetwork&) = delete;
  LocalAdNetwork& operator=(const LocalAdNetwork&) = delete;

  void Initialize(std::function<void()> onDone) override;
  std::string TestUnitId(AdFormat format) const override;
  AdSize AnchoredAdaptiveBannerSize(int screenWidth) override;
  std::shared_ptr<BannerView> CreateBannerView(const std::string& unitId, AdSize size,
                                               AdPosition position) override;
  void LoadInterstitial(const std::string& unitId, const AdRequest& request,
                        AdLoadCallback<InterstitialAd> done) override;
  void LoadRewarded(const std::string& unitId, const AdRequest& request,
                    AdLoadCallback<RewardedAd> done) override;

  // Answers the oldest unanswered request of the format with an ad, or with a load failure.
  // False when none is waiting.
  bool Deliver(AdFormat format);
  bool FailLoad(AdFormat format, const std::string& message = "No fill");
  // The player closes the full-screen ad of that format on screen. False when none is shown.
  bool Close(AdFormat format);
  // The player earns the reward of the rewarded ad on screen. False when none is shown or the
  // reward was already earned.
  bool EarnReward();
  // The next show of that format fails instead of presenting the ad.
  void FailNextShow(AdFormat format);

  bool Initialized() const;
  std::vector<Request> Pending() const;      // unanswered, oldest first
  std::vector<Request> AllRequests() const;  // every request made, in order
  int ShowCount(AdFormat format) const;      // ads presented so far
  bool Showing(AdFormat format) const;       // a full-screen ad of that format is on screen
  bool BannerVisible() const;                // a loaded banner view is shown

  struct Core;  // shared with the ads it makes, which outlive no network state they use

 protected:
  struct Policy {
    bool simulated = false;      // answers by itself (delay, fill rate)
    double deliveryDelay = 0;    // real seconds from request to answer
    double fillRate = 1;         // chance that an answer is an ad
    double rewardCountdown = 0;  // real seconds before a rewarded ad can be closed
    bool rewardOnClose = false;  // closing a rewarded ad after its countdown earns the reward
    uint64_t seed = 1;
  };
  explicit LocalAdNetwork(const Policy& policy);

 private:
  std::shared_ptr<Core> core_;
};

// For tests and the headless driver.
class FakeAdNetwork : public LocalAdNetwork {
 public:
  FakeAdNetwork() : LocalAdNetwork(Policy{}) {}
};

// The desktop's ad network.
class SimulatedAdNetwork : public LocalAdNetwork {
 public:
  struct Settings {
    double deliveryDelay = 1.5;
    double fillRate = 0.85;
    double rewardCountdown = 5;
    uint64_t seed = 1;
  };
  explicit SimulatedAdNetwork(const Settings& s)
      : LocalAdNetwork(Policy{true, s.deliveryDelay, s.fillRate, s.rewardCountdown, true, s.seed}) {
  }
};

}  // namespace platform
