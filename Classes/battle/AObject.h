#pragma once

#include "battle/TalkBubbles.h"
#include "core/plain/GameTypes.h"
#include "core/plain/StackStateMachine.h"
#include "engine/render/Sprite.h"
#include "engine/scene/Node.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/ui/Text.h"

#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

struct stGangster;
struct stGangsterData;
struct stMedalData;
struct stStage;
struct stMatchPlayer;
class ABullet;

/// States and events of a fighter beyond those of the game-wide table.
namespace fighter {
inline constexpr int STATE_SLEEP = 2048;
inline constexpr int EVENT_HIT = 2053;
inline constexpr int EVENT_FAINT_END = 2054;
inline constexpr int EVENT_SLEEP_END = 2055;

inline constexpr int debuffSlots = 17;
inline constexpr int buffSlots = 10;
/// A debuff ends when its timer reaches this; it is set to minus its extra seconds.
inline constexpr float debuffEnd = 7;

/// What each buff or debuff slot of a fighter holds, 0 where it holds nothing. The slots in use are also kept as bits,
/// so that a crowd's fighters each find theirs every frame without reading every slot.
template <int Slots>
class SlotKinds {
public:
    static_assert(Slots <= 32);

    std::int64_t operator[](std::size_t slot) const { return kinds[slot]; }
    auto begin() const { return kinds.begin(); }
    auto end() const { return kinds.end(); }
    void set(std::size_t slot, std::int64_t kind)
    {
        kinds[slot] = kind;
        const std::uint32_t bit = std::uint32_t{1} << slot;
        used = kind != 0 ? used | bit : used & ~bit;
    }
    void clear()
    {
        kinds.fill(0);
        used = 0;
    }
    /// The first slot in use from `slot` on, or `Slots` where none is.
    int nextInUse(int slot) const
    {
        const std::uint32_t later = slot < Slots ? used >> slot : 0;
        return later == 0 ? Slots : slot + std::countr_zero(later);
    }

private:
    std::uint32_t used = 0;
    std::array<std::int64_t, static_cast<std::size_t>(Slots)> kinds{};
};

/// Debuff slots by what they hold.
namespace debuff {
inline constexpr int stun = 0;
inline constexpr int longStun = 1;
inline constexpr int converted = 2;
inline constexpr int returnHome = 3;
inline constexpr int damageUp = 5;
inline constexpr int blinded = 6;
inline constexpr int pulled = 7;
inline constexpr int longTarget = 8;
inline constexpr int callDeath = 9;
inline constexpr int timeBomb = 16;
inline constexpr int damageCurse = 12;
inline constexpr int skillDelay = 13;
inline constexpr int notMove = 14;
inline constexpr int speed = 10;
inline constexpr int sleep = 11;
} // namespace debuff

/// Buff slots by what they hold.
namespace buff {
inline constexpr int defence = 0;
inline constexpr int immune = 1;
inline constexpr int penetSuck = 2;
inline constexpr int reflect = 3;
inline constexpr int attack = 4;
inline constexpr int skill = 5;
inline constexpr int notAttack = 6;
inline constexpr int skillReUseReady = 7;
inline constexpr int skillReUse = 8;
inline constexpr int clone = 9;
/// The value the skill-reuse slots hold.
inline constexpr std::int64_t skillReUseMarker = 8;
} // namespace buff

/// Tag of the action that pauses a volley's animation.
inline constexpr int volleyPauseTag = 2561;

/// Sides of the battle: index 0 is the player's.
inline constexpr int sides = 2;
} // namespace fighter

/// One fighter of the battle: a gangster drawn as a skeleton that decides for itself, once per frame, whether it
/// waits, walks, fights, is hit, stunned or dies. Fighters are pooled and never freed during a fight.
class AObject : public engine::Node, public StackStateMachine<AObject, -1> {
public:
    using Ref = engine::Ref<AObject>;

    // Shared tuning.
    static std::array<float, fighter::sides> ObjectMoveSpeed;
    static constexpr float ObjectHitDt = 0.3f;
    static constexpr float ObjectSkillHitDt = 0.35f;
    static constexpr float AttackMaxDelay = 3.5f;
    static constexpr float idleTimeMax = 0.5f;
    /// Skeletons are loaded at this scale.
    static constexpr float skeletonScale = 0.15f;

