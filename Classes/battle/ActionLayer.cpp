/*
 * Runs the battle view: set-up on entering, the spawning and judging tick, a one-second tick and
 * the reset between fights. battleResult steers it: 2 means undecided, while 0 or 1 names the side
 * that was wiped out and stops the spawn tick until the value is 2 again. The rosters in
 * vecActionGster feed the spawning, and a side is judged when its roster is used up and none of
 * its fighters is left in AObject::objects. Rosters and target lists are static and hold bare
 * pointers, so the reset and the destructor must empty them.
 */
#include "battle/ActionLayer.h"
#include "battle/FightConstants.h"

#include "battle/ABullet.h"
#include "battle/ADropEntity.h"
#include "battle/AObject.h"
#include "battle/FightTeams.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "engine/action/Actions.h"
#include "engine/scene/Director.h"
#include "state/UserDataManager.h"

#include <limits>

ActionLayer* ActionLayer::layer = nullptr;
int ActionLayer::gameMode = battleMode::rounds;
float ActionLayer::laneScale = 1;
std::array<std::vector<stGangsterData*>, fighter::sides> ActionLayer::vecActionGster;
std::array<std::vector<AObject*>, fighter::sides> ActionLayer::targetObject;
std::array<float, 3> ActionLayer::marchTarget{std::numeric_limits<float>::max(), std::numeric_limits<float>::min(),
                                              ActionLayer::roundFrontLine};

void PlainBattleHost::showGoldUpEffect(std::uint64_t amount)
{
    UserDataManager::getInstance()->addGold(static_cast<std::int64_t>(amount));
}

namespace act = engine::act;

namespace {

using fight::practiceEnd;
using fight::roundsMusic;
using fight::trainEnd;

constexpr float fadeSeconds = 1.0f;
/// Chatter: a tick stays quiet on a roll of 0 to 19 of 100; below 71 the player's side speaks.
constexpr long chatterSkipChance = 19;
constexpr long chatterOwnSideChance = 71;
/// Speakers keep this far from the screen's edges.
constexpr float chatterEdge = 50;
constexpr float chatterSeconds = 3;
/// How many speakers are remembered before the memory starts again.
constexpr int chatterMemory = 11;
constexpr long chatterPauseBase = 4;
constexpr long chatterPauseSpread = 5;
/// Share of the visible height that the fades cover.
constexpr float battleHeightShare = 0.5f;
/// Where the list below the view starts when the main scene has not said.
constexpr float defaultListTopShare = 0.6f;

/// A reset before the game starts again stops the fight before the player's records go, and takes every fighter,
/// shot and drop with it, since they point at those records.
void stopWithReset()
{
    // The static initialiser registers the hooks once, however many views are made; the stop hook
    // therefore looks up the current view when it runs instead of capturing one.
    static const bool hooked = [] {
        GameMaster::addResetHook(GameMaster::ResetStep::StopBattle, [] {
            if (ActionLayer* fight = ActionLayer::layer) {
                fight->unscheduleAll();
                fight->unscheduleUpdate();
                fight->pause();
            }
        });
        GameMaster::addResetHook(GameMaster::ResetStep::RemoveObjects, [] {
            AObject::clearObjects();
            ABullet::clearBullets();
            ADropEntity::clearDropEntitys();
        });
        // The war's defenders and captives belong to the run that heard them.
        GameMaster::addResetHook(GameMaster::ResetStep::ClearPlayer, [] { FightTeams::resetWar(); });
        return true;
    }();
    (void)hooked;
}

} // namespace

ActionLayer::ActionLayer(BattleHost& host) : host(host)
{
    stopWithReset();
    layer = this;
    visibleSize = engine::Director::getInstance()->getVisibleSize();
    // The march goals are static and would otherwise carry over from an earlier view.
    marchTarget[0] = std::numeric_limits<float>::max();
    marchTarget[1] = std::numeric_limits<float>::min();
}

ActionLayer::~ActionLayer()
{
    for (auto& list : targetObject)
        list.clear();
    for (auto& list : vecActionGster)
        list.clear();
    // A newer view may have registered itself already, and its pointer must survive this one's
    // end.
    if (layer == this)
        layer = nullptr;
}

