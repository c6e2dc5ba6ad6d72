#pragma once

#include "battle/AObject.h"
#include "battle/BattleHost.h"
#include "battle/FightWaves.h"
#include "engine/scene/Layer.h"

#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <vector>

class ADropEntity;
struct stSimulationInfo;
class ABullet;
struct stStage;
struct stStageList;
struct stOutgoing;
struct stWarRegion;
struct stWarWave;

/// Game modes of the battle: which kind of fight runs.
namespace battleMode {
inline constexpr int rounds = 0;
inline constexpr int defence = 1;
/// From here on the fights are versus fights.
inline constexpr int versus = 20;
inline constexpr int pvp = 20;
inline constexpr int elite = 21;
inline constexpr int group = 22;
inline constexpr int train = 23;
inline constexpr int war = 24;
inline constexpr int real = 25;
inline constexpr int practice = 26;
/// The outgoing fights: the group campaign and the club campaign.
inline constexpr int outgoingGroup = 27;
inline constexpr int outgoingClub = 28;
} // namespace battleMode

/// What the overlay over an outgoing fight hears from the battle. The overlay registers itself while it lives.
class FightOverlay {
public:
    virtual ~FightOverlay() = default;
    /// The fight is set up with its first wave.
    virtual void readyFight(int wave) = 0;
    virtual void nextWave(int /*wave*/) {}
    /// A talk line's second has come; each line comes once.
    virtual void showInfoBox(const stOutTalk& /*talk*/) {}
    /// A fighter of the other side has fallen.
    virtual void setDeathGangsterInfo(stGangsterData* /*record*/) {}
    /// The fight is over, won or lost.
    virtual void endFight(bool won) = 0;
    /// How much lower than a lowered fight's the overlay would have the ground, to give the street the room that
    /// its panel cannot use.
    virtual float groundDrop() const { return 0; }
};

/// The two practice teams as the practice screen holds them; it fills this in while it is open.
struct PracticeTeams {
    static std::function<std::vector<const stSimulationInfo*>(int team)> team;
};

/// The outgoing campaign as the battle needs it: the waves of the level being fought, and the news of a win. The
/// campaign screen fills it in at start-up.
struct OutgoingCampaign {
    /// Wave n of the selected level; throws `std::out_of_range` past the last.
    static std::function<const stOutgoingWave&(int index)> waveAt;
    static std::function<int()> waveCount;
    static std::function<void()> completed;
};

/// Gold and seconds of one finished round.
struct stRoundGetGold {
    std::int64_t gold = 0;
    float seconds = 0;
};

/// The one battle view of the game, in the upper half of the screen. The ordinary rounds run in it endlessly: the
/// gang walks right, fights each round's enemies and its gold reaches the player; other modes take it over for a fight.
class ActionLayer : public engine::Layer {
public:
    static ActionLayer* layer;
    static int gameMode;
    /// Visible height over the design height on the tiled-map grounds; street heights there scale by it.
    static float laneScale;
    static std::array<std::vector<stGangsterData*>, fighter::sides> vecActionGster;
    /// Entry k: the fighters that side k may target, rebuilt every frame.
    static std::array<std::vector<AObject*>, fighter::sides> targetObject;
    static constexpr float timeScale = 1.5f;
    static constexpr float timeScaleDefault = 1.0f;
    /// March goal x of side 0 and 1, then the front line x.
    static std::array<float, 3> marchTarget;

    /// Tag and z of the black fade layer.
    static constexpr int fadeTag = 10000;
    /// Tag of the delayed steps between waves, which ending a fight cancels.
    static constexpr int waveStepTag = 10001;
    /// Most fighters a side spawns per tick, by default.
    static constexpr int defaultSpawnBatch = 3;
    static constexpr float spawnInterval = 0.4f;
    static constexpr float defaultTileWidth = 1024;
    static constexpr float roundFrontLine = 337.5f;
    static constexpr float roundEndFade = 1.5f;

    explicit ActionLayer(BattleHost& host);
    ~ActionLayer() override;
    bool init() override;
    void onEnterFinished() override;
    /// Children added without a z order stack up in the order they come.
    using engine::Layer::addChild;
    void addChild(engine::Node* child) override;

