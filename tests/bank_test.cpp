// The built-in question bank: its shape, its letters, its clues, and every word a headword of
// the Turkish dictionary list.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "bank/soru.h"
#include "engine/text.h"
#include "oyun_fixture.h"

namespace {

const std::u16string kAlfabe = u"AEİRLIDKNMYUSTBOÜŞZGHÇĞCVPÖFJ";

std::u16string TrKucuk(const std::u16string& s) {
  std::u16string out;
  for (char16_t c : s) {
    switch (c) {
      case u'İ':
        out += u'i';
        break;
      case u'I':
        out += u'ı';
        break;
      case u'Ç':
        out += u'ç';
        break;
      case u'Ğ':
        out += u'ğ';
        break;
      case u'Ö':
        out += u'ö';
        break;
      case u'Ş':
        out += u'ş';
        break;
      case u'Ü':
        out += u'ü';
        break;
      case u'Â':
        out += u'a';
        break;
      case u'Î':
        out += u'i';
        break;
      case u'Û':
        out += u'u';
        break;
      case u'â':
        out += u'a';
        break;
      case u'î':
        out += u'i';
        break;
      case u'û':
        out += u'u';
        break;
      default:
        out += (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c;
    }
  }
  return out;
}

const std::set<int> kFixedRows = {0, 6, 9, 2656, 2660};

bool IsLetter(char16_t c) {
  return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
         (c >= 0xC0 && !(c >= 0x2000 && c <= 0x206F));
}

// The words of a text in the Turkish lower case, punctuation and digits dropped.
std::vector<std::u16string> Words(const std::u16string& text) {
  std::vector<std::u16string> out;
  std::u16string cur;
  for (char16_t c : TrKucuk(text) + u" ") {
    if (IsLetter(c)) {
      cur += c;
    } else if (!cur.empty()) {
      out.push_back(cur);
      cur.clear();
    }
  }
  return out;
}

std::vector<std::u16string> Split(const std::u16string& s, char16_t sep) {
  std::vector<std::u16string> parts(1);
  for (char16_t c : s) {
    if (c == sep)
      parts.emplace_back();
    else
      parts.back() += c;
  }
  return parts;
}

// A reviewed list beside the bank: one entry a line, fields separated by tabs, '#' comments.
std::vector<std::vector<std::u16string>> ReviewedList(const std::string& name) {
  std::ifstream in(std::string(DORVANTI_SOURCE_DIR "/bank/") + name);
  EXPECT_TRUE(in) << "missing bank/" << name;
  std::vector<std::vector<std::u16string>> out;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#') continue;
    out.push_back(Split(platform::FromUtf8(line), u'\t'));
  }
  return out;
}

bool EndsWithInfinitive(const std::u16string& w) {
  return w.size() > 3 && (w.ends_with(u"mak") || w.ends_with(u"mek"));
}

class BankTest : public ::testing::Test {
 protected:
  void SetUp() override { Soru::Yenile(); }
  const std::vector<Soru::Satir>& rows() { return Soru::bank(); }
};

}  // namespace

TEST_F(BankTest, RowCountsPerLengthAndTheFixedRows) {
  // A history entry keeps five digits: 10000 + row.
  ASSERT_LE(Soru::SatirSayisi(), 90000);
  // The answers each length has: a year of dailies needs 366 and the swaps' room beyond; where
  // good words ran out, the count reached is kept here.
  std::map<size_t, int> perLength;
  for (auto& r : rows()) perLength[r[0].size()]++;
  const std::map<size_t, int> want = {{4, 488}, {5, 547}, {6, 417}, {7, 453}, {8, 411}, {9, 406}, {10, 464}};
  EXPECT_EQ(perLength, want);
  struct Fixed {
    int row;
    const char16_t* word;
    const char16_t* clue;
  };
  const Fixed fixed[] = {
      {0, u"DAVUL",
       u"Bir kasnağın iki yanına deri geçirilerek yapılan, tokmak ve değnekle çalınan çalgı "
       u"anlamına gelen kelime"},
      {6, u"TAHSİLAT",
       u"Alacakların toplanması ya da ödenmeyenlerin yasal yollarla alınması; Arapça kökenli "
       u"kelime"},
      {9, u"BANK", u"Çoğunlukla parklarda bahçelerde bulunan oturulacak sıra"},
      {2656, u"DERTLENMEK", u"Efkârla dolmak, üzüntüye kapılmak, kaygılanmak"},
      {2660, u"HIÇKIRIK",
       u"Diyaframın kasılmasıyla boğazdan çıkan, düzgün aralıklarla tekrarlanan istemsiz ses"},
  };
  for (const Fixed& f : fixed) {
    EXPECT_EQ(rows()[f.row][0], f.word) << f.row;
    EXPECT_EQ(rows()[f.row][1], f.clue) << f.row;
  }
}