    /// The live fighters of each side; a converted fighter stays in its base side's list.
    static std::array<std::vector<Ref>, fighter::sides> objects;
    /// Idle player-side fighters by atlas.
    static std::map<std::string, std::vector<Ref>> objectPool;
    /// Other-side fighters whose fight has ended for them, kept until the scene clears it.
    static std::vector<Ref> objectRelease;
    /// Records built for the fight's enemies, reused fight after fight.
    static std::vector<std::unique_ptr<stGangsterData>> dataPool;
    static std::size_t dataPoolIndex;
    static std::vector<std::unique_ptr<stMedalData>> medalPool;
    static std::vector<engine::Ref<engine::Text>> damageTexts;
    /// The fighters' speech bubbles, kept for the whole game.
    static TalkBubbles talkBubbles;
    static std::vector<engine::Ref<engine::Text>> damageTextPool;
    static std::size_t medalPoolIndex;

    AObject();
    ~AObject() override;
    bool init() override;

    // Creation and pooling.
    static Ref create(stGangsterData* record);
    static AObject* allocObject(stGangsterData* record, int side);
    static void freeObject(AObject* fighter);
    static void resetObjects();
    /// The defence pulls the gang's rangers, or everyone else, 300 points back; the seconds the withdrawal takes.
    static float objectDefenceBack(bool rangers);
    /// After guild training: also the fighters lent by guild members are let go.
    static void resetTrainObjects();
    /// After a practice fight: no fighter is kept.
    static void resetSimulObjects();
    static void clearObjects();
    /// The skeleton data of an atlas; the first skeleton file asked for an atlas stays its skeleton.
    static engine::SkeletonData* getSkeleRendererCache(const std::string& atlas, const std::string& skeletonFile,
                                                       float scale);
    static void clearSkeletonCache();
    /// The atlas a record is drawn with: the super look from rarity 7.
    static const std::string& atlasOf(const stGangsterData* record);

    // Records for the other side.
    static stGangsterData* allocRecord();
    static stGangsterData* allocOtherData(long long stage, const stStage* stageRow, const stGangster* row);
    /// Versus records: an opponent's gangster, a guild member's in training, the player's own.
    static stGangsterData* allocPvPData(const stGangster* row, const stMatchPlayer& entry);
    static stGangsterData* allocPvPTrainData(const stGangster* row, const stMatchPlayer& entry);
    static stGangsterData* allocPvPData(stGangsterData* own);
    static stMedalData* allocMedalData();
    /// The nine attackers of a turf defence wave.
    static std::vector<stGangsterData*> allocDefenceObjects(int level);
    /// Attack, HP and skill power by the stat rule for a record's rarity, level plus enhance and the rates.
    static void applyStatRule(stGangsterData& record, std::int64_t levelAndEnhance, double attackRate, double hpRate,
                              double skillRate);

    void dataSet(stGangsterData* record);
    void setSpine();
    /// A picture of the interface's sheet, taken from the page of the body where that page holds a copy, so that a
    /// fighter's shadow, body and bar draw from one texture and a crowd's batches do not break at every fighter.
    engine::SpriteFrame* besideBody(std::string_view picture) const;
    /// Back to a blank fighter for reuse.
    virtual void reset();
    /// Set-up for the current mode, each time the fighter enters the stage.
    void initObject();
    /// Between two guild-war defenders: the player's fighter takes the new figures; its HP stays.
    void resetInitObject();
    /// An enemy skill is pulling or sending the fighter.
    bool isForcedMove() const { return forcedMove; }
    /// One of the gangster's two lines in a speech bubble over the head for `seconds`; nothing for an empty line.
    void showTalkBox(float seconds);
    /// The tag of the bubble shown, 0 when none.
    int getTalkBoxTag() const { return talkBoxTag; }

    void onEnter() override;
    /// A fighter far off the screen is neither posed nor drawn, nor is anything that hangs on it.
    void visit(engine::Renderer& renderer, const engine::Transform& parentToWorld, engine::Color inherited) override;
    /// The state machine and the fields that every step of a state reads lie within the first dozen cache lines.
    std::size_t scheduledBytes() const override { return 768; }

