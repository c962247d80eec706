// The headless driver: each step, the press path a tap takes, the errors that stop a run, and the
// dump read back as JSON. The error and dump cases run the real dorvanti-headless binary.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "game/kayit.h"
#include "json_reader.h"
#include "local/prefs_sqlite.h"
#include "oyun_fixture.h"
#include "driver/fake_services.h"

namespace fs = std::filesystem;
using kayit::M;

namespace {

// The good text covers an exponent (-2.5e3 is -2500), escaped quotes and backslashes, and a
// surrogate pair that must become the one code point U+1F41D. The tests of the real binary read
// their dumps through this reader, so one that accepted broken text would hide a broken dump.
TEST(JsonReaderTest, ReadsWhatTheDumpWritesAndRejectsBrokenText) {
  auto ok = JsonReader(R"({"a":[1,-2.5e3,true,null],"b":"\"\\\u015f\ud83d\udc1d"})").Read();
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->Get("a")->items.size(), 4u);
  EXPECT_EQ(ok->Get("a")->items[1].number, -2500);
  EXPECT_EQ(ok->Get("b")->text, "\"\\ş\U0001F41D");
  // In order: an unclosed object, a missing value, a trailing comma, text after the end, a raw
  // line break inside a string, a leading zero, and single quotes.
  for (const char* bad : {"{", "{\"a\":}", "[1,]", "{\"a\":1}x", "\"a\nb\"", "01", "{'a':1}"})
    EXPECT_FALSE(JsonReader(bad).Read()) << bad;
}

// ---- running the real binary ------------------------------------------------------------

struct RunResult {
  // Stays -1 when the process did not exit normally, for example when a signal ended it. Exit
  // codes lie in 0..255, so the two cannot be confused.
  int code = -1;
  std::string out, err;
};

// Reads the whole file as bytes, with no line-end translation. A file that cannot be opened gives
// an empty string, not an error.
std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// Gives each test a temporary directory of its own for the script, both outputs and the store, and
// removes it afterwards. The binary runs as a separate process, so results come back only through
// its exit code and these files.
class HeadlessTest : public ::testing::Test {
 protected:
  HeadlessTest() {
    // mkdtemp writes the chosen name over the X's in place, so it needs a string it can change;
    // the result is then copied into dir.
    std::string pattern = (fs::temp_directory_path() / "dorvanti-driver-XXXXXX").string();
    dir = ::mkdtemp(pattern.data());
    // Only a path at this point. A script uses it by naming it in a "store" step, and a test may
    // put a file there first.
    store = dir + "/prefs.sqlite";
  }
  ~HeadlessTest() override { fs::remove_all(dir); }

  // Runs the script, from a file argument or from standard input.
  RunResult Headless(const std::vector<std::string>& lines, bool fromStdin = false) {
    std::string script = dir + "/script.txt";
    {
      // The inner block closes the stream, which flushes the script to disk before the process
      // opens it.
      std::ofstream f(script);
      for (auto& l : lines) f << l << "\n";
    }
    // The two outputs go to separate files so that the dump can be parsed alone while the messages
    // are searched on their own. The only difference between the two ways in is the "<" before the
    // script's path.
    std::string cmd = "'" + std::string(DORVANTI_HEADLESS) + "' " + (fromStdin ? "< " : "") + "'" +
                      script + "' > '" + dir + "/out.txt' 2> '" + dir + "/err.txt'";
    // system returns a wait status, not the exit code, so the code has to be taken out with the
    // macros.
    int status = std::system(cmd.c_str());
    RunResult r;
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.out = ReadFile(dir + "/out.txt");
    r.err = ReadFile(dir + "/err.txt");
    return r;
  }
  // The one dump line of a run, read as JSON.
  Json Dump(const RunResult& r) {
    EXPECT_EQ(r.code, 0) << r.err;
    // Needed beside the next check: for empty output size() - 1 wraps round to the value of npos,
    // and the one-line test would pass. EXPECT is used throughout because ASSERT cannot be used in
    // a function that returns a value.
    EXPECT_FALSE(r.out.empty());
    EXPECT_EQ(r.out.find('\n'), r.out.size() - 1) << "one line expected";
    auto j = JsonReader(r.out).Read();
    EXPECT_TRUE(j) << r.out;
    return j ? *j : Json{};
  }

