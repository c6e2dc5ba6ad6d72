/*
 * Plays fights between the player's gang and prepared opponents inside a simulated battle, frame
 * by frame, and checks how each one starts, runs and ends. A test builds a BattleWorld, empties
 * the static team lists and fills them, calls a start method, then runs past the one-second fade
 * before looking at the fight. Results are read from the static ActionLayer and AObject state,
 * where side 0 is the player and side 1 the opponent, and from what world.host recorded. Because
 * teams, rates and game mode are static, they outlast a single world and must be set up anew for
 * each fight.
 */
#include "BattleWorld.h"
#include "battle/AObject.h"
#include "battle/FightTeams.h"
#include "core/DataLoader.h"
#include "core/plain/Records.h"
#include "engine/scene/Director.h"
#include "state/PlayerRecords.h"

#include "tests/support/TestPaths.h"

#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

/// The first few gangster ids of the table, as an opponent would field them.
std::vector<stMatchPlayer> opponent(int count, int enhance)
{
    std::vector<stMatchPlayer> team;
    for (const auto& [id, row] : DataLoader::getInstance()->gangsterTable) {
        // The size is checked before an entry is added, so a count of 0 gives an empty team, and a
        // table with fewer rows than asked gives a shorter one.
        if (static_cast<int>(team.size()) == count)
            break;
        stMatchPlayer entry;
        entry.id = id;
        entry.e = enhance;
        entry.r = 1;
        // Cycles through 0, 1 and 2 in table order: a team of four gets 0, 1, 2, 0.
        entry.p = static_cast<int>(team.size()) % 3;
        team.push_back(entry);
    }
    return team;
}

/// Fresh teams and rates for each fight.
void clearTeams()
{
    // These rates must be reset before a test sets its own; calling this after setting th or ta
    // would wipe them.
    FightFigures::current = {};
    FightTeams::vMatchPlayer.clear();
    FightTeams::vSupportTrain.clear();
    FightTeams::vMatchTrain.clear();
    FightTeams::vWarWave.clear();
    FightTeams::mapCaptive.clear();
}

/// A guild-war defender of the first few gangsters, weakened to a share of their strength.
stWarWave defender(int count, float strength, int home = 0, double vital = 100)
{
    stWarWave wave;
    wave.gster = opponent(count, 0);
    // One share goes to both figures, so 0.05 leaves a defender a twentieth of each, while 1
    // leaves them whole.
    wave.figures.ta = wave.figures.th = strength;
    wave.home = home;
    wave.vital = vital;
    return wave;
}

/// Plays a versus fight to its end; the frames it took, or -1 when it did not end.
int playToEnd(BattleWorld& world, float seconds)
{
    int frames = 0;
    // The end is tested before each step, so a fight that is already over returns 0 frames, not
    // -1. Callers that require more than 0 therefore also prove that the fight was still running
    // when play began.
    for (float elapsed = 0; elapsed < seconds && world.host.ended.empty(); elapsed += BattleWorld::frame) {
        world.step();
        ++frames;
    }
    return world.host.ended.empty() ? -1 : frames;
}

} // namespace

