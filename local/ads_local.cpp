/*
 * Plays the part of an ad network inside the process. A load call queues a request, which is
 * answered by a timed draw when the policy is simulated, or by hand through Deliver and FailLoad.
 * A filled full-screen request hands the game an ad object, whose Show puts a card on the overlay
 * stack and an entry in onScreen. Closing that card leads to PlayerClosed, which settles the
 * reward and then tells the game. The shared state sits in Core; ads, banners and timers hold it
 * weakly, so they fall silent once the network is gone.
 */
#include "local/ads_local.h"

#include <algorithm>

#include "engine/engine.h"
#include "engine/text.h"
#include "game/oyun.h"

namespace platform {

namespace {

// Without an engine time stands at 0, so a rewarded ad with a positive countdown never reaches its
// closable time and closing it pays nothing.
double Now() {
  Engine* e = Engine::CurrentOrNull();
  return e ? e->GetClock().RealTime() : 0;
}

// Parameters are copied into the coroutine frame, so the task owns what it runs.
Task AtFrameEnd(std::function<void()> fn) {
  co_await WaitForEndOfFrame{};
  fn();
}

Task AfterSeconds(double seconds, std::function<void()> fn) {
  co_await WaitForSecondsRealtime{seconds};
  fn();
}

// Events never fire inside the call that caused them: they wait for the end of a frame.
void BetweenFrames(std::function<void()> fn) {
  // With no engine there is no frame to wait for, so the function runs at once, inside the caller.
  if (Engine* e = Engine::CurrentOrNull())
    e->StartTask(AtFrameEnd(std::move(fn)));
  else
    fn();
}

// The result indexes failNextShow and shows, which have three places: the enum's values must stay
// within 0 to 2.
int Index(AdFormat f) {
  return static_cast<int>(f);
}

// Identity and life of one full-screen ad. Both shown and destroyed go from false to true and
// never back, so an ad object gets one Show; a new one needs a new load.
struct AdState {
  std::weak_ptr<LocalAdNetwork::Core> core;
  AdFormat format = AdFormat::Interstitial;
  std::string unitId;
  uint64_t requestId = 0;
  bool test = false;
  bool shown = false;
  bool destroyed = false;
};

class LocalBanner;

}  // namespace

struct LocalAdNetwork::Core : std::enable_shared_from_this<LocalAdNetwork::Core> {
  // A request with the means to answer it: just the member that fits its format is filled. The
  // banner is held weakly, so a queued request does not keep alive a banner the game has let go.
  struct Waiting {
    Request request;
    std::weak_ptr<LocalBanner> banner;
    AdLoadCallback<InterstitialAd> interstitial;
    AdLoadCallback<RewardedAd> rewarded;
  };
  // One ad being shown. Holding `ad` here keeps the object alive even if the game drops its own
  // pointer, and that in turn keeps `state` valid. An overlay of 0 means no card was pushed, as
  // happens without an engine.
  struct OnScreen {
    uint64_t showId = 0;
    AdFormat format = AdFormat::Interstitial;
    std::shared_ptr<FullScreenAd> ad;
    AdState* state = nullptr;  // lives inside `ad`
    std::function<void(const AdReward&)> onEarned;
    bool earned = false;
    double closableAt = 0;
    uint64_t overlay = 0;
  };

  Policy policy;
  Random random;
  bool initialized = false;
  uint64_t nextRequest = 0;
  uint64_t nextShow = 0;
  std::vector<Request> all;
  std::vector<Waiting> waiting;
  std::vector<OnScreen> onScreen;
  std::vector<std::weak_ptr<LocalBanner>> banners;
  bool failNextShow[3] = {false, false, false};
  int shows[3] = {0, 0, 0};
  int lastCard = -1;  // the house card an interstitial slot showed last

  explicit Core(const Policy& p) : policy(p), random(p.seed) {}

  std::string TestUnitId(AdFormat f) const {
    switch (f) {
      case AdFormat::Banner:
        return "sim-test-banner";
      case AdFormat::Interstitial:
        return "sim-test-interstitial";
      case AdFormat::Rewarded:
        return "sim-test-rewarded";
    }
    return "";
  }

