// The advertising manager against the fake ad network: unit ids, the counted interstitial,
// the rewarded show, the reward, retries, and the one manager across scene loads.
#include "platform/prefs.h"
#include "scene/sahne.h"
#include "servis_fixture.h"

using platform::AdFormat;
using platform::GameObject;

// ---- unit id choice, on a manager alone -------------------------------------------------

namespace {
// What a row expects of the requests made during Awake: none at all, the network's test unit for
// the format asked, or the configured id, which is "unit-7" wherever a row expects it.
enum class Birim { Yok, Test, Ayarli };
// One combination of manager settings. The id in kimlik is copied to the banner, interstitial and
// rewarded fields alike, so a row states a single outcome for the three formats.
struct KimlikDurumu {
  const char* name;
  bool testModu;
  std::string testDeviceID;
  std::string kimlik;
  Birim beklenen;
};
}  // namespace

class ReklamKimlikTest : public ::testing::TestWithParam<KimlikDurumu> {};

// Builds a bare engine with nothing but the manager in it and calls Awake by hand, so the requests
// recorded are the manager's own and no scene code can add to them.
TEST_P(ReklamKimlikTest, RequestsUseTheChosenUnit) {
  const KimlikDurumu& c = GetParam();
  // The device, store and fakes are declared before the engine, so they are destroyed after it.
  // The engine keeps plain pointers to them, and declaring them later would leave those pointers
  // dangling while it is torn down.
  platform::HeadlessDevice device;
  device.logToStderr = false;
  platform::MemoryPreferenceStore prefs;
  platform::FakeServices fakes;
  platform::Engine e;
  e.services().device = &device;
  e.services().prefs = &prefs;
  fakes.Install(e.services());
  GameObject& o = e.Root().AddChild("ReklamYonetici");
  ReklamYonetici& m = o.AddComponent<ReklamYonetici>();
  // The settings have to be in place before Awake, because the unit is chosen and the requests go
  // out inside that call.
  m.testModu = c.testModu;
  m.testDeviceID = c.testDeviceID;
  m.androidBannerKimligi = m.androidInterstitialKimligi = m.androidRewardedKimligi = c.kimlik;
  ASSERT_TRUE(m.Awake(&o));
  EXPECT_TRUE(o.dontDestroyOnLoad);
  EXPECT_TRUE(fakes.ads.Initialized());

  auto requests = fakes.ads.AllRequests();
  if (c.beklenen == Birim::Yok) {
    EXPECT_TRUE(requests.empty());
    // With no usable unit, asking for a show must not slip a request through either. Both calls
    // pass true, which would show a ready ad at once.
    ReklamYonetici::RewardedReklamGoster(true);
    ReklamYonetici::InsterstitialGoster(true);
    EXPECT_TRUE(fakes.ads.AllRequests().empty());
    EXPECT_FALSE(ReklamYonetici::RewardedReklamHazirMi());
    EXPECT_EQ(prefs.GetInt("kogad", 0), 1);  // counted all the same
    return;
  }
  // An assertion rather than an expectation, because the loop below indexes three entries and
  // would read past the end of a shorter list.
  ASSERT_EQ(requests.size(), 3u);
  const AdFormat order[] = {AdFormat::Banner, AdFormat::Interstitial, AdFormat::Rewarded};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(requests[i].format, order[i]);
    // For ConfiguredIdTrimmed the id "  unit-7 \n" must arrive as "unit-7", so the surrounding
    // blanks are cut before the request. In the Test rows the expected id depends on the format,
    // hence the lookup by order[i].
    EXPECT_EQ(requests[i].unitId,
              c.beklenen == Birim::Test ? fakes.ads.TestUnitId(order[i]) : "unit-7");
    EXPECT_EQ(requests[i].keywords, std::vector<std::string>{m.anahtarKelime});
  }
}