    // The ordinary rounds.
    void dataSet(bool unused);
    void initPlayerObjects(bool unused);
    void initOtherObjects();
    AObject* spawnObject(int street, stGangsterData* record, int side);
    void addObject(int street, engine::Node* node);
    /// Pays the gold of a defeated fighter, through its loot when there is one.
    void addChildDropEntity(ADropEntity* drop, AObject* fighter);
    void addChildBullet(ABullet* bullet, AObject* shooter, engine::Vec2 point);
    void addChildStreetEffect(int street, engine::Node* node, engine::Vec2 point);
    /// Every live fighter of the side near the caster gets its attack or skill power raised by the amount.
    void addAtkBuff(int side, std::int64_t amount, const stGangster* row, AObject* caster);
    void addSkillBuff(int side, std::int64_t amount, const stGangster* row, AObject* caster);
    void startRoundComplete();
    void endRoundComplete();
    /// The round that follows a won or lost round, with or without a round skip and the ability-round buff.
    static std::int64_t nextRound(std::int64_t round, bool won, bool skip, bool abilityRound);
    /// Gold of one defeated fighter before the buffs and the spread.
    static std::int64_t killGoldBase(int mode, std::int64_t round, double balanceRate, int defenceKills);
    void resetActionLayer();

    // The versus fights: each start fades the view out, sets the fight up and tells its overlay it is ready; each
    // end (also the overlay's giving up) reports the result and fades back to the ordinary rounds.
    void startPvP() { startVersus(battleMode::pvp); }
    void startElite() { startVersus(battleMode::elite); }
    void startGroup() { startVersus(battleMode::group); }
    void startTrain() { startVersus(battleMode::train); }
    void startReal(int bannerValue);
    void startPvPComplete() { finishVersus(); }
    void startEliteComplete() { finishVersus(); }
    void startGroupComplete() { finishVersus(); }
    void startTrainComplete() { finishVersus(); }
    void startRealComplete() { finishVersus(); }
    bool isTransitionRunning() const { return isTransition; }

    // The guild war: the attack on one region fights its defenders one after another.
    /// The war kind in which each side fields one gangster of each kind.
    static constexpr int eliteWarKind = 3;
    void startWar(const stWarRegion* region);
    /// Also what the war overlay calls when the player leaves or the connection is lost.
    void startWarComplete() { finishVersus(); }
    /// True on the attack's last defender.
    bool isLastWave() const;
    /// The defender being fought, or null.
    const stWarWave* getWarWave() const { return warWave; }
    /// The player's own record that leads a guild-war attack; null in the elite war.
    stGangsterData* warLeader = nullptr;

    // Turf defence: endless waves of attackers until the player's side is wiped out; the kills are the score.
    void startDefence();
    void startDefenceComplete();
    void endDefenceComplete();
    /// How the attackers of a wave enter: 0 in front, 1 from behind, 2 from behind on even waves.
    static int defencePatternOf(int wave);
    /// Picks the entry pattern after each new wave.
    void setDefenceEnermyIndex();
    /// The break after every thousandth wave: the other side is cleared and, a second later, spawning resumes.
    void resetDefObject();
    /// How much further left an attacker from behind enters than usual, for the player's rear fighter at a screen x.
    static float ambushShiftFor(float anchorScreenX);
    /// A fighter of the other side has died in turf defence.
    void onDefenceKill();
    int getDefenceWave() const { return defenceWave; }
    /// Sets the wave count that the next choice of pattern reads.
    void setDefenceWave(int wave) { defenceWave = wave; }
    int getDefencePattern() const { return defencePattern; }
    int getDefenceBreak() const { return defenceBreak; }
    bool isDefenceBreakPending() const;