  std::string dir, store;
};

// A missing key is reported under its name and gives -1, so the test goes on to its other checks
// instead of reading through a null pointer.
double Num(const Json& j, const std::string& key) {
  const Json* v = j.Get(key);
  EXPECT_TRUE(v && v->kind == Json::Kind::Number) << key;
  return v ? v->number : -1;
}

// The path is a single key of "labels", slashes included: "cells/3/harf" is looked up as it
// stands, not walked level by level.
std::string Label(const Json& j, const std::string& path) {
  const Json* v = j.Get("labels") ? j.Get("labels")->Get(path) : nullptr;
  EXPECT_TRUE(v && v->kind == Json::Kind::String) << path;
  return v ? v->text : "";
}

}  // namespace

// ---- steps inside one process -------------------------------------------------------------

TEST_F(OyunTest, SetUpStepsReachTheEngineTheStoreAndTheDevice) {
  Run({"seed 12345"});
  // The first draw of the engine is compared with the first draw of a fresh generator with the
  // same seed, so nothing may draw between the seed step and this line.
  EXPECT_EQ(engine().GetRandom().Next(), platform::Random(12345).Next());
  Run({"online 0"});
  EXPECT_FALSE(driver.device().online);
  Run({"online 1"});
  EXPECT_TRUE(driver.device().online);
  // The text value runs to the end of the line, spaces included. These steps work before "start",
  // as the check on Started() below shows.
  Run({"set-int RkN -7", "set-text cikan5 *10000 *10003 boş"});
  EXPECT_EQ(prefs().GetInt("RkN", 0), -7);
  EXPECT_EQ(prefs().GetString("cikan5", u""), u"*10000 *10003 boş");
  EXPECT_FALSE(driver.Started());

  Run({"start"});
  EXPECT_TRUE(driver.Started());
  EXPECT_EQ(Oyun::oyunDurumu, 1);
  Run({"tick 50"});
  EXPECT_EQ(engine().GetClock().Ticks(), 50u);
  // 50 ticks of 0.02 s are one second, hence 30 frames: ticks and frames are counted apart.
  EXPECT_EQ(engine().FrameCount(), 30u);  // the game asks for 30 frames a second
  // Without a count the step is one tick; "tick 0", a comment and a blank line move nothing.
  Run({"tick"});
  EXPECT_EQ(engine().GetClock().Ticks(), 51u);
  Run({"# a comment", "   ", "tick 0"});
  EXPECT_EQ(engine().GetClock().Ticks(), 51u);
}

