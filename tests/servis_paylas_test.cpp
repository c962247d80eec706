// Share: one sheet per press, the exact text, and the wait for the player to come back.
#include "local/bridge_clipboard.h"
#include "services/paylas.h"
#include "servis_fixture.h"

// The title, a space, a line feed and another space come before the address, which has to equal
// the webAddress that the tests set.
constexpr const char16_t* kMetin = u"Dorvanti \n https://dorvanti.example/oyna/";

class PaylasTest : public ServisTest {
 protected:
  void SetUp() override {
    driver.device().webAddress = "https://dorvanti.example/oyna/";
    Run({"start"});
  }
  Paylas& paylas() { return *driver.sahne().paylas; }
  // Counts startActivity calls, one for each chooser opened; the other records only prepare the
  // intent.
  int Started() {
    int n = 0;
    for (auto& r : bridge().records) n += r.member == "startActivity";
    return n;
  }
};

TEST_F(PaylasTest, FocusIsKnownFromTheStart) {
  // No focus event has been sent yet, so the value has to be right without one. A false here would
  // leave the first share waiting for a focus that never returns.
  EXPECT_TRUE(paylas().isFocus);
}

TEST_F(PaylasTest, PressOpensTheChooserWithTheExactText) {
  Run({"press PaylasButon"});
  // Half a second is longer than the wait between the press and the first bridge call, which is
  // not over at 0.2 s.
  Seconds(0.5);
  std::vector<std::string> calls;
  for (auto& r : bridge().records) calls.push_back(platform::FakeJavaBridge::Describe(r));
  const std::vector<std::string> expected = {
      "new android.content.Intent()",
      "static android.content.Intent.ACTION_SEND",
      "call android.content.Intent.setAction(\"android.intent.action.SEND\")",
      "static android.content.Intent.EXTRA_TEXT",
      "call android.content.Intent.putExtra(\"android.intent.extra.TEXT\", \"Dorvanti \\n "
      "https://dorvanti.example/oyna/\")",
      "call android.content.Intent.setType(\"text/plain\")",
      "activity",
      "static android.content.Intent.createChooser(android.content.Intent, \"Dorvanti\")",
      "call android.app.Activity.startActivity(android.content.Intent)"};
  EXPECT_EQ(calls, expected);
  // The checks below use fixed indices, so a wrong number of records has to stop the test here;
  // the comparison above only reports it.
  ASSERT_EQ(bridge().records.size(), expected.size());
  // The text unit for unit: no trailing line feed.
  EXPECT_EQ(std::get<std::u16string>(bridge().records[4].args[1]), kMetin);
  // The same intent all the way, and the chooser is what gets started.
  const auto& intent = bridge().records[0].result;
  // Records 2, 4 and 5 are setAction, putExtra and setType. The descriptions name only the class,
  // and the chooser is an Intent as well, so the references have to be compared to tell the
  // objects apart.
  for (int i : {2, 4, 5})
    EXPECT_EQ(bridge().records[i].target, std::get<platform::JavaRef>(intent));
  EXPECT_EQ(std::get<platform::JavaRef>(bridge().records[7].args[0]),
            std::get<platform::JavaRef>(intent));
  EXPECT_EQ(std::get<platform::JavaRef>(bridge().records[8].args[0]),
            std::get<platform::JavaRef>(bridge().records[7].result));
  EXPECT_EQ(bridge().records[8].target, std::get<platform::JavaRef>(bridge().records[6].result));
}

TEST_F(PaylasTest, WithoutAWebAddressTheTextCarriesNoLink) {
  // Cleared after the start and still effective: the text is put together when it is asked for,
  // not once at the beginning.
  driver.device().webAddress.clear();
  EXPECT_EQ(paylas().PaylasimMetni(), u"Dorvanti");
}

TEST_F(PaylasTest, NothingIsOpenedBeforeTheShortWait) {
  Run({"press PaylasButon"});
  Seconds(0.2);
  EXPECT_TRUE(bridge().records.empty());
  // The flag is up from the press on, before anything opens, and this is what makes a second press
  // in the meantime harmless.
  EXPECT_TRUE(paylas().paylasiliyorMu);
}

