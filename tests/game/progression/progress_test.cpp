/*
 * Checks player progress from a medal's single letter up to the text of a whole record in the
 * store. ToText writes through a DataWriter and a Parser reads it back, so a round trip compares
 * two texts, while SaveRecord and Load move the same text through Storage. Progress, Storage and
 * Preference are shared by the process, so the tests count on the fixture for an empty profile. A
 * test that fills a store cell itself has to call Load before it looks at the record.
 */
#include "game/progression/progress.h"

#include <gtest/gtest.h>

#include "engine/platform/file_system.h"
#include "progression_fixture.h"

namespace vk::game {
namespace {

using ProgressTest = testing::ProgressionFixture;

// The key is followed by a space, but a medal letter ends its section without one. Key 5 therefore
// starts "5 0 0 0 A0 0 0 A". With a one-digit key the first section ends after 9 characters, which
// the substr(9) calls below depend on.
std::string EmptyMapText(int key) {
  std::string text = std::to_string(key) + " ";
  for (int i = 0; i < 8; ++i) text += "0 0 0 A";
  return text;
}

TEST_F(ProgressTest, AMapAskedForIsCreatedAndSavedWithZeros) {
  Progress::CreateProfile();
  EXPECT_EQ(Storage::Get(StringCell::Progress), "");
  Progress::GetRecord().GetMap(5);
  EXPECT_EQ(Storage::Get(StringCell::Progress), "");  // not saved until asked
  Progress::SaveRecord();
  EXPECT_EQ(Storage::Get(StringCell::Progress), EmptyMapText(5));
}

TEST_F(ProgressTest, TheTextRoundTripsInItsOrder) {
  Progress::Record record;
  // Map 30 is added before map 4, so a record that sorted its keys would fail the order checks.
  Progress::Section& section = record.GetMap(30).GetType(1).GetSection(2);
  section.ghostTime = 61234;
  section.record = {61234, 70000};
  section.medal.content = 15;
  record.GetMap(4).GetType(0).GetSection(0).medal.SetBronze(true);
  DataWriter writer;
  record.ToText(writer);
  std::string text = writer.Text();
  EXPECT_EQ(text.rfind("30 ", 0), 0u);
  // Ghost time first, then the two records, then the medal: content 15 is 'A' + 15 = 'P'.
  EXPECT_NE(text.find("61234 61234 70000 P"), std::string::npos);
  EXPECT_EQ(Progress::CheckRecordText(text), std::nullopt);

  Parser parser(text);
  Progress::Record back(parser);
  ASSERT_EQ(back.Maps().size(), 2u);
  EXPECT_EQ(back.Maps()[0].first, 30);
  EXPECT_EQ(back.Maps()[1].first, 4);
  EXPECT_EQ(back.GetMap(30).GetType(1).GetSection(2).record[1], 70000);
  EXPECT_TRUE(back.GetMap(4).GetType(0).GetSection(0).medal.Bronze());
  DataWriter again;
  back.ToText(again);
  EXPECT_EQ(again.Text(), text);
}

TEST_F(ProgressTest, MedalCharactersAndCounts) {
  struct Case {
    uint8_t content;
    char character;
    int count;
    std::array<int, 4> bits;
  };
  // The letter is 'A' plus the content, and the bits are listed lowest first: 5 is binary 0101, so
  // bits 0 and 2 are set, the letter is 'F' and the count is 2.
  const Case cases[] = {{0, 'A', 0, {0, 0, 0, 0}}, {1, 'B', 1, {1, 0, 0, 0}}, {5, 'F', 2, {1, 0, 1, 0}},
                        {15, 'P', 4, {1, 1, 1, 1}}, {8, 'I', 1, {0, 0, 0, 1}}};
  for (const Case& c : cases) {
    Progress::Medal medal;
    medal.content = c.content;
    DataWriter writer;
    medal.ToText(writer);
    EXPECT_EQ(writer.Text(), std::string(1, c.character));
    EXPECT_EQ(medal.ToInt(), c.count);
    EXPECT_EQ(medal.ToArray(), c.bits);
    Parser parser(writer.Text());
    EXPECT_EQ(Progress::Medal(parser).RawContent(), c.content);
  }
  Progress::Medal medal;
  medal.SetGold(true);
  medal.SetSilver(true);
  EXPECT_TRUE(medal.Gold() && medal.Silver() && !medal.Platinum());
}

TEST_F(ProgressTest, TheRecordSlotFollowsThePhysicsPreference) {
  Progress::Section section;
  Preference::physics = Preference::Physics::Advanced;
  section.SetRecord(45000);
  EXPECT_EQ(section.record[0], 0);
  EXPECT_EQ(section.record[1], 45000);
  EXPECT_TRUE(section.IsPlayed());
  // The time stays in slot 1, but IsPlayed now looks at slot 0, which still holds zero.
  Preference::physics = Preference::Physics::Simple;
  EXPECT_FALSE(section.IsPlayed());
}

TEST_F(ProgressTest, IsBetterTreatsUnplayedAndTies) {
  auto section = [](int32_t record) {
    Progress::Section s;
    s.SetRecord(record);
    return s;
  };
  // A tie counts as better, even between two unplayed sections. Zero means unplayed, so it must
  // lose to a real time although it is the smaller number.
  EXPECT_TRUE(section(0).IsBetter(section(0)));
  EXPECT_TRUE(section(50000).IsBetter(section(0)));
  EXPECT_FALSE(section(0).IsBetter(section(50000)));
  EXPECT_TRUE(section(50000).IsBetter(section(50000)));
  EXPECT_TRUE(section(49999).IsBetter(section(50000)));
  EXPECT_FALSE(section(50001).IsBetter(section(50000)));
}

TEST_F(ProgressTest, RecordTextIsClockText) {
  struct Case {
    int32_t record;
    const char* text;
  };
  // Milliseconds are rounded to hundredths, with halves going to the even digit: 61235 gives .24
  // but 61225 gives .22. The last case carries through seconds and minutes, and the minutes run on
  // to 60 because there is no hour field.
  for (const Case& c : {Case{0, "00:00.00"}, Case{61234, "01:01.23"}, Case{61235, "01:01.24"},
                        Case{61225, "01:01.22"}, Case{3599999, "60:00.00"}}) {
    Progress::Section section;
    section.SetRecord(c.record);
    EXPECT_EQ(section.RecordAsString(), c.text) << c.record;
  }
}

TEST_F(ProgressTest, MapCompletionCountsBronzeOnSectionsAToC) {
  Progress::Type& type = Progress::GetMap(3).GetType(1);
  for (int i = 0; i < 3; ++i) type.GetSection(i).medal.SetBronze(true);
  // The type comes first and the map second, the reverse of the GetMap, GetType order above.
  EXPECT_TRUE(Progress::IsMapCompleted(1, 3));
  EXPECT_FALSE(Progress::IsMapCompleted(0, 3));
  Progress::Type& other = Progress::GetMap(4).GetType(0);
  // A full set of medals on the fourth section does not make up for the three that count.
  other.GetSection(3).medal.content = 15;
  EXPECT_FALSE(Progress::IsMapCompleted(0, 4));
  EXPECT_FALSE(Progress::IsMapCompleted(0, -1));
  EXPECT_TRUE(Progress::IsMapUnlocked(20));
  EXPECT_TRUE(Progress::IsNextMapUnlocked());
}

TEST_F(ProgressTest, CurrentSectionFollowsTheSelection) {
  Select(8, 1, 2, 108);
  Progress::CurrentSection().ghostTime = 9;
  EXPECT_EQ(Progress::GetRecord().GetMap(108).GetType(1).GetSection(2).ghostTime, 9);
  // The record is keyed by unique id, while Progress::GetMap takes a map index and translates it
  // through this source: index 8 becomes 108, the id selected above.
  Progress::SetMapUniqueIdSource([](int index) { return 100 + index; });
  EXPECT_EQ(Progress::GetMap(8).GetType(1).GetSection(2).ghostTime, 9);
}

TEST_F(ProgressTest, LoadReadsTheStoredRecordAndCash) {
  // Maps follow each other without a separator: the last 'A' of map 2 is directly followed by the
  // key 7.
  Storage::Set(StringCell::Progress, EmptyMapText(2) + EmptyMapText(7));
  Storage::Set(IntCell::Cash, 1234);
  Progress::Load();
  EXPECT_TRUE(Progress::LoadProblems().empty());
  ASSERT_EQ(Progress::GetRecord().Maps().size(), 2u);
  EXPECT_EQ(Progress::GetRecord().Maps()[1].first, 7);
  EXPECT_EQ(Progress::Cash(), 1234);
}

TEST_F(ProgressTest, ADamagedTextLoadsWhatItCanAndIsKept) {
  const std::string damaged[] = {
      "5 0 0",                       // truncated
      EmptyMapText(1) + "x",         // a stray character
      "abc",                         // no numbers at all
      "99999999999 0 0 0 Z",         // too large, bad medal
      EmptyMapText(3) + EmptyMapText(3),  // a key twice
      std::string("\xFF\xFE\x00\x01", 4),
  };
  for (const std::string& text : damaged) {
    Progress::Reset();  // each damaged text is read as a fresh start would read it
    Storage::Set(StringCell::Progress, text);
    EXPECT_NO_THROW(Progress::Load());
    // One problem is reported per load, even where a text has two faults, such as the oversized
    // key with a bad medal.
    EXPECT_EQ(Progress::LoadProblems().size(), 1u) << text;
    EXPECT_EQ(Storage::Get(StringCell::Progress), text);
  }
  // A copy of each damaged text was kept in Data/Backup.
  int backups = 0;
  // The iterator throws if the folder does not exist, so a missing backup folder fails the test
  // too. Searching backwards from position 0 can match only at the start of the name.
  for (const auto& entry : std::filesystem::directory_iterator(Storage::DataPath() + "Backup")) {
    backups += entry.path().filename().string().rfind("Progress-", 0) == 0;
  }
  EXPECT_GE(backups, 1);
  // A repeated key keeps its first map.
  Storage::Set(StringCell::Progress, "3 1 2 3 B" + EmptyMapText(3).substr(9) + EmptyMapText(3));
  Progress::Load();
  EXPECT_EQ(Progress::GetRecord().Maps().size(), 1u);
  EXPECT_EQ(Progress::GetRecord().GetMap(3).GetType(0).GetSection(0).ghostTime, 1);
}

TEST_F(ProgressTest, NumbersPastTwoToTheThirtyOneWriteBackAsRead) {
  // A damaged text can hold them; written with a sign they would shift every later value.
  std::string text = "7 4294967295 2147483648 0 A" + EmptyMapText(7).substr(9);
  Parser parser(text);
  Progress::Record record(parser);
  DataWriter writer;
  record.ToText(writer);
  EXPECT_EQ(writer.Text(), text);
}

TEST_F(ProgressTest, CheckRecordTextSaysWhere) {
  EXPECT_EQ(Progress::CheckRecordText(""), std::nullopt);
  EXPECT_EQ(Progress::CheckRecordText(EmptyMapText(0)), std::nullopt);
  // Offsets count from zero: the key and its space take 2 characters, the first section 7 and "0 0
  // 0 " 6, which puts the 'Q' at 15.
  auto problem = Progress::CheckRecordText("5 0 0 0 A0 0 0 Q");
  ASSERT_TRUE(problem.has_value());
  EXPECT_NE(problem->find("offset 15"), std::string::npos) << *problem;
}

}  // namespace
}  // namespace vk::game