TEST_F(OyunTest, PressTakesTheTapPathByNamePathOrOperation) {
  Run({"start"});
  std::vector<std::string> pressed;
  // Adds a button that records its name and the argument it was called with. All of them share the
  // operation "Deneme", so that presses by operation have to choose between them.
  auto add = [&](platform::GameObject& parent, const std::string& name, const std::u16string& arg) {
    platform::GameObject& o = parent.AddChild(name);
    o.button = std::make_unique<platform::Button>();
    o.button->operation = "Deneme";
    o.button->argument = arg;
    // name is captured by value because the callback outlives this call; pressed is captured by
    // reference so that all the buttons write to one list.
    o.button->onClick = [&pressed, name](const std::u16string& a) {
      pressed.push_back(name + ":" + U8(a));
    };
    return &o;
  };
  platform::GameObject& panel = engine().Root().AddChild("deneme");
  platform::GameObject& hidden = engine().Root().AddChild("gizli");
  // The panel is hidden, not the button: "c" has to count as hidden because of its parent.
  hidden.SetActive(false);
  add(panel, "a", u"bir");
  platform::GameObject* b = add(panel, "b", u"iki");
  add(hidden, "c", u"üç");

  // Extra words after a name replace the button's own argument, as in "a:özel metin". After an
  // operation they select the button instead, so "@Deneme iki" taps b, while "@Deneme" alone taps
  // a.
  Run({"press a", "press deneme/b", "press a özel metin", "press @Deneme", "press @Deneme iki"});
  EXPECT_EQ(pressed,
            (std::vector<std::string>{"a:bir", "b:iki", "a:özel metin", "a:bir", "b:iki"}));

  // Taps on what the player cannot tap do nothing, and say so.
  pressed.clear();
  // A button that exists but cannot be tapped only leaves a message; a name or argument that
  // nothing carries makes Step return false further down.
  Run({"press c"});
  EXPECT_NE(err.str().find("'c' is hidden"), std::string::npos) << err.str();
  Run({"press @Deneme üç"});
  EXPECT_NE(err.str().find("no shown button bound to Deneme with 'üç'"), std::string::npos);
  b->button->interactable = false;
  Run({"press b", "press @Deneme iki"});
  EXPECT_NE(err.str().find("'b' is not interactable"), std::string::npos);
  EXPECT_NE(err.str().find("the button bound to Deneme is not interactable"), std::string::npos);
  EXPECT_TRUE(pressed.empty());

  // Names nothing carries are mistakes in the script.
  EXPECT_FALSE(driver.Step("press @Deneme dört", 90));
  EXPECT_FALSE(driver.Step("press @YokBoyle", 91));
  EXPECT_FALSE(driver.Step("press yokBoyle", 92));
  EXPECT_FALSE(driver.Step("press goMenu", 93));  // shown, but no button
  EXPECT_NE(err.str().find("line 90: no button is bound to Deneme with 'dört'"), std::string::npos);
  EXPECT_NE(err.str().find("line 93: 'goMenu' has no button"), std::string::npos);
  EXPECT_TRUE(pressed.empty());
}

TEST_F(OyunTest, CellAndSlotTapTheirOwnIndex) {
  Run({"start"});
  // The cells and slots lie under this screen, and a tap on a hidden object would be refused.
  obj("goOyun").SetActive(true);
  std::vector<std::string> pressed;
  for (const char* path : {"cells/3", "slots/3", "cells/17", "slots/9"}) {
    platform::GameObject& o = obj(path);
    o.button->interactable = true;
    o.button->onClick = [&pressed, path](const std::u16string&) { pressed.push_back(path); };
  }
  Run({"cell 3", "slot 3", "cell 17", "slot 9"});
  EXPECT_EQ(pressed, (std::vector<std::string>{"cells/3", "slots/3", "cells/17", "slots/9"}));
  // Cells run 0..17 and slots 0..9, so 18 and 10 are the first indices past the end. A negative,
  // missing, non-numeric or fractional index fails as well.
  for (const char* bad : {"cell 18", "slot 10", "cell -1", "cell", "slot x", "cell 3.0"})
    EXPECT_FALSE(driver.Step(bad, 1)) << bad;
}