TEST(Versus, EachFightStartsBehindAFadeAndGivingUpLosesAndReturnsToTheRounds)
{
    const struct {
        int mode;
        void (ActionLayer::*start)();
    } fights[] = {
        {battleMode::pvp, &ActionLayer::startPvP},
        {battleMode::elite, &ActionLayer::startElite},
        {battleMode::group, &ActionLayer::startGroup},
        {battleMode::train, &ActionLayer::startTrain},
    };
    for (const auto& fight : fights) {
        SCOPED_TRACE(fight.mode);
        BattleWorld world;
        clearTeams();
        // Every list is filled whatever the mode, so that each of the four start methods finds an
        // opponent without a set-up of its own.
        FightTeams::vMatchPlayer = opponent(6, 50);
        stMatchTrain member;
        member.players = opponent(4, 50);
        FightTeams::vMatchTrain.push_back(std::move(member));
        stMatchTrain lender;
        lender.players = opponent(2, 10);
        FightTeams::vSupportTrain.push_back(std::move(lender));

        (world.battle->*fight.start)();
        EXPECT_NE(ActionLayer::gameMode, fight.mode) << "the fight waits for the fade";
        // One second covers the fade, and the two extra frames keep the check off the exact
        // boundary.
        world.run(1.0f + BattleWorld::frame * 2);
        ASSERT_EQ(ActionLayer::gameMode, fight.mode);
        EXPECT_EQ(world.host.readied, std::vector<int>{fight.mode});
        EXPECT_EQ(world.host.banners.back(), fight.mode);
        EXPECT_FALSE(ActionLayer::vecActionGster[0].empty());
        EXPECT_FALSE(ActionLayer::vecActionGster[1].empty());
        EXPECT_FALSE(AObject::objects[1].empty()) << "the other side's first batch is on the street at once";

        world.run(2);
        world.picture("battle-versus-" + std::to_string(fight.mode));
        // All four modes are given up through this same call; the host must still be told the mode
        // of the fight that was running, not always pvp.
        world.battle->startPvPComplete();
        world.battle->startPvPComplete();
        ASSERT_EQ(world.host.ended.size(), 1u) << "a second end during the fade is ignored";
        EXPECT_EQ(world.host.ended[0], std::make_pair(fight.mode, 0)) << "an undecided fight given up is lost";
        // Counted just before the return fade, so the check below sees one new round no matter how
        // many the world had started earlier.
        const int roundsBefore = world.host.roundsStarted;
        world.run(1.0f + BattleWorld::frame * 2);
        EXPECT_EQ(ActionLayer::gameMode, battleMode::rounds);
        EXPECT_EQ(world.host.roundsStarted, roundsBefore + 1);
        EXPECT_EQ(world.battle->getStreetCount(), 3);
    }
}

TEST(Versus, AStreetRoundDecidedDuringTheStartFadeLeavesTheFightStanding)
{
    // The round is played once to learn when it ends; the same seed then starts a fight just before that frame, so
    // the street's round is decided under the fade.
    const test::TemporaryFolder folder;
    // The session hands back just the int its function returns, so the frame count travels through
    // a file instead of a captured variable.
    const int ended = runSession([&] {
        BattleWorld world(11);
        int frames = 0;
        // The limit is 180 seconds at 64 frames a second, 11520 frames, so a round that never
        // completes fails the test instead of hanging it.
        while (world.host.roundsCompleted == 0 && frames < 180 * 64) {
            world.step();
            ++frames;
        }
        // The temporary stream closes at the end of this statement, so the file is complete before
        // the session returns.
        std::ofstream(folder.path() / "frames") << frames;
        return world.host.roundsCompleted == 1 ? 0 : 1;
    });
    ASSERT_EQ(ended, 0);
    int roundFrames = 0;
    // If the file cannot be read the count stays 0, and the check against framesBeforeTheEnd
    // fails.
    std::ifstream(folder.path() / "frames") >> roundFrames;
    // Must be well below the 64 frames of the fade. If the round ends at frame 1000, the fight is
    // started after frame 992 and the round is decided about eight frames into the fade.
    constexpr int framesBeforeTheEnd = 8;
    ASSERT_GT(roundFrames, framesBeforeTheEnd);
    const int fight = runSession([&] {
        BattleWorld world(11);
        for (int frame = 0; frame < roundFrames - framesBeforeTheEnd; ++frame)
            world.step();
        // The replay must still be inside the round here; if it ended sooner, the two sessions did
        // not run alike and the rest would prove nothing.
        if (world.host.roundsCompleted != 0)
            return 1;
        clearTeams();
        FightTeams::vMatchPlayer = opponent(6, 50);
        world.battle->startPvP();
        world.run(1.0f + BattleWorld::frame * 2);
        if (ActionLayer::gameMode != battleMode::pvp || world.host.readied != std::vector<int>{battleMode::pvp})
            return 2;
        // Another second gives a late effect of the street round time to show up, either as an
        // ended fight or as a completed round.
        world.run(1);
        return world.host.ended.empty() && world.host.roundsCompleted == 0 ? 0 : 3;
    });
    EXPECT_EQ(fight, 0) << "1: the round ended before the fight, 2: the fight did not stand, 3: it ended at once";
}

