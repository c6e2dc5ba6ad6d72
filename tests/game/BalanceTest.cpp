#include "SensiblePlayer.h"
#include "tests/support/TestPaths.h"

#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

using balance::SensiblePlayer;

namespace {

/// Minutes of play that the street fight must hold to.
constexpr double firstBuyBy = 0.5;
constexpr double round10By = 6;
constexpr double round50From = 25;
constexpr double round50By = 60;
/// A player who never levels stops before this round.
constexpr int unlevelledWall = 20;
constexpr double unlevelledMinutes = 25;
/// How long the two runs are compared over, from the start of each.
constexpr double runsCompared = 20;
/// The campaign: the first level falls within two hours, the last of either campaign does not.
constexpr double campaignHours = 2;
constexpr int campaigns = 2;
constexpr int lastLevel = 2;
/// How often the player tries the campaign, in minutes of play.
constexpr double campaignEvery = 20;

std::string at(const std::optional<double>& minute)
{
    return minute ? std::to_string(*minute) : std::string("never");
}

/// The best round of run `run` after `minutes` of it.
std::int64_t bestAfter(const SensiblePlayer& player, int run, double minutes)
{
    std::int64_t best = 0;
    const double start = player.runStart(run);
    for (const balance::Sample& sample : player.log())
        if (sample.run == run && sample.minutes <= start + minutes)
            best = std::max<std::int64_t>(best, sample.round);
    return best;
}

/// Writes the round against the minutes as a table of build/balance/, one row every five minutes of play.
void writeCurve(const SensiblePlayer& player, std::int64_t seed)
{
    const std::filesystem::path folder = test::sourceFolder() / "build" / "balance";
    std::filesystem::create_directories(folder);
    std::ofstream out(folder / ("curve-" + std::to_string(seed) + ".tsv"));
    out << "minutes\trebirths\tround\tgangsters\tmean level\n";
    double next = 0;
    for (const balance::Sample& sample : player.log()) {
        if (sample.minutes + 1e-6 < next)
            continue;
        out << std::lround(sample.minutes) << '\t' << sample.run << '\t' << sample.round << '\t' << sample.gangsters
            << '\t' << sample.meanLevel << '\n';
        next += 5;
    }
}

/// Plays on, fighting the campaigns every twenty minutes of play while they have levels left to win.
struct Campaigns {
    explicit Campaigns(SensiblePlayer& playing) : player(playing) {}

    void fight()
    {
        for (int campaign = 0; campaign < campaigns; ++campaign) {
            int& level = opened[campaign];
            if (level <= lastLevel && player.fightCampaign(campaign, level)) {
                if (!firstWin)
                    firstWin = player.minutes();
                ++level;
            }
        }
        next = player.minutes() + campaignEvery;
    }

    /// Plays until `done` holds or the minutes played reach `limit`; whether it holds.
    template <typename Done>
    bool playUntil(Done done, double limit)
    {
        while (!done() && player.minutes() < limit) {
            player.playUntil([&] { return done() || player.minutes() >= next; }, limit - player.minutes());
            if (player.minutes() >= next)
                fight();
        }
        return done();
    }

    SensiblePlayer& player;
    int opened[campaigns] = {0, 0};
    std::optional<double> firstWin;
    double next = campaignEvery;
};

} // namespace

TEST(Balance, TheFirstTenMinutesOfANewGang)
{
    SensiblePlayer player({.seed = 1});
    player.play(10);
    EXPECT_LE(player.firstPurchase().value_or(99), firstBuyBy) << "something is worth buying early";
    EXPECT_LE(player.reached(10).value_or(99), round10By) << "round 10 at " << at(player.reached(10));
    EXPECT_THAT(player.missedTaps(), testing::IsEmpty()) << "the player tapped what something else covered";
}

TEST(Balance, AGangJustPastARebirthPlaysEveryOnlineModeItCan)
{
    test::Player reborn;
    reborn.rebirths(1).gems(0).round(40);
    for (int id = 100010001; id <= 100010005; ++id)
        reborn.gangster(id, 30, 3);
    SensiblePlayer player({.seed = 1, .online = true, .start = reborn});
    // One round of the online modes, which comes after two minutes of play.
    player.play(3);
    const balance::Online& online = player.online();
    EXPECT_TRUE(online.named.has_value()) << "the guild button asked for a name first";
    EXPECT_TRUE(online.joined.has_value()) << "the player joined no guild";
    for (const balance::Mode mode : {balance::Mode::PvP, balance::Mode::Elite, balance::Mode::Defence,
                                     balance::Mode::Training, balance::Mode::War}) {
        const auto index = static_cast<std::size_t>(mode);
        EXPECT_TRUE(online.opened[index].has_value()) << "mode " << index << " never opened";
        EXPECT_TRUE(
            std::ranges::any_of(online.fights, [mode](const balance::Fight& fight) { return fight.mode == mode; }))
            << "mode " << index << " was never fought";
    }
    EXPECT_FALSE(online.opened[static_cast<std::size_t>(balance::Mode::Group)].has_value())
        << "the group league asks for fifty gangsters";
    EXPECT_EQ(online.heartsSpent, static_cast<int>(online.fights.size()));
    EXPECT_THAT(player.missedTaps(), testing::IsEmpty());
}