    // State.
    std::int64_t getHp() const { return hp; }
    void setHp(std::int64_t value) { hp = value; }
    std::int64_t getMaxHp() const { return maxHp; }
    void setMaxHp(std::int64_t value) { maxHp = value; }
    int getCountry() const { return country; }
    void setCountry(int side) { country = side; }
    int getBaseCountry() const { return baseCountry; }
    int getSpawnMode() const { return spawnMode; }
    void setSpawnMode(int mode) { spawnMode = mode; }
    AObject* getTarget() const { return target; }
    void setTarget(AObject* fighter) { target = fighter; }
    engine::Vec2 getTargetPos() const { return targetPos; }
    void setTargetPos(engine::Vec2 point) { targetPos = point; }
    int getStreetType() const { return streetType; }
    void setStreetType(int street) { streetType = street; }
    bool isAlive() const { return hp >= 1; }
    /// The top state's id, 0 when none.
    int getState() const;
    int getOldState() const { return GetLastTopId(); }
    /// False while the fighter may not be attacked.
    bool enableAttack() const;
    /// Asks for what looking over the fighters for targets reads of this one, a few fighters before it is read.
    void prefetchForTargeting() const;
    stGangsterData* getData() const { return data; }
    const stGangster* getGangster() const { return gangster; }
    engine::Skeleton* getSkeleton() const { return skeleton; }
    float getFacing() const { return facing; }
    float getRange() const { return range; }
    float getMoveSpeed() const { return moveSpeed; }
    double getAttackRate() const { return attackRate; }
    double getSkillRate() const { return skillRate; }
    double getTimeScale() const { return timeScale; }
    /// Numbers, words and markers over the head; the stun's and the sleep's signs.
    engine::Node* getLabelNode() const { return labelNode; }
    /// The back of the health bar, over the head.
    engine::Sprite* getHpBarBack() const { return hpBarBack; }
    engine::Node* getDebuffIconNode() const { return debuffIconNode; }
    float getAttackDelay() const { return attackDelay; }
    /// The share of the skill's cool time that the fighter waits.
    double getCoolRate() const { return coolRate; }
    /// Seconds added to the fighter's buffs.
    float getBuffTimeBonus() const { return buffTimeBonus; }
    std::int64_t getDebuffKind(int slot) const { return debuffKind[static_cast<std::size_t>(slot)]; }
    std::int64_t getBuffKind(int slot) const { return buffKind[static_cast<std::size_t>(slot)]; }
    std::int64_t getDebuffValue(int slot) const { return debuffValue[static_cast<std::size_t>(slot)]; }
    void setBuff(int slot, std::int64_t kind, std::int64_t value);
    void setDebuff(int slot, std::int64_t kind, float timer);

    /// Sends a state or event.
    void send(int event);
    void scheduleFsm();
    /// The per-frame tick: the state's handler, then the buff and debuff timers.
    void tick(float dt);

    // Geometry.
    /// Distance to `targetPos`; keeps `heading` and `facing`.
    float getTargetDistance();
    /// The y of a street in the current mode.
    static float getObjectPosY(int street);

    // Fighting.
    std::int64_t getSkillPowerValue() const;
    std::int64_t getAttackPowerValue() const;
    void attackObject();
    void attackMelee(bool isSkill, bool stun, float knock, bool showEffect);
    void attackRange(bool isSkill, bool stun, float knock);
    /// The sweep of the fan skills: every enemy in a box ahead.
    void attackWideObject(bool stun, float knock);

    // Target finders of the skills: each scans the live fighters of the other side once, in list order.
    /// True when one of the debuff or buff slots holds the skill bit as its kind.
    bool holdsSkill(skillType::Mask kind) const;
    /// The nearest ranged enemy within `reach`, else the nearest short-range one, else (not for conversion) the
    /// current target; `kind` filters out enemies that already suffer a conflicting effect.
    AObject* findLongTarget(skillType::Mask kind, float reach);
    /// The enemy a long-target skill picks out within 800 px: a boss first, then a crowd fighter, then any other;
    /// when all are marked already, one of the marked at random.
    AObject* findLongTargetEx();
    /// Fills `hits` with up to `count` enemies in front nearer than `reach`, crowd fighters first, nearest first.
    int findWideTargets(skillType::Mask kind, int count, float reach);
    /// Fills `hits` with up to `count` enemies in front within 730 px, ranged fighters first, nearest first.
    int fireRandTarget(skillType::Mask kind, int count);
    /// The enemy a pull drags in: in front, at least 140 px away, a ranged one before a short-range one.
    AObject* findComeonTarget();
    /// The enemy near the current target that a time bomb goes to: an unbombed one 250 px or more from the target,
    /// else a close one, else one already bombed.
    AObject* findTimeBombTarget(float reach);
    /// The enemy a drain goes to: the nearest at full health, else above half, else any.
    AObject* findBloodTarget(float reach);
    /// The enemy a death mark goes to: the nearest boss, else the nearest beyond the fighter's reach, else the
    /// farthest within it.
    AObject* findDeathTarget(float reach);
    /// Fills `hits` with the two enemies a conversion takes: bosses first, then as the death mark ranks them.
    int findToMyCountryTarget(float reach);
    const std::vector<AObject*>& getHits() const { return hits; }