    // Supports.
    /// The player's support call: ten charges run through the street against the other side.
    void onActionSupport();
    /// The opponent's support in the campaign: twelve charges from the right, from the first lane down.
    void onActionOtherSupport(int lane, std::int64_t damage);
    /// A fighter's friend support: one charge through its street.
    void onActionFriendSupport(AObject* fighter);
    // The strong box of the ordinary rounds.
    /// Rolls whether this round has a box, and where it stands.
    void initRandomStrongBox();
    /// Opens the box into its reward, once a round.
    void openStrongBox();
    /// Opens a shown box by itself while the auto-open buff runs.
    void checkAutoOpenStrongBox();
    /// Puts loot at a point of the street and starts its drop; gold is varied and takes the gold buff.
    void addChildDropEntity(ADropEntity* drop, engine::Vec2 point, std::int64_t amount, bool randomise);
    bool isStrongBoxShown() const;
    /// What a box holds for a roll of 0 to 99: the reward kind (1 gold, 2 gems, 3 a ticket, 15 skulls, 21 fame).
    static int strongBoxReward(long roll, bool newBest, bool fameEvent, bool online);
    static std::int64_t strongBoxGems(std::int64_t round);
    /// Before the loot's own gold buff and spread.
    static std::int64_t strongBoxGold(std::int64_t round, double goldBuff);
    engine::Node* getStrongBoxButton() const { return strongBoxButton; }
    /// 0 after every fight of another mode; one more with each ordinary round.
    int strongBoxLevel = 0;
    /// The reward kind of the last box opened.
    int lastBoxReward = 0;
    /// The opponent's support damage base in the campaign.
    std::int64_t otherSupportDamage = 0;
    /// Restarts the music of the current mode; nothing during a start or end fade.
    void resumeBGM();
    /// Pauses or resumes a node and, `depth` levels down, its children.
    static void pauseAllChildren(engine::Node* node, int depth);
    static void resumeAllChildren(engine::Node* node, int depth);
    /// Adds a picture behind everything, scaled to cover the visible area.
    void addChildBack(engine::Node* node);

    // The outgoing fights.
    /// The overlay of the running fight, or null.
    static FightOverlay* overlay;
    /// Ends the ordinary rounds and starts a fight of the given campaign: the group campaign on the guild map, any
    /// other on its club ground.
    void startOutgoing(const stOutgoing* campaign);
    /// The end of an outgoing fight: the fade, the overlay's result, and the news of a win. Runs once a fight.
    void startOutgoingComplete();
    /// The gold counter is redrawn, and the level-up buttons checked, on the next one-second tick.
    void requestGoldRedraw() { goldChanged = true; }
    bool isOutgoing() const { return gameMode == battleMode::outgoingGroup || gameMode == battleMode::outgoingClub; }
    /// True on the last wave of the level.
    bool isBossWave() const { return outgoingWaveIndex + 1 >= outgoingWaveCount; }
    int getWaveIndex() const { return outgoingWaveIndex; }
    /// Ends the ordinary rounds and starts a practice fight of the two practice teams.
    void startSimul();
    void dataSetSimul();
    void initSimulObjects();
    /// The end of a practice fight; runs once a fight.
    void startSimulComplete();
    /// A practice unit: rarity 5, level 1, enhancement 1000, no passive, at its rank.
    static stGangsterData* allocSimulData(const stGangster* row, int position);

    // Targeting, camera and ground.
    void scheduleTargetting();
    AObject* findTarget(AObject* fighter);
    void scheduleGroundPos();
    void groundScroll(float dt);
    void addHideNode(float seconds, engine::Node* node, AObject* owner);
    void addRemoveNode(float seconds, engine::Node* node, AObject* owner);
    void delHideNode(AObject* owner);
    void delRemoveNode(AObject* owner);
    void onDeathNode(AObject* owner);
    void hideNodes(float dt);
    /// What a released fighter leaves: its pending hides and removals.
    void onRelease(AObject* owner);
    engine::Vec2 getScreenPos(const AObject* fighter) const;

    // Read by the fighters and the overlays.
    engine::Node* getCameraNode() const { return cameraNode; }
    /// The far background, which moves with parallax or, in training, drifts.
    engine::Node* getBackLayer() const { return backLayer; }
    engine::Node* getObjectLayer() const { return objectLayer; }
    BattleHost& getHost() const { return host; }
    int getStreetCount() const { return streetCount; }
    int getBattleResult() const { return battleResult; }
    std::int64_t getRoundValue() const { return roundValue; }
    std::int64_t getRoundGold() const { return roundGold; }
    std::int64_t getBestRoundGold() const { return bestRoundGold; }
    const stStage* getStage() const { return stage; }
    bool isEnemySpawnStarted() const { return enemySpawnStarted; }
    std::array<int, fighter::sides> deathCount{};
    /// Kills of the current turf defence.
    int defenceKills = 0;
    /// The support call's damage base.
    std::int64_t supportDamage = 0;

