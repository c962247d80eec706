// Typing on the honeycomb: cell taps, slot taps, the delete key, and taps that race the cursor.
#include "oyun_fixture.h"

// Plays offline games on the small bank and checks how taps on cells, slots and the delete key
// change the answer. Answering() brings a game to state 12, then Type() turns a letter of the
// current word into a tap on a cell that shows it. The tests read the class-wide Oyun state after
// each step and sometimes write to it directly to set up a position. Many cases depend on whether
// a tick ran between two taps, because the cursor moves and cleared slots are refreshed in ticks,
// not in the tap itself.
class PetekTest : public OyunTest {
 protected:
  // Both settings must be in place before StartGame() runs the "start" step.
  void SetUp() override {
    Soru::TestTablosu(KucukBanka());
    driver.device().online = false;
  }
  // A question of length L in answering, with the cursor on slot 0.
  void Answering(float harfSay = 4) {
    StartGame();
    // StartGame() leaves a four-letter word, so another length needs the new value and then a
    // fresh word, both before the stop.
    if (harfSay != 4) {
      Oyun::fHarfSay = harfSay;
      oyun().KelimeYenile();
    }
    Run({"press @DurButon"});
    ASSERT_TRUE(UntilState(12));
    Run({"tick 30"});  // let the board refresh settle
  }
  // Used cells are not interactable and are skipped, so a repeated letter resolves to another
  // cell: in MASA, ch(1) and ch(3) are both A but come from two cells. Returns -1 when no tappable
  // cell shows the letter.
  int cellShowing(const std::u16string& letter) {
    for (int i = 0; i < 18; ++i)
      if (oyun().sPetek[i] == letter && oyun().goPetek[i]->button->interactable) return i;
    return -1;
  }
  std::u16string ch(int i) { return Oyun::sKelime.substr(i, 1); }
  void Type(int i) { Run({"cell " + std::to_string(cellShowing(ch(i)))}); }
};

TEST_F(PetekTest, LastMissingLetterStartsTheCheckInTheSameTap) {
  Answering();
  for (int i = 0; i < 3; ++i) {
    Type(i);
    Run({"tick 1"});
  }
  EXPECT_EQ(Oyun::oyunDurumu, 12);
  // No tick follows this tap, so state 13 can only have been set by the tap itself.
  Type(3);
  EXPECT_EQ(Oyun::oyunDurumu, 13);
  EXPECT_EQ(Oyun::seciliHarf, 0);
}

TEST_F(PetekTest, CursorWrapsFromTheLastSlotToTheFirstEmptyOne) {
  Answering();
  // Starting on the last slot means the next empty slot can only be found by going round to 0.
  Run({"slot 3"});
  EXPECT_EQ(Oyun::seciliHarf, 3);
  Type(3);
  Run({"tick 1"});
  EXPECT_EQ(Oyun::seciliHarf, 0);
  EXPECT_TRUE(obj("goImlec").ActiveSelf());
  EXPECT_EQ(obj("goImlec").localPosition.x, obj("slots/0").localPosition.x);
  EXPECT_EQ(obj("goImlec").localPosition.y, -52.0f);
}

TEST_F(PetekTest, SlotTapsSelectEmptyClearFilledAndIgnoreGreen) {
  Answering();
  // 7 is a marker: a tap that asks for a board refresh would overwrite it, as the clearing tap
  // below does with 180.
  Oyun::petekGuncelleSay = 7;
  Run({"slot 2"});
  EXPECT_EQ(Oyun::seciliHarf, 2);
  EXPECT_EQ(Oyun::petekGuncelleSay, 7);  // an empty slot is only selected
  Run({"slot 0"});
  // Looked up before typing, because cellShowing() no longer finds the cell once it is used.
  const int cell = cellShowing(ch(0));
  Type(0);
  Run({"tick 40"});
  ASSERT_EQ(Oyun::sCevap[0], ch(0));
  Run({"slot 0"});
  EXPECT_EQ(label("slots/0/harf"), u"");
  // Clearing takes two stages: the tap leaves a space, and the next tick turns it into an empty
  // string and frees the cell.
  EXPECT_EQ(Oyun::sCevap[0], u" ");
  EXPECT_EQ(Oyun::petekGuncelleSay, 180);
  Run({"tick 1"});
  EXPECT_EQ(Oyun::sCevap[0], u"");
  EXPECT_TRUE(oyun().goPetek[cell]->button->interactable);
  EXPECT_EQ(Oyun::iCevapVerenPetek[0], -1);
  // A green slot can be neither selected nor cleared.
  obj("slots/1").image->color = renk::kYesil;
  Oyun::sCevap[1] = ch(1);
  Run({"slot 1"});
  EXPECT_EQ(Oyun::seciliHarf, 0);
  EXPECT_EQ(Oyun::sCevap[1], ch(1));
}