    // Skill effects on this fighter, from the acting fighter.
    /// Burns the fighter for the amount every half second while it and the burner live.
    void objectDotDamage(std::int64_t amount, AObject* attacker);
    /// Drags the fighter to a point beside the puller; false when it resisted or evaded.
    bool objectCommon(AObject* puller, engine::Vec2 at);
    /// Sends the fighter walking back toward its own side; the seconds the walk takes.
    float objecReturnHome();
    void objectSleepDebuff(AObject* actor);
    /// Turns the fighter to the converter's side for a while, with the converter's attack and skill power.
    void objectToMyCountry(AObject* converter);
    /// A blinding blow that drives the fighter away for a while.
    void objectEyeAttack(AObject* attacker, std::int64_t damage);
    /// Slows the fighter for `seconds` plus the actor's bonus.
    void objectSpeedDebuff(AObject* actor, float seconds, float iconScale);
    /// Every hit the fighter takes for a while grows by its own skill power, more with each curse.
    void objectDamageDebuff(AObject* actor);
    /// Plants or feeds the bomb that explodes on the fighter three seconds after the first bomber's.
    void objectTimeBombDebuff(AObject* bomber);
    /// The fighter receives the strength of an ally that sacrificed itself.
    void objectSacrificed(AObject* dying);

    // Skill effects of the acting fighter.
    /// The death skill of a sacrifice: an ally near by gets this fighter's strength.
    void objectSacrifice();
    /// Holds the victim and drains it five times, a second apart.
    void objecBloodSchedule(AObject* victim);
    /// One drain: attack and skill power pass from the victim to this fighter, then a blow that heals it.
    void objecBloodTarget(AObject* victim);
    /// The drained fighter's marker, for `seconds` or until it or its drainer falls.
    void objecBloodTargetSchedule(AObject* drainer, float seconds);
    /// A still of the sheet's third frame on the debuff icons, for `seconds` (0: until the icons are cleared).
    void showAnimationEffect(const std::string& sheet, float scale, float seconds);
    /// The stars of a stun or the signs of a sleep over the head: played, or a still when effects are not animated.
    void showStatusEffect(const std::string& sheet, float seconds);
    /// Summons a random gangster beside this fighter.
    void objectRecallGang();
    /// Summons a copy of this fighter that never uses its skill and leaves when its buff ends.
    void objectClone();
    void objectDeathExplosion();
    void objectTimeBombExplosion();
    /// Heals by the amount, at most to the full hit points, and shows it; false when nothing could be healed.
    bool onHeal(std::int64_t amount);
    /// The hand-wind shot, placed beside the target.
    void attackHandWind();
    void objectTrap();
    void objectFlowerpot();
    /// The fighter will come back once, at half health.
    void objectResurrect();
    /// Gives up hit points down to a twentieth of the full amount.
    void objectHPAllin();
    /// Heals up to five allies out of the fighter's own hit points.
    void objectGroupHeal();
    /// The buff a caster gives, shown at this fighter.
    void showOtherBuffEffect(const stGangster* row, bool isAttack);
    bool isResurrecting() const { return resurrecting; }
    /// A picture over the fighter's head, in place of the one with the same tag, for `seconds`.
    void showHeadEffect(const std::string& image, float scale, int tag, float seconds);
    /// The row's skill image over the head.
    void showHeadEffect(const stGangster* row, int tag, float seconds);
    bool isSummoned() const { return summoned; }
    int getSummonCount() const { return summonCount; }
    AObject* getBombSource() const { return bombSource; }