bool ActionLayer::init()
{
    setContentSize(visibleSize);
    // The view stands on the top of the list below it: its streets at its bottom, its sky up to the screen's top.
    float listTop = GameMaster::getInstance()->getListPos().y;
    if (listTop <= 0)
        listTop = visibleSize.height * defaultListTopShare;
    setPosition(0, listTop);
    // With a visible height of 1000 and no list position, the view stands at 600 and its back
    // layer 400 above that.
    groundOffsetY = visibleSize.height - listTop;
    auto back = engine::make<engine::Node>();
    back->setPosition(0, groundOffsetY);
    backLayer = back;
    addChild(back);

    // Ground and fighters hang under one node, so moving it shifts both together; backLayer stays
    // outside and can move at its own pace.
    auto camera = engine::make<engine::Node>();
    cameraNode = camera;
    auto ground = engine::make<engine::Node>();
    groundLayer = ground;
    camera->addChild(ground, 0);
    auto objectsNode = engine::make<engine::Node>();
    objectLayer = objectsNode;
    camera->addChild(objectsNode, 2);
    addChild(camera);
    return true;
}

void ActionLayer::addChild(engine::Node* child)
{
    engine::Layer::addChild(child, nextChildZ++);
}

void ActionLayer::onEnterFinished()
{
    engine::Layer::onEnterFinished();
    roundTurnMax = UserDataManager::getInstance()->getRoundTurnMax();
    // The first round is set up before the schedules exist, so that no tick meets a fight without
    // rosters.
    dataSet(false);
    scheduleUpdate();
    schedule("scheduleSpawn", [this](float dt) { spawnAndJudge(dt); });
    scrollBase = 0.6f;
    cameraNudge = 0;
    scrollThreshold = 500;
    scrollSpeedMax = 0.5f;
    schedule("scheduleGroundScroll", [this](float dt) { groundScroll(dt); });
    recentTalkerCount = 0;
    schedule(
        "scheduleTalkBox", [this](float dt) { oneSecondTick(dt); }, 1.0f);
    schedule("scheduleHideNode", [this](float dt) { hideNodes(dt); });
    DataLoader::getInstance()->playSound(roundsMusic, {}, 1, false);
}

void ActionLayer::spawnAndJudge(float dt)
{
    if (battleResult != 2)
        return;
    scheduleGroundPos();
    scheduleTargetting();
    if (battleResult != 2)
        return;
    for (int side = 0; side < fighter::sides; ++side) {
        // An empty roster is passed over, except for side 1 in defence, war and outgoing fights
        // and for both sides in practice. There 0 spawned of 0 counts as used up, and the side
        // goes on to the judgement.
        const auto& roster = vecActionGster[static_cast<std::size_t>(side)];
        // A wave may hold no enemy: it is judged at once.
        if (roster.empty() &&
            !(side == 1 && (gameMode == battleMode::defence || gameMode == battleMode::war || isOutgoing())) &&
            gameMode != battleMode::practice)
            continue;
        // Without this test a side would count as beaten while members of its roster were still
        // waiting to spawn.
        if (spawnCount[static_cast<std::size_t>(side)] >= static_cast<int>(roster.size())) {
            if (gameMode == battleMode::defence) {
                if (side == 0 && !backButtonShown) {
                    backButtonShown = true;
                    host.enableBackButton(true);
                }
                if (side == 1) {
                    addDefenceWave();
                    if (defenceBreak == 1)
                        continue;
                }
            }
            if (AObject::objects[static_cast<std::size_t>(side)].empty() && judge(side))
                return;
            // Asked again because a defence wave may just have lengthened the roster: 12 of 12
            // spawned becomes 12 of 18, and spawning goes on in the same tick.
            if (spawnCount[static_cast<std::size_t>(side)] >= static_cast<int>(roster.size()))
                continue;
        }
        spawnTick(side, dt);
    }
}

