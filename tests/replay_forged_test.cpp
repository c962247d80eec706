// Forged logs are refused by the replay, each with its reason, and give no final state.
#include "driver/replay.h"

#include <gtest/gtest.h>

#include <utility>

#include "replay_fixture.h"

using namespace replay_test;

// Plays one perfect daily to get a log that is known to replay, then runs a table of bad logs
// through the same entry point. Some rows edit that log's presses, others are written by hand, as
// presses or as raw JSON text, so both the game's refusals and the parser's are met. Each row
// carries its own bounds and the piece of the error message it must produce.
TEST(ReplayTest, AForgedLogIsRefusedWithItsReason) {
  const Kayitli k = Oyna("perfect", {});
  const std::vector<Basis> b = Basislar(k.log);
  // The edits below reach up to c[3] and count on stop being first and a cell second.
  ASSERT_GT(b.size(), 6u);
  ASSERT_EQ(b[0].ad, "dur");
  ASSERT_EQ(b[1].ad, "hucre");
  // The untouched log has to pass first; otherwise a refusal below could come from the log and not
  // from its edit. Its tick count also places the press after the end.
  const replay::Result tam = replay::RunJson(k.log);
  ASSERT_TRUE(tam.ok) << tam.error;
  auto degis = [&](auto fn) {
    // Each edit works on a fresh copy, so no row sees another's change.
    std::vector<Basis> c = b;
    fn(c);
    return Yaz(357, c);
  };
  const struct {
    const char* ne;
    std::string log;
    // The tick bound, then the press bound; {} keeps the defaults, and {60000, 3} lowers only the
    // presses allowed.
    replay::Limits sinir;
    const char* neden;
  } durumlar[] = {
      {"a cell at a forged tick, before stop",
       degis([](auto& c) { c[1].tick = 0, std::swap(c[0], c[1]); }),
       {},
       "press 1 (tick 0, hucre"},
      {"a slot the question does not show",
       degis([](auto& c) {
         // Put right after stop, so the game is already taking letters and the hidden slot is what
         // refuses it.
         c.insert(c.begin() + 1, Basis{1, "cevap", 9});
       }),
       {},
       "the button is hidden"},
      {"a cell already used",
       degis([](auto& c) { c.insert(c.begin() + 2, c[1]); }),
       {},
       "the button is not pressable"},
      {"delete before stop",
       degis([](auto& c) {
         // Tick 0 at the front keeps the ticks in order, so the refusal comes from the game's
         // state and not from the order check.
         c.insert(c.begin(), Basis{0, "sil"});
       }),
       {},
       "the game takes no such press now"},
      {"a press after the last question",
       degis([&](auto& c) {
         c.push_back({int64_t{tam.ticks} + 5, "pas"});
       }),
       {},
       "past the end of the game"},
      {"a press after the menu",
       Yaz(357, {{0, "dur"}, {3, "menu"}, {3, "pas"}}),
       {},
       "press 3 (tick 3, pas): past the end"},
      {"more presses than the bound", k.log, {60000, 3}, "presses are over the bound of 3"},
      {"a tick over the bound", Yaz(357, {{60001, "pas"}}), {}, "over the bound of 60000 ticks"},
      {"a game longer than the bound", Yaz(357, {}), {500, 4000}, "does not end within 500 ticks"},
      {"ticks out of order",
       degis([](auto& c) { std::swap(c[2].tick, c[3].tick); }),
       {},
       "ticks out of order"},
      {"a tick before the first question",
       Yaz(357, {{-1, "dur"}}),
       {},
       "before the first question"},
      {"puzzle #0", Yaz(0, {}), {}, "puzzle 0 is before #1"},
      {"a puzzle before #1", Yaz(-3, {}), {}, "puzzle -3 is before #1"},
      {"a puzzle past any day", Yaz(2000000, {}), {}, "past any puzzle's day"},
      {"no text", "", {}, "malformed log"},
      {"a list", "[]", {}, "malformed log: the log is not a JSON object"},
      {"cut short", "{\"puzzle\":357,\"presses\":[[0,\"dur\"]", {}, "malformed log"},
      {"no presses", "{\"puzzle\":357}", {}, "no \"presses\""},
      {"no puzzle", "{\"presses\":[]}", {}, "no \"puzzle\""},
      {"a puzzle in quotes", "{\"puzzle\":\"357\",\"presses\":[]}", {}, "not a whole number"},
      {"a fraction of a tick",
       "{\"puzzle\":357,\"presses\":[[1.5,\"dur\"]]}",
       {},
       "the tick is not a whole number"},
      {"an unknown control",
       "{\"puzzle\":357,\"presses\":[[0,\"zipla\"]]}",
       {},
       "no control \"zipla\""},
      {"a cell without its index",
       "{\"puzzle\":357,\"presses\":[[0,\"hucre\"]]}",
       {},
       "needs an index"},
      {"a cell past the board",
       "{\"puzzle\":357,\"presses\":[[0,\"hucre\",18]]}",
       {},
       "index 18 is not 0..17"},
      {"an index on a button", "{\"puzzle\":357,\"presses\":[[0,\"dur\",1]]}", {}, "']' expected"},
      {"puzzle twice", "{\"puzzle\":357,\"puzzle\":358,\"presses\":[]}", {}, "\"puzzle\" twice"},
      {"text after the object", "{\"puzzle\":357,\"presses\":[]} x", {}, "text after"},
      {"a huge number",
       "{\"puzzle\":99999999999999999999,\"presses\":[]}",
       {},
       "not a whole number"},
  };
  for (const auto& c : durumlar) {
    SCOPED_TRACE(c.ne);
    const replay::Result r = replay::RunJson(c.log, c.sinir);
    EXPECT_FALSE(r.ok);
    // Only a part of the message is matched; the text around it may change freely.
    EXPECT_NE(r.error.find(c.neden), std::string::npos) << r.error;
    // A refused log must write null here, not the state reached before the bad press.
    EXPECT_NE(replay::ResultJson(r).find("\"finalState\":null"), std::string::npos);
  }
}