  uint64_t Enqueue(Waiting w);
  void Answer(uint64_t requestId, bool fill, const std::string& message);
  // A fillRate of 0.25 becomes 250000, and a draw below that fills the request. The draw is made
  // before Answer looks the request up, so one already answered by hand still uses up a random
  // number.
  void AnswerByChance(uint64_t requestId) {
    const int32_t perMillion = static_cast<int32_t>(policy.fillRate * 1000000.0);
    Answer(requestId, random.Range(0, 1000000) < perMillion, "No fill");
  }
  void DropRequestsOf(const LocalBanner* banner);
  void Show(std::shared_ptr<FullScreenAd> ad, AdState& st,
            std::function<void(const AdReward&)> onEarned);
  void PlayerClosed(uint64_t showId);
  // Pays at most once per show, whether EarnReward or the closing comes first. The flag is set
  // before the callback, so a nested call pays nothing, and the callback is copied because it may
  // cause this entry to be erased.
  bool Earn(OnScreen& s) {
    if (s.earned) return false;
    s.earned = true;
    if (auto fn = s.onEarned) fn(AdReward{"reward", 1});
    return true;
  }
};

namespace {

class LocalBanner : public BannerView, public std::enable_shared_from_this<LocalBanner> {
 public:
  LocalBanner(std::weak_ptr<LocalAdNetwork::Core> core, std::string unitId)
      : core_(std::move(core)), unitId_(std::move(unitId)) {}
  // Each call queues one more request and leaves `loaded` as it is until the answer comes. The
  // weak pointer to itself requires the banner to be owned by a shared_ptr, as CreateBannerView
  // arranges.
  void LoadAd(const AdRequest& request) override {
    auto c = core_.lock();
    if (!c || destroyed) return;
    LocalAdNetwork::Core::Waiting w;
    w.request.format = AdFormat::Banner;
    w.request.unitId = unitId_;
    w.request.keywords = request.keywords;
    w.banner = shared_from_this();
    c->Enqueue(std::move(w));
  }
  void Show() override {
    if (!destroyed) visible = true;
  }
  void Hide() override { visible = false; }
  // Final: later LoadAd and Show calls do nothing. Requests still queued are dropped, so the game
  // hears no failure for a banner it has destroyed.
  void Destroy() override {
    if (destroyed) return;
    destroyed = true;
    visible = false;
    if (auto c = core_.lock()) c->DropRequestsOf(this);
  }

  // Set by the first filled request and kept after that; a later failed load does not clear it.
  // BannerVisible needs both this and `visible`, so Show may come before or after the load.
  bool loaded = false;
  bool visible = false;
  bool destroyed = false;

 private:
  std::weak_ptr<LocalAdNetwork::Core> core_;
  std::string unitId_;
};

std::string Response(const AdState& st) {
  return "local ad network; unit " + st.unitId + "; request " + std::to_string(st.requestId) +
         (st.test ? "; test ad" : "");
}

class LocalInterstitial : public InterstitialAd,
                          public std::enable_shared_from_this<LocalInterstitial> {
 public:
  explicit LocalInterstitial(AdState st) : st_(std::move(st)) {}
  bool CanShowAd() const override { return !st_.shown && !st_.destroyed; }
  // Marks the ad without taking a card off the screen. When that card is closed, PlayerClosed sees
  // the mark and leaves out the closed callback.
  void Destroy() override { st_.destroyed = true; }
  std::string ResponseInfo() const override { return Response(st_); }
  // Passes shared ownership of itself along with its state, because Core keeps a pointer to st_
  // for as long as the ad is up.
  void Show() override {
    if (auto c = st_.core.lock()) c->Show(shared_from_this(), st_, nullptr);
  }

 private:
  AdState st_;
};

class LocalRewarded : public RewardedAd, public std::enable_shared_from_this<LocalRewarded> {
 public:
  explicit LocalRewarded(AdState st) : st_(std::move(st)) {}
  bool CanShowAd() const override { return !st_.shown && !st_.destroyed; }
  void Destroy() override { st_.destroyed = true; }
  std::string ResponseInfo() const override { return Response(st_); }
  void Show(std::function<void(const AdReward&)> onEarned) override {
    if (auto c = st_.core.lock()) c->Show(shared_from_this(), st_, std::move(onEarned));
  }