// Under a full-screen ad the apps give every tap to the ad; so does the driver, and its
// scripted player closes the ad as a player would.
TEST_F(OyunTest, UnderAFullScreenAdTapsAreRefusedAndPlayClosesTheAd) {
  // Leaving the game-over screen requests an interstitial, and "ad-deliver" has supplied one
  // although the device is offline. 100 ticks are 2 s, enough for the menu to arrive, so the ad
  // stands over state 1.
  Run({"online 0", "start", "ad-deliver interstitial", "play perfect fast 1",
       "press goOyunBitti/MenuButon", "tick 100"});
  ASSERT_EQ(Oyun::oyunDurumu, 1);
  ASSERT_TRUE(driver.fakes().ads.Showing(platform::AdFormat::Interstitial));
  const bool ses = oyun().sesKapaliMi;
  Run({"press NormalOyun", "press goMenu/SesButon", "press @HizliOyunaBasla", "cell 3",
       "letter A"});
  EXPECT_EQ(Oyun::oyunDurumu, 1);
  EXPECT_EQ(oyun().sesKapaliMi, ses);
  EXPECT_NE(err.str().find("an interstitial ad is on screen and takes the tap on 'NormalOyun'"),
            std::string::npos)
      << err.str();
  EXPECT_NE(err.str().find("takes the tap on HizliOyunaBasla"), std::string::npos);
  EXPECT_NE(err.str().find("takes the tap on the letter A"), std::string::npos);

  // Drops the result line of the first game, so the searches below can only find the normal game.
  out.str("");
  Run({"play perfect normal 1"});
  EXPECT_FALSE(driver.fakes().ads.Showing(platform::AdFormat::Interstitial));
  EXPECT_NE(out.str().find("{\"mode\": \"normal\", \"lengths\": [4, 4, 5"), std::string::npos)
      << out.str();
  EXPECT_NE(out.str().find("\"end\": \"over\""), std::string::npos);

  // A rewarded ad is closed once it can be, with its reward.
  Run({"press goOyunBitti/MenuButon", "tick 100", "ad-deliver rewarded", "tick 1",
       "press goDegistirKazanBtn"});
  ASSERT_TRUE(driver.fakes().ads.Showing(platform::AdFormat::Rewarded));
  // Read while the ad is still open. The reward arrives when "play" closes the ad, so it falls
  // between this value and the comparison.
  const int32_t degistir = Oyun::iDegistir;
  Run({"play perfect fast 1"});
  EXPECT_FALSE(driver.fakes().ads.Showing(platform::AdFormat::Rewarded));
  EXPECT_EQ(Oyun::iDegistir, degistir + 1);  // the same score again: no record, only the reward
}

// ---- the real binary -----------------------------------------------------------------------

TEST_F(HeadlessTest, AStepThatCannotRunStopsTheRunWithItsLineAndKeepsWhatWasStored) {
  struct Case {
    std::vector<std::string> steps;  // after "store", "set-int RkN 2500"
    int line;                        // of the failing step
    std::string message;
  };
  const std::vector<Case> cases = {
      {{"jump 3"}, 3, "unknown step 'jump'"},
      {{"start", "press yokBoyle"}, 4, "no object 'yokBoyle'"},
      {{"start", "tick abc"}, 4, "tick needs a count"},
      {{"start", "tick -1"}, 4, "tick needs a count"},
      {{"seed 1x"}, 3, "seed needs a number"},
      {{"set-int RkH 3000000000"}, 3, "32-bit number"},
      {{"set-int RkH"}, 3, "32-bit number"},
      {{"start", "cell 18"}, 4, "cell needs an index 0..17"},
      {{"online 2"}, 3, "online needs 0 or 1"},
      {{"dump"}, 3, "'dump' needs 'start' first"},
      {{"start", "# comment", "start"}, 5, "already started"},
      {{"store " + dir + "/other.sqlite"}, 3, "'store' must come before"},
  };
  for (const Case& c : cases) {
    // Each case starts without a store, so a value kept by the case before cannot satisfy the
    // checks below.
    fs::remove(store);
    std::vector<std::string> lines = {"store " + store, "set-int RkN 2500"};
    lines.insert(lines.end(), c.steps.begin(), c.steps.end());
    // If the run went on after the failing step, this value would be in the store.
    lines.push_back("set-int sonra 1");  // never reached
    RunResult r = Headless(lines);
    EXPECT_NE(r.code, 0) << c.message;
    // Cuts out just the message for the expected line, up to its line break. The text has to be
    // found there, so the right message under a wrong line number still fails.
    size_t at = r.err.find("line " + std::to_string(c.line) + ": ");
    std::string said = at == std::string::npos ? "" : r.err.substr(at, r.err.find('\n', at) - at);
    EXPECT_NE(said.find(c.message), std::string::npos)
        << "expected '" << c.message << "' at line " << c.line << ", got: " << r.err;
    // Opened after the process has ended, so it shows what really reached the file: the value set
    // before the failing step is there, the one after it is not.
    platform::SqlitePreferenceStore kept(store);
    EXPECT_EQ(kept.GetInt("RkN", 0), 2500) << c.message;
    EXPECT_EQ(kept.GetInt("sonra", 0), 0) << c.message;
  }
}

