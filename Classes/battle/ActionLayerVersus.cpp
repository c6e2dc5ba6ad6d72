/*
 * Runs a versus fight from its opening fade to the return to normal rounds, driven by one table
 * row per kind of fight. startVersus begins the fade and, when it is over, setUpVersus swaps in
 * the ground, rosters and first fighters through dataSetVersus. finishVersus reports the result at
 * once and leaves the clean-up to returnFromVersus after a second fade. gameMode tells which row
 * applies, while isTransition, versusStarting and endAfterStart keep an end request from cutting
 * into a fade.
 */
#include "battle/ABullet.h"
#include "battle/ActionLayer.h"
#include "battle/FightConstants.h"
#include "battle/FightTeams.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "core/plain/Records.h"
#include "engine/action/Actions.h"
#include "engine/render/Sprite.h"
#include "engine/render/TileMap.h"
#include "engine/scene/Director.h"
#include "state/PlayerRecords.h"
#include "state/UserDataManager.h"

#include <algorithm>
#include <map>

// The league roster and the elite roster read vMatchPlayer, and training reads the other two. They
// are read when the opening fade ends, not when startVersus is called, so they must be filled by
// then.
std::vector<stMatchPlayer> FightTeams::vMatchPlayer;
std::vector<stMatchTrain> FightTeams::vSupportTrain;
std::vector<stMatchTrain> FightTeams::vMatchTrain;

namespace act = engine::act;

namespace {

using fight::roundsMusic;
using fight::victorySound;
using fight::walkSpeed;

// The fades and the delayed steps behind them share this length, so the ground is swapped just as
// the black layer has finished fading in.
constexpr float versusFade = 1.0f;
constexpr float versusScrollThreshold = 300;
/// The training background starts drifting by this many points a frame.
constexpr float trainDriftStart = 0.5f;
/// Guild training takes at most this many entries of each member list.
constexpr std::size_t trainEntryLimit = 16;
constexpr int defaultStreets = 3;
/// Street heights are laid out for this screen height.
constexpr float designHeight = 1334;

/// How the fight's roster is built.
enum class Roster { league, elite, train, war };
/// What ground the fight stands on.
enum class Ground { street, tiled, train };

} // namespace

/// One versus fight: its mode values, its ground and roster, and what its start and end change around it.
struct ActionLayer::VersusMode {
    // gameMode takes these three in turn: start during the opening fade, fight from dataSetVersus
    // on, and end once returnFromVersus runs.
    int start;
    int fight;
    int end;
    Ground ground;
    // Null on tiled ground means that one of two road maps is drawn at random; the other grounds
    // don't read it.
    const char* tiledMap;
    const char* textureName;
    // Sets both streetCount and spawnBatch, so it is also the most fighters a side sends on at the
    // start.
    int streets;
    Roster roster;
    const char* music;
    /// The exit controls go, and the end fade covers the whole screen.
    bool groupControls;
    /// The band stands lower, over the bottom panel.
    bool lowered;
    /// An empty roster ends the fight as it starts.
    bool startCheck;
    /// Victory and failure are heard.
    bool resultSound;
};

// Matches the fight or start value, which lets finishVersus find the row even while the opening
// fade runs. The end value is left out, as 13 belongs to two rows. The rows are static, so the
// pointer stays valid inside delayed actions.
const ActionLayer::VersusMode* ActionLayer::versusMode(int mode)
{
    static const VersusMode modes[] = {
        {8, battleMode::pvp, 9, Ground::street, nullptr, nullptr, defaultStreets, Roster::league, "bgm_ingame_pvp",
         false, false, true, true},
        {10, battleMode::elite, 11, Ground::street, nullptr, nullptr, defaultStreets, Roster::elite, "bgm_ingame_pvp",
         false, false, true, true},
        {12, battleMode::group, 13, Ground::tiled, "tiled/map.tmx", "map.png", 11, Roster::league,
         "bgm_ingame_pvp_group", true, false, true, true},
        {14, battleMode::train, 15, Ground::train, nullptr, nullptr, 5, Roster::train, "bgm_ingame_train", false, true,
         true, true},
        {16, battleMode::war, 17, Ground::tiled, nullptr, "road.png", 10, Roster::war, "bgm_ingame_war", true, false,
         true, true},
        {18, battleMode::real, 13, Ground::tiled, "tiled/silmido.tmx", "road.png", 10, Roster::league, "bgm_ingame_war",
         true, false, false, true},
    };
    for (const VersusMode& entry : modes)
        if (entry.fight == mode || entry.start == mode)
            return &entry;
    return nullptr;
}

