// A mobile ad network as the advertising manager uses it: banners, interstitials and rewarded
// ads, each loaded with a request and answered by a callback on the main thread.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

enum class AdFormat { Banner, Interstitial, Rewarded };

// Where a banner is anchored; the numbers are the ones scenes are authored with.
enum class AdPosition {
  Top = 0,
  Bottom = 1,
  TopLeft = 2,
  TopRight = 3,
  BottomLeft = 4,
  BottomRight = 5,
  Center = 6
};

struct AdSize {
  int width = 0, height = 0;
};

struct AdRequest {
  std::vector<std::string> keywords;
  AdRequest& AddKeyword(std::string keyword) {
    keywords.push_back(std::move(keyword));
    return *this;
  }
};

struct AdError {
  int code = 0;
  std::string message;
  std::string ToString() const { return "code " + std::to_string(code) + ": " + message; }
};

struct AdReward {
  std::string type;
  double amount = 0;
};

class BannerView {
 public:
  virtual ~BannerView() = default;
  virtual void LoadAd(const AdRequest& request) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  // A destroyed banner stays a valid object that shows nothing and raises no events.
  virtual void Destroy() = 0;
  std::function<void(const AdError&)> onAdLoadFailed;
};

// Interstitials and rewarded ads. The handle stays valid after Destroy (it then answers that
// it cannot be shown), so holders never see a dangling ad.
class FullScreenAd {
 public:
  virtual ~FullScreenAd() = default;
  // True for a delivered ad until it is shown or destroyed; false at once after Show.
  virtual bool CanShowAd() const = 0;
  virtual void Destroy() = 0;
  virtual std::string ResponseInfo() const = 0;
  std::function<void()> onAdFullScreenContentClosed;
  std::function<void(const AdError&)> onAdFullScreenContentFailed;
};

class InterstitialAd : public FullScreenAd {
 public:
  virtual void Show() = 0;
};

class RewardedAd : public FullScreenAd {
 public:
  // `onEarned` runs when the player has earned the reward, before the closed event.
  virtual void Show(std::function<void(const AdReward&)> onEarned) = 0;
};

// A delivered ad, or none with an error (or none with no error at all).
template <class Ad>
using AdLoadCallback = std::function<void(std::shared_ptr<Ad> ad, const AdError* error)>;

class AdNetwork {
 public:
  virtual ~AdNetwork() = default;
  virtual void Initialize(std::function<void()> onDone) = 0;
  // The unit ids the network publishes for testing; they always serve test ads.
  virtual std::string TestUnitId(AdFormat format) const = 0;
  // The portrait anchored adaptive banner size for a screen of that width.
  virtual AdSize AnchoredAdaptiveBannerSize(int screenWidth) = 0;
  virtual std::shared_ptr<BannerView> CreateBannerView(const std::string& unitId, AdSize size,
                                                       AdPosition position) = 0;
  virtual void LoadInterstitial(const std::string& unitId, const AdRequest& request,
                                AdLoadCallback<InterstitialAd> done) = 0;
  virtual void LoadRewarded(const std::string& unitId, const AdRequest& request,
                            AdLoadCallback<RewardedAd> done) = 0;
};

}  // namespace platform