TEST_F(HeadlessTest, BadCommandLinesAreRefused) {
  std::string bin = "'" + std::string(DORVANTI_HEADLESS) + "'";
  int missing = std::system((bin + " '" + dir + "/yok.txt' 2>/dev/null").c_str());
  // system gives a wait status here too. A script that cannot be opened and a surplus argument
  // both end with code 2.
  EXPECT_EQ(WEXITSTATUS(missing), 2);
  int twoArgs = std::system((bin + " a b 2>/dev/null").c_str());
  EXPECT_EQ(WEXITSTATUS(twoArgs), 2);
}

TEST_F(HeadlessTest, TapsOnHiddenButtonsDoNothingAndSaySo) {
  // A refused tap does not stop the run: Dump still expects exit code 0, and the state and the
  // stored "destek" value must be unchanged.
  RunResult r = Headless(
      {"start", "press goDestek/DestekOl", "cell 3", "press @DestekButon destek ol", "dump"});
  Json j = Dump(r);
  EXPECT_NE(r.err.find("'goDestek/DestekOl' is hidden; nothing happens"), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("'cells/3' is hidden; nothing happens"), std::string::npos);
  EXPECT_NE(r.err.find("no shown button bound to DestekButon with 'destek ol'"), std::string::npos);
  EXPECT_EQ(Num(j, "oyunDurumu"), 1);
  EXPECT_EQ(Num(*j.Get("prefs"), "destek"), 0);
}

