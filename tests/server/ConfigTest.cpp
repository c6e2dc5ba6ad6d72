/*
 * Holds the server's configuration to three promises. The shipped file must say the same as the
 * defaults built into the code, so a server behaves alike with or without it and a change to one
 * has to be made in the other. Mistakes in a text must be reported by an exception instead of
 * being skipped or replaced by a default. The daily hours of the real-time war must be read
 * correctly up to their edges and across midnight. The first and last tests load the shipped file
 * from the source tree, the second parses short texts written in place.
 */
#include "server/Config.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace test {
namespace {

TEST(ServerConfig, TheShippedFileHoldsTheDefaults)
{
    const server::ServerConfig shipped = server::loadConfig(sourceFolder() / "server" / "corner-kings-server.conf");
    // A default-constructed configuration is the measure: what the code uses when no file says
    // otherwise.
    const server::ServerConfig defaults;
    // Single values are compared without ending the test, so one run lists all that differ. Only
    // the size checks further down stop it, because the loops after them index both sides.
    EXPECT_EQ(shipped.suggestedServer, defaults.suggestedServer);
    EXPECT_EQ(shipped.autoSave, defaults.autoSave);
    EXPECT_EQ(shipped.businessValue, defaults.businessValue);
    EXPECT_EQ(shipped.idleMarkCapSeconds, defaults.idleMarkCapSeconds);
    EXPECT_EQ(shipped.maxRequestBytes, defaults.maxRequestBytes);
    EXPECT_EQ(shipped.notes.pageSize, defaults.notes.pageSize);
    EXPECT_EQ(shipped.notes.maxTextBytes, defaults.notes.maxTextBytes);
    EXPECT_EQ(shipped.notes.maxFavourites, defaults.notes.maxFavourites);
    EXPECT_EQ(shipped.notes.searchResults, defaults.notes.searchResults);
    EXPECT_EQ(shipped.notes.maxBlocks, defaults.notes.maxBlocks);
    EXPECT_EQ(shipped.timedEvent.kind, defaults.timedEvent.kind);
    EXPECT_EQ(shipped.timedEvent.rewards, defaults.timedEvent.rewards);
    EXPECT_EQ(shipped.timedEvent.counts, defaults.timedEvent.counts);
    EXPECT_EQ(shipped.firstStageGiftSkulls, defaults.firstStageGiftSkulls);
    EXPECT_EQ(shipped.events.warshopGift, defaults.events.warshopGift);
    EXPECT_EQ(shipped.warShop.giftFame, defaults.warShop.giftFame);
    // Equal sizes together with each default key being found mean that both maps hold the same
    // keys. A key missing from the file makes at throw, which fails the test.
    ASSERT_EQ(shipped.warShop.goods.size(), defaults.warShop.goods.size());
    for (const auto& [key, good] : defaults.warShop.goods) {
        const auto& kept = shipped.warShop.goods.at(key);
        EXPECT_EQ(std::tie(kept.kind, kept.fame, kept.value, kept.monthly),
                  std::tie(good.kind, good.fame, good.value, good.monthly))
            << key;
    }
    ASSERT_EQ(shipped.welcomePosts.size(), defaults.welcomePosts.size());
    // Posts are matched by position, so their order in the file counts too.
    for (std::size_t i = 0; i < defaults.welcomePosts.size(); ++i) {
        EXPECT_EQ(shipped.welcomePosts[i].kind, defaults.welcomePosts[i].kind);
        EXPECT_EQ(shipped.welcomePosts[i].value, defaults.welcomePosts[i].value);
    }
    ASSERT_EQ(shipped.coupons.size(), defaults.coupons.size());
    // Reading the first entry needs at least one default coupon; with an empty list this line
    // would be out of bounds. Only the code of that first coupon is compared.
    EXPECT_EQ(shipped.coupons[0].code, defaults.coupons[0].code);
    EXPECT_EQ(shipped.leagues.defenceRivals, defaults.leagues.defenceRivals);
    EXPECT_EQ(shipped.leagues.defenceRivalKills, defaults.leagues.defenceRivalKills);
    EXPECT_EQ(shipped.training.seasonDays, defaults.training.seasonDays);
    EXPECT_EQ(shipped.training.supporters, defaults.training.supporters);
    EXPECT_EQ(shipped.training.winScore, defaults.training.winScore);
    EXPECT_EQ(shipped.training.loseScore, defaults.training.loseScore);
    EXPECT_EQ(shipped.training.opponentMates, defaults.training.opponentMates);
    // The built-in rivals' strength steps, which the balance of the leagues and of training stands on.
    const auto sameSteps = [](const std::vector<server::LeagueStep>& kept,
                              const std::vector<server::LeagueStep>& meant) {
        // A failed size check leaves only this lambda, so the remaining step lists are still
        // compared.
        ASSERT_EQ(kept.size(), meant.size());
        // Steps are matched by index, and the index is printed with a difference, which tells the
        // step to look at in the file.
        for (std::size_t i = 0; i < meant.size(); ++i)
            EXPECT_EQ(std::tie(kept[i].power, kept[i].fighters, kept[i].enhance),
                      std::tie(meant[i].power, meant[i].fighters, meant[i].enhance))
                << i;
    };
    sameSteps(shipped.leagues.steps, defaults.leagues.steps);
    sameSteps(shipped.leagues.eliteSteps, defaults.leagues.eliteSteps);
    sameSteps(shipped.training.steps, defaults.training.steps);
    EXPECT_EQ(shipped.guilds.baseMaxCount, defaults.guilds.baseMaxCount);
    EXPECT_EQ(shipped.guilds.headquartersMembers, defaults.guilds.headquartersMembers);
    EXPECT_EQ(shipped.guilds.rejoinBarSeconds, defaults.guilds.rejoinBarSeconds);
    EXPECT_EQ(shipped.guilds.builtInAcceptSeconds, defaults.guilds.builtInAcceptSeconds);
    EXPECT_EQ(shipped.guildActivities.shopSkulls, defaults.guildActivities.shopSkulls);
    const server::ServerConfig::GuildWar& war = shipped.guildWar;
    // Regions are compared by number only, so a changed value inside a region does not show here.
    EXPECT_EQ(war.regions.size(), defaults.guildWar.regions.size());
    EXPECT_EQ(war.payoutHours, defaults.guildWar.payoutHours);
    EXPECT_EQ(war.builtInRegions, defaults.guildWar.builtInRegions);
    EXPECT_EQ(war.homeSkulls, defaults.guildWar.homeSkulls);
    EXPECT_EQ(war.leagueMoveSkulls, defaults.guildWar.leagueMoveSkulls);
    EXPECT_EQ(war.leagueMoveDays, defaults.guildWar.leagueMoveDays);
    EXPECT_EQ(war.resetWeekday, defaults.guildWar.resetWeekday);
    EXPECT_EQ(war.seasonsFrom, defaults.guildWar.seasonsFrom);
    EXPECT_EQ(war.attackerVitalLoss, defaults.guildWar.attackerVitalLoss);
    EXPECT_EQ(war.defenderVitalLoss, defaults.guildWar.defenderVitalLoss);
    EXPECT_EQ(war.recoverSkulls, defaults.guildWar.recoverSkulls);
    EXPECT_EQ(war.attackFame, defaults.guildWar.attackFame);
    EXPECT_EQ(war.famedAttacksPerDay, defaults.guildWar.famedAttacksPerDay);
    EXPECT_EQ(war.logKept, defaults.guildWar.logKept);
    EXPECT_EQ(war.captiveLeastFighters, defaults.guildWar.captiveLeastFighters);
    EXPECT_EQ(war.heartbeatTimeoutSeconds, defaults.guildWar.heartbeatTimeoutSeconds);
    EXPECT_EQ(war.builtInAttackMinutes, defaults.guildWar.builtInAttackMinutes);
    EXPECT_EQ(war.builtInEnhancePerShare, defaults.guildWar.builtInEnhancePerShare);
    EXPECT_EQ(war.builtInPowerLeast, defaults.guildWar.builtInPowerLeast);
    EXPECT_EQ(war.builtInPowerMost, defaults.guildWar.builtInPowerMost);
    EXPECT_EQ(war.arenaStartPoints, defaults.guildWar.arenaStartPoints);
    EXPECT_EQ(war.arenaWinPoints, defaults.guildWar.arenaWinPoints);
    EXPECT_EQ(war.arenaLosePoints, defaults.guildWar.arenaLosePoints);
    EXPECT_EQ(war.arenaPlayerRows, defaults.guildWar.arenaPlayerRows);
    EXPECT_EQ(war.arenaHistoryRows, defaults.guildWar.arenaHistoryRows);
    EXPECT_EQ(war.arenaGuilds, defaults.guildWar.arenaGuilds);
    EXPECT_EQ(war.arenaRivalFights, defaults.guildWar.arenaRivalFights);
    ASSERT_EQ(shipped.guilds.builtIn.size(), defaults.guilds.builtIn.size());
    // The built-in guilds must stand in the same order on both sides. Four of their fields are
    // compared.
    for (std::size_t i = 0; i < defaults.guilds.builtIn.size(); ++i) {
        EXPECT_EQ(shipped.guilds.builtIn[i].name, defaults.guilds.builtIn[i].name);
        EXPECT_EQ(shipped.guilds.builtIn[i].members, defaults.guilds.builtIn[i].members);
        EXPECT_EQ(shipped.guilds.builtIn[i].strength, defaults.guilds.builtIn[i].strength);
        EXPECT_EQ(shipped.guilds.builtIn[i].joinType, defaults.guilds.builtIn[i].joinType);
    }
}

TEST(ServerConfig, MistakesAreReported)
{
    // Each text must be refused by itself, so each should hold a single mistake; a second one
    // would hide whether the first is still caught. They cover misspelt keys, wrong types, JSON
    // that breaks off, empty lists where an entry is needed, numbers out of range, a fraction for
    // a count and an event that ends a day before it starts. For limits such as 51 members or 17
    // supporters, the test shows only that the value is refused, not where the limit lies.
    const char* broken[] = {
        R"({"autoSav": true})",
        R"({"events": {"fame": true}})",
        R"({"businessValue": "lots"})",
        R"({"suggestedServer": 5})",
        R"({"welcomePosts": {"title": "x"}})",
        R"({"autoSave": true,)",
        R"({"notes": {"maxFavourites": 0}})",
        R"({"guildWar": {"arenaGuilds": []}})",
        R"({"guildWar": {"arenaLosePoints": -5}})",
        R"({"guildWar": {"arenaRivalFights": -1}})",
        R"({"notes": {"pageSize": -10}})",
        R"({"timedEvent": {"counts": "kills"}})",
        R"({"timedEvent": {"start": "tomorrow"}})",
        R"({"timedEvent": {"kind": 1, "start": "2027-01-02T00:00:00", "end": "2027-01-01T00:00:00"}})",
        R"({"guilds": {"builtIn": [{"name": "A", "markIcon": 45}]}})",
        R"({"guilds": {"builtIn": [{"name": "A", "members": 51}]}})",
        R"({"guilds": {"pageSize": 0}})",
        R"({"guildWar": {"payoutHours": [3, 24]}})",
        R"({"guildWar": {"builtInRegions": [9999]}})",
        R"({"guildWar": {"regions": [{"key": 1, "ownMax": 4}]}})",
        R"({"guildWar": {"defenderVitalLoss": 120}})",
        R"({"training": {"supporters": 17}})",
        R"({"training": {"steps": []}})",
        R"({"leagues": {"eliteSteps": []}})",
        R"({"leagues": {"eliteSteps": [{"power": 1, "fighters": 1.5, "enhance": 0}]}})",
        R"({"warShop": {"goods": {"9": {"kind": "AutoBoxOpen", "fame": 350}}}})",
        R"({"warShop": {"goods": {"6": {"kind": "GemAdd", "fame": 200, "monthly": 2}}}})",
        R"({"warShop": {"goods": {"6": {"kind": "GemAdd", "fame": 0}}}})",
        R"({"warShop": {"goods": {"6": {"kind": "GemAdd", "fame": 200, "gems": 5}}}})",
        R"({"leagues": {"eventRP": 3}})",
        R"({"leagues": {"eventRPHours": [19]}})",
        R"({"leagues": {"eventRPHours": [19, 25]}})",
    };
    // The exception must be a std::runtime_error or derive from it; another type fails the test.
    // The text is printed because the loop would not tell which one got through.
    for (const char* text : broken)
        EXPECT_THROW(server::parseConfig(text), std::runtime_error) << text;
    // The counterpart to the mistakes: a comment inside the JSON is accepted, and an empty
    // welcomePosts is valid and stays empty.
    const server::ServerConfig set = server::parseConfig(R"({
        // comments are allowed
        "welcomePosts": [], "events": {"doubleRewards": true}, "wanted": {"week": 3, "gangsters": [1, 2, 3]}
    })");
    EXPECT_TRUE(set.welcomePosts.empty());
    EXPECT_TRUE(set.events.doubleRewards);
    EXPECT_EQ(set.wanted.gangsters.size(), 3u);
    const server::ServerConfig event = server::parseConfig(
        R"({"timedEvent": {"kind": 3, "start": "2027-01-01T00:00:00", "end": "2027-01-08T00:00:00"}})");
    // The text names no time zone and is read as UTC. 2027-01-01 is day 20819 since 1970, and
    // 20819 x 86400 = 1798761600, whatever zone the machine is set to.
    EXPECT_EQ(event.timedEvent.start, 1798761600);
    EXPECT_EQ(event.timedEvent.end - event.timedEvent.start, 7 * 86400);
}