// versusMode also accepts start values, so the second test keeps the opening fade from counting as
// a fight.
bool ActionLayer::isVersusFight(int mode)
{
    const VersusMode* entry = versusMode(mode);
    return entry && entry->fight == mode;
}

// The banner value is stored first because setUpVersus reads it one fade later.
void ActionLayer::startReal(int bannerValue)
{
    realBannerValue = bannerValue;
    startVersus(battleMode::real);
}

// The region is kept as a bare pointer and read again for each defender, so it must outlive the
// war.
void ActionLayer::startWar(const stWarRegion* region)
{
    warRegion = region;
    startVersus(battleMode::war);
}

void ActionLayer::startVersus(int fightMode)
{
    const VersusMode* mode = versusMode(fightMode);
    if (!mode)
        return;
    // The start value holds until dataSetVersus puts the fight value in its place.
    gameMode = mode->start;
    versusStarting = true;
    endAfterStart = false;
    DataLoader::getInstance()->stopSoundCurBgm(true);
    isTransition = true;
    removeChildByTag(fadeTag);
    // Drops a delayed step still waiting under this tag, so that an earlier fade can't finish on
    // top of this one.
    stopActionByTag(fadeTag);
    engine::ColorLayer* black = addFadeLayer(0.5f);
    black->runAction(act::fadeIn(versusFade));
    runAction(act::after(versusFade, [this, mode] { setUpVersus(*mode); }), fadeTag);
    host.hideSupportPanel();
}

void ActionLayer::setUpVersus(const VersusMode& mode)
{
    host.hideTopMenu();
    if (mode.groupControls)
        host.setGroupExitUI(false);
    if (mode.lowered) {
        host.lowerBottomPanel(fight::loweredGround);
        backLayer->setPosition(0, groundOffsetY + fight::loweredGround);
    }
    resetActionLayer();
    dataSetVersus(mode);
    removeChildByTag(fadeTag);
    host.showStartRoundEffect(mode.fight, mode.fight == battleMode::real ? realBannerValue : 0);
    // Both flags must be cleared before the finishVersus calls below, which would otherwise take
    // the fight for one still in transition and return without ending it.
    isTransition = false;
    versusStarting = false;
    // An end asked for during the opening fade is carried out here. battleResult is still 2 from
    // dataSetVersus, so it is reported as a loss.
    if (endAfterStart) {
        endAfterStart = false;
        finishVersus();
        return;
    }
    if (!mode.startCheck)
        return;
    // The own side is tested first, so two empty rosters count as a loss. These results must come
    // after dataSetVersus, which sets battleResult to 2.
    if (vecActionGster[0].empty()) {
        battleResult = 0;
        finishVersus();
    } else if (vecActionGster[1].empty()) {
        battleResult = 1;
        finishVersus();
    }
}

// The gap between the own debuff and the other side's spdd slows side 1 and speeds up side 0 by
// the same amount. With spd 1.5, a debuff of 0.3 and spdd 0.1, side 1 gets 1.5 - 0.2 = 1.3 times
// walkSpeed. The floor of 1 keeps either side from dropping below walkSpeed.
void ActionLayer::setVersusMoveSpeeds()
{
    using User = UserDataManager;
    const stFightFigures& other = FightFigures::current;
    AObject::ObjectMoveSpeed[1] =
        static_cast<float>(std::max(1.0, other.spd - (User::speedToolDebuffValue - other.spdd)) * walkSpeed);
    AObject::ObjectMoveSpeed[0] = static_cast<float>(
        std::max(1.0, User::speedToolBuffRate - (other.spdd - User::speedToolDebuffValue)) * walkSpeed);
}

