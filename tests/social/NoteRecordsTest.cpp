/*
 * Checks the paging of the notes and the reading of replies as plain values, with no game driver
 * or server. One pager is driven through a whole table of moves, so each row rests on the state
 * that the rows before it left. The other tests hand small replies or records to the readers and
 * look at the edges: a repeated player, a missing list, short keywords and unknown grades.
 */
#include "social/NoteRecords.h"

#include <gtest/gtest.h>

namespace {

engine::ValueMap replyListing(engine::ValueVector rows)
{
    return {{"ret", 1}, {"list", std::move(rows)}};
}

TEST(NotePager, TheLabelTheArrowsAndTheAskedPageAgreeAfterEveryReply)
{
    enum Step { enter, right, left, again, fill, fail };
    // `shown` is the page on the label, `skip` the offset that the next request asks from, ten
    // notes a page. A turn moves only `skip`: right from page 1 gives shown 1 and skip 10, and the
    // fill then gives shown 2. A failure takes `skip` back to the shown page; after a restart it
    // brings back the page that stood before, so 0 and 0 become 2 and 10.
    const struct {
        Step step;
        int count;
        int shown;
        int skip;
        bool back;
        bool on;
    } steps[] = {
        {enter, 0, 0, 0, false, true},  {fill, 25, 1, 0, false, true},  {right, 0, 1, 10, false, true},
        {fill, 25, 2, 10, true, true},  {right, 0, 2, 20, true, true},  {fill, 25, 3, 20, true, false},
        {again, 0, 3, 20, true, false}, {fill, 24, 3, 20, true, false}, {left, 0, 3, 10, true, false},
        {fail, 0, 3, 20, true, false},  {left, 0, 3, 10, true, false},  {fill, 24, 2, 10, true, true},
        {enter, 0, 0, 0, false, true},  {fail, 0, 2, 10, true, true},   {enter, 0, 0, 0, false, true},
        {fill, 10, 1, 0, false, true},  {right, 0, 1, 10, false, true}, {fill, 10, 2, 10, true, false},
    };
    NotePager pager;
    int at = 0;
    for (const auto& each : steps) {
        switch (each.step) {
        case enter: pager.restart(); break;
        case right: pager.turn(NotePager::next); break;
        case left: pager.turn(NotePager::previous); break;
        case again: pager.again(); break;
        case fill: pager.filled(each.count); break;
        case fail: pager.failed(); break;
        }
        EXPECT_EQ(pager.shownPage(), each.shown) << "step " << at;
        EXPECT_EQ(pager.skip(), each.skip) << "step " << at;
        EXPECT_EQ(pager.canGoBack(), each.back) << "step " << at;
        EXPECT_EQ(pager.canGoOn(), each.on) << "step " << at;
        EXPECT_GE(pager.skip(), 0);
        ++at;
    }
    // An exact multiple of ten counts one page more, which is why the right arrow is on at page 1
    // of ten notes.
    EXPECT_EQ(pager.totalPages(), 2) << "ten notes make two pages";
}

TEST(NoteRecords, RepliesReadIntoRecordsAndARepeatedPlayerCountsOnce)
{
    const engine::ValueMap notes = replyListing({engine::ValueMap{{"fuid", "41"},
                                                                  {"suid", 1002},
                                                                  {"sname", "Bea"},
                                                                  {"maingster", 100010003},
                                                                  {"text", "hello"},
                                                                  {"noteTmIdx", 41},
                                                                  {"tm", "2027-01-01T00:00:00"},
                                                                  {"min", 7}}});
    const std::vector<stNoteInfo> read = notesIn(notes);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].fuid, "41");
    EXPECT_EQ(read[0].sname, "Bea");
    EXPECT_EQ(read[0].noteTmIdx, 41);
    EXPECT_EQ(read[0].min, 7);

    // Uid 9 comes twice: the favourites keep the first name met, while playersIn keeps all three
    // rows. The power does not fit in 32 bits, so a narrower field would fail here.
    const engine::ValueMap players = replyListing(
        {engine::ValueMap{{"uid", 9}, {"name", "first"}, {"power", 5'000'000'000.0}},
         engine::ValueMap{{"uid", 3}, {"name", "other"}}, engine::ValueMap{{"uid", 9}, {"name", "again"}}});
    const auto favourites = favouritesIn(players);
    ASSERT_EQ(favourites.size(), 2u);
    EXPECT_EQ(favourites.begin()->first, 3) << "in the order of their uids";
    EXPECT_EQ(favourites.at(9).name, "first");
    EXPECT_EQ(favourites.at(9).power, 5'000'000'000);
    EXPECT_EQ(playersIn(players).size(), 3u) << "the search keeps the reply as it is";

    const auto blocks = blocksIn(
        replyListing({engine::ValueMap{{"buid", 5}, {"bname", "a"}}, engine::ValueMap{{"buid", 5}, {"bname", "b"}}}));
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks.at(5).bname, "a");
    EXPECT_TRUE(notesIn({{"ret", 1}}).empty());
}

TEST(NoteRecords, ASearchNeedsMoreThanTwoBytesOnceTrimmed)
{
    // The limit counts bytes, not letters: one three-byte letter is sent while "ab" is not. Only
    // the outer spaces go, so "a b" keeps three bytes.
    const struct {
        const char* typed;
        const char* keyword;
        bool sent;
    } cases[] = {
        {"   ab", "ab", false}, {" abc ", "abc", true}, {"\xED\x95\x9C", "\xED\x95\x9C", true},
        {"    ", "", false},    {"a b", "a b", true},
    };
    for (const auto& each : cases) {
        EXPECT_EQ(trimmedKeyword(each.typed), each.keyword) << each.typed;
        EXPECT_EQ(isSearchable(trimmedKeyword(each.typed)), each.sent) << each.typed;
    }
}

TEST(NoteRecords, AGradeShowsOnlyWithAGuildAndAKnownRank)
{
    // Both "-" and an empty name count as no guild. With a guild, 0 and 6 fall outside the known
    // ranks and 5 inside.
    const struct {
        const char* gname;
        int grade;
        bool named;
    } cases[] = {{"-", 2, false}, {"", 2, false}, {"Kings", 0, false}, {"Kings", 6, false}, {"Kings", 5, true}};
    for (const auto& each : cases) {
        const stNoteUserInfo player{.gname = each.gname, .grade = each.grade};
        EXPECT_EQ(gradeText(player) != "-", each.named) << each.gname << " " << each.grade;
    }
}

} // namespace