TEST(Versus, AWeakOpponentIsBeatenAndOneSeedGivesOneOutcome)
{
    // Each fight runs in a game of its own, from a new player, and writes what it saw.
    const test::TemporaryFolder folder;
    const auto fight = [&](long seed, const std::string& name) {
        return runSession([&] {
            BattleWorld world(seed);
            clearTeams();
            FightTeams::vMatchPlayer = opponent(4, 0);
            FightFigures::current.th = FightFigures::current.ta = 0.05;
            // The opponent's speed and the player's slowing tools meet in both walking speeds.
            FightFigures::current.spd = 1.2;
            FightFigures::current.spdd = 0.1;
            UserDataManager::speedToolBuffRate = 1.0;
            UserDataManager::speedToolDebuffValue = 0.3;
            world.battle->startPvP();
            world.run(1.0f + BattleWorld::frame * 2);
            // Speeds are compared as soon as the fight stands, while the slowing tool is still in
            // force: 150 for the opponent, 180 for the player's side.
            if (ActionLayer::gameMode != battleMode::pvp || AObject::ObjectMoveSpeed[1] != 150 ||
                AObject::ObjectMoveSpeed[0] != 180)
                return 1;
            UserDataManager::speedToolDebuffValue = 0;
            const int frames = playToEnd(world, 120);
            std::ofstream out(folder.path() / name);
            out << frames << ' ' << world.host.ended[0].first << ' ' << world.host.ended[0].second << ' '
                << world.battle->deathCount[1] << ' ' << ActionLayer::vecActionGster[1].size();
            return out && frames > 0 ? 0 : 2;
        });
    };
    const auto read = [&](const std::string& name) {
        std::ifstream in(folder.path() / name);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    // Both sessions must succeed before their files are compared, since two missing files would
    // both read as empty text and look equal.
    ASSERT_EQ(fight(11, "first"), 0);
    ASSERT_EQ(fight(11, "again"), 0);
    const std::string first = read("first");
    // Comparing the whole text covers frames, mode, result, deaths and roster size together, so a
    // difference of one frame is enough to fail.
    EXPECT_EQ(read("again"), first);
    std::istringstream seen(first);
    int frames = 0, mode = 0, won = 0, deaths = 0;
    std::size_t roster = 0;
    // The order must match the one in which the session wrote the figures.
    seen >> frames >> mode >> won >> deaths >> roster;
    EXPECT_EQ(mode, battleMode::pvp);
    EXPECT_EQ(won, 1);
    EXPECT_EQ(deaths, static_cast<int>(roster)) << "every opponent fell";
}

TEST(Versus, AnEmptyTeamEndsALeagueAtOnceButNotARealTimeFight)
{
    BattleWorld world;
    clearTeams();
    stMatchPlayer unknown;
    // No table row has this id, so the list holds an entry but yields no fighter; that differs
    // from a list with no entries.
    unknown.id = -1;
    FightTeams::vMatchPlayer = {unknown};
    world.battle->startPvP();
    world.run(1.0f + BattleWorld::frame * 2);
    ASSERT_EQ(world.host.ended.size(), 1u) << "an entry without a table row is skipped";
    EXPECT_EQ(world.host.ended[0], std::make_pair(battleMode::pvp, 1));
    // Lets the return to the rounds finish, so that the next fight does not start under the fade
    // of this one.
    world.run(1.0f + BattleWorld::frame * 2);

    world.battle->startReal(3);
    world.run(3);
    EXPECT_EQ(ActionLayer::gameMode, battleMode::real);
    // The single end is the league fight's, recorded above; the real-time fight has added none
    // after three seconds.
    EXPECT_EQ(world.host.ended.size(), 1u) << "the real-time fight waits for its overlay";
    // Neither the 0 reported for a loss nor the 1 for a win: the fight is still open.
    EXPECT_EQ(world.battle->getBattleResult(), 2);
}

TEST(Versus, TheEliteFightTakesTheGranderCopyAndTheFirstEntryOfEachGangster)
{
    BattleWorld world;
    clearTeams();
    auto* user = UserDataManager::getInstance();
    const stGangster* row = &DataLoader::getInstance()->gangsterTable.begin()->second;
    // Rarity 5 enhance 20 is 50020; rarity 6 enhance 0 is 60000.
    stGangsterData* lesser = user->addGangsterData(row);
    // This copy has the higher enhance and is added first, so choosing by enhance alone, or
    // keeping the first copy found, would field the wrong one.
    lesser->rarity.set(5);
    lesser->enhance.set(20);
    stGangsterData* grander = user->addGangsterData(row);
    grander->rarity.set(6);
    grander->enhance.set(0);
    FightTeams::vMatchPlayer = opponent(2, 0);
    // Three entries now name two gangsters, so the roster checked below must have 2 fighters, not
    // 3.
    FightTeams::vMatchPlayer.push_back(FightTeams::vMatchPlayer[0]);

    world.battle->startElite();
    world.run(1.0f + BattleWorld::frame * 2);
    ASSERT_EQ(ActionLayer::gameMode, battleMode::elite);
    int copies = 0;
    for (const stGangsterData* record : ActionLayer::vecActionGster[0])
        if (record->row == row) {
            ++copies;
            EXPECT_EQ(record->getRarity(), 6);
        }
    // Needed beside the rarity check in the loop, which would pass unnoticed if no copy had been
    // fielded.
    EXPECT_EQ(copies, 1);
    EXPECT_EQ(ActionLayer::vecActionGster[1].size(), 2u);
}

TEST(GuildWar, TheAttackBeatsEachDefenderInTurnAndAnEmptyOneCountsAsBeaten)
{
    BattleWorld world;
    clearTeams();
    const stWarRegion* region = DataLoader::getInstance()->warRegionList.front();
    stMatchPlayer unknown;
    unknown.id = -1;
    stWarWave empty;
    empty.gster = {unknown};
    // The three defenders bring 3, 0 and 2 fighters, which gives the 5 fallen expected at the end.
    FightTeams::vWarWave.push_back(defender(3, 0.05f));
    // A later defender with no fighter the table knows is beaten as it comes.
    FightTeams::vWarWave.push_back(std::move(empty));
    FightTeams::vWarWave.push_back(defender(2, 0.05f, region->key, 60));

    world.battle->startWar(region);
    world.run(1.0f + BattleWorld::frame * 2);
    ASSERT_EQ(ActionLayer::gameMode, battleMode::war);
    EXPECT_EQ(world.host.readied, std::vector<int>{battleMode::war});
    // The battle points into the vector itself, so the list must not grow or be cleared while a
    // war runs.
    EXPECT_EQ(world.battle->getWarWave(), &FightTeams::vWarWave[0]);
    EXPECT_EQ(world.battle->getStreetCount(), 10);
    // The first defender is away from home with a vital share of 100, so the rate is plainly 1.
    EXPECT_DOUBLE_EQ(FightFigures::vitalRate.get(), 1.0);
    world.run(2);
    world.picture("battle-war-first-defender");

    ASSERT_GT(playToEnd(world, 120), 0);
    EXPECT_EQ(world.host.ended[0], std::make_pair(battleMode::war, 1));
    // Holds the index of each defender that follows. The first, index 0, comes with the start and
    // is no step, while the empty one still counts as step 1.
    EXPECT_EQ(world.host.warSteps, (std::vector<int>{1, 2}));
    std::vector<int> warBanners;
    // Banners and their values are parallel lists, so one index picks the mode and its number;
    // banners of other modes are left out.
    for (std::size_t i = 0; i < world.host.banners.size(); ++i)
        if (world.host.banners[i] == battleMode::war)
            warBanners.push_back(world.host.bannerValues[i]);
    EXPECT_EQ(warBanners, (std::vector<int>{0, 1, 2})) << "the start, then a banner for each defender that follows";
    // The last defender fights at home with a vital share of 60: twice 0.6.
    EXPECT_DOUBLE_EQ(FightFigures::vitalRate.get(), 1.2);
    EXPECT_EQ(world.host.fallenShown, 5) << "each fallen defender fighter is shown once";
    world.run(1.0f + BattleWorld::frame * 2);
    EXPECT_EQ(ActionLayer::gameMode, battleMode::rounds);
    EXPECT_EQ(world.battle->getWarWave(), nullptr);
}

TEST(GuildWar, CaptivesStayOutTheMostEnhancedLeadsAndGivingUpBetweenDefendersLoses)
{
    BattleWorld world;
    clearTeams();
    auto* user = UserDataManager::getInstance();
    const stGangster* row = &DataLoader::getInstance()->gangsterTable.begin()->second;
    stGangsterData* captive = user->addGangsterData(row);
    // Higher than the leader's 40, so the captive would lead if captivity were not taken into
    // account.
    captive->enhance.set(90);
    stGangsterData* leader = user->addGangsterData(row);
    leader->enhance.set(40);
    FightTeams::mapCaptive.emplace(captive->uidText, 1);
    // Falls almost at once, whereas the four at full strength behind it would keep the war going
    // if they came.
    FightTeams::vWarWave.push_back(defender(1, 0.01f));
    FightTeams::vWarWave.push_back(defender(4, 1));

    world.battle->startWar(DataLoader::getInstance()->warRegionList.front());
    world.run(1.0f + BattleWorld::frame * 2);
    ASSERT_EQ(ActionLayer::gameMode, battleMode::war);
    EXPECT_EQ(world.battle->warLeader, leader);
    for (const stGangsterData* record : ActionLayer::vecActionGster[0])
        EXPECT_NE(record->uidText, captive->uidText) << "a captive does not fight";

    // Once the first defender falls the next is on its way; the player leaves before it comes.
    ASSERT_TRUE(world.runUntil([&] { return world.host.bannerValues.back() == 1; }, 60));
    world.battle->startWarComplete();
    world.run(1.0f + BattleWorld::frame * 2);
    ASSERT_EQ(world.host.ended.size(), 1u);
    EXPECT_EQ(world.host.ended[0], std::make_pair(battleMode::war, 0));
    EXPECT_EQ(ActionLayer::gameMode, battleMode::rounds);
    // Long enough for a step left waiting to come in after the war is over.
    world.run(2);
    EXPECT_TRUE(world.host.warSteps.empty()) << "the next defender never comes into the rounds";
    EXPECT_EQ(ActionLayer::gameMode, battleMode::rounds);
}

TEST(GuildWar, TheNextDefendersFiguresSetTheGangUpAgainWhileARunningSlowAndWornMedalsStillCount)
{
    using User = UserDataManager;
    BattleWorld world;
    clearTeams();
    stMedal coolRow;
    coolRow.medalType = MedalType::CoolTime;
    stMedal buffRow;
    buffRow.medalType = MedalType::BuffDebuffUp;
    stMedalData cool;
    cool.row = &coolRow;
    cool.value.set(20);
    stMedalData buffTime;
    buffTime.row = &buffRow;
    buffTime.value.set(10);
    FightTeams::vWarWave.push_back(defender(1, 0.01f));
    stWarWave second = defender(1, 0.05f);
    second.figures.lr = 0.2f;
    second.figures.add = 0.5f;
    second.figures.tctd = 0.1f;
    FightTeams::vWarWave.push_back(std::move(second));

    world.battle->startWar(DataLoader::getInstance()->warRegionList.front());
    world.run(1.0f + BattleWorld::frame * 2);
    // Waits for the gap between defenders, so that the medals and the slow are in place before the
    // second defender's figures are applied.
    ASSERT_TRUE(world.runUntil([&] { return world.host.bannerValues.back() == 1; }, 60));
    AObject* slowed = nullptr;
    for (const AObject::Ref& fighter : AObject::objects[0])
        if (fighter->isAlive() && !slowed)
            slowed = fighter.get();
    ASSERT_NE(slowed, nullptr);
    slowed->getData()->medals = {&cool, &buffTime, nullptr};
    slowed->objectSpeedDebuff(nullptr, 3, 1);
    // Read after the medals are put on but before the gang is set up again, so the 0.7 gained
    // later can come just from that set-up.
    const float bonusBefore = slowed->getBuffTimeBonus();
    ASSERT_TRUE(world.runUntil([&] { return world.host.warSteps.size() == 1; }, 3));

    // The second defender's figures: range 20 % shorter beyond 140, half the delay again, a tenth more cool time.
    const stGangster& row = *slowed->getGangster();
    // A row range of 200 becomes 160; one of 140 or less stays as it is.
    EXPECT_FLOAT_EQ(slowed->getRange(), row.range > 140 ? row.range * 0.8f : row.range);
    // The buff value shortens the delay and the debuff value eats into the added half. With a row
    // delay of 2, a buff of 0 and a debuff of 0.1, the result is 2 + 2 * 0.4 = 2.8.
    EXPECT_FLOAT_EQ(slowed->getAttackDelay(),
                    row.atkDelay - row.atkDelay * static_cast<float>(User::atkDelayBuffValue) +
                        row.atkDelay * (0.5f - static_cast<float>(User::atkDelayDebuffValue)));
    // The defender adds 0.1 and the medal's value of 20 takes off 0.2.
    EXPECT_NEAR(slowed->getCoolRate(), User::cooltimeToolBuffRate + 0.1 - 0.2, 1e-6) << "the cool-time medal";
    EXPECT_FLOAT_EQ(slowed->getBuffTimeBonus(), bonusBefore + 0.7f) << "the buff-time medal adds 10 % of 7 s";
    const double fullSpeed = std::max(User::speedToolBuffRate, 1.0);
    // With a full speed of 1.0 the slowed fighter runs at 0.5. Setting the gang up again must not
    // wipe the slow, nor may its end push the speed above 1.0.
    EXPECT_DOUBLE_EQ(slowed->getTimeScale(), fullSpeed - 0.5) << "the slow holds the new speed down";
    ASSERT_TRUE(world.runUntil([&] { return slowed->getTimeScale() != fullSpeed - 0.5; }, 10));
    EXPECT_DOUBLE_EQ(slowed->getTimeScale(), fullSpeed) << "and its end gives back no more than it took";
}

TEST(GuildWar, TheEliteWarFieldsOneOfEachGangsterOnBothSidesAndNoLeader)
{
    const struct {
        int kind;
        int ownCopies;
        std::size_t defenders;
        bool led;
    } cases[] = {{1, 2, 3, true}, {ActionLayer::eliteWarKind, 1, 2, false}};
    // The ordinary war keeps both copies, all three entries and a leader; the elite war reduces
    // them to one copy, two fighters and no leader.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        BattleWorld world;
        clearTeams();
        world.host.kindOfWar = c.kind;
        auto* user = UserDataManager::getInstance();
        const stGangster* row = &DataLoader::getInstance()->gangsterTable.begin()->second;
        // The exact count of two in the ordinary war also relies on the player starting without a
        // copy of this gangster.
        user->addGangsterData(row)->enhance.set(5);
        user->addGangsterData(row)->enhance.set(9);
        // Each defender fields its first gangster twice; the first falls at once.
        for (float strength : {0.01f, 1.0f}) {
            FightTeams::vWarWave.push_back(defender(2, strength));
            FightTeams::vWarWave.back().gster.push_back(FightTeams::vWarWave.back().gster[0]);
        }

        world.battle->startWar(DataLoader::getInstance()->warRegionList.front());
        world.run(1.0f + BattleWorld::frame * 2);
        ASSERT_EQ(ActionLayer::gameMode, battleMode::war);
        int copies = 0;
        for (const stGangsterData* record : ActionLayer::vecActionGster[0])
            copies += record->row == row ? 1 : 0;
        EXPECT_EQ(copies, c.ownCopies);
        EXPECT_EQ(world.battle->warLeader != nullptr, c.led);
        EXPECT_EQ(ActionLayer::vecActionGster[1].size(), c.defenders);
        // The roster is measured again once the second defender has arrived, because later
        // defenders are built during the war and not at its start.
        ASSERT_TRUE(world.runUntil([&] { return world.host.warSteps.size() == 1; }, 60));
        EXPECT_EQ(ActionLayer::vecActionGster[1].size(), c.defenders) << "the next defender is built alike";
        // Closes the war and lets the fade pass, so the next case does not begin with the static
        // game mode still at war.
        world.battle->startWarComplete();
        world.run(1.0f + BattleWorld::frame * 2);
    }
}