void ActionLayer::dataSetVersus(const VersusMode& mode)
{
    scrollThreshold = versusScrollThreshold;
    scrollSpeedMax = 0.5f;
    scrollSpeed = 0;
    cameraNudge = 0;
    marchTarget[2] = roundFrontLine;
    // The war's speeds follow from its first defender's figures.
    if (mode.roster != Roster::war)
        setVersusMoveSpeeds();
    deathCount = {};
    gameMode = mode.fight;
    AObject::dataPoolIndex = AObject::medalPoolIndex = 0;
    // Must be set before the rosters are built, since spawnFirstBatch takes its limit from
    // spawnBatch.
    spawnBatch = streetCount = mode.streets;
    buildVersusGround(mode);

    switch (mode.roster) {
    case Roster::league: initPvPObjects(false); break;
    case Roster::elite: initPvPObjects(true); break;
    case Roster::train: initTrainObjects(); break;
    case Roster::war: {
        waveSwitching = false;
        outgoingWaveIndex = 0;
        const bool elite = host.warKind() == eliteWarKind;
        initWarMyObjects(elite);
        // Loading the defender replaces FightFigures::current, so the speeds are worked out after
        // it and before the first fighter spawns. With no defender, side 1's roster stays empty
        // and setUpVersus ends the war as a win, provided the own roster has fighters.
        const bool defended = loadWarDefender(elite);
        setVersusMoveSpeeds();
        spawnFirstBatch(0);
        if (defended)
            spawnFirstBatch(1);
        break;
    }
    }

    // 2 stands for undecided; finishVersus counts only 1 as a win.
    battleResult = 2;
    enemySpawnStarted = false;
    hideStrongBox();
    host.readyFight(mode.fight);
    talkTimer = 0;
    strongBoxLevel = 0;
    DataLoader::getInstance()->playSound(mode.music, {}, 1, false);
}

void ActionLayer::buildVersusGround(const VersusMode& mode)
{
    // Reset here because only the tiled ground sets its own scale.
    laneScale = 1;
    if (mode.ground == Ground::street) {
        tileWidth = defaultTileWidth;
        buildGround(DataLoader::getInstance()->getStageListData());
        return;
    }
    if (mode.ground == Ground::tiled) {
        // The war is fought on either of two roads.
        buildTiledGround(mode.tiledMap   ? mode.tiledMap
                         : lrand48() % 2 ? "tiled/road.tmx"
                                         : "tiled/silmido.tmx",
                         mode.textureName);
        return;
    }
    // Without a stage row the training ground falls back to the parking lot picture.
    const stStageList* row = DataLoader::getInstance()->getStageListData();
    const std::string back =
        mode.ground == Ground::train ? (row ? row->back : std::string("parkinglot_back.png")) : "parkinglot_back.png";
    buildTwoTileGround(back, mode.ground == Ground::train ? "train_front.png" : "parkinglot_front.png");
    trainDrift = trainDriftStart;
}

void ActionLayer::buildTiledGround(const std::string& mapFile, const std::string& textureName)
{
    // The map fills the visible height, and the streets stand on it at the same share of the height.
    laneScale = visibleSize.height / designHeight;
    for (int i = 0; i < 2; ++i) {
        auto map = engine::make<engine::TileMap>(mapFile);
        const engine::Size size = map->getContentSize();
        // A 2000 by 1000 map on a height of 1334 is scaled by 1.334, making tileWidth 2668 and the
        // right edge of the pair 5336. A map without height keeps scale 1 and avoids a division by
        // zero.
        const float scale = size.height > 0 ? visibleSize.height / size.height : 1;
        map->setScale(scale);
        map->setAnchorPoint({0, 0});
        tileWidth = size.width * scale;
        map->setPosition(static_cast<float>(i) * tileWidth, 0);
        groundLayer->addChild(map);
        frontTiles.push_back(map);
    }
    textureKeys = {textureName};
    frontTileRight = backTileRight = 2 * tileWidth;
    frontTileLeft = backTileLeft = 0;
}

void ActionLayer::buildTwoTileGround(const std::string& back, const std::string& front)
{
    tileWidth = defaultTileWidth;
    for (int i = 0; i < 2; ++i) {
        const float x = static_cast<float>(i) * tileWidth;
        auto backTile = engine::make<engine::Sprite>(back);
        // Back tiles hang down from the back layer's origin, while front tiles stand up from the
        // ground layer's.
        backTile->setAnchorPoint({0, 1});
        backTile->setPosition(x, 0);
        backLayer->addChild(backTile);
        backTiles.push_back(backTile);
        auto frontTile = engine::make<engine::Sprite>(front);
        frontTile->setAnchorPoint({0, 0});
        frontTile->setPosition(x, 0);
        groundLayer->addChild(frontTile);
        frontTiles.push_back(frontTile);
    }
    textureKeys = {back, front};
    frontTileRight = backTileRight = 2 * tileWidth;
    frontTileLeft = backTileLeft = 0;
}

// Joins the three lines in order, replacing the old roster. battleSlot is then the fighter's index
// in the joined list, the same number spawnFirstBatch passes to spawnObject.
void ActionLayer::fillRoster(int side, std::array<std::vector<stGangsterData*>, 3>& lines)
{
    auto& roster = vecActionGster[static_cast<std::size_t>(side)];
    roster.clear();
    for (auto& line : lines)
        roster.insert(roster.end(), line.begin(), line.end());
    for (std::size_t i = 0; i < roster.size(); ++i)
        roster[i]->battleSlot = static_cast<int>(i);
}