    /// How much lower than a lowered fight's the club's ground stands, for the overlay that fits under it.
    float getGroundDrop() const { return groundDrop; }

private:
    struct VersusMode;
    static const VersusMode* versusMode(int mode);
    /// Whether `mode` is a versus fight under way, not its start or end value.
    static bool isVersusFight(int mode);
    void startVersus(int fightMode);
    void setUpVersus(const VersusMode& mode);
    void dataSetVersus(const VersusMode& mode);
    void buildVersusGround(const VersusMode& mode);
    /// A ground of two copies of a tile map scaled to the visible height; the streets scale with it.
    void buildTiledGround(const std::string& mapFile, const std::string& textureName);
    /// A ground of two background and two front tiles.
    void buildTwoTileGround(const std::string& back, const std::string& front);
    /// Stands the club's ground as low as its overlay asks and its back picture allows.
    void lowerClub();
    void addClubLights();
    void finishVersus();
    void returnFromVersus(const VersusMode& mode);
    void initPvPObjects(bool oneOfEachId);
    void initTrainObjects();
    /// The player's gangsters that may fight a versus fight, as their own records: this week's wanted ones and the
    /// captives left out, and with `oneOfEachId` only the grandest copy of each gangster.
    std::vector<stGangsterData*> ownFighters(bool oneOfEachId, bool withoutCaptives) const;
    /// The other side's roster from the server's entries; unknown gangsters are skipped.
    void fillOtherRoster(const std::vector<stMatchPlayer>& entries, bool oneOfEachId);
    void setVersusMoveSpeeds();
    void initWarMyObjects(bool oneOfEachId);
    /// Builds the current defender's team without spawning it; false when there is no such defender.
    bool loadWarDefender(bool oneOfEachId);
    /// Builds the current defender's team and spawns its first batch; false when there is no such defender.
    bool initWarOtherObjects();
    /// The judge's call when a defender's team is wiped out: true when the attack is won, false while the next
    /// defender comes on.
    bool checkWarComplete();
    /// The player's fighters take the new defender's figures.
    void resetPlayerObject();
    const stWarRegion* warRegion = nullptr;
    const stWarWave* warWave = nullptr;
    bool waveSwitching = false;
    /// Joins the three lines into a side's roster, numbers its slots, and spawns its first batch.
    void fillRoster(int side, std::array<std::vector<stGangsterData*>, 3>& lines);
    void spawnFirstBatch(int side);
    int realBannerValue = 0;
    /// Set from a versus fight's start until it stands; an end asked for meanwhile is carried out then.
    bool versusStarting = false;
    bool endAfterStart = false;
    void hideStrongBox();
    void setUpDefence();
    void dataSetDefence();
    void initDefenceObjects();
    /// Appends the attackers of the next wave to the other side's roster.
    void addDefenceWave();
    /// Whether a fighter of the other side spawned now enters turf defence from behind.
    bool entersFromBehind() const;
    /// `ambushShiftFor` the rear fighter; none without one.
    float ambushShift() const;
    int defenceWave = 1;
    int defencePattern = 0;
    /// The player's rear fighter while attackers come from behind.
    engine::Weak<AObject> ambushAnchor;
    int previousPattern = 0;
    int defenceBreak = 0;
    bool backButtonShown = false;
    engine::Node* strongBoxButton = nullptr;
    engine::Skeleton* strongBoxSkeleton = nullptr;
    bool strongBoxOpened = false;
    /// A friend-support sound played less than half a second ago.
    bool friendSupportSound = false;

    struct TimedNode {
        float elapsed = 0;
        float duration = 0;
        engine::Ref<engine::Node> node;
        AObject* owner = nullptr;
    };

