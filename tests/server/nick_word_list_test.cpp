/*
 * Checks how a nick is matched against a list of words, and how that list is read from a file. The
 * table of nicks runs against one small fixed list; the later tests write a word file and load it,
 * or ask for a path that does not exist. A hit needs both ends of the word set apart by the nick's
 * edge, a non-letter or a change of case.
 */
#include "server/nick_word_list.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

namespace vk::server {
namespace {

struct MatchCase {
  const char* nick;
  bool matches;
  const char* why;
};

class NickWordMatching : public testing::TestWithParam<MatchCase> {};

TEST_P(NickWordMatching, FollowsTheGamesEdges) {
  const NickWordList words({"ass", "bad word", "h4x"});
  EXPECT_EQ(words.Matches(GetParam().nick), GetParam().matches) << GetParam().why;
}

INSTANTIATE_TEST_SUITE_P(
    Nicks, NickWordMatching,
    testing::Values(MatchCase{"ass", true, "the whole nick is a word"},
                    MatchCase{"ASS", true, "compared in lower case"},
                    MatchCase{"classic", false, "inside a longer lower-case word"},
                    MatchCase{"clASSic", true, "capitals between lower-case letters set it apart"},
                    MatchCase{"ClassIc", false, "the case changes away from the word's edges"},
                    MatchCase{"my_ass_1", true, "non-letters on both sides"},
                    MatchCase{"assemble", false, "the right edge is inside a word"},
                    MatchCase{"ASSemble", true, "the case changes at the right edge"},
                    MatchCase{"such bad words", false, "the right edge runs into a letter"},
                    MatchCase{"bad word!", true, "a listed word with a space"},
                    MatchCase{"xh4x", false, "letters before the word, same case"},
                    MatchCase{"x-h4x-y", true, "set apart by dashes"},
                    // Only the first occurrence is judged.
                    MatchCase{"classy ass", false, "the first occurrence sits inside a word"}));

TEST(NickWordList, LoadsOneWordPerLine) {
  const std::string path = testing::TempDir() + "vk_nick_words.txt";
  {
    // Binary mode keeps the "\r\n" as written on every platform, so the loader has to drop the
    // carriage return itself.
    std::ofstream out(path, std::ios::binary);
    out << "Darn\r\n\nheck\n";
  }
  const NickWordList words = NickWordList::Load(path);
  std::remove(path.c_str());
  // Two words from three lines: the blank one does not count, and "Darn" is found as "darn".
  EXPECT_EQ(words.Size(), 2u);
  EXPECT_TRUE(words.Matches("darn"));
  EXPECT_TRUE(words.Matches("oh_heck"));
  EXPECT_FALSE(words.Matches("checked"));
}

TEST(NickWordList, MissingFileNamesThePath) {
  try {
    NickWordList::Load("/nonexistent/words.txt");
    // Reached when nothing was thrown; an exception of another type escapes the catch and fails
    // the test as well.
    FAIL();
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("/nonexistent/words.txt"), std::string::npos);
  }
}

}  // namespace
}  // namespace vk::server