// Sends on the head of the roster, up to spawnBatch: a roster of 7 with a batch of 3 spawns slots
// 0 to 2. spawnCount is added to rather than set, so it must be zero beforehand, as
// checkWarComplete makes it for each new defender.
void ActionLayer::spawnFirstBatch(int side)
{
    const auto index = static_cast<std::size_t>(side);
    const auto& roster = vecActionGster[index];
    for (int i = 0; i < std::min(static_cast<int>(roster.size()), spawnBatch); ++i) {
        spawnObject(i, roster[static_cast<std::size_t>(i)], side);
        ++spawnCount[index];
    }
    spawnTimer[index] = 0;
}

// Returns pointers borrowed from mapGangsterData, so the caller must not free them. Records
// without a row are dropped before their id is read.
std::vector<stGangsterData*> ActionLayer::ownFighters(bool oneOfEachId, bool withoutCaptives) const
{
    auto* user = UserDataManager::getInstance();
    std::vector<stGangsterData*> chosen;
    for (auto& [uid, gangster] : UserDataManager::mapGangsterData) {
        stGangsterData* record = gangster.get();
        if (!record->row || user->isSubeGangster(record->row->id))
            continue;
        if (withoutCaptives && FightTeams::mapCaptive.contains(record->uidText))
            continue;
        chosen.push_back(record);
    }
    if (!oneOfEachId)
        return chosen;
    // Of two copies of a gangster the grander one fights: rarity first, then enhance; the first on a tie.
    std::map<int, stGangsterData*> best;
    const auto grade = [](const stGangsterData* r) {
        // Rarity outweighs enhance as long as enhance stays below 10000: rarity 5 with enhance 3
        // gives 50003, rarity 4 with enhance 20 gives 40020.
        return static_cast<std::int64_t>(r->rarity.get()) * 10000 + r->enhance.get();
    };
    for (stGangsterData* record : chosen) {
        auto [slot, fresh] = best.try_emplace(record->row->id, record);
        if (!fresh && grade(record) > grade(slot->second))
            slot->second = record;
    }
    chosen.clear();
    // The map hands the fighters back in ascending id order, not in the order of mapGangsterData.
    for (auto& [id, record] : best)
        chosen.push_back(record);
    return chosen;
}

// Builds side 1 from received entries and skips ids without a gangster row. With one of each id
// the first entry wins, whatever its grade, unlike ownFighters, which keeps the best copy.
void ActionLayer::fillOtherRoster(const std::vector<stMatchPlayer>& entries, bool oneOfEachId)
{
    std::array<std::vector<stGangsterData*>, 3> other;
    std::vector<int> seen;
    for (const stMatchPlayer& entry : entries) {
        const stGangster* row = DataLoader::getInstance()->getGangsterData(entry.id);
        if (!row)
            continue;
        if (oneOfEachId) {
            if (std::ranges::find(seen, entry.id) != seen.end())
                continue;
            seen.push_back(entry.id);
        }
        stGangsterData* record = AObject::allocPvPData(row, entry);
        fileByLine(other, record, record->linePvP, false);
    }
    fillRoster(1, other);
}

// Both rosters are complete before either side spawns. The own fighters enter as records from
// allocPvPData, but are filed under the line of the player's own record.
void ActionLayer::initPvPObjects(bool oneOfEachId)
{
    std::array<std::vector<stGangsterData*>, 3> own;
    for (stGangsterData* record : ownFighters(oneOfEachId, false))
        fileByLine(own, AObject::allocPvPData(record), record->linePvP, true);
    fillRoster(0, own);
    fillOtherRoster(FightTeams::vMatchPlayer, oneOfEachId);
    spawnFirstBatch(0);
    spawnFirstBatch(1);
}

