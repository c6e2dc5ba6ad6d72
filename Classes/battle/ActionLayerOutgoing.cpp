/*
 * Runs a campaign fight of successive enemy waves against the player's gangsters, then hands the
 * layer back to the ordinary rounds. startOutgoing picks map or club, setUpOutgoing builds the
 * ground and loads wave 0, and judgeOutgoing either schedules the next wave or ends the fight.
 * battleResult carries the state through all of this: 2 while undecided, 1 won, 0 lost. Wave
 * supports and talks are timed from waveStartTime. Delayed steps run as tagged actions, so a new
 * fight can cancel a pending return by its tag.
 */
#include "battle/ActionLayer.h"
#include "battle/FightConstants.h"

#include "core/DataLoader.h"
#include "core/plain/Records.h"
#include "engine/action/Actions.h"
#include "state/PlayerRecords.h"
#include "state/UserDataManager.h"

#include <stdexcept>

FightOverlay* ActionLayer::overlay = nullptr;
// Hooks into the campaign. Without waveAt or waveCount the fight has no waves and ends lost at
// once; completed may stay unset, since it is tested before the call.
std::function<const stOutgoingWave&(int index)> OutgoingCampaign::waveAt;
std::function<int()> OutgoingCampaign::waveCount;
std::function<void()> OutgoingCampaign::completed;

namespace act = engine::act;

namespace {

using fight::failedSound;
using fight::outgoingEnd;
using fight::roundStreets;
using fight::victorySound;
using fight::walkSpeed;

constexpr float fightScrollThreshold = 300;
constexpr float waveScrollThreshold = 200;
constexpr float bossScrollThreshold = 100;
constexpr float wavePauseSeconds = 2;
constexpr float bossPauseSeconds = 3;
constexpr int mapStreets = 9;
constexpr int clubStreets = 5;

/// A light of the club ground: where it hangs on a ground tile and which way it turns.
struct ClubLight {
    const char* picture;
    engine::Vec2 position;
    float turn;
};
constexpr ClubLight clubLights[] = {
    {"back_club_light1.png", {180.22f, 506.55f}, 360},
    {"back_club_light2.png", {491.95f, 504.26f}, -360},
    {"back_club_light3.png", {838.82f, 509.13f}, 360},
};
constexpr float clubLightScale = 0.99f;
/// A support whose rate is not above 0 strikes with this share of the strongest enemy's attack.
constexpr double leastSupportRate = 0.1;
const char* const guildMapFile = "tiled/guild_map.tmx";
const char* const guildMapTexture = "guild_map.png";

/// The wave's fight figures for the other side; the extra critical figures of ordinary attacks stay as they were.
void takeWaveFigures(const stFightFigures& wave)
{
    stFightFigures& current = FightFigures::current;
    const int extraChance = current.acp;
    const float extraDamage = current.acd;
    current = wave;
    current.acp = extraChance;
    current.acd = extraDamage;
}

} // namespace

// campaign may be null: the fight then takes the club form on the ordinary stage ground. The
// pointer is kept in outgoingRow, so the row has to outlive the set-up that reads its images.
void ActionLayer::startOutgoing(const stOutgoing* campaign)
{
    // returnToRounds leaves an action under fadeTag that would switch the layer back to rounds, so
    // a pending one has to go before the new fight is set up.
    stopActionByTag(fadeTag);
    removeChildByTag(fadeTag);
    outgoingRow = campaign;
    outgoingOnMap = campaign && campaign->outType == 1;
    host.hideTopMenu();
    host.hideSupportPanel();
    resetActionLayer();
    gameMode = outgoingOnMap ? battleMode::outgoingGroup : battleMode::outgoingClub;
    outgoingEnded = false;
    groundDrop = 0;
    setUpOutgoing();
    engine::ColorLayer* black = addFadeLayer(outgoingOnMap ? 1.0f : 0.5f);
    black->setOpacity(255);
    black->runAction(act::sequence({act::fadeOut(fight::fadeSeconds), act::removeSelf()}));
    resumeBGM();
    host.showStartRoundEffect(gameMode, 0);
}