TEST_F(PetekTest, DeleteStepsBackOverOpenSlots) {
  struct Case {
    const char* name;
    float harfSay;
    std::vector<int> typed;  // slots written, in order
    int hinted;              // slot made green first, -1 none
    int cursor;
    int selected;
    int cleared;  // slot whose letter goes, -1 none
  };
  // In PassesOverAGreenLastSlot, delete goes from slot 0 round to 4, finds it green and stops on
  // 3, which is empty, so nothing is cleared. In BackspaceOverAHint it steps from 4 over green 3
  // to 2 and clears that letter. Every case leaves at least one slot empty, so the check never
  // starts.
  const Case cases[] = {
      {"EmptyCursorOnZeroSelectsZero", 4, {}, -1, 0, 0, -1},
      {"CursorOnZeroWithLettersGoesToLast", 4, {1, 2, 3}, -1, 0, 3, 3},
      {"PassesOverAGreenLastSlot", 5, {0, 1}, 4, 0, 3, -1},
      {"BackspaceOverAHint", 5, {0, 1, 2}, 3, 4, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Driver d(out, err);
    d.device().logToStderr = false;
    d.device().online = false;
    Soru::TestTablosu(KucukBanka());
    ASSERT_TRUE(d.Step("start", 1));
    ASSERT_TRUE(d.Step("press @OyunaBasla", 2));
    // A fixed wait, since UntilState() would tick the fixture's own driver and not this one.
    ASSERT_TRUE(d.Step("tick 80", 3));
    Oyun& o = *d.sahne().oyun;
    Oyun::fHarfSay = c.harfSay;
    o.KelimeYenile();
    ASSERT_TRUE(d.Step("press @DurButon", 4));
    ASSERT_TRUE(d.Step("tick 30", 5));
    ASSERT_EQ(Oyun::oyunDurumu, 12);
    if (c.hinted >= 0) {
      Oyun::sCevap[c.hinted] = Oyun::sKelime.substr(c.hinted, 1);
      o.goCevap[c.hinted]->image->color = renk::kYesil;
    }
    int n = 6;
    for (int slot : c.typed) {
      // No tick runs between the letters, so the cursor is placed by hand each time.
      Oyun::seciliHarf = slot;
      ASSERT_TRUE(d.Step("letter " + U8(Oyun::sKelime.substr(slot, 1)), n++));
    }
    Oyun::seciliHarf = c.cursor;
    // Must be read before the delete, which resets the entry to -1.
    const int cell = c.cleared >= 0 ? Oyun::iCevapVerenPetek[c.cleared] : -1;
    ASSERT_TRUE(d.Step("press @CevapSilButon", n++));
    EXPECT_EQ(Oyun::seciliHarf, c.selected);
    if (c.cleared >= 0) {
      EXPECT_EQ(Oyun::sCevap[c.cleared], u"");
      EXPECT_EQ(Oyun::iCevapVerenPetek[c.cleared], -1);
      EXPECT_TRUE(o.goPetek[cell]->button->interactable);
    }
    EXPECT_EQ(o.goSil->localScale.z, 1.1f);
    EXPECT_EQ(Oyun::petekGuncelleSay, 200);
  }
}

TEST_F(PetekTest, TapInTheTickAfterStopDoesNotOverwriteAHintedFirstSlot) {
  StartGame();
  // Hint until slot 0 is given (clearing other hints so the word is never completed).
  while (Oyun::sCevap[0].empty()) {
    for (int i = 1; i < 4; ++i) {
      Oyun::sCevap[i] = u"";
      obj("slots/" + std::to_string(i)).image->color = renk::kDuz;
    }
    Run({"press @HarfAlButon"});
  }
  for (int i = 1; i < 4; ++i) {
    Oyun::sCevap[i] = u"";
    obj("slots/" + std::to_string(i)).image->color = renk::kDuz;
  }
  // One tick is enough to reach state 12 but not to move the cursor, which still stands on the
  // green slot 0.
  Run({"press @DurButon", "tick 1"});
  ASSERT_EQ(Oyun::oyunDurumu, 12);
  ASSERT_EQ(Oyun::seciliHarf, 0);
  Type(1);  // before the cursor has moved off the green slot
  EXPECT_EQ(Oyun::sCevap[0], ch(0));
  EXPECT_EQ(Oyun::sCevap[1], ch(1));
  Run({"tick 1"});
  Type(2);
  Run({"tick 1"});
  Type(3);
  EXPECT_EQ(Oyun::oyunDurumu, 13);
  // All four letters are right, so the check has to end in state 14 within 60 ticks, 1.2 seconds
  // at 0.02 a tick.
  ASSERT_TRUE(UntilState(14, 60));
}

TEST_F(PetekTest, TwoTapsInOneTickKeepBothCells) {
  Answering();
  const int first = cellShowing(ch(0));
  Type(0);
  const int second = cellShowing(ch(1));
  Type(1);  // same tick: the cursor still stands on slot 0
  EXPECT_EQ(Oyun::sCevap[0], ch(0));
  EXPECT_EQ(Oyun::sCevap[1], ch(1));
  // Each slot must remember its own cell, or clearing the slots later would free the wrong one.
  EXPECT_EQ(Oyun::iCevapVerenPetek[0], first);
  EXPECT_EQ(Oyun::iCevapVerenPetek[1], second);
  // Clearing both gives both cells back.
  Run({"tick 1", "slot 0", "tick 1", "slot 1", "tick 1"});
  EXPECT_TRUE(oyun().goPetek[first]->button->interactable);
  EXPECT_TRUE(oyun().goPetek[second]->button->interactable);
}

TEST_F(PetekTest, TapOnAClearedSlotBeforeTheRefreshGivesTheOldCellBack) {
  Answering();
  const int first = cellShowing(ch(0));
  Type(0);
  Run({"tick 1", "slot 0"});
  ASSERT_EQ(Oyun::sCevap[0], u" ");
  // Another cell tapped before the refresh has given the first one back.
  const int other = cellShowing(ch(1));
  Run({"cell " + std::to_string(other)});
  EXPECT_TRUE(oyun().goPetek[first]->button->interactable);
  EXPECT_EQ(Oyun::iCevapVerenPetek[0], other);
  EXPECT_EQ(Oyun::sCevap[0], ch(1));
}

TEST_F(PetekTest, TapWhileCheckingWritesNothingAndRestartsTheCheck) {
  Answering();
  // Write a wrong last letter so one cell stays tappable while checking.
  for (int i = 0; i < 3; ++i) {
    Type(i);
    Run({"tick 1"});
  }
  // Ends as the last cell whose letter is not in the word. Tapping it fills slot 3 wrongly, which
  // starts the check and leaves the cell with the right letter unused.
  int filler = -1;
  for (int i = 0; i < 18; ++i)
    if (Oyun::sKelime.find(oyun().sPetek[i]) == std::u16string::npos) filler = i;
  Run({"cell " + std::to_string(filler)});
  ASSERT_EQ(Oyun::oyunDurumu, 13);
  // Lets the check move past slot 0, so that the return to 0 after the tap can be seen.
  Run({"tick 15"});
  ASSERT_GT(Oyun::seciliHarf, 0);
  const auto before = Oyun::sCevap;
  int other = -1;
  for (int i = 0; i < 18; ++i)
    if (oyun().goPetek[i]->button->interactable) other = i;
  ASSERT_GE(other, 0);
  Run({"cell " + std::to_string(other)});
  EXPECT_EQ(Oyun::sCevap, before);
  EXPECT_EQ(Oyun::seciliHarf, 0);
  EXPECT_EQ(Oyun::oyunDurumu, 13);
}

TEST_F(PetekTest, EliminatedCellsStayOutOfPlayAfterStop) {
  StartGame();
  Run({"press @YardimButon", "press @DurButon"});
  ASSERT_TRUE(UntilState(12));
  // Gives the board refresh after the stop time to run, as it must not bring eliminated cells
  // back.
  Run({"tick 60"});
  for (int i = 0; i < 18; ++i) {
    const bool inWord = Oyun::sKelime.find(oyun().sPetek[i]) != std::u16string::npos;
    EXPECT_EQ(oyun().goPetek[i]->button->interactable, inWord) << i;
    if (!inWord) {
      EXPECT_NEAR(oyun().goPetek[i]->localScale.x, 0.7f, 0.01f);
    }
  }
}