// Without test mode the device id plays no part: "dev" with a blank unit id still yields no
// request. With test mode the configured unit is used when both the device id and the unit id are
// non-blank; if one of them is blank, the test unit takes its place.
INSTANTIATE_TEST_SUITE_P(
    Birimler, ReklamKimlikTest,
    ::testing::Values(KimlikDurumu{"NoIdNoTestMode", false, "", "", Birim::Yok},
                      KimlikDurumu{"BlankIdNoTestMode", false, "dev", " \t ", Birim::Yok},
                      KimlikDurumu{"ConfiguredIdTrimmed", false, "", "  unit-7 \n", Birim::Ayarli},
                      KimlikDurumu{"TestModeNoDevice", true, "", "unit-7", Birim::Test},
                      KimlikDurumu{"TestModeBlankDevice", true, "   ", "unit-7", Birim::Test},
                      KimlikDurumu{"TestModeNoId", true, "dev", "", Birim::Test},
                      KimlikDurumu{"TestModeDeviceAndId", true, "dev", "unit-7", Birim::Ayarli}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- the counted interstitial -------------------------------------------------------------

class ReklamTest : public ServisTest {
 protected:
  // Starts the game and delivers no ad, so a test decides for itself when an ad arrives or fails.
  void SetUp() override { Run({"start"}); }
  // The count is cumulative over the test, so a second successful show of a format reads 2, not 1.
  int Shown(AdFormat f) { return ads().ShowCount(f); }
};

// The ad is ready from the start, so the count alone holds it back: calls 1 to 3 store 1, 2 and 3,
// and the fourth shows the ad and puts the stored count back to 0.
TEST_F(ReklamTest, FourthCallShowsAReadyInterstitial) {
  Run({"ad-deliver interstitial"});
  ASSERT_TRUE(ReklamYonetici::InterstitialHazirMi());
  for (int32_t n = 1; n <= 3; ++n) {
    ReklamYonetici::InsterstitialGoster(false);
    EXPECT_EQ(kogad(), n);
    EXPECT_EQ(Shown(AdFormat::Interstitial), 0) << "call " << n;
  }
  ReklamYonetici::InsterstitialGoster(false);
  EXPECT_EQ(Shown(AdFormat::Interstitial), 1);
  EXPECT_EQ(kogad(), 0);
  EXPECT_TRUE(engine().overlays().Blocking());
}

// The count is neither capped nor reset while a due call finds no ad: six calls store 6. It goes
// back to 0 with a show, which the seventh call brings.
TEST_F(ReklamTest, CountGrowsWhileNoAdIsReady) {
  for (int32_t n = 1; n <= 6; ++n) {
    ReklamYonetici::InsterstitialGoster(false);
    EXPECT_EQ(kogad(), n);
  }
  // Three seconds outlast the short wait a due call makes for a late ad. Without this pause the
  // delivery below could be shown by one of the six earlier calls instead of the seventh.
  Seconds(3);
  EXPECT_EQ(Shown(AdFormat::Interstitial), 0);
  Run({"ad-deliver interstitial"});
  ReklamYonetici::InsterstitialGoster(false);
  EXPECT_EQ(Shown(AdFormat::Interstitial), 1);
  EXPECT_EQ(kogad(), 0);
}

// The first call shows the ad and leaves 0 stored rather than 1, so a show by this path restarts
// the count just as a counted one does.
TEST_F(ReklamTest, ImmediateCallShowsAReadyAdWhateverTheCount) {
  Run({"ad-deliver interstitial"});
  ReklamYonetici::InsterstitialGoster(true);
  EXPECT_EQ(Shown(AdFormat::Interstitial), 1);
  EXPECT_EQ(kogad(), 0);
}

TEST_F(ReklamTest, CallThatIsNotDueShowsNothing) {
  Run({"ad-deliver interstitial"});
  ReklamYonetici::InsterstitialGoster(false);
  // Five seconds give a delayed show ample time to appear, proving that a call that is not due
  // starts no wait. The ad stays ready for a later call.
  Seconds(5);
  EXPECT_EQ(Shown(AdFormat::Interstitial), 0);
  EXPECT_EQ(kogad(), 1);
  EXPECT_TRUE(ReklamYonetici::InterstitialHazirMi());
}

// A due call that finds the last ad already shown fetches one and shows it if it comes soon.
namespace {
// gecikme is the number of seconds between the call and the delivery; gosterilir says whether that
// call still shows the ad. The interstitial and the rewarded tests share this type with their own
// values.
struct GecDurumu {
  const char* name;
  double gecikme;
  bool gosterilir;
};
}  // namespace
// The parameter comes in through WithParamInterface because ReklamTest already descends from the
// test base class; TestWithParam would bring in a second copy of it.
class GecInterstitialTest : public ReklamTest, public ::testing::WithParamInterface<GecDurumu> {};

TEST_P(GecInterstitialTest, DueCallWaitsBrieflyForALateAd) {
  Run({"ad-deliver interstitial"});
  // Uses up the first ad, so the show count stands at 1 and a late show below is seen as 2.
  ReklamYonetici::InsterstitialGoster(true);
  Run({"ad-close interstitial"});  // the closed handler asks for the next one
  ASSERT_EQ(Waiting(AdFormat::Interstitial), 1);
  Seconds(11);  // past the request time-out: the due call asks again
  // Stores 3 so that the next call counts to 4 and is due, without making three calls that could
  // send requests of their own.
  prefs().SetInt("kogad", 3);
  ReklamYonetici::InsterstitialGoster(false);
  // Two are open now: the one made when the ad closed, still unanswered, and the one this call
  // added.
  EXPECT_EQ(Waiting(AdFormat::Interstitial), 2);
  Seconds(GetParam().gecikme);
  Run({"ad-deliver interstitial", "tick 2"});
  // A delivery after 2 s gives a second show and a count of 0. After 3 s the wait is over, so the
  // show count stays at 1 and the stored count at 4, leaving the next call due as well.
  EXPECT_EQ(Shown(AdFormat::Interstitial), GetParam().gosterilir ? 2 : 1);
  EXPECT_EQ(kogad(), GetParam().gosterilir ? 0 : 4);
}

INSTANTIATE_TEST_SUITE_P(Gecikmeler, GecInterstitialTest,
                         ::testing::Values(GecDurumu{"WithinTheWait", 2.0, true},
                                           GecDurumu{"AfterTheWait", 3.0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReklamTest, NotReadyCallFetchesAgainOnceTheRequestTimedOut) {
  // After a shown ad's follow-up request failed, the next call still asks again.
  Run({"ad-deliver interstitial"});
  ReklamYonetici::InsterstitialGoster(true);
  Run({"ad-close interstitial", "ad-fail interstitial"});
  ASSERT_EQ(Waiting(AdFormat::Interstitial), 0);
  // The failure does not free the way for a new request at once; the time-out still runs from when
  // the failed one was sent.
  ReklamYonetici::InsterstitialGoster(false);
  EXPECT_EQ(Waiting(AdFormat::Interstitial), 0) << "the request has not timed out yet";
  // Past the ten-second time-out but well short of the thirty-second retry after a failure, so the
  // request counted below can come from the call alone.
  Seconds(10.5);
  ReklamYonetici::InsterstitialGoster(false);
  EXPECT_EQ(Waiting(AdFormat::Interstitial), 1);
}

TEST_F(ReklamTest, GameStandsStillUnderAFullScreenAd) {
  Run({"ad-deliver interstitial"});
  ReklamYonetici::InsterstitialGoster(true);
  // Ticks and frames are noted while the ad is up. Real time must run on for 2 s during the ad
  // while both of these stand still.
  const uint64_t ticks = engine().GetClock().Ticks(), frames = engine().FrameCount();
  const double real = Now();
  Seconds(2);
  EXPECT_EQ(engine().GetClock().Ticks(), ticks);
  EXPECT_EQ(engine().FrameCount(), frames);
  EXPECT_NEAR(Now() - real, 2.0, 1e-6);
  // Three ticks after closing move the clock by exactly three: the time spent under the ad is not
  // caught up afterwards.
  Run({"ad-close interstitial", "tick 3"});
  EXPECT_EQ(engine().GetClock().Ticks(), ticks + 3);
  EXPECT_FALSE(engine().overlays().Blocking());
}

// ---- retries ------------------------------------------------------------------------------

namespace {
struct HataDurumu {
  const char* name;
  AdFormat tur;
  bool gosterimde;  // the show fails, not the load
};
}  // namespace
class ReklamHataTest : public ReklamTest, public ::testing::WithParamInterface<HataDurumu> {};

// Takes the load and the show failure through the same timeline. After 29.5 s nothing has been
// sent, after 30.5 s there is one more request, and after 130.5 s still just that one.
TEST_P(ReklamHataTest, FailureRequestsAgainExactlyOnceThirtySecondsLater) {
  const HataDurumu& c = GetParam();
  const std::string kind = c.tur == AdFormat::Interstitial ? "interstitial" : "rewarded";
  if (c.gosterimde) {
    // The show failure is armed before the show is asked for, so the ready ad passes the readiness
    // check and fails afterwards.
    Run({"ad-deliver " + kind, "ad-fail-show " + kind});
    if (c.tur == AdFormat::Interstitial)
      ReklamYonetici::InsterstitialGoster(true);
    else
      ReklamYonetici::RewardedReklamGoster(false);
    Run({"tick 2"});  // the failure arrives at the end of a frame
    EXPECT_EQ(ads().ShowCount(c.tur), 0);
    EXPECT_FALSE(engine().overlays().Blocking());
  } else {
    Run({"ad-fail " + kind});
    EXPECT_TRUE(logged(c.tur == AdFormat::Interstitial
                           ? "interstitial ad failed to load an ad with error : "
                           : "Rewarded ad failed to load an ad with error : "));
  }
  const int before = Requests(c.tur);
  // Nothing may be open here, so that the delivery at the end can only answer the retry and not an
  // older request.
  ASSERT_EQ(Waiting(c.tur), 0);
  // The two ticks after a jump in real time give the game frames in which a due retry can go out;
  // moving the time alone would prove nothing.
  Run({"advance-real 29.5", "tick 2"});
  EXPECT_EQ(Requests(c.tur), before);
  Run({"advance-real 1", "tick 2"});
  EXPECT_EQ(Requests(c.tur), before + 1);
  // The retry is left unanswered for 100 s. Silence is not a failure, so it must not set off
  // another request.
  Run({"advance-real 100", "tick 2"});
  EXPECT_EQ(Requests(c.tur), before + 1);
  Run({"ad-deliver " + kind});
  EXPECT_EQ(c.tur == AdFormat::Interstitial ? ReklamYonetici::InterstitialHazirMi()
                                            : ReklamYonetici::RewardedReklamHazirMi(),
            true);
}

INSTANTIATE_TEST_SUITE_P(
    Hatalar, ReklamHataTest,
    ::testing::Values(HataDurumu{"InterstitialLoad", AdFormat::Interstitial, false},
                      HataDurumu{"RewardedLoad", AdFormat::Rewarded, false},
                      HataDurumu{"InterstitialShow", AdFormat::Interstitial, true},
                      HataDurumu{"RewardedShow", AdFormat::Rewarded, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A banner is retried on the same thirty-second delay as the other formats.
TEST_F(ReklamTest, FailedBannerIsDroppedAndRequestedAgain) {
  Run({"ad-fail banner"});
  const int before = Requests(AdFormat::Banner);
  Run({"advance-real 30", "tick 2"});
  EXPECT_EQ(Requests(AdFormat::Banner), before + 1);
  Run({"ad-deliver banner"});
  EXPECT_FALSE(ads().BannerVisible()) << "the banner is loaded hidden";
}

// ---- the rewarded ad ----------------------------------------------------------------------

TEST_F(ReklamTest, RewardedShowBeforeAnyDeliveryOnlyRequests) {
  // The request made at start is still open. The show asks again at once, giving 2, whereas after
  // an ad has been shown it first lets the last request time out, as LateRewardedAd checks.
  ASSERT_EQ(Waiting(AdFormat::Rewarded), 1);
  ReklamYonetici::RewardedReklamGoster(true);
  EXPECT_EQ(Waiting(AdFormat::Rewarded), 2);
  // Twelve seconds outlast the ten-second wait for a late rewarded ad. The flag stays false
  // although true was passed, because no ad was shown.
  Seconds(12);
  EXPECT_EQ(ads().ShowCount(AdFormat::Rewarded), 0);
  EXPECT_FALSE(ReklamYonetici::bonusuHemenKullanMi);
}

TEST_F(ReklamTest, DeliveredRewardedAdShowsTheEarnButton) {
  EXPECT_FALSE(obj("goDegistirKazanBtn").ActiveSelf());
  Run({"ad-deliver rewarded"});
  EXPECT_TRUE(ReklamYonetici::RewardedReklamHazirMi());
  EXPECT_TRUE(obj("goDegistirKazanBtn").ActiveSelf());
  EXPECT_TRUE(logged("Rewarded ad loaded with response : "));
}

// The press hides the button and opens the ad with immediate use off. The joker comes with the
// reward event, which raises the stock by one and stores it in its scaled form at the same time.
TEST_F(ReklamTest, EarnButtonAddsOneSwapJoker) {
  const int32_t stock = Oyun::iDegistir;
  Run({"ad-deliver rewarded", "press goDegistirKazanBtn"});
  EXPECT_FALSE(obj("goDegistirKazanBtn").ActiveSelf());
  EXPECT_TRUE(ads().Showing(AdFormat::Rewarded));
  EXPECT_FALSE(ReklamYonetici::bonusuHemenKullanMi);
  Run({"ad-reward"});
  EXPECT_EQ(Oyun::iDegistir, stock + 1);
  EXPECT_EQ(prefs().GetInt("degS", 0), kayit::Olcekle(stock + 1));
  // Closing asks for the next ad; its delivery brings the button back.
  Run({"ad-close rewarded"});
  EXPECT_EQ(Waiting(AdFormat::Rewarded), 1);
  Run({"ad-deliver rewarded"});
  EXPECT_TRUE(obj("goDegistirKazanBtn").ActiveSelf());
}

// The joker hangs on the reward event, not on the ad having been shown or closed.
TEST_F(ReklamTest, ClosingWithoutEarningGivesNothing) {
  const int32_t stock = Oyun::iDegistir;
  Run({"ad-deliver rewarded", "press goDegistirKazanBtn", "ad-close rewarded"});
  EXPECT_EQ(Oyun::iDegistir, stock);
}

// A rewarded ad that arrives within 10 s of the press is shown by the press; a later one not.
class GecRewardedTest : public ReklamTest, public ::testing::WithParamInterface<GecDurumu> {};

TEST_P(GecRewardedTest, LateRewardedAd) {
  // A full round first, so one show is already counted and the request made on closing is the one
  // the late ad answers.
  Run({"ad-deliver rewarded", "press goDegistirKazanBtn", "ad-reward", "ad-close rewarded"});
  ASSERT_EQ(Waiting(AdFormat::Rewarded), 1);
  ReklamYonetici::RewardedReklamGoster(true);
  EXPECT_EQ(Waiting(AdFormat::Rewarded), 1) << "the last request has not timed out";
  Seconds(GetParam().gecikme);
  Run({"ad-deliver rewarded", "tick 2"});
  // At 9 s the waiting call shows the ad, for a total of 2. At 10.5 s it has given up, the total
  // stays 1 and the ad is kept ready.
  EXPECT_EQ(ads().ShowCount(AdFormat::Rewarded), GetParam().gosterilir ? 2 : 1);
  // Shown late, the reward is the joker alone; the earn button follows the delivery only.
  EXPECT_FALSE(ReklamYonetici::bonusuHemenKullanMi);
  EXPECT_TRUE(obj("goDegistirKazanBtn").ActiveSelf());
}

INSTANTIATE_TEST_SUITE_P(Gecikmeler, GecRewardedTest,
                         ::testing::Values(GecDurumu{"WithinTenSeconds", 9.0, true},
                                           GecDurumu{"AfterTenSeconds", 10.5, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// State 1 is the menu, where there is no word to swap. The flag is set because the ad was ready,
// yet the reward ends as a joker in stock.
TEST_F(ReklamTest, ImmediateRewardOutsideAQuestionOnlyGrantsTheJoker) {
  ASSERT_EQ(Oyun::oyunDurumu, 1);
  const int32_t stock = Oyun::iDegistir;
  Run({"ad-deliver rewarded"});
  ReklamYonetici::RewardedReklamGoster(true);
  EXPECT_TRUE(ReklamYonetici::bonusuHemenKullanMi);
  // The three ticks give a swap time to begin, so an unchanged state 1 shows that none was
  // started.
  Run({"ad-reward", "ad-close rewarded", "tick 3"});
  EXPECT_EQ(Oyun::iDegistir, stock + 1);
  EXPECT_EQ(Oyun::oyunDurumu, 1);
  EXPECT_TRUE(obj("goMenu").ActiveSelf());
}

TEST_F(ReklamTest, ReleasedAdStaysAHandleThatCannotBeShown) {
  Run({"ad-deliver interstitial"});
  ReklamYonetici::InsterstitialGoster(true);
  Run({"ad-close interstitial"});  // the next request releases the shown ad but keeps it
  EXPECT_FALSE(ReklamYonetici::InterstitialHazirMi());
  ReklamYonetici::InsterstitialGoster(true);
  // Four seconds outlast the wait for a late interstitial, so the delivery below stays ready
  // instead of being shown by this call.
  Seconds(4);
  EXPECT_EQ(ads().ShowCount(AdFormat::Interstitial), 1);
  EXPECT_FALSE(engine().overlays().Blocking());
  Run({"ad-deliver interstitial"});
  EXPECT_TRUE(ReklamYonetici::InterstitialHazirMi());
}

TEST_F(ReklamTest, MissingGameControllerIsSkippedWithALogLine) {
  GameObject& kamera = obj("Main Camera");
  // The controller is found by its object's name, so renaming the object hides it from the manager
  // while the game itself stays intact.
  kamera.name = "Kamera";
  const int32_t stock = Oyun::iDegistir;
  Run({"ad-deliver rewarded"});
  EXPECT_TRUE(logged("no game controller on \"Main Camera\""));
  ReklamYonetici::RewardedReklamGoster(true);
  Run({"ad-reward", "ad-close rewarded", "tick 2"});
  // The reward is dropped, not held back until a controller turns up.
  EXPECT_EQ(Oyun::iDegistir, stock);
  // With the name restored the next delivery reaches the controller, so an earlier failed lookup
  // is not remembered.
  kamera.name = "Main Camera";
  Run({"ad-deliver rewarded"});
  EXPECT_TRUE(obj("goDegistirKazanBtn").ActiveSelf());
}

TEST_F(ReklamTest, SecondManagerFromASceneLoadRemovesItself) {
  Run({"ad-deliver interstitial"});
  ReklamYonetici* first = ReklamYonetici::instance;
  ASSERT_NE(first, nullptr);
  // The baseline for spotting a second manager that got as far as asking for ads: it would add
  // requests of its own.
  const size_t requests = ads().AllRequests().size();

  // Clearing, rebuilding and starting the scene stands for a scene load. The first manager
  // survives the clearing, and the rebuilt scene brings another, which must go before it takes
  // over the instance.
  engine().ClearScene();
  SahneKur(engine());
  engine().StartPending();

  int managers = 0;
  for (auto& c : engine().Root().Children())
    if (c->name == "ReklamYonetici") {
      ++managers;
      EXPECT_EQ(c->GetComponent<ReklamYonetici>(), first);
    }
  EXPECT_EQ(managers, 1);
  EXPECT_EQ(ReklamYonetici::instance, first);
  EXPECT_EQ(ads().AllRequests().size(), requests);
  EXPECT_TRUE(ReklamYonetici::InterstitialHazirMi());
  // The survivor reaches the new scene's game controller.
  Run({"ad-deliver rewarded"});
  GameObject* kazan = engine().Find("goDegistirKazanBtn");
  ASSERT_NE(kazan, nullptr);
  EXPECT_TRUE(kazan->ActiveSelf());
  // Checks that the survivor's retry timer still works in the new scene: the failed show leads to
  // one more request after 30 s.
  Run({"ad-fail-show interstitial"});
  ReklamYonetici::InsterstitialGoster(true);
  Run({"tick 2", "advance-real 30", "tick 2"});
  EXPECT_EQ(ads().AllRequests().size(), requests + 1);
}

// ---- in a game (needs the frame loop and the question controls) --------------------------

TEST_F(ServisTest, FreeSwapButtonSpendsTheRewardAtOnce) {
  // An empty stock means the swap can be paid for by nothing but the reward.
  Run({"set-int degS 0"});
  StartGame();
  ASSERT_EQ(Oyun::iDegistir, 0);
  EXPECT_FALSE(obj("goBedavaDegistir").ActiveSelf());
  // While thinking, then while answering: both swap the word.
  for (bool durdu : {false, true}) {
    SCOPED_TRACE(durdu ? "answering" : "thinking");
    if (durdu) {
      Run({"press goDur"});
      ASSERT_TRUE(UntilState(12));
    }
    Run({"ad-deliver rewarded"});
    // The button appears with a later board refresh, not with the delivery itself, hence the wait
    // of up to 50 ticks. It takes the place of the ordinary swap button.
    ASSERT_TRUE(TickUntil([&] { return obj("goBedavaDegistir").ActiveInHierarchy(); }, 50));
    EXPECT_FALSE(obj("goDegistir").ActiveSelf());
    const std::u16string word = Oyun::sKelime;
    // The length of the history for four-letter words, taken before the swap. One draw adds six
    // characters, so a growth of 6 means exactly one new word.
    const size_t drawn = prefs().GetString("cikan4", u"").size();
    Run({"press goBedavaDegistir"});
    ASSERT_TRUE(ads().Showing(AdFormat::Rewarded));
    Run({"ad-reward", "ad-close rewarded"});
    EXPECT_EQ(Oyun::oyunDurumu, 9);
    // The joker granted and the joker spent cancel out, so both the stock and its stored key read
    // 0.
    EXPECT_EQ(Oyun::iDegistir, 0);
    EXPECT_EQ(prefs().GetInt("degS", -1), 0);
    ASSERT_TRUE(UntilState(10));
    // Another word of the same length was drawn.
    EXPECT_EQ(prefs().GetString("cikan4", u"").size(), drawn + 6);
    EXPECT_EQ(Oyun::sKelime.size(), word.size());
  }
}