TEST_F(BankTest, LengthsAreMixedThroughTheTable) {
  // No long run of one length: the draw's rejection sampling relies on a mixed table only for
  // speed, but a sorted table would mean the file was assembled wrongly.
  size_t run = 1, longest = 1;
  for (size_t i = 1; i < rows().size(); ++i) {
    run = rows()[i][0].size() == rows()[i - 1][0].size() ? run + 1 : 1;
    longest = std::max(longest, run);
  }
  EXPECT_LT(longest, 12u);
}

TEST_F(BankTest, WordsUseTheAlphabetAndCluesFollowTheirRules) {
  for (size_t i = 0; i < rows().size(); ++i) {
    const std::u16string& w = rows()[i][0];
    const std::u16string& c = rows()[i][1];
    SCOPED_TRACE("row " + std::to_string(i) + " " + platform::ToUtf8(w));
    for (char16_t ch : w) EXPECT_NE(kAlfabe.find(ch), std::u16string::npos);
    EXPECT_GE(c.size(), 8u);
    // A host reads a clue in one breath; the fixed rows keep their longer wording.
    EXPECT_LE(c.size(), kFixedRows.count(static_cast<int>(i)) ? 148u : 110u);
    EXPECT_NE(c.back(), u'.');
    EXPECT_EQ(c.find(u'\n'), std::u16string::npos);
    EXPECT_EQ(c.find(u'\t'), std::u16string::npos);
    EXPECT_NE(c.front(), u' ');
    EXPECT_NE(c.back(), u' ');
    // The answer must not give itself away.
    EXPECT_EQ(TrKucuk(c).find(TrKucuk(w)), std::u16string::npos);
    EXPECT_LT(10000 + i, 100000u);  // history entries stay six units wide
  }
}

// The daily counts answers, not rows: an answer on two rows would come back within a year. The
// answers that were in the bank twice had one of their rows replaced in place.
TEST_F(BankTest, EveryAnswerHasOneRow) {
  std::map<std::u16string, std::vector<size_t>> byWord;
  for (size_t i = 0; i < rows().size(); ++i) byWord[rows()[i][0]].push_back(i);
  for (auto& [w, at] : byWord) {
    std::string lines;
    for (size_t i : at) lines += " " + std::to_string(i + 1);
    EXPECT_EQ(at.size(), 1u) << platform::ToUtf8(w) << " on lines" << lines;
  }
}

// The puzzles published before the schedule's switch keep their words: a published row whose
// word was replaced in place is listed with the word and clue it had, and no published row
// changed its length (the published rule shuffles the rows of each length).
TEST_F(BankTest, PublishedRowsReplacedInPlaceKeepTheirOldWords) {
  std::set<int> listed;
  for (auto& e : ReviewedList("eski_satirlar.tsv")) {
    ASSERT_EQ(e.size(), 3u) << platform::ToUtf8(e[0]);
    const int line = std::stoi(platform::ToUtf8(e[0]));
    ASSERT_GE(line, 1);
    ASSERT_LE(line, Soru::kYayimlananSatir);
    EXPECT_TRUE(listed.insert(line).second) << "line " << line << " listed twice";
    const std::u16string& now = rows()[static_cast<size_t>(line - 1)][0];
    EXPECT_NE(now, e[1]) << "line " << line << " holds its old word";
    EXPECT_EQ(Soru::YayimlananKelime(line - 1), e[1]);
    EXPECT_EQ(Soru::YayimlananIpucu(line - 1), e[2]);
  }
  for (int32_t k = 0; k < Soru::kYayimlananSatir; ++k)
    EXPECT_EQ(Soru::YayimlananKelime(k).size(), Soru::OrijinalKelime(k).size()) << "line " << k + 1;
}