    // Skills.
    /// The skill is ready now; some rules change state, so call it once per decision.
    bool isUseSkill();
    void enterStateSkill();
    /// One hit of the skill, by its kind.
    void skillObject();
    /// The skills of the rows that buff, summon or curse rather than strike.
    void buffSkill();
    /// Starts the skill from walking or battle, with its sound.
    void startSkill();
    /// A hit on this fighter; false when it missed.
    bool damaged(int kind, AObject* attacker, std::int64_t damage, bool isSkill, bool stun, float knock, bool noCounter,
                 bool fixedDamage, ABullet* bullet, int criticalBonus);
    /// A projectile reached this fighter.
    bool attackedBullet(ABullet* bullet, std::int64_t mask1, std::int64_t mask2, bool isSkill, bool noEffects,
                        bool blast, int kind);
    /// Hit points fall by the damage, not below 0 (1 under a saving buff); the number shows over the head.
    void damagedLabelEffect(std::int64_t damage, bool isSkill, bool critical);
    /// The numbers over the fighters' heads, pooled for the whole game.
    static engine::Text* allocDamageText();
    static void freeDamageText(engine::Text* label);
    static void clearDamageText();
    void showMissLabel();
    void showMyEffect(bool isSkill, float seconds, bool aimed);

    // Per-frame handlers and state hooks, registered with the state machine.
    void whileNone(float dt);
    void whileIdle(float dt);
    void whileMove(float dt);
    void whileBattle(float dt);
    void whileAttack(float dt);
    void whileSkill(float dt);
    void whileDamaged(float dt);
    void whileFaint(float dt);
    void whileDeath(float dt);
    void whileSleep(float dt);
    void enterState(EventObject* event);
    void leaveState(EventObject* event);
    void onEvent(EventObject* event);

private:
    /// The player's side: speed, delay and the rates of the mode and of the opposing side's figures. `growth` is
    /// what makes the fight harder as it goes on: the defence's kills, or the round.
    void applyOwnRates(int mode, float baseDelay, bool ranger, double growth);
    /// Passive 14 narrows the rates' gap to 1; no rate stays above 1.
    void settleRates();
    /// Passive 5 and worn cool-time medals shorten the skill's cool time; a buff-time medal lengthens the fighter's
    /// buffs and the debuffs it deals.
    void applyTimingBonuses();
    /// A slow's start (true) lowers the time scale by one step and its end raises it again; the delay, the walking
    /// speed and the skeleton follow.
    void shiftSlow(bool slowing);
    /// A sleeping fighter that is hit wakes, and the blow may become a sure critical.
    void setSleepCritical(double& criticalChance);
    /// Empties both sides: the fighters `released` picks are let go, the others kept in the pool for reuse.
    static void releaseAll(const std::function<bool(const AObject&)>& released);
    /// The teleport flash of the tag over the head, shown for a moment.
    engine::Sprite* teleportFlash(int tag);
    void registerStates();
    void playAnimation(const char* name, bool loop, int state);
    /// Length of an animation, 0 without a skeleton or animation.
    float animationLength(const char* name) const;
    void damagedEnd();
    void deathEnd();
    void enterDeath();
    void endBuff(int slot);
    void endDebuff(int slot);
    void hideHpBar();
    void updateHpBar();
    void placeBars();
    /// An enemy a finder may pick: alive, not dying, not this fighter, and open to attack.
    bool isEligible(const AObject* candidate) const;
    /// A skill's reach, cut by the fighter's range debuff.
    float reducedReach(float reach) const;
    /// The fighters of the other side.
    const std::vector<Ref>& enemies() const;
    /// Fills `hits` with up to `count` living enemies in front nearer than `reach` that `skip` lets through, those
    /// that `comesFirst` picks ahead of the rest, nearest first within each group.
    int rankInFront(float reach, int count, const std::function<bool(const AObject*)>& skip,
                    const std::function<bool(const AObject*)>& comesFirst);
    /// The candidate lies on the side the fighter heads to.
    bool inFront(const AObject* candidate) const;
    /// Splits the candidates nearer than the death mark's limit into those beyond the fighter's reach, nearest first,
    /// and those within it, farthest first.
    void rankByDeathReach(const std::vector<AObject*>& candidates, std::map<float, AObject*>& beyond,
                          std::map<float, AObject*>& within) const;
    /// The march goal of the fighter's side on its street.
    engine::Vec2 marchGoal() const;
    void knockBack(AObject* attacker, float knock, const ABullet* bullet, bool fixedDamage);
    /// A number or word over the head, in place of the one with the same tag: it springs up, rises and fades.
    void showLabel(int tag, const std::string& text, engine::Color color, float size, engine::Vec2 at);
    /// The value of the first medal of a kind, 0 without one.
    int medalValue(int medalType) const;
    /// The damage of the skill's ground projectiles.
    std::int64_t groundSkillDamage() const;
    /// True when the shot to the target climbs or falls less than 45 degrees.
    bool passesAngleTest();
    /// True when an evasion medal makes the fighter escape an effect; shows the miss.
    bool evades();
    bool isImmune() const;
    /// A summoned fighter beside this one, from a record of the pool.
    AObject* summon(stGangsterData* record);
    /// The end of a clone's buff: it leaves the fight.
    void releaseClone();
    /// The flash of a fighter called in by a recall.
    void effectRecallGang();
    /// The flash of a clone coming (`coming`) or going.
    void effectCloneGang(bool coming);