// Takes the beaten side, not the winner. A true result makes spawnAndJudge drop the rest of its
// tick, a false one lets it go on spawning.
bool ActionLayer::judge(int side)
{
    battleResult = side;
    switch (gameMode) {
    case battleMode::rounds: startRoundComplete(); return true;
    case battleMode::defence:
        if (side == 0) {
            startDefenceComplete();
            return true;
        }
        // Attackers wiped out only make room for the next wave.
        battleResult = 2;
        return false;
    case battleMode::outgoingGroup:
    case battleMode::outgoingClub: judgeOutgoing(side); return true;
    case battleMode::practice: startSimulComplete(); return true;
    case battleMode::war:
        // checkWarComplete brings on the next defender, so it is asked for side 1 alone. True is
        // returned although the war goes on, because the rosters may have changed under the
        // caller's loop.
        if (side == 1 && !checkWarComplete()) {
            // The next defender is on its way.
            battleResult = 2;
            return true;
        }
        finishVersus();
        return true;
    default: {
        // Only a fight under way ends here. The street's round may still be decided during a fight's start fade,
        // which must not end the fight as it stands; start and end values leave the result set until the next
        // set-up.
        if (isVersusFight(gameMode))
            finishVersus();
        return true;
    }
    }
}

void ActionLayer::oneSecondTick(float dt)
{
    battleTime += dt;
    if (isOutgoing()) {
        supportTick();
        talkTick();
    }
    // Gold changes set a flag, so the host redraws at most once per tick however many fighters
    // fall.
    if (goldChanged) {
        host.dataSetGold();
        goldChanged = false;
    }
    if (enemySpawnStarted)
        chatter(dt);
}

void ActionLayer::chatter(float dt)
{
    talkTimer -= dt;
    if (talkTimer > 0)
        return;
    // One roll decides both questions: 0 to 19 stays quiet, 20 to 70 picks the player's side and
    // 71 to 99 the other. After a quiet roll the timer stays run out, so the next tick rolls
    // again.
    const long roll = lrand48();
    if (roll % 100 <= chatterSkipChance || AObject::objects[0].empty() || AObject::objects[1].empty())
        return;
    std::array<std::vector<AObject*>, fighter::sides> candidates;
    for (int side = 0; side < fighter::sides; ++side)
        for (const AObject::Ref& fighter : AObject::objects[static_cast<std::size_t>(side)]) {
            const float x = getScreenPos(fighter.get()).x;
            // Speakers are remembered by gangster, so another copy of a recent one keeps quiet
            // too.
            if (fighter->isAlive() && x > chatterEdge && x < visibleSize.width - chatterEdge &&
                std::ranges::find(recentTalkers, fighter->getGangster()) == recentTalkers.end())
                candidates[static_cast<std::size_t>(side)].push_back(fighter.get());
        }
    std::size_t side = roll % 100 < chatterOwnSideChance ? 0 : 1;
    if (candidates[side].empty())
        side = 1 - side;
    if (candidates[side].empty()) {
        talkTimer = 0;
        return;
    }
    const auto& pick = candidates[side];
    AObject* speaker = pick[static_cast<std::size_t>(lrand48()) % pick.size()];
    speaker->showTalkBox(chatterSeconds);
    // Eleven speakers are remembered. The twelfth is not added but empties the list, so it may be
    // picked again next time.
    if (recentTalkerCount < chatterMemory) {
        recentTalkers.push_back(speaker->getGangster());
        ++recentTalkerCount;
    } else {
        recentTalkers.clear();
        recentTalkerCount = 0;
    }
    talkTimer = static_cast<float>(chatterPauseBase + lrand48() % chatterPauseSpread);
}

// Replaces an earlier fade layer. The new one starts fully transparent and the caller runs the
// fade; its high z keeps it above the children that the counting addChild stacks up.
engine::ColorLayer* ActionLayer::addFadeLayer(float heightShare)
{
    removeChildByTag(fadeTag);
    auto black = engine::make<engine::ColorLayer>(engine::Color{0, 0, 0, 255},
                                                  engine::Size{visibleSize.width, visibleSize.height * heightShare});
    black->setOpacity(0);
    black->setPosition(0, 0);
    addChild(black, fadeTag, fadeTag);
    return black;
}