// The headword list of the npm package nlptoolkit-dictionary, installed by the test command.
TEST_F(BankTest, EveryWordIsAHeadwordOfTheDictionaryList) {
  std::ifstream dict(DORVANTI_DICTIONARY);
  ASSERT_TRUE(dict) << "missing " << DORVANTI_DICTIONARY
                    << "; the test command installs it with npm (scripts/test.sh)";
  std::map<std::u16string, std::set<std::string>> tags;
  std::string line;
  while (std::getline(dict, line)) {
    std::istringstream in(line);
    std::string head, tag;
    in >> head;
    std::set<std::string>& t = tags[TrKucuk(platform::FromUtf8(head))];
    while (in >> tag) t.insert(tag);
  }
  ASSERT_GT(tags.size(), 50000u);
  std::set<std::u16string> exceptions;
  std::ifstream ex(DORVANTI_SOURCE_DIR "/bank/sozluk_istisnalari.txt");
  while (std::getline(ex, line)) {
    if (line.empty() || line[0] == '#') continue;
    exceptions.insert(platform::FromUtf8(line.substr(0, line.find('\t'))));
  }
  auto common = [&](const std::u16string& w) {
    auto it = tags.find(w);
    if (it == tags.end()) return false;
    for (const std::string& t : it->second)
      if (t != "IS_OA" && t != "IS_KIS") return true;  // not only a proper noun or abbreviation
    return false;
  };
  auto back = [](const std::u16string& root) {
    for (auto it = root.rbegin(); it != root.rend(); ++it) {
      if (std::u16string(u"aıou").find(*it) != std::u16string::npos) return true;
      if (std::u16string(u"eiöü").find(*it) != std::u16string::npos) return false;
    }
    return false;
  };
  for (auto& r : rows()) {
    const std::u16string w = TrKucuk(r[0]);
    if (exceptions.count(r[0])) continue;
    bool ok = common(w);
    if (!ok && w.size() > 3 && (w.ends_with(u"mak") || w.ends_with(u"mek"))) {
      const std::u16string root = w.substr(0, w.size() - 3);
      auto it = tags.find(root);
      ok = it != tags.end() && it->second.count("CL_FIIL") &&
           w.ends_with(back(root) ? u"mak" : u"mek");
    }
    EXPECT_TRUE(ok) << platform::ToUtf8(r[0]) << " is not in the dictionary list";
  }
}

// A verb answer is read out as a verb: every part of its clue ends in an infinitive. The
// answers ending in -mak/-mek that the bank uses as nouns (bread, a finger) are listed.
TEST_F(BankTest, EveryPartOfAVerbClueEndsInAnInfinitive) {
  std::set<std::u16string> nouns;
  for (auto& e : ReviewedList("isim_mak.txt")) nouns.insert(e[0]);
  std::set<std::u16string> answers;
  for (auto& r : rows()) answers.insert(r[0]);
  for (const std::u16string& n : nouns) EXPECT_TRUE(answers.count(n)) << platform::ToUtf8(n);
  for (size_t i = 0; i < rows().size(); ++i) {
    const std::u16string& w = rows()[i][0];
    if (kFixedRows.count(static_cast<int>(i)) || nouns.count(w) || !EndsWithInfinitive(TrKucuk(w)))
      continue;
    for (const std::u16string& part : Split(rows()[i][1], u';')) {
      const std::vector<std::u16string> words = Words(part);
      EXPECT_TRUE(!words.empty() && EndsWithInfinitive(words.back()))
          << "row " << i << " " << platform::ToUtf8(w) << ": \"" << platform::ToUtf8(part) << "\"";
    }
  }
}

