/*
 * Checks how `GuildSummary` reads the server's entry and refresh replies, how `stGuildInfo` bounds
 * its emblem, and how `AUtil::nameWeight` measures a guild name. No game is driven: plain value
 * maps and strings go in, and the resulting fields are compared.
 */
#include "state/GuildState.h"
#include "core/AUtil.h"

#include <gtest/gtest.h>

namespace {

// The fractions are deliberate test material: 1234.9 must read as 1234, where rounding would give
// 1235, while `stock` keeps its 99.5.
engine::ValueMap guildInfo(int maxCount)
{
    return {{"guid", 7},
            {"gname", "Dock Kings"},
            {"markBack", 2},
            {"markIcon", 44},
            {"power", 1234.9},
            {"power_avg", 617.4},
            {"stock", 99.5},
            {"count", 2},
            {"maxCount", maxCount},
            {"country", "kr"},
            {"master_name", "Vito"}};
}

} // namespace

TEST(GuildState, TheEntryReadsTheGuildOrTheRequestsAndTheRefreshKeepsWhatItLacks)
{
    GuildSummary guild;
    guild.readEntry({{"guid", 0}, {"skull", 12}, {"fame", 30.7}, {"reqlist", engine::ValueVector{3, 5}}});
    EXPECT_EQ(guild.guid, 0);
    EXPECT_EQ(guild.reqlist, (std::vector<int>{3, 5}));
    EXPECT_TRUE(guild.asked(5));
    EXPECT_EQ(guild.skull.get(), 12);
    EXPECT_EQ(guild.fame.get(), 30) << "whole numbers, truncated";

    // The index is the largest unsigned 64-bit number, sent as a string; passing it through a
    // double would lose its last digits.
    guild.readEntry(
        {{"guid", 7}, {"grade", 1}, {"intro", "hi"}, {"tmIdxMax", "18446744073709551615"}, {"info", guildInfo(0)}});
    EXPECT_EQ(guild.info.maxCount, stGuildInfo::defaultMaxCount) << "a missing limit is 50";
    EXPECT_EQ(guild.info.power, 1234);
    EXPECT_EQ(guild.info.power_avg, 617);
    EXPECT_EQ(guild.info.stock, 99.5);
    EXPECT_EQ(guild.tmIdxMax, 18446744073709551615ULL) << "the board's index is read whole";
    EXPECT_EQ(guild.info.country, "") << "the entry does not read the country";

    // 58 differs from both the 0 in the reply and the default of 50, so a refresh that took over
    // either would show.
    guild.info.maxCount = 58;
    engine::ValueMap changed = guildInfo(0);
    changed["gname"] = "Dock Queens";
    guild.readRefresh({{"guid", 7}, {"grade", 2}, {"info", changed}});
    EXPECT_EQ(guild.info.gname, "Dock Queens");
    EXPECT_EQ(guild.info.maxCount, 58) << "the refresh keeps the limit";
    EXPECT_EQ(guild.grade, 2);

    guild.readRefresh({{"guid", 0}, {"skull", 3}});
    EXPECT_EQ(guild.guid, 0);
    EXPECT_EQ(guild.info.gname, "Dock Queens") << "a guild the player lost keeps its last row";
}

TEST(GuildState, AnEmblemOutsideItsRangesReadsAsTheFirst)
{
    const struct {
        int back, icon, shownBack, shownIcon;
    } cases[] = {{2, 44, 2, 44}, {7, 45, 0, 0}, {-1, 3, 0, 3}, {3, -2, 3, 0}};
    // Each half is judged alone and falls back to 0, not to the nearest bound: back 7 becomes 0,
    // and back -1 leaves icon 3 as it is.
    for (const auto& [back, icon, shownBack, shownIcon] : cases) {
        stGuildInfo guild;
        guild.markBack = back;
        guild.markIcon = icon;
        guild.clampEmblem();
        EXPECT_EQ(guild.markBack, shownBack) << back;
        EXPECT_EQ(guild.markIcon, shownIcon) << icon;
    }
    // Image names count from one, so index 2 is picture 3.
    EXPECT_EQ(guildMarkBackImage(2), "guild_mark_back3.png");
}

TEST(GuildState, AGuildNameWeighsLettersOnceAndAnyOtherByteTwiceHidingTheNextTwo)
{
    const struct {
        std::string name;
        int weight;
    } cases[] = {
        {"abc", 3},
        {"abcd", 4},
        {std::string(20, 'a'), 20},
        {std::string(21, 'a'), 21},
        {"김철", 4},
        {"김철수영희김철수영희", 20},
        {"김철수영희김철수영희김", 22},
        {"ab_cde", 5},
        {"ab.cd", -1},
        {"a .b", 3},
        {"#ab", -1},
    };
    // In "ab_cde" the underscore weighs 2 and hides "cd", giving 1+1+2+1 = 5. A full stop or hash
    // that is reached gives -1, but in "a .b" the space hides the stop, so the weight is 1+2 = 3.
    // A Korean syllable is three UTF-8 bytes and weighs 2 in all.
    for (const auto& [name, weight] : cases)
        EXPECT_EQ(AUtil::nameWeight(name), weight) << name;
}