    std::int64_t hp = 0;
    std::int64_t maxHp = 0;
    int country = 0;
    int baseCountry = 0;
    int spawnMode = 0;
    // Read by every step of a walk, beside the fields above and below, within what the scheduler asks for ahead.
    bool forcedMove = false;
    float range = 0;
    float moveSpeed = 0;
    std::string skeletonAtlas;
    engine::Skeleton* skeleton = nullptr;
    engine::Sprite* hpBarBack = nullptr;
    engine::ProgressSprite* hpBar = nullptr;
    engine::Node* labelNode = nullptr;
    engine::Node* debuffIconNode = nullptr;
    engine::Sprite* shadow = nullptr;
    engine::Sprite* attackEffect = nullptr;
    stGangsterData* data = nullptr;
    const stGangster* gangster = nullptr;
    float stateTime = 0;
    float stateElapsed = 0;
    bool hitDone = false;
    engine::Weak<AObject> target;
    engine::Vec2 targetPos;
    int streetType = 0;
    int attackCount = 0;
    float skillTimer = 0;
    int skillCharging = 0;
    int animationState = -1;
    float attackTimer = 0;
    engine::Vec2 heading{1, 0};
    float facing = 1;
    engine::Rect bounds;
    fighter::SlotKinds<fighter::debuffSlots> debuffKind;
    std::array<float, fighter::debuffSlots> debuffTimer{};
    std::array<std::int64_t, fighter::debuffSlots> debuffValue{};
    fighter::SlotKinds<fighter::buffSlots> buffKind;
    std::array<float, fighter::buffSlots> buffTimer{};
    std::array<std::int64_t, fighter::buffSlots> buffValue{};
    std::int64_t savedAttack = 0;
    std::int64_t savedSkill = 0;
    double timeScale = 1;
    double delayScale = 1;
    double attackRate = 1;
    double hpRate = 1;
    double skillRate = 1;
    int talkBoxTag = 0;
    float attackDelay = 1;
    std::int64_t stolenSkill = 0;
    std::int64_t stolenAttack = 0;
    float buffTimeBonus = 0;
    float debuffTimeBonus = 0;
    float faintRate = 0;
    float rangeReduction = 0;
    double coolRate = 1;
    int defenceUses = 0;
    int defenceUseLimit = 3;
    float shotTimer = 0;
    float hitInterval = 0;
    float skillHitScale = 1;
    int shotsLeft = -1;
    /// The fighters a multi-target finder picked.
    std::vector<AObject*> hits;
    int sleepSourceEnhance = 0;
    int callDeathSourceEnhance = 0;
    engine::Weak<AObject> bombSource;
    bool sacrificeReceived = false;
    bool deathSkillDone = false;
    bool summoned = false;
    bool resurrecting = false;
    int summonCount = 0;
    /// The share by which the fighter's explosions shrink.
    float areaReduction = 0;
    float shotDelay = 0;
    float shotPause = 0;
    engine::Sprite* skillEffect = nullptr;
};