// A clue never holds a part of a compound answer or the root of a derived one: a part of three
// letters or more may not stand in the clue as a word or as the start of one.
TEST_F(BankTest, NoClueHoldsAPartOfItsCompoundOrDerivedAnswer) {
  std::map<std::u16string, std::vector<std::u16string>> parts;
  for (auto& e : ReviewedList("kokler.tsv")) {
    ASSERT_EQ(e.size(), 2u) << platform::ToUtf8(e[0]);
    parts[e[0]] = Split(e[1], u' ');
  }
  std::set<std::u16string> answers;
  for (auto& r : rows()) answers.insert(r[0]);
  for (auto& [w, ps] : parts)
    EXPECT_TRUE(answers.count(w)) << platform::ToUtf8(w) << " is no answer";
  for (size_t i = 0; i < rows().size(); ++i) {
    auto it = parts.find(rows()[i][0]);
    if (it == parts.end()) continue;
    for (const std::u16string& word : Words(rows()[i][1]))
      for (const std::u16string& p : it->second)
        EXPECT_FALSE(p.size() >= 3 && word.starts_with(TrKucuk(p)))
            << "row " << i << " " << platform::ToUtf8(rows()[i][0]) << ": \""
            << platform::ToUtf8(word) << "\" holds " << platform::ToUtf8(p);
  }
}

// A word and the same word with -lık, -cı, -lı, -sız or -cılık added (in every vowel and c/ç
// form), and a verb beside its own -ma/-me noun, make a family pair, counted under the longer
// word's length; a few are fine, but families do not stand in for variety: no length holds
// more pairs than 3 % of its rows.
std::map<size_t, std::vector<std::string>> FamilyPairs(const std::vector<Soru::Satir>& rows) {
  std::vector<std::u16string> suffixes;
  for (const char16_t* v : {u"ı", u"i", u"u", u"ü"})
    for (const char16_t* pattern : {u"l_k", u"c_", u"ç_", u"l_", u"s_z", u"c_l_k", u"ç_l_k"}) {
      std::u16string s = pattern;
      for (char16_t& c : s)
        if (c == u'_') c = *v;
      suffixes.push_back(s);
    }
  std::set<std::u16string> words;
  for (auto& r : rows) words.insert(TrKucuk(r[0]));
  std::map<size_t, std::vector<std::string>> pairs;
  for (const std::u16string& y : words) {
    for (const std::u16string& s : suffixes)
      if (y.size() > s.size() && y.ends_with(s) && words.count(y.substr(0, y.size() - s.size())))
        pairs[y.size()].push_back(platform::ToUtf8(y + u"/" + y.substr(0, y.size() - s.size())));
    if (EndsWithInfinitive(y) && words.count(y.substr(0, y.size() - 1)))
      pairs[y.size()].push_back(platform::ToUtf8(y + u"/" + y.substr(0, y.size() - 1)));
  }
  return pairs;
}

TEST_F(BankTest, FamilyPairsStayUnderThreePercentOfEachLength) {
  std::map<size_t, size_t> perLength;
  for (auto& r : rows()) perLength[r[0].size()]++;
  for (auto& [n, list] : FamilyPairs(rows())) {
    std::string all;
    for (auto& w : list) all += w + " ";
    EXPECT_LE(list.size(), perLength[n] * 3 / 100) << n << " letters: " << all;
  }
  // The rule sees what it is meant to: a verb and its noun, and -cılık.
  const auto seen = FamilyPairs({{u"ARAŞTIRMA", u"x"},
                                 {u"ARAŞTIRMAK", u"x"},
                                 {u"BANKA", u"x"},
                                 {u"BANKACILIK", u"x"},
                                 {u"KİTAP", u"x"},
                                 {u"KİTAPÇI", u"x"}});
  EXPECT_EQ(seen.at(10), (std::vector<std::string>{"araştırmak/araştırma", "bankacılık/banka"}));
  EXPECT_EQ(seen.at(7), (std::vector<std::string>{"kitapçı/kitap"}));
}