TEST(ServerConfig, TheRealTimeWarShowsNeverAlwaysOrAtItsDailyHours)
{
    constexpr std::int64_t day = 1798761600; // a midnight, UTC
    constexpr std::int64_t hour = 3600;
    // eventRP picks the mode: 0 never shows the war, 1 shows it at any hour and 2 follows the
    // hours. The hours are a pair of start and end, and the moment is in seconds.
    struct Case {
        int eventRP;
        std::vector<int> hours;
        std::int64_t at;
        bool shown;
    };
    // The start belongs to the window and the end does not: with 19 to 22, the last second before
    // 22:00 is shown and 22:00 itself is not. When the start is later than the end the window runs
    // over midnight, so 22 to 2 holds 23:00 and 01:00 but not 12:00. Modes 0 and 1 are tried at
    // hours where the window would give the opposite answer.
    for (const Case& c : {Case{0, {19, 22}, day + 20 * hour, false}, Case{1, {19, 22}, day + 3 * hour, true},
                          Case{2, {19, 22}, day + 19 * hour, true}, Case{2, {19, 22}, day + 22 * hour - 1, true},
                          Case{2, {19, 22}, day + 22 * hour, false}, Case{2, {19, 22}, day + 18 * hour, false},
                          Case{2, {22, 2}, day + 23 * hour, true}, Case{2, {22, 2}, day + hour, true},
                          Case{2, {22, 2}, day + 12 * hour, false}}) {
        server::LeagueSettings settings;
        settings.eventRP = c.eventRP;
        settings.eventRPHours = c.hours;
        // The hour in the message is cut to a whole number, so the case one second before 22:00
        // prints as 21.
        EXPECT_EQ(server::showsRealTimeWar(settings, c.at), c.shown) << c.eventRP << " at " << (c.at - day) / hour;
    }
    const server::ServerConfig shipped = server::loadConfig(sourceFolder() / "server" / "corner-kings-server.conf");
    // The comparison with the defaults does not cover eventRP, so the shipped value is pinned
    // here.
    EXPECT_EQ(shipped.leagues.eventRP, 2) << "the game ships with a few live hours a day";
}

} // namespace
} // namespace test
