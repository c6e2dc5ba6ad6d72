#include "SensiblePlayer.h"
#include "tests/support/TestPaths.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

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

} // namespace

TEST(Balance, TheFirstTenMinutesOfANewGang)
{
    SensiblePlayer player({.seed = 1});
    player.play(10);
    EXPECT_LE(player.firstPurchase().value_or(99), firstBuyBy) << "something is worth buying early";
    EXPECT_LE(player.reached(10).value_or(99), round10By) << "round 10 at " << at(player.reached(10));
    EXPECT_THAT(player.missedTaps(), testing::IsEmpty()) << "the player tapped what something else covered";
}

class BalanceSoak : public testing::TestWithParam<std::int64_t> {};

TEST_P(BalanceSoak, AGangGrowsAsAnIdleGameShould)
{
    SensiblePlayer player({.seed = GetParam()});
    int opened[campaigns] = {0, 0};
    std::optional<double> firstCampaignWin;
    double nextCampaign = campaignEvery;
    const auto fightCampaigns = [&] {
        for (int campaign = 0; campaign < campaigns; ++campaign) {
            int& level = opened[campaign];
            if (level <= lastLevel && player.fightCampaign(campaign, level)) {
                if (!firstCampaignWin)
                    firstCampaignWin = player.minutes();
                ++level;
            }
        }
        nextCampaign = player.minutes() + campaignEvery;
    };
    const auto playUntil = [&](auto done, double limit) {
        while (!done() && player.minutes() < limit) {
            player.playUntil([&] { return done() || player.minutes() >= nextCampaign; }, limit - player.minutes());
            if (player.minutes() >= nextCampaign)
                fightCampaigns();
        }
        return done();
    };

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

INSTANTIATE_TEST_SUITE_P(FiveSeeds, BalanceSoak, testing::Values(1, 2, 3, 4, 5));