// A compound answer is listed with the word it starts with (bank/bilesikler.tsv): no length
// holds more than three on one first word, and a compound that kokler.tsv spells as two parts
// is on the list.
TEST_F(BankTest, CompoundsOnOneFirstWordAreListedAndAtMostThreeALength) {
  std::set<std::u16string> answers;
  for (auto& r : rows()) answers.insert(r[0]);
  std::map<std::u16string, std::u16string> first;
  std::map<std::pair<size_t, std::u16string>, std::vector<std::string>> groups;
  for (auto& e : ReviewedList("bilesikler.tsv")) {
    ASSERT_EQ(e.size(), 2u) << platform::ToUtf8(e[0]);
    EXPECT_TRUE(answers.count(e[0])) << platform::ToUtf8(e[0]) << " is no answer";
    EXPECT_TRUE(e[0].starts_with(e[1]) && e[1].size() < e[0].size())
        << platform::ToUtf8(e[0]) << " does not start with " << platform::ToUtf8(e[1]);
    first[e[0]] = e[1];
    groups[{e[0].size(), e[1]}].push_back(platform::ToUtf8(e[0]));
  }
  for (auto& [key, list] : groups) {
    std::string all;
    for (auto& w : list) all += w + " ";
    EXPECT_LE(list.size(), 3u) << key.first << " letters on " << platform::ToUtf8(key.second)
                               << ": " << all;
  }
  for (auto& e : ReviewedList("kokler.tsv")) {
    const std::vector<std::u16string> parts = Split(e[1], u' ');
    if (parts.size() < 2 || !e[0].starts_with(parts[0])) continue;
    if (e[0].substr(parts[0].size()).starts_with(parts[1].substr(0, 2))) {
      EXPECT_TRUE(first.count(e[0]))
          << platform::ToUtf8(e[0]) << " is a compound not in bilesikler.tsv";
    }
  }
}

// A synonym circle: each clue holds the other answer as a word, so a player who knows only one
// of the pair cannot get the other from its clue. Each such pair is rewritten, or read and
// listed in bank/es_anlamlilar.tsv with what tells the two apart (and the clues say it). And a
// clue is never just another answer, or that answer and one more word.
TEST_F(BankTest, SynonymCirclesAreRewrittenOrListedAndNoClueIsJustAnotherAnswer) {
  std::map<std::u16string, std::u16string> answers;  // lower case -> answer
  for (auto& r : rows()) answers[TrKucuk(r[0])] = r[0];
  std::set<std::pair<std::u16string, std::u16string>> listed;
  for (auto& e : ReviewedList("es_anlamlilar.tsv")) {
    ASSERT_GE(e.size(), 3u) << platform::ToUtf8(e[0]) << ": needs what tells them apart";
    EXPECT_FALSE(e[2].empty());
    for (int i = 0; i < 2; ++i)
      EXPECT_TRUE(answers.count(TrKucuk(e[static_cast<size_t>(i)])))
          << platform::ToUtf8(e[static_cast<size_t>(i)]) << " is no answer";
    listed.insert(std::minmax(e[0], e[1]));
  }
  std::map<std::u16string, std::set<std::u16string>> names;  // answer -> answers its clues hold
  for (size_t i = 0; i < rows().size(); ++i) {
    const std::vector<std::u16string> words = Words(rows()[i][1]);
    for (const std::u16string& w : words) {
      auto it = answers.find(w);
      if (it != answers.end() && it->second != rows()[i][0]) names[rows()[i][0]].insert(it->second);
    }
    const bool bare = !words.empty() && words.size() <= 2 &&
                      std::any_of(words.begin(), words.end(), [&](const std::u16string& w) {
                        return answers.count(w) && answers[w] != rows()[i][0];
                      });
    EXPECT_FALSE(bare) << "line " << i + 1 << " " << platform::ToUtf8(rows()[i][0]) << ": \""
                       << platform::ToUtf8(rows()[i][1]) << "\" is another answer or it and a word";
  }
  std::set<std::pair<std::u16string, std::u16string>> circles;
  for (auto& [a, held] : names)
    for (const std::u16string& b : held)
      if (names[b].count(a)) circles.insert(std::minmax(a, b));
  for (auto& c : circles)
    EXPECT_TRUE(listed.count(c)) << platform::ToUtf8(c.first) << " / " << platform::ToUtf8(c.second)
                                 << ": each clue names the other; rewrite one or list the pair";
}