// The order matters: lowerClub measures the back tiles, so the ground comes first, and the move
// speeds at the end are worked out from the figures that loading wave 0 brings in.
void ActionLayer::setUpOutgoing()
{
    using User = UserDataManager;
    scrollThreshold = fightScrollThreshold;
    scrollSpeedMax = 0.75f;
    scrollSpeed = 0;
    scrollBase = 0.8f;
    cameraNudge = 0;
    parallaxRate = 0.5f;
    AObject::dataPoolIndex = AObject::medalPoolIndex = 0;
    deathCount = {};
    battleResult = 2;
    battleTime = 0;
    roundGold = 0;
    enemySpawnStarted = false;
    marchTarget[2] = roundFrontLine;
    laneScale = 1;
    if (outgoingOnMap) {
        buildTiledGround(guildMapFile, guildMapTexture);
        spawnBatch = streetCount = mapStreets;
    } else {
        if (outgoingRow && !outgoingRow->backImage.empty() && !outgoingRow->frontImage.empty()) {
            buildTwoTileGround(outgoingRow->backImage, outgoingRow->frontImage);
            addClubLights();
        } else
            buildGround(DataLoader::getInstance()->getStageListData());
        spawnBatch = streetCount = clubStreets;
        lowerClub();
    }

    initOutgoingMyObjects();
    outgoingWaveCount = OutgoingCampaign::waveCount ? OutgoingCampaign::waveCount() : 0;
    outgoingWaveIndex = 0;
    if (!loadWave(0)) {
        // Without waves there is nothing to fight: the fight ends lost at once.
        battleResult = 0;
        startOutgoingComplete();
        return;
    }
    // The versus move speeds, with the first wave's figures.
    const stFightFigures& other = FightFigures::current;
    // Just the difference between the two slowing figures counts. With spd 1.5, spdd 0.1 and a
    // player's debuff of 0.2, the enemy's factor is 1.5 - 0.1 = 1.4; the max keeps it from falling
    // below 1. Later waves replace the figures but leave these speeds alone.
    AObject::ObjectMoveSpeed[1] =
        static_cast<float>(std::max(1.0, other.spd - (User::speedToolDebuffValue - other.spdd)) * walkSpeed);
    AObject::ObjectMoveSpeed[0] = static_cast<float>(
        std::max(1.0, User::speedToolBuffRate - (other.spdd - User::speedToolDebuffValue)) * walkSpeed);
    if (overlay)
        overlay->readyFight(0);
}

void ActionLayer::lowerClub()
{
    // A back taller than a street's reaches above the screen; as far as it does, the club may stand lower still,
    // where its overlay has room to spare, and the back keeps its foot on the club's pavement.
    const float backHeight = backTiles.empty() ? 0 : backTiles.front()->getContentSize().height;
    // With a back 80 taller than a street's and an overlay that has room for 50, groundDrop
    // becomes 50 and the back layer rises by 80 on top of the lowered ground. With no back tiles
    // both stay 0.
    const float above = std::max(0.0f, backHeight - fight::streetBackHeight);
    groundDrop = std::clamp(overlay ? overlay->groundDrop() : 0.0f, 0.0f, above);
    host.lowerBottomPanel(fight::loweredGround + groundDrop);
    backLayer->setPosition(0, groundOffsetY + fight::loweredGround + above);
}

void ActionLayer::addClubLights()
{
    // Each ground tile carries three turning lights, each at a pace of its own.
    for (const auto& tile : frontTiles)
        for (const ClubLight& light : clubLights) {
            auto sprite = engine::make<engine::Sprite>(light.picture);
            sprite->setName("clubLight");
            sprite->setPosition(light.position);
            sprite->setScale(clubLightScale);
            const auto seconds = static_cast<float>(5 + lrand48() % 6);
            sprite->runAction(act::forever(act::rotateBy(seconds, light.turn)));
            tile->addChild(sprite);
        }
    for (const ClubLight& light : clubLights)
        textureKeys.emplace_back(light.picture);
}

void ActionLayer::initOutgoingMyObjects()
{
    // Every gangster fights, this week's wanted ones too, each as in a versus fight.
    std::array<std::vector<stGangsterData*>, 3> own;
    for (auto& [uid, gangster] : UserDataManager::mapGangsterData)
        if (gangster->row)
            fileByLine(own, AObject::allocPvPData(gangster.get()), gangster->linePvP, true);
    fillRoster(0, own);
    spawnFirstBatch(0);
}

// Puts wave index on the other side and restarts that side's counters. Returns false when there is
// no such wave: no hook, an index at or past the count, or an out_of_range from the hook. In those
// cases nothing has been changed yet.
bool ActionLayer::loadWave(int index)
{
    if (!OutgoingCampaign::waveAt || index >= outgoingWaveCount)
        return false;
    const stOutgoingWave* wave = nullptr;
    try {
        wave = &OutgoingCampaign::waveAt(index);
    } catch (const std::out_of_range&) {
        return false;
    }
    takeWaveFigures(wave->figures);
    // The last wave is the boss wave: with 3 waves that is index 2, and a campaign of a single
    // wave starts with its bosses.
    const bool boss = index + 1 >= outgoingWaveCount;
    std::array<std::vector<stGangsterData*>, 3> lines;
    otherSupportDamage = 0;
    for (const stMatchPlayer& entry : wave->gster) {
        const stGangster* row = DataLoader::getInstance()->getGangsterData(entry.id);
        if (!row)
            continue;
        stGangsterData* record = AObject::allocPvPData(row, entry);
        if (boss) {
            record->beBoss.set(bossMarker);
            record->beBossPlain = bossMarker;
        }
        otherSupportDamage = std::max(otherSupportDamage, record->attackPlain);
        fileByLine(lines, record, record->linePvP, false);
    }
    spawnCount[1] = 0;
    deathCount[1] = 0;
    fillRoster(1, lines);
    spawnFirstBatch(1);
    waveTalks = wave->talk;
    waveSupports = wave->support;
    for (stSupport& support : waveSupports)
        support.done = false;
    // Supports and talks measure their delay from here. judgeOutgoing zeroes battleTime before
    // loading, so a later wave starts at 0.
    waveStartTime = battleTime;
    outgoingWaveIndex = index;
    return true;
}