TEST_F(HeadlessTest, DumpIsOneLineOfJsonWithTheFieldsTheScreenAndTheStore) {
  // The text holds quotes, a backslash and a tab, and the next one a character outside the 16-bit
  // range, so the dump must escape or encode each of them and still fit on one line.
  RunResult r = Headless({"seed 5", "set-text not \"tırnak\" \\ ters\tsekme",
                          "set-text boş \U0001F41D", "set-int sayi -12", "start", "tick 5", "dump"},
                         /*fromStdin=*/true);
  Json j = Dump(r);
  ASSERT_EQ(j.kind, Json::Kind::Object);

  const char* numbers[] = {"oyunDurumu",      "petekGuncelleSay", "kelimeNo",    "seciliHarf",
                           "iPuan",           "iKelimePuan",      "iDegistir",   "iYardim",
                           "fSayac",          "fHarfSay",         "harfArti",    "fSure",
                           "bekleSay",        "ibreSay",          "ibreBoyu",    "ibreEksilt",
                           "fYardimUret",     "fDegistirUret",    "rekorNormal", "rekorHizli",
                           "rekorSureNormal", "rekorSureHizli",   "eskiTime"};
  // Num is called for its own checks: the key must be there and hold a number. The values that
  // matter are compared further down.
  for (const char* key : numbers) Num(j, key);
  for (const char* key : {"sAciklama", "sKelime"})
    EXPECT_EQ(j.Get(key) ? j.Get(key)->kind : Json::Kind::Null, Json::Kind::String) << key;
  for (const char* key : {"cevapSilMi", "sesKapaliMi", "muzikKapaliMi", "yardimBasildiMi"})
    EXPECT_EQ(j.Get(key) ? j.Get(key)->kind : Json::Kind::Null, Json::Kind::Bool) << key;
  struct ArrayField {
    const char* key;
    size_t size;
  };
  // The sizes are lower bounds, so longer arrays pass: ten slots, ten answering cells and eighteen
  // cells in the comb.
  for (ArrayField a :
       {ArrayField{"sCevap", 10}, ArrayField{"iCevapVerenPetek", 10}, ArrayField{"sPetek", 18}}) {
    const Json* v = j.Get(a.key);
    ASSERT_TRUE(v && v->kind == Json::Kind::Array) << a.key;
    EXPECT_GE(v->items.size(), a.size) << a.key;
  }
  EXPECT_EQ(Num(j, "oyunDurumu"), 1);
  EXPECT_EQ(Num(j, "fSure"), 300);
  // 37.6 has no exact binary form, so the number is brought back to float and compared with a
  // small tolerance; 300 and 0.5 are exact and can be compared directly.
  EXPECT_FLOAT_EQ(static_cast<float>(Num(j, "ibreSay")), 37.6f);
  EXPECT_EQ(Num(j, "harfArti"), 0.5);

  // Labels and text meshes by name, or by path where names repeat.
  EXPECT_EQ(Label(j, "tmNormalRekor"), "2000");
  EXPECT_EQ(Label(j, "tmNormalKSure"), "2:00");
  EXPECT_EQ(Label(j, "tmHizliKSure"), "1:00");
  EXPECT_EQ(Label(j, "txMenuYardimSay"), "1");
  EXPECT_EQ(Label(j, "txMenuDegistirSay"), "1");
  EXPECT_EQ(Label(j, "cells/3/harf"), "");
  const Json& labels = *j.Get("labels");
  // Lookup by key would hide a repeated path, so the list of keys is sorted, which puts equal ones
  // side by side for adjacent_find.
  std::vector<std::string> keys = labels.keys;
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(std::adjacent_find(keys.begin(), keys.end()), keys.end()) << "a label path repeats";

  const Json& shown = *j.Get("shown");
  const Json& interactable = *j.Get("interactable");
  EXPECT_TRUE(shown.Has("goMenu"));
  EXPECT_TRUE(shown.Has("NormalOyun"));
  EXPECT_FALSE(shown.Has("goOyun"));
  EXPECT_FALSE(shown.Has("cells/3"));  // under the hidden game screen
  EXPECT_FALSE(shown.Has("goDestek"));
  EXPECT_TRUE(interactable.Has("NormalOyun"));
  EXPECT_TRUE(interactable.Has("HizliOyun"));
  EXPECT_FALSE(interactable.Has("cells/3"));
  // Being interactable is not enough to be listed: a button under a hidden screen must be absent,
  // so this list has to be a subset of "shown".
  for (const Json& i : interactable.items) EXPECT_TRUE(shown.Has(i.text)) << i.text;

  const Json& prefs = *j.Get("prefs");
  EXPECT_EQ(prefs.Get("not")->text, "\"tırnak\" \\ ters\tsekme");
  EXPECT_EQ(prefs.Get("boş")->text, "\U0001F41D");
  EXPECT_EQ(Num(prefs, "sayi"), -12);
  EXPECT_EQ(Num(prefs, "destek"), 0);  // written by start-up
}

// One saved state and what the menu must show for it. The times are in seconds, and normalSaat is
// rekorSureNormal as the label writes it: 65 becomes "1:05".
struct KayitliBaslangic {
  const char* name;
  std::vector<std::string> steps;  // before "start"
  double rekorNormal, rekorSureNormal, rekorHizli, rekorSureHizli, yardim, degistir;
  const char* normalSaat;
};

// Joins the temporary directory and the process runner of HeadlessTest with a parameter, so each
// case gets its own directory and store.
class HeadlessStartUpTest : public HeadlessTest,
                            public ::testing::WithParamInterface<KayitliBaslangic> {};