    /// The spawn-and-judge schedule.
    void spawnAndJudge(float dt);
    void spawnTick(int side, float dt);
    /// A side with no live fighter left; true when it ended the frame's work.
    bool judge(int side);
    void oneSecondTick(float dt);
    /// Now and then a fighter on the screen says one of its lines.
    void chatter(float dt);
    /// The gangsters that spoke lately, who keep quiet a while.
    std::vector<const stGangster*> recentTalkers;
    int recentTalkerCount = 0;
    /// The black layer of a fade, of the given share of the visible height.
    engine::ColorLayer* addFadeLayer(float heightShare);
    /// Lays the ground's tiles from `firstTile` (negative: behind the start) to the second ahead.
    void buildGround(const stStageList* ground, int firstTile = 0);
    void fileByLine(std::array<std::vector<stGangsterData*>, 3>& lines, stGangsterData* record, int line,
                    bool coinFlip);
    static void addTimed(std::vector<TimedNode>& list, float seconds, engine::Node* node, AObject* owner);
    void setUpOutgoing();
    /// Side 0 of an outgoing fight: every gangster of the player, as in a versus fight.
    void initOutgoingMyObjects();
    /// Fires the wave's supports whose time has come; one of too little damage waits.
    void supportTick();
    /// The ordinary rounds start again once a fight's closing fade has run.
    /// `endMode` is the mode's end value, which the reset reads.
    void returnToRounds(float fadeSeconds, int endMode);
    /// Fills side 1 with the enemies of a wave and copies its figures; false when there is no such wave.
    bool loadWave(int index);
    /// The judgement of an outgoing fight once a side has no fighter left.
    void judgeOutgoing(int side);
    void talkTick();

    BattleHost& host;
    engine::Size visibleSize;
    int nextChildZ = 1;
    engine::Node* backLayer = nullptr;
    engine::Node* cameraNode = nullptr;
    engine::Node* groundLayer = nullptr;
    engine::Node* objectLayer = nullptr;
    float groundOffsetY = 0;
    /// How much lower than a lowered fight's the club's ground stands.
    float groundDrop = 0;
    std::vector<std::string> textureKeys;
    std::vector<engine::Ref<engine::Node>> frontTiles;
    std::vector<engine::Ref<engine::Node>> backTiles;
    std::array<int, fighter::sides> spawnCount{};
    std::array<float, fighter::sides> spawnTimer{};
    std::array<std::vector<AObject*>, fighter::sides> lastSpawned;
    int battleResult = 2;
    bool enemySpawnStarted = false;
    bool isTransition = false;
    int spawnBatch = defaultSpawnBatch;
    int streetCount = 3;
    float tileWidth = defaultTileWidth;
    float battleTime = 0;
    float talkTimer = 0;
    std::int64_t roundValue = 10;
    std::int64_t roundTurnMax = 0;
    std::int64_t roundStartTime = 0;
    std::int64_t roundGold = 0;
    std::int64_t bestRoundGold = 0;
    std::vector<stRoundGetGold> roundGoldHistory;
    bool goldChanged = false;
    const stStage* stage = nullptr;

    // Camera and ground.
    float frontX = 0;
    float cameraTargetX = 0;
    float cameraNudge = 0;
    float scrollSpeed = 0;
    float scrollBase = 0.6f;
    float scrollSpeedMax = 0.5f;
    float scrollThreshold = 500;
    float scrollStep = 0;
    float parallaxRate = 0.25f;
    /// Turf defence: seconds since the set-up, for the opening camera glide.
    float defenceIntroTime = 0;
    /// Training: points a frame by which the background drifts left, as seen from the moving train.
    float trainDrift = 0;
    float frontTileRight = 0;
    float frontTileLeft = 0;
    float backTileRight = 0;
    float backTileLeft = 0;
    std::vector<TimedNode> hideList;
    std::vector<TimedNode> removeList;

    int outgoingWaveIndex = 0;
    int outgoingWaveCount = 0;
    /// The talk lines of the current wave, shown once each, timed from the wave's start.
    std::vector<stOutTalk> waveTalks;
    std::vector<stSupport> waveSupports;
    float waveStartTime = 0;
    /// The campaign being fought and whether it is fought on the guild map.
    const stOutgoing* outgoingRow = nullptr;
    bool outgoingOnMap = false;
    bool outgoingEnded = false;
};