// side is the beaten one. Of 3 waves, beating index 0 brings index 1 after 2 seconds, beating
// index 1 brings the bosses after 3, and beating index 2, or losing the player's side, ends the
// fight.
void ActionLayer::judgeOutgoing(int side)
{
    if (side == 1 && outgoingWaveIndex + 1 < outgoingWaveCount) {
        // The wave is beaten: after a pause, longer before the bosses, the next one comes on.
        battleResult = 2;
        // The step already waits under this tag; without the test a second call during the pause
        // would schedule the wave twice.
        if (getActionByTag(waveStepTag))
            return;
        const int next = outgoingWaveIndex + 1;
        const bool bossesNext = next + 1 >= outgoingWaveCount;
        scrollThreshold = bossesNext ? bossScrollThreshold : waveScrollThreshold;
        host.showStartRoundEffect(gameMode, next);
        runAction(act::after(bossesNext ? bossPauseSeconds : wavePauseSeconds,
                             [this, next] {
                                 scrollThreshold = fightScrollThreshold;
                                 battleTime = 0;
                                 for (auto& targets : targetObject)
                                     targets.clear();
                                 // A next wave that cannot be loaded counts as a win, since those
                                 // before it were beaten.
                                 if (!loadWave(next)) {
                                     battleResult = 1;
                                     startOutgoingComplete();
                                 } else if (overlay) {
                                     overlay->nextWave(outgoingWaveIndex);
                                 }
                             }),
                  waveStepTag);
        return;
    }
    startOutgoingComplete();
}

void ActionLayer::supportTick()
{
    if (battleResult != 2)
        return;
    for (stSupport& support : waveSupports) {
        if (support.done || battleTime - waveStartTime < support.dt)
            continue;
        // With a strongest attack of 5000, a rate of 0.5 deals 2500 and a rate of 0 falls back to
        // 500.
        const double rate = support.rate > 0 ? support.rate : leastSupportRate;
        const auto damage = static_cast<std::int64_t>(static_cast<double>(otherSupportDamage) * rate);
        if (damage < 1)
            continue;
        onActionOtherSupport(support.street, damage);
        support.done = true;
    }
}

void ActionLayer::talkTick()
{
    if (!overlay || battleResult != 2)
        return;
    for (stOutTalk& talk : waveTalks) {
        if (talk.shown || battleTime - waveStartTime < talk.dt)
            continue;
        talk.shown = true;
        overlay->showInfoBox(talk);
    }
}

// outgoingEnded lets the ending run once per fight, so completed cannot report the same win twice.
// A fight ended while still undecided counts as lost.
void ActionLayer::startOutgoingComplete()
{
    if (outgoingEnded)
        return;
    outgoingEnded = true;
    const bool won = battleResult == 1;
    if (battleResult == 2)
        battleResult = 0;
    engine::ColorLayer* black = addFadeLayer(outgoingOnMap ? 1.0f : 0.5f);
    black->runAction(act::fadeIn(fight::fadeSeconds));
    if (overlay)
        overlay->endFight(won);
    DataLoader::getInstance()->playSound(won ? victorySound : failedSound);
    if (won && OutgoingCampaign::completed)
        OutgoingCampaign::completed();
    returnToRounds(fight::fadeSeconds, outgoingEnd);
}

void ActionLayer::returnToRounds(float fadeSeconds, int endMode)
{
    // Back to the ordinary rounds once the screen is black.
    stopActionByTag(fadeTag);
    runAction(act::after(fadeSeconds,
                         [this, endMode] {
                             // These tests read the mode of the fight that just ended, so they
                             // must come before gameMode takes endMode.
                             if (isOutgoing() || gameMode == battleMode::practice)
                                 host.showTopMenu();
                             if (gameMode == battleMode::outgoingClub || gameMode == battleMode::practice) {
                                 host.lowerBottomPanel(0);
                                 backLayer->setPosition(0, groundOffsetY);
                             }
                             gameMode = endMode;
                             spawnBatch = streetCount = roundStreets;
                             // buildGround, called from dataSet, lays its tiles by tileWidth, so
                             // the default has to be back before it runs.
                             tileWidth = defaultTileWidth;
                             laneScale = 1;
                             scrollBase = 0.6f;
                             parallaxRate = 0.25f;
                             resetActionLayer();
                             dataSet(false);
                             removeChildByTag(fadeTag);
                             host.startRound();
                         }),
              fadeTag);
}