void ActionLayer::initTrainObjects()
{
    auto* user = UserDataManager::getInstance();
    std::array<std::vector<stGangsterData*>, 3> lent;
    // The limit counts members, not fighters: each of the 16 entries may bring several players.
    const std::size_t lentEntries = std::min(FightTeams::vSupportTrain.size(), trainEntryLimit);
    for (std::size_t i = 0; i < lentEntries; ++i)
        for (const stMatchPlayer& player : FightTeams::vSupportTrain[i].players)
            if (const stGangster* row = DataLoader::getInstance()->getGangsterData(player.id)) {
                stGangsterData* record = AObject::allocPvPTrainData(row, player);
                // The link points into the static vector, so refilling or resizing that vector
                // would leave it dangling while the record is in use.
                record->trainLink = &FightTeams::vSupportTrain[i];
                fileByLine(lent, record, record->linePvP, true);
            }
    std::array<std::vector<stGangsterData*>, 3> own;
    for (auto& [uid, gangster] : UserDataManager::mapGangsterData)
        if (gangster->row && !user->isSubeGangster(gangster->row->id)) {
            stGangsterData* record = AObject::allocPvPData(gangster.get());
            fileByLine(own, record, gangster->linePvP, true);
        }
    // The lent fighters walk in first, line by line, then the player's own.
    std::array<std::vector<stGangsterData*>, 3> side0;
    // Everything goes into the first line because fillRoster joins line by line. Kept in separate
    // lines, the lent and own fighters would alternate by line instead of all the lent ones coming
    // first.
    for (auto& line : lent)
        side0[0].insert(side0[0].end(), line.begin(), line.end());
    for (auto& line : own)
        side0[0].insert(side0[0].end(), line.begin(), line.end());

    std::array<std::vector<stGangsterData*>, 3> other;
    const std::size_t matchEntries = std::min(FightTeams::vMatchTrain.size(), trainEntryLimit);
    for (std::size_t i = 0; i < matchEntries; ++i)
        for (const stMatchPlayer& player : FightTeams::vMatchTrain[i].players)
            if (const stGangster* row = DataLoader::getInstance()->getGangsterData(player.id)) {
                stGangsterData* record = AObject::allocPvPData(row, player);
                record->trainLink = &FightTeams::vMatchTrain[i];
                fileByLine(other, record, record->linePvP, true);
            }
    fillRoster(0, side0);
    fillRoster(1, other);
    spawnFirstBatch(0);
    spawnFirstBatch(1);
}

void ActionLayer::finishVersus()
{
    const VersusMode* mode = versusMode(gameMode);
    if (!mode)
        return;
    // During the closing fade versusStarting is false, so a repeated call does nothing and the
    // result is reported once.
    if (isTransition) {
        // An overlay may end the fight while it is still being set up, as when its channel drops.
        if (versusStarting)
            endAfterStart = true;
        return;
    }
    isTransition = true;
    DataLoader::getInstance()->stopSoundCurBgm(true);
    engine::ColorLayer* black = addFadeLayer(mode->groupControls ? 1.0f : 0.5f);
    black->runAction(act::fadeIn(versusFade));
    stopActionByTag(fadeTag);
    runAction(act::after(versusFade,
                         [this, mode] {
                             // isTransition is released only after the clean-up, so no second end
                             // can start while the field is being rebuilt.
                             returnFromVersus(*mode);
                             isTransition = false;
                         }),
              fadeTag);
    // A fight that its overlay gives up while undecided is lost.
    const int won = battleResult == 1 ? 1 : 0;
    // The host hears the result right away, while the field itself is restored when the fade is
    // over.
    host.endFight(mode->fight, won);
    if (mode->resultSound)
        DataLoader::getInstance()->playSound(won ? victorySound : fight::failedSound, {}, 1, true);
}

void ActionLayer::returnFromVersus(const VersusMode& mode)
{
    gameMode = mode.end;
    if (mode.groupControls) {
        removeChildByTag(fadeTag);
        host.setGroupExitUI(true);
    }
    if (mode.lowered) {
        host.lowerBottomPanel(0);
        backLayer->setPosition(0, groundOffsetY);
    }
    if (mode.fight == battleMode::war) {
        parallaxRate = 0.25f;
        scrollBase = 0.6f;
        cameraNudge = 0;
        scrollThreshold = versusScrollThreshold;
        warWave = nullptr;
    }
    // Training hands the scheduler's time scale back according to the player's game speed setting.
    if (mode.fight == battleMode::train)
        engine::Director::getInstance()->getScheduler().setTimeScale(
            GameMaster::globalBuffGameSpeed == 2 ? timeScale : timeScaleDefault);
    // Undoes the sizes the versus ground and roster had set, before dataSet prepares the normal
    // round.
    spawnBatch = streetCount = defaultStreets;
    tileWidth = defaultTileWidth;
    laneScale = 1;
    host.showTopMenu();
    resetActionLayer();
    dataSet(false);
    removeChildByTag(fadeTag);
    host.startRound();
    DataLoader::getInstance()->playSound(roundsMusic, {}, 1, false);
}