TEST_P(HeadlessStartUpTest, MenuValuesFromTheSavedFile) {
  const KayitliBaslangic& c = GetParam();
  std::vector<std::string> lines;
  // name is a const char*, so it is turned into a string first; a plain == would compare
  // addresses.
  if (std::string(c.name) == "DamagedFile") {
    std::ofstream(store, std::ios::binary) << "bu bir veritabani degil";
  } else {
    // A first run writes the records; the second reads them back from the file.
    lines = {"store " + store};
    lines.insert(lines.end(), c.steps.begin(), c.steps.end());
    ASSERT_EQ(Headless(lines).code, 0);
  }
  // A second process reads the file, so the values below have passed through the store and were
  // not simply left in memory.
  RunResult r = Headless({"store " + store, "start", "dump"});
  Json j = Dump(r);
  EXPECT_EQ(Num(j, "oyunDurumu"), 1);
  EXPECT_EQ(Num(j, "rekorNormal"), c.rekorNormal);
  EXPECT_EQ(Num(j, "rekorSureNormal"), c.rekorSureNormal);
  EXPECT_EQ(Num(j, "rekorHizli"), c.rekorHizli);
  EXPECT_EQ(Num(j, "rekorSureHizli"), c.rekorSureHizli);
  EXPECT_EQ(Num(j, "iYardim"), c.yardim);
  EXPECT_EQ(Num(j, "iDegistir"), c.degistir);
  EXPECT_EQ(Label(j, "tmNormalKSure"), c.normalSaat);
  EXPECT_EQ(Label(j, "txMenuYardimSay"), std::to_string(static_cast<int>(c.yardim)));
  // The starting records add up to 2000 + 1000 = 3000, so the object appears only once a record
  // has been beaten: 2500 + 1800 = 4300 shows it.
  EXPECT_EQ(j.Get("shown")->Has("goOynRek"), c.rekorNormal + c.rekorHizli > 3000);
  EXPECT_EQ(Num(*j.Get("prefs"), "destek"), 0);

  if (std::string(c.name) == "DamagedFile") {
    EXPECT_NE(r.err.find("[error] preference file " + store + " was damaged; moved aside to "),
              std::string::npos)
        << r.err;
    // The new store holds no records after the start, so the menu values checked above are the
    // defaults and not something read from it.
    for (const char* key : {"RkN", "ssa", "yarS", "degS"})
      EXPECT_FALSE(j.Get("prefs")->Get(key)) << key;
    // The damaged file must survive under a name with ".damaged-" in it, byte for byte, so the
    // directory is searched for a file that matches on both counts.
    bool kept = false;
    for (auto& e : fs::directory_iterator(dir))
      kept |= e.path().string().find(".damaged-") != std::string::npos &&
              ReadFile(e.path().string()) == "bu bir veritabani degil";
    EXPECT_TRUE(kept);
  } else {
    EXPECT_EQ(r.err.find("[error]"), std::string::npos) << r.err;
  }
}

// A record counts only when its check copy agrees. ValidRecords stores RkN 2500 with ssa 2500 * M
// and gets 2500 back. CheckCopiesDisagree stores ssa 2501 * M and no ssb at all, so both scores
// fall back to 2000 and 1000, and their times to 120 and 60, although the stored times are the
// same as in the valid case. The names become part of the test names, so they must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Kayitlar, HeadlessStartUpTest,
    ::testing::Values(
        KayitliBaslangic{"EmptyStore", {}, 2000, 120, 1000, 60, 1, 1, "2:00"},
        KayitliBaslangic{
            "ValidRecords",
            {"set-int RkN 2500", "set-int ssa " + std::to_string(2500 * M),
             "set-int SrN " + std::to_string(65 * M), "set-int RkH 1800",
             "set-int ssb " + std::to_string(1800 * M), "set-int SrH " + std::to_string(30 * M),
             "set-int yarS " + std::to_string(6 * M), "set-int degS " + std::to_string(9 * M)},
            2500,
            65,
            1800,
            30,
            6,
            9,
            "1:05"},
        KayitliBaslangic{"CheckCopiesDisagree",
                         {"set-int RkN 2500", "set-int ssa " + std::to_string(2501 * M),
                          "set-int SrN " + std::to_string(65 * M), "set-int RkH 1800",
                          "set-int SrH " + std::to_string(30 * M)},
                         2000,
                         120,
                         1000,
                         60,
                         1,
                         1,
                         "2:00"},
        KayitliBaslangic{"DamagedFile", {}, 2000, 120, 1000, 60, 1, 1, "2:00"}),
    [](const auto& info) { return std::string(info.param.name); });