TEST(Versus, TheTrainingBackgroundDriftsByAndItsTilesKeepCoveringTheScreen)
{
    BattleWorld world;
    clearTeams();
    stMatchTrain member;
    member.players = opponent(4, 50);
    FightTeams::vMatchTrain.push_back(std::move(member));
    world.battle->startTrain();
    world.run(1.0f + BattleWorld::frame * 2);
    ASSERT_EQ(ActionLayer::gameMode, battleMode::train);
    engine::Node* back = world.battle->getBackLayer();
    const float width = engine::Director::getInstance()->getVisibleSize().width;
    float x = back->getPositionX();
    // The gang's fight ends after some twenty seconds.
    for (int second = 0; second < 20; ++second) {
        world.run(1);
        ASSERT_EQ(ActionLayer::gameMode, battleMode::train);
        // At 64 frames a second half a point a frame makes 32 points; with one point of tolerance
        // the layer must move left by more than 31 each second.
        EXPECT_LT(back->getPositionX(), x - 0.5f * 64 + 1) << "at least half a point a frame, second " << second;
        x = back->getPositionX();
        // Starts far to the left, so a layer without tiles fails the check below.
        float right = -1e9f;
        for (const engine::Ref<engine::Node>& tile : back->getChildren())
            right = std::max(right, tile->getPositionX() + tile->getContentSize().width);
        // Tile positions are relative to the layer, so its own offset is added: a right edge at
        // 1700 on a layer at -500 reaches 1200 on the screen.
        EXPECT_GE(right + x, width) << "the background reaches the right edge, second " << second;
    }
    world.battle->startTrainComplete();
    world.run(1.0f + BattleWorld::frame * 2);
    EXPECT_FLOAT_EQ(back->getPositionX(), 0) << "the rounds' background stands still again";
}