class BalanceSoak : public testing::TestWithParam<std::int64_t> {};

TEST_P(BalanceSoak, AGangGrowsAsAnIdleGameShould)
{
    SensiblePlayer player({.seed = GetParam()});
    Campaigns campaign(player);
    const int(&opened)[campaigns] = campaign.opened;
    const std::optional<double>& firstCampaignWin = campaign.firstWin;
    const auto fightCampaigns = [&] { campaign.fight(); };
    const auto playUntil = [&](auto done, double limit) { return campaign.playUntil(done, limit); };

    // The first run, up to the first rebirth.
    EXPECT_TRUE(playUntil([&] { return player.rebirths() > 0; }, round50By + 15));
    EXPECT_LE(player.firstPurchase().value_or(99), firstBuyBy);
    EXPECT_LE(player.reached(10).value_or(99), round10By) << "round 10 at " << at(player.reached(10));
    const std::optional<double> round50 = player.reached(50);
    EXPECT_GE(round50.value_or(0), round50From) << "round 50 at " << at(round50);
    EXPECT_LE(round50.value_or(99), round50By) << "round 50 at " << at(round50);
    const double rebirth = player.runStart(1);
    EXPECT_GE(rebirth, round50From);
    EXPECT_LE(rebirth, round50By);

    // The second run, against the first over the same time.
    playUntil([] { return false; }, rebirth + runsCompared);
    EXPECT_GT(bestAfter(player, 1, runsCompared), bestAfter(player, 0, runsCompared));

    // The campaign over the first two hours.
    playUntil([] { return false; }, campaignHours * 60);
    fightCampaigns();
    EXPECT_TRUE(firstCampaignWin.has_value()) << "the first level was never won";
    for (int campaign = 0; campaign < campaigns; ++campaign)
        EXPECT_LE(opened[campaign], lastLevel) << "campaign " << campaign << " was won to the end";

    // A night away pays more than the last ten minutes of play.
    const balance::Return back = player.stayAway(std::chrono::hours(8));
    EXPECT_GT(back.gold, 10 * back.goldOfTenMinutes)
        << back.gold << " gold for the night against " << back.goldOfTenMinutes << " for ten minutes";
    writeCurve(player, GetParam());
    EXPECT_THAT(player.missedTaps(), testing::IsEmpty());
    std::printf("seed %lld: first buy %.2f, round 10 %s, round 50 %s, rebirth %.1f, runs after %.0f min %lld and %lld, "
                "first campaign win %s, levels won %d and %d, night %lld gold %lld marks %d rounds against %lld\n",
                static_cast<long long>(GetParam()), player.firstPurchase().value_or(-1), at(player.reached(10)).c_str(),
                at(round50).c_str(), rebirth, runsCompared, static_cast<long long>(bestAfter(player, 0, runsCompared)),
                static_cast<long long>(bestAfter(player, 1, runsCompared)), at(firstCampaignWin).c_str(), opened[0],
                opened[1], static_cast<long long>(back.gold), static_cast<long long>(back.marks), back.rounds,
                static_cast<long long>(back.goldOfTenMinutes));
}

TEST_P(BalanceSoak, AGangThatIsNeverLevelledStalls)
{
    SensiblePlayer player({.seed = GetParam(), .levels = false});
    player.play(unlevelledMinutes);
    EXPECT_LT(player.bestRound(), unlevelledWall);
    std::printf("seed %lld never levelled: round %lld\n", static_cast<long long>(GetParam()),
                static_cast<long long>(player.bestRound()));
}

namespace {

/// The online half is measured over its first hour after the first rebirth.
constexpr double onlineMinutes = 60;
/// A mode's fights are a contest when the player wins between a third and two thirds of them.
constexpr double fewestWins = 1.0 / 3;
constexpr double mostWins = 2.0 / 3;
/// Fewer fights than this say little of a mode's odds.
constexpr int fightsJudged = 4;
constexpr std::array<const char*, balance::modeCount> modeNames{"pvp", "elite", "group", "defence", "training", "war"};

std::string minuteOf(const std::optional<double>& minute)
{
    return minute ? fmt::format("{:.1f}", *minute) : std::string("-");
}

} // namespace