 private:
  AdState st_;
};

}  // namespace

// Gives the request its id, starting at 1, and files it twice: in `all`, which is kept as history,
// and in `waiting`, which it leaves when answered or dropped.
uint64_t LocalAdNetwork::Core::Enqueue(Waiting w) {
  w.request.id = ++nextRequest;
  w.request.requestedAt = Now();
  all.push_back(w.request);
  const uint64_t id = w.request.id;
  waiting.push_back(std::move(w));
  // If the policy is not simulated, the request stays queued until Deliver or FailLoad picks it.
  // The timer carries the id instead of a pointer, since the entry may be gone or moved in the
  // vector by then.
  if (policy.simulated) {
    std::weak_ptr<Core> self = shared_from_this();
    auto answer = [self, id] {
      if (auto c = self.lock()) c->AnswerByChance(id);
    };
    // Without an engine the answer arrives inside the load call itself.
    if (Engine* e = Engine::CurrentOrNull())
      e->StartTask(AfterSeconds(policy.deliveryDelay, answer));
    else
      answer();
  }
  return id;
}

// Ends one request with an ad or an error. An id no longer in the list is ignored, which is how a
// timer firing after a manual answer or a destroyed banner does no harm.
void LocalAdNetwork::Core::Answer(uint64_t requestId, bool fill, const std::string& message) {
  auto it = std::find_if(waiting.begin(), waiting.end(),
                         [requestId](const Waiting& w) { return w.request.id == requestId; });
  if (it == waiting.end()) return;
  // Off the list first: the callback may well ask again.
  Waiting w = std::move(*it);
  waiting.erase(it);
  const AdError error{fill ? 0 : 3, message};
  AdState st;
  st.core = weak_from_this();
  st.format = w.request.format;
  st.unitId = w.request.unitId;
  st.requestId = w.request.id;
  // Compared with the test id of the same format: a rewarded test id used for an interstitial does
  // not count as a test ad.
  st.test = st.unitId == TestUnitId(st.format);
  switch (w.request.format) {
    case AdFormat::Banner: {
      auto b = w.banner.lock();
      if (!b || b->destroyed) return;
      if (fill) {
        // A filled banner gets only this flag; a failure is the one banner result reported through
        // a callback here.
        b->loaded = true;
      } else if (auto fn = b->onAdLoadFailed) {
        fn(error);
      }
      return;
    }
    case AdFormat::Interstitial:
      if (!w.interstitial) return;
      if (fill)
        w.interstitial(std::make_shared<LocalInterstitial>(std::move(st)), nullptr);
      else
        w.interstitial(nullptr, &error);
      return;
    case AdFormat::Rewarded:
      if (!w.rewarded) return;
      if (fill)
        w.rewarded(std::make_shared<LocalRewarded>(std::move(st)), nullptr);
      else
        w.rewarded(nullptr, &error);
      return;
  }
}

// Also sweeps out requests whose banner no longer exists, whichever banner asked for the cleanup.
void LocalAdNetwork::Core::DropRequestsOf(const LocalBanner* banner) {
  std::erase_if(waiting, [banner](const Waiting& w) {
    auto b = w.banner.lock();
    return w.request.format == AdFormat::Banner && (!b || b.get() == banner);
  });
}

// A computer has no ad network of ours, so a full-screen slot shows one of the game's own
// cards: each points at something the game has, in turn, with the flow of the ad it stands for.
struct HouseCard {
  const char16_t* title;
  const char16_t* line;
};

// The cards of an interstitial slot, in turn; a card that promotes the mode just played (the fast
// game's after a fast game, the normal game's after a normal one) gives its turn to the next.
const HouseCard& NextInterstitialCard(int& last) {
  static const HouseCard cards[] = {
      {u"Hızlı oyunu denedin mi?",
       u"7 soru, 2,5 dakika: kısa bir mola için. Menüde HIZLI OYUN'a bas."},
      {u"14 soruluk büyük yarış",
       u"Dört harften on harfe, 5 dakikada 14 soru. Menüde NORMAL OYUN'a bas."},
      {u"Rekorların sıralamada",
       u"En iyi puanların ve kalan süren listede. Menüde Sıralama'ya bas."},
  };
  constexpr int n = static_cast<int>(std::size(cards));
  // The numbers 0 and 1 are places in `cards`, so reordering the cards means changing this line
  // too.
  const int played = Oyun::harfArti == 1.0f ? 0 : 1;  // the card that promotes that mode
  // Starting from -1, fast games alone give cards 1, 2, 1, 2, and normal games alone give 0, 2, 0,
  // 2. One step past the skipped card is enough, as just one is ruled out at a time.
  int card = (last + 1) % n;
  if (card == played) card = (card + 1) % n;
  last = card;
  return cards[card];
}

// A rewarded slot's card says what the joker does where it was asked for: in a question it is
// spent at once and the word changes; elsewhere it joins the stock.
HouseCard RewardedCard() {
  // Read when the ad comes up, not when it was loaded. These are the two question states in which
  // Oyun::Uygulanir allows a swap.
  const bool inQuestion = Oyun::oyunDurumu == 10 || Oyun::oyunDurumu == 12;
  return {u"Bir değiştirme jokeri senin",
          inQuestion ? u"Geri sayım bitince kartı kapat: joker hemen kullanılır, soru değişir."
                     : u"Geri sayım bitince kartı kapat: joker, değiştirme jokerlerine eklenir."};
}

// Either brings the ad up or reports a failure at the end of the frame. `st` must live inside
// `ad`: the reference is kept as a raw pointer beyond this call.
void LocalAdNetwork::Core::Show(std::shared_ptr<FullScreenAd> ad, AdState& st,
                                std::function<void(const AdReward&)> onEarned) {
  const int f = Index(st.format);
  const bool armed = failNextShow[f];
  if (armed || st.shown || st.destroyed) {
    // An armed failure is used up by the next Show of its format, even if that ad could not have
    // been shown anyway. The ad is marked as shown, so a failed one cannot be tried again.
    failNextShow[f] = false;
    st.shown = true;
    AdError error = armed ? AdError{4, "The ad failed to show full screen content"}
                          : AdError{1, "The ad has already been shown or was released"};
    AdState* state = &st;
    // Capturing `ad` keeps `state` valid until the callback runs. The destroyed check happens
    // then, so an ad released before or during the wait reports nothing.
    BetweenFrames([ad, state, error] {
      if (state->destroyed) return;
      if (auto fn = ad->onAdFullScreenContentFailed) fn(error);
    });
    return;
  }
  st.shown = true;
  ++shows[f];
  OnScreen s;
  s.showId = ++nextShow;
  s.format = st.format;
  s.ad = ad;
  s.state = &st;
  s.onEarned = std::move(onEarned);
  const bool rewarded = st.format == AdFormat::Rewarded;
  // Shown at second 100 with a countdown of 5, a rewarded ad is closable from 105; an interstitial
  // is closable immediately.
  s.closableAt = Now() + (rewarded ? policy.rewardCountdown : 0);
  if (Engine* e = Engine::CurrentOrNull()) {
    Overlay o;
    o.kind = rewarded ? Overlay::Kind::Rewarded : Overlay::Kind::Interstitial;
    const HouseCard card = rewarded ? RewardedCard() : NextInterstitialCard(lastCard);
    o.title = card.title;
    o.lines.push_back(card.line);
    o.closableAt = s.closableAt;
    o.blocksGame = true;
    std::weak_ptr<Core> self = shared_from_this();
    const uint64_t id = s.showId;
    // The card knows the show by id and the network weakly, so closing it after either is gone
    // does nothing.
    o.onClose = [self, id] {
      if (auto c = self.lock()) c->PlayerClosed(id);
    };
    s.overlay = e->overlays().Push(std::move(o));
  }
  onScreen.push_back(std::move(s));
}

// The entry is taken out before any callback, so a second close of the same show is ignored and a
// callback may show another ad. The local copy keeps the ad alive meanwhile.
void LocalAdNetwork::Core::PlayerClosed(uint64_t showId) {
  auto it = std::find_if(onScreen.begin(), onScreen.end(),
                         [showId](const OnScreen& s) { return s.showId == showId; });
  if (it == onScreen.end()) return;
  OnScreen s = std::move(*it);
  onScreen.erase(it);
  // The reward comes before the closed callback. It is paid even for an ad destroyed while on
  // screen, but not for one closed before its countdown ended.
  if (s.format == AdFormat::Rewarded && policy.rewardOnClose && Now() >= s.closableAt) Earn(s);
  if (s.state->destroyed) return;
  if (auto fn = s.ad->onAdFullScreenContentClosed) fn();
}

// ---- the network's face -------------------------------------------------------------------

LocalAdNetwork::LocalAdNetwork(const Policy& policy) : core_(std::make_shared<Core>(policy)) {}

LocalAdNetwork::~LocalAdNetwork() = default;

// The flag is set at once, while the callback waits for the end of the frame. Loads do not check
// the flag.
void LocalAdNetwork::Initialize(std::function<void()> onDone) {
  core_->initialized = true;
  if (onDone) BetweenFrames(std::move(onDone));
}

std::string LocalAdNetwork::TestUnitId(AdFormat format) const {
  return core_->TestUnitId(format);
}

AdSize LocalAdNetwork::AnchoredAdaptiveBannerSize(int screenWidth) {
  // An eighth of the width, kept between 50 and 90: 320 gives 40 and is raised to 50, 600 gives
  // 75, and 1024 gives 128 and is cut to 90.
  return {screenWidth, std::clamp(screenWidth / 8, 50, 90)};
}

std::shared_ptr<BannerView> LocalAdNetwork::CreateBannerView(const std::string& unitId, AdSize,
                                                             AdPosition) {
  auto b = std::make_shared<LocalBanner>(core_, unitId);
  core_->banners.push_back(b);
  // The list holds weak pointers, so entries of released banners are cleared out whenever a new
  // one is made.
  std::erase_if(core_->banners, [](const std::weak_ptr<LocalBanner>& w) { return w.expired(); });
  return b;
}

void LocalAdNetwork::LoadInterstitial(const std::string& unitId, const AdRequest& request,
                                      AdLoadCallback<InterstitialAd> done) {
  Core::Waiting w;
  w.request.format = AdFormat::Interstitial;
  w.request.unitId = unitId;
  w.request.keywords = request.keywords;
  w.interstitial = std::move(done);
  core_->Enqueue(std::move(w));
}

void LocalAdNetwork::LoadRewarded(const std::string& unitId, const AdRequest& request,
                                  AdLoadCallback<RewardedAd> done) {
  Core::Waiting w;
  w.request.format = AdFormat::Rewarded;
  w.request.unitId = unitId;
  w.request.keywords = request.keywords;
  w.rewarded = std::move(done);
  core_->Enqueue(std::move(w));
}

// Fills the oldest waiting request of the format. It must return right after Answer, which erases
// from the vector being walked. True means a request was taken, even if nobody was left to hear
// the answer.
bool LocalAdNetwork::Deliver(AdFormat format) {
  for (auto& w : core_->waiting)
    if (w.request.format == format) {
      core_->Answer(w.request.id, true, "");
      return true;
    }
  return false;
}

bool LocalAdNetwork::FailLoad(AdFormat format, const std::string& message) {
  for (auto& w : core_->waiting)
    if (w.request.format == format) {
      core_->Answer(w.request.id, false, message);
      return true;
    }
  return false;
}

bool LocalAdNetwork::Close(AdFormat format) {
  for (auto& s : core_->onScreen)
    if (s.format == format) {
      // Both ids are copied first, because closing erases the entry that `s` refers to.
      const uint64_t id = s.showId, overlay = s.overlay;
      // Through the overlay, as the close button would; directly when it is already gone.
      Engine* e = Engine::CurrentOrNull();
      if (!(overlay && e && e->overlays().Close(overlay))) core_->PlayerClosed(id);
      return true;
    }
  return false;
}

// Pays at once, without regard to the countdown or rewardOnClose, and leaves the ad on screen.
// False means no rewarded ad is up or its reward was already paid.
bool LocalAdNetwork::EarnReward() {
  for (auto& s : core_->onScreen)
    if (s.format == AdFormat::Rewarded) return core_->Earn(s);
  return false;
}

void LocalAdNetwork::FailNextShow(AdFormat format) {
  core_->failNextShow[Index(format)] = true;
}

bool LocalAdNetwork::Initialized() const {
  return core_->initialized;
}

std::vector<LocalAdNetwork::Request> LocalAdNetwork::Pending() const {
  std::vector<Request> out;
  for (auto& w : core_->waiting) out.push_back(w.request);
  return out;
}

std::vector<LocalAdNetwork::Request> LocalAdNetwork::AllRequests() const {
  return core_->all;
}

// Counts the shows that reached the screen; armed failures and repeated Show calls are left out.
int LocalAdNetwork::ShowCount(AdFormat format) const {
  return core_->shows[Index(format)];
}

bool LocalAdNetwork::Showing(AdFormat format) const {
  for (auto& s : core_->onScreen)
    if (s.format == format) return true;
  return false;
}

bool LocalAdNetwork::BannerVisible() const {
  for (auto& w : core_->banners)
    if (auto b = w.lock(); b && b->loaded && b->visible && !b->destroyed) return true;
  return false;
}

}  // namespace platform