// Two answers of one length whose clues share most of their words could be swapped by a
// player; each such pair is rewritten or, once read and found distinct, listed as reviewed.
TEST_F(BankTest, CluesOfOneLengthThatShareMostWordsAreReviewed) {
  const std::set<std::u16string> stop = {
      u"bir",   u"ve",   u"ya",      u"da",      u"de",     u"ile", u"olan", u"için",
      u"gibi",  u"en",   u"çok",     u"daha",    u"bu",     u"şu",  u"o",    u"her",
      u"veya",  u"ki",   u"ne",      u"kadar",   u"olarak", u"şey", u"şeyi", u"şeyin",
      u"kimse", u"kişi", u"bulunan", u"yapılan", u"edilen"};
  std::set<std::pair<std::u16string, std::u16string>> reviewed;
  for (auto& e : ReviewedList("benzer_ipuclari.tsv")) {
    ASSERT_GE(e.size(), 2u);
    reviewed.insert(std::minmax(e[0], e[1]));
  }
  std::vector<std::set<std::u16string>> content(rows().size());
  for (size_t i = 0; i < rows().size(); ++i)
    for (const std::u16string& w : Words(rows()[i][1]))
      if (w.size() > 2 && !stop.count(w)) content[i].insert(w);
  for (size_t i = 0; i < rows().size(); ++i)
    for (size_t j = i + 1; j < rows().size(); ++j) {
      if (rows()[i][0].size() != rows()[j][0].size() || rows()[i][0] == rows()[j][0]) continue;
      size_t shared = 0;
      for (const std::u16string& w : content[i]) shared += content[j].count(w);
      const size_t smaller = std::min(content[i].size(), content[j].size());
      if (shared < 2 || 2 * shared < smaller) continue;
      EXPECT_TRUE(reviewed.count(std::minmax(rows()[i][0], rows()[j][0])))
          << "rows " << i << " and " << j << ": " << platform::ToUtf8(rows()[i][0]) << " / "
          << platform::ToUtf8(rows()[j][0]) << " have clues sharing " << shared << " words";
    }
}

TEST_F(OyunTest, SoruLogsTheNumberOfQuestions) {
  Soru::Yenile();
  Run({"start"});
  EXPECT_TRUE(logged("soru sayısı : " + std::to_string(Soru::SatirSayisi())));
  EXPECT_GT(Soru::SatirSayisi(), Soru::kYayimlananSatir - 1);
}

// A history saved when the bank had its first 2661 rows still means the same rows: the file of
// the first save format, and a full history of 42 entries, load with their marks, and the next
// draw is none of them.
TEST_F(OyunTest, AHistorySavedWithTheFirstRowCountsLoadsWithItsMarks) {
  Soru::Yenile();
  // A folder of its own: the store's journal beside the file must not be a run before's.
  std::string dir = testing::TempDir() + "dorvanti-bank-XXXXXX";
  ASSERT_NE(::mkdtemp(dir.data()), nullptr);
  const std::string path = dir + "/prefs.sqlite";
  std::filesystem::copy_file(
      std::string(DORVANTI_SOURCE_DIR) + "/tests/fixtures/prefs-format0.sqlite", path);
  Run({"store " + path, "start", "press @OyunaBasla"});
  const std::u16string h = prefs().GetString("cikan4", u"");
  EXPECT_EQ(h.substr(0, 18), u"*10000*10031*10102") << platform::ToUtf8(h);
  ASSERT_EQ(h.size(), 24u) << platform::ToUtf8(h);
  for (const char16_t* old : {u"*10031", u"*10102"}) EXPECT_NE(h.substr(18), old);
  std::filesystem::remove_all(dir);
}

TEST_F(OyunTest, AFullHistoryOfPublishedRowsKeepsItsFortyTwoEntries) {
  Soru::Yenile();
  std::u16string full;
  std::set<int32_t> in;
  for (int32_t k = 0; full.size() < 252; ++k)
    if (Soru::OrijinalKelime(k).size() == 4 && k < Soru::kYayimlananSatir) {
      full += u"*" + platform::Decimal(10000 + k);
      in.insert(k);
    }
  ASSERT_EQ(full.size(), 252u);
  Run({"set-text cikan4 " + platform::ToUtf8(full), "start", "press @OyunaBasla"});
  const std::u16string h = prefs().GetString("cikan4", u"");
  ASSERT_EQ(h.size(), 252u);
  EXPECT_EQ(h.substr(0, 246), full.substr(6));
  EXPECT_FALSE(in.count(Oyun::kelimeNo)) << Oyun::kelimeNo;
  EXPECT_EQ(h.substr(246), u"*" + platform::Decimal(10000 + Oyun::kelimeNo));
}