TEST_P(BalanceSoak, TheOnlineHalfAfterTheFirstRebirth)
{
    SensiblePlayer player({.seed = GetParam(), .online = true});
    Campaigns campaign(player);
    ASSERT_TRUE(campaign.playUntil([&] { return player.rebirths() > 0; }, round50By + 15))
        << "best round " << player.bestRound() << " after " << player.minutes() << " minutes";
    const double rebirth = player.runStart(1);
    campaign.playUntil([] { return false; }, rebirth + onlineMinutes);
    const balance::Online& online = player.online();

    const std::filesystem::path folder = test::sourceFolder() / "build" / "balance";
    std::filesystem::create_directories(folder);
    std::ofstream out(folder / ("online-" + std::to_string(GetParam()) + ".tsv"));
    out << "mode\topened\tfights\twins\n";
    std::string summary;
    for (std::size_t mode = 0; mode < balance::modeCount; ++mode) {
        int fights = 0;
        int wins = 0;
        for (const balance::Fight& fight : online.fights)
            if (static_cast<std::size_t>(fight.mode) == mode && fight.minute <= rebirth + onlineMinutes) {
                ++fights;
                wins += fight.won ? 1 : 0;
            }
        out << modeNames[mode] << '\t' << minuteOf(online.opened[mode]) << '\t' << fights << '\t' << wins << '\n';
        summary +=
            fmt::format(" {} opened {} won {}/{};", modeNames[mode], minuteOf(online.opened[mode]), wins, fights);
        // The group league opens to a gang of fifty, which a first hour after the rebirth does not reach; the
        // defence has no opponent to win against: it pays past a number of kills, which the tables set.
        const bool contest = mode != static_cast<std::size_t>(balance::Mode::Defence);
        if (mode != static_cast<std::size_t>(balance::Mode::Group)) {
            EXPECT_TRUE(online.opened[mode].has_value()) << modeNames[mode] << " never opened";
        }
        // A handful of fights a mode: one either way is luck.
        if (contest && fights >= fightsJudged) {
            EXPECT_GE(wins + 1, fewestWins * fights) << modeNames[mode] << " won " << wins << " of " << fights;
            EXPECT_LE(wins - 1, mostWins * fights) << modeNames[mode] << " won " << wins << " of " << fights;
        }
    }
    EXPECT_TRUE(online.joined.has_value()) << "the player joined no guild";
    std::string kills;
    out << "\nminute\tmode\tplace\tpower\tkills\twon\n";
    for (const balance::Fight& fight : online.fights) {
        if (fight.mode == balance::Mode::Defence)
            kills += " " + std::to_string(fight.kills);
        out << fmt::format("{:.1f}\t{}\t{}\t{}\t{}\t{}\n", fight.minute,
                           modeNames[static_cast<std::size_t>(fight.mode)], fight.place, fight.power, fight.kills,
                           fight.won ? 1 : 0);
    }
    out << "named\t" << minuteOf(online.named) << "\njoined\t" << minuteOf(online.joined) << "\nhearts spent\t"
        << online.heartsSpent << "\nrefills\t" << online.refills << "\ngems on hearts\t" << online.gemsOnHearts
        << "\ngems earned\t" << online.gemsEarned << "\nrounds after " << runsCompared << " min\t"
        << bestAfter(player, 0, runsCompared) << '\t' << bestAfter(player, 1, runsCompared) << '\n';
    EXPECT_THAT(player.missedTaps(), testing::IsEmpty());
    std::printf("seed %lld online: rebirth %.1f, named %s, joined %s, gang of %d;%s hearts %d, refills %d for %lld "
                "gems, earned "
                "%lld gems, defence kills%s, runs after %.0f min %lld and %lld\n",
                static_cast<long long>(GetParam()), rebirth, minuteOf(online.named).c_str(),
                minuteOf(online.joined).c_str(), player.log().back().gangsters, summary.c_str(), online.heartsSpent,
                online.refills, static_cast<long long>(online.gemsOnHearts), static_cast<long long>(online.gemsEarned),
                kills.c_str(), runsCompared, static_cast<long long>(bestAfter(player, 0, runsCompared)),
                static_cast<long long>(bestAfter(player, 1, runsCompared)));
}

INSTANTIATE_TEST_SUITE_P(FiveSeeds, BalanceSoak, testing::Values(1, 2, 3, 4, 5));