void ActionLayer::startRoundComplete()
{
    engine::ColorLayer* black = addFadeLayer(battleHeightShare);
    black->runAction(act::fadeIn(roundEndFade));
    // Drops an end still pending, so that endRoundComplete does not run twice. The black layer's
    // own fade runs on another node and is not touched.
    stopActionByTag(fadeTag);
    runAction(act::after(roundEndFade, [this] { endRoundComplete(); }), fadeTag);
    host.startRoundComplete();
}

void ActionLayer::resumeBGM()
{
    static constexpr struct {
        int mode;
        const char* music;
    } musicOfMode[] = {{0, roundsMusic},         {1, "bgm_ingame_def"},        {20, "bgm_ingame_pvp"},
                       {21, "bgm_ingame_pvp"},   {22, "bgm_ingame_pvp_group"}, {23, "bgm_ingame_train"},
                       {26, "bgm_ingame_train"}, {24, "bgm_ingame_war"},       {25, "bgm_ingame_war"},
                       {27, "bgm_ingame_out"},   {28, "bgm_ingame_club"}};
    for (const auto& [mode, music] : musicOfMode)
        if (mode == gameMode)
            DataLoader::getInstance()->playSound(music, {}, 1, false);
}

// Depth 0 already reaches the direct children, depth 1 their children as well; nodes further down
// are not touched here.
void ActionLayer::pauseAllChildren(engine::Node* node, int depth)
{
    if (!node)
        return;
    node->pause();
    for (const auto& child : node->getChildren()) {
        if (depth < 1)
            child->pause();
        else
            pauseAllChildren(child, depth - 1);
    }
}

// Needs the depth used for pausing; with a smaller one the deeper nodes stay paused.
void ActionLayer::resumeAllChildren(engine::Node* node, int depth)
{
    if (!node)
        return;
    node->resume();
    for (const auto& child : node->getChildren()) {
        if (depth < 1)
            child->resume();
        else
            resumeAllChildren(child, depth - 1);
    }
}

void ActionLayer::addChildBack(engine::Node* node)
{
    const engine::Size size = node->getContentSize();
    // The larger ratio covers the whole area: for 640 by 960 and a picture of 320 by 640 it is 2,
    // not 1.5, and the height overhangs. A node without a size keeps its scale, as the ratio would
    // divide by zero.
    if (size.width > 0 && size.height > 0)
        node->setScale(std::max(visibleSize.width / size.width, visibleSize.height / size.height));
    addChild(node, 0, "back");
}

// Empties the view for the next set-up. gameMode must still hold the ended fight's value, since it
// picks which fighters are released below.
void ActionLayer::resetActionLayer()
{
    for (auto& tile : frontTiles)
        tile->removeFromParent();
    for (auto& tile : backTiles)
        tile->removeFromParent();
    textureKeys.clear();
    // Pending hides and removals are carried out now, because their timers are dropped further
    // down.
    for (TimedNode& entry : hideList)
        entry.node->setVisible(false);
    for (TimedNode& entry : removeList)
        entry.node->removeFromParent();
    backLayer->removeAllChildren();
    groundLayer->removeAllChildren();
    frontTiles.clear();
    backTiles.clear();
    cameraNode->setPositionX(0);
    backLayer->setPositionX(0);
    spawnCount = {};
    cameraTargetX = 0;
    frontX = 0;
    // Bare pointers to fighters and records go before the fighters themselves are reset.
    for (auto& list : targetObject)
        list.clear();
    for (auto& list : vecActionGster)
        list.clear();
    for (auto& list : lastSpawned)
        list.clear();
    // The end values of training and practice let their borrowed fighters go.
    if (gameMode == trainEnd)
        AObject::resetTrainObjects();
    else if (gameMode == practiceEnd)
        AObject::resetSimulObjects();
    else
        AObject::resetObjects();
    ABullet::resetBullets();
    spawnTimer = {};
    // A pending step of the fight just ended must not run inside the next one.
    stopActionByTag(waveStepTag);
    if (strongBoxSkeleton)
        strongBoxSkeleton->setAnimation("strongbox_close", false);
    ADropEntity::resetDropEntitys();
    hideList.clear();
    removeList.clear();
}