TEST_F(PaylasTest, PressesWhileSharingAreIgnored) {
  Run({"press PaylasButon", "press PaylasButon"});  // within the first frame
  Seconds(0.5);
  EXPECT_EQ(Started(), 1);
  Run({"focus 0"});  // the sheet covers the game
  // Three seconds are well past the 1.3 s after which a share ends when the focus was never lost.
  // With the focus away it goes on waiting.
  Seconds(3);
  Run({"press PaylasButon"});
  Seconds(1);
  EXPECT_EQ(Started(), 1);
  EXPECT_TRUE(paylas().paylasiliyorMu);
  // The returning focus only sets a state; the waiting share needs a tick to notice it and finish.
  Run({"focus 1", "tick 2"});
  EXPECT_FALSE(paylas().paylasiliyorMu);
  Run({"press PaylasButon"});
  Seconds(0.5);
  EXPECT_EQ(Started(), 2);
}

TEST_F(PaylasTest, SheetThatNeverOpensEndsTheShareAfterAboutOnePointThreeSeconds) {
  Run({"press PaylasButon"});
  // The two waits bracket the end: still sharing at 1.2 s, finished by 1.45 s.
  Seconds(1.2);
  EXPECT_TRUE(paylas().paylasiliyorMu);
  Seconds(0.25);
  EXPECT_FALSE(paylas().paylasiliyorMu);
}

TEST_F(PaylasTest, AuthoringEnvironmentOpensNothing) {
  driver.device().authoring = true;
  // The focus is taken away by hand, as no sheet opens to do it. The share still runs its course
  // and ends on the focus, but makes no bridge call at all.
  Run({"focus 0", "press PaylasButon"});
  Seconds(2);
  EXPECT_TRUE(bridge().records.empty());
  EXPECT_TRUE(paylas().paylasiliyorMu) << "waits for the focus";
  Run({"focus 1", "tick 2"});
  EXPECT_FALSE(paylas().paylasiliyorMu);
}

TEST_F(ServisTest, DesktopShareCopiesTheTextAndLendsTheFocus) {
  std::string clipboard;
  platform::ClipboardShareBridge desktop(
      [&clipboard](const std::string& s) {
        clipboard = s;
        return true;
      },
      1.5);
  // The 1.5 given to the bridge is how many seconds it holds the focus. The copy happens between
  // 0.2 and 0.5 s after the press, so the focus is back by 2 s.
  engine().services().bridge = &desktop;
  driver.device().webAddress = "https://dorvanti.example/oyna/";
  Run({"start", "press PaylasButon"});
  Paylas& paylas = *driver.sahne().paylas;
  Seconds(0.5);
  EXPECT_EQ(clipboard, platform::ToUtf8(kMetin));
  ASSERT_NE(engine().overlays().Top(), nullptr);
  const platform::Overlay& notice = *engine().overlays().Top();
  EXPECT_EQ(notice.kind, platform::Overlay::Kind::Notice);
  EXPECT_FALSE(notice.blocksGame);
  EXPECT_EQ(notice.title, u"Dorvanti");
  EXPECT_FALSE(paylas.isFocus);
  // Falls within the running share and must not prolong it: the checks below still expect the end
  // about 2.2 s after the first press.
  Run({"press PaylasButon"});
  Seconds(1.2);
  EXPECT_TRUE(paylas.paylasiliyorMu);
  Seconds(0.5);
  EXPECT_TRUE(paylas.isFocus);
  EXPECT_FALSE(paylas.paylasiliyorMu);
  Seconds(2);
  EXPECT_EQ(engine().overlays().Top(), nullptr) << "the notice goes by itself";
}

TEST_F(ServisTest, DesktopShareWithoutAClipboardKeepsTheFocus) {
  platform::ClipboardShareBridge desktop([](const std::string&) { return false; });
  engine().services().bridge = &desktop;
  Run({"start", "press PaylasButon"});
  Seconds(0.5);
  EXPECT_TRUE(driver.sahne().paylas->isFocus);
  ASSERT_NE(engine().overlays().Top(), nullptr);
  EXPECT_EQ(engine().overlays().Top()->lines.front(), u"Metin panoya kopyalanamadı.");
  Seconds(1.2);
  // The focus never left, so the share ends like one whose sheet did not open: 1.7 s have passed,
  // more than the 1.3 s needed.
  EXPECT_FALSE(driver.sahne().paylas->paylasiliyorMu);
}
