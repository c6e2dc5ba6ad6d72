/*
 * Builds, pools and ticks the fighters of both sides. allocObject puts a fighter in the list of
 * its side, onEnter starts its state machine, and tick runs that machine and then ages the buffs
 * and debuffs. freeObject takes one fighter out during a fight, while the reset functions empty
 * both lists through releaseAll and differ in which fighters they keep for reuse. A fighter in the
 * pool has lost its body but keeps its bars, shadow and label nodes, so setSpine and placeBars
 * have to run again before it is used.
 */
#include "battle/AObject.h"

#include "battle/ActionLayer.h"
#include "core/plain/Records.h"
#include "engine/render/Renderer.h"
#include "state/PlayerRecords.h"

#include <algorithm>

using namespace UnitState;
using namespace fighter;

std::array<float, sides> AObject::ObjectMoveSpeed{150, 120};
// Fighters in play, indexed by baseCountry. A converted fighter changes country but stays in its
// original list.
std::array<std::vector<AObject::Ref>, sides> AObject::objects;
// Idle fighters by skeletonAtlas, the same key that allocObject works out from a record with
// atlasOf.
std::map<std::string, std::vector<AObject::Ref>> AObject::objectPool;
// Fighters of side 1 freed during a fight. They stay alive and are not reset until releaseAll
// runs.
std::vector<AObject::Ref> AObject::objectRelease;
std::vector<std::unique_ptr<stGangsterData>> AObject::dataPool;
std::size_t AObject::dataPoolIndex = 0;
std::vector<std::unique_ptr<stMedalData>> AObject::medalPool;
std::size_t AObject::medalPoolIndex = 0;
std::vector<engine::Ref<engine::Text>> AObject::damageTexts;
TalkBubbles AObject::talkBubbles;
std::vector<engine::Ref<engine::Text>> AObject::damageTextPool;

namespace {

/// Skeletons by atlas, kept for the life of the process.
std::unordered_map<std::string, engine::Ref<engine::SkeletonData>>& skeletonCache()
{
    static std::unordered_map<std::string, engine::Ref<engine::SkeletonData>> cache;
    return cache;
}

const std::string defaultSkeleton = "spine/Man_Normal_Melee.json";
const std::string defaultAtlas = "spine/Atlas_Myun_Normal.atlas";
constexpr int superRarity = 7;
constexpr float blendSeconds = 0.2f;
constexpr int hpBarOpacity = 150;
constexpr float hpBarScale = 0.75f;
constexpr int shadowOpacity = 100;
/// The interface's pictures that a fighter draws beside its body; its body's page holds copies of them.
constexpr std::string_view hpBarBackPicture = "business_bar_back.png";
constexpr std::string_view hpBarPicture = "enemy_bar_gauge.png";
constexpr std::string_view shadowPicture = "shadow.png";
/// A death mark's odds beyond the enhance ratio, in the rounds and in the versus fights.
constexpr double callDeathRoundsOdds = 75;
constexpr double callDeathVersusOdds = 25;

/// Child z orders of a fighter's parts.
namespace layer {
constexpr int shadow = 0;
constexpr int body = 1;
constexpr int hpBar = 2;
constexpr int labels = 3;
constexpr int icons = 4;
} // namespace layer

} // namespace

AObject::AObject() = default;

AObject::~AObject() = default;

bool AObject::init()
{
    registerStates();
    return true;
}

// Gives each state its own update handler and all of them the same enter and leave handlers, then
// loads the transitions. A push keeps the state below for a later pop, while a replace gives it
// up. With idle, battle and attack stacked, STATE_DAMAGED replaces the attack, so
// EVENT_DAMAGED_END returns to battle and the broken attack is not resumed. Damage during battle
// itself is pushed, and it also returns to battle.
void AObject::registerStates()
{
    const auto add = [this](int id, UpdateHandler update) {
        AddState(id, update, &AObject::enterState, &AObject::leaveState);
    };
    add(STATE_NONE, &AObject::whileNone);
    add(STATE_DEATH, &AObject::whileDeath);
    add(STATE_IDLE, &AObject::whileIdle);
    add(STATE_MOVE, &AObject::whileMove);
    add(STATE_BATTLE, &AObject::whileBattle);
    add(STATE_ATTACK, &AObject::whileAttack);
    add(STATE_SKILL, &AObject::whileSkill);
    add(STATE_DAMAGED, &AObject::whileDamaged);
    add(STATE_FAINT, &AObject::whileFaint);
    add(STATE_SLEEP, &AObject::whileSleep);

    // Most events share their number with the state they lead to, but the operation decides what
    // happens: STATE_DAMAGED sent to a sleeper only pops the sleep, and sent to a fainted fighter
    // it changes no state. Death can be reached from every other state and is left only for
    // STATE_NONE.
    struct Row {
        int from;
        int event;
        StackOperation operation;
        // Read for pushes, replaces and clear-pushes; the other rows carry 0.
        int to;
    };
    // The order matters only where a state lists an event twice, which none does.
    static constexpr Row table[] = {
        {STATE_NONE, STATE_IDLE, CLEAR_PUSH, STATE_IDLE},
        {STATE_NONE, STATE_DEATH, REPLACE, STATE_DEATH},
        {STATE_IDLE, STATE_MOVE, PUSH, STATE_MOVE},
        {STATE_IDLE, STATE_BATTLE, PUSH, STATE_BATTLE},
        {STATE_IDLE, STATE_DAMAGED, PUSH, STATE_DAMAGED},
        {STATE_IDLE, STATE_FAINT, PUSH, STATE_FAINT},
        {STATE_IDLE, STATE_DEATH, REPLACE, STATE_DEATH},
        {STATE_IDLE, EVENT_HIT, EVENT, 0},
        {STATE_IDLE, STATE_SLEEP, PUSH, STATE_SLEEP},
        {STATE_MOVE, EVENT_MOVE_END, POP, 0},
        {STATE_MOVE, STATE_DAMAGED, PUSH, STATE_DAMAGED},
        {STATE_MOVE, STATE_FAINT, PUSH, STATE_FAINT},
        {STATE_MOVE, STATE_DEATH, REPLACE, STATE_DEATH},
        {STATE_MOVE, STATE_SKILL, PUSH, STATE_SKILL},
        {STATE_MOVE, EVENT_HIT, EVENT, 0},
        {STATE_MOVE, STATE_SLEEP, PUSH, STATE_SLEEP},
        {STATE_BATTLE, STATE_IDLE, CLEAR_PUSH, STATE_IDLE},
        {STATE_BATTLE, STATE_ATTACK, PUSH, STATE_ATTACK},
        {STATE_BATTLE, STATE_SKILL, PUSH, STATE_SKILL},
        {STATE_BATTLE, STATE_MOVE, PUSH, STATE_MOVE},
        {STATE_BATTLE, STATE_DAMAGED, PUSH, STATE_DAMAGED},
        {STATE_BATTLE, EVENT_HIT, EVENT, 0},
        {STATE_BATTLE, STATE_FAINT, PUSH, STATE_FAINT},
        {STATE_BATTLE, STATE_DEATH, REPLACE, STATE_DEATH},
        {STATE_BATTLE, STATE_SLEEP, PUSH, STATE_SLEEP},
        {STATE_ATTACK, EVENT_ATTACK_END, POP, 0},
        {STATE_ATTACK, STATE_DAMAGED, REPLACE, STATE_DAMAGED},
        {STATE_ATTACK, EVENT_HIT, EVENT, 0},
        {STATE_ATTACK, STATE_FAINT, REPLACE, STATE_FAINT},
        {STATE_ATTACK, STATE_DEATH, REPLACE, STATE_DEATH},
        {STATE_ATTACK, STATE_SLEEP, REPLACE, STATE_SLEEP},
        {STATE_SKILL, EVENT_SKILL_END, POP, 0},
        {STATE_SKILL, STATE_DAMAGED, REPLACE, STATE_DAMAGED},
        {STATE_SKILL, EVENT_HIT, EVENT, 0},
        {STATE_SKILL, STATE_FAINT, REPLACE, STATE_FAINT},
        {STATE_SKILL, STATE_DEATH, REPLACE, STATE_DEATH},
        {STATE_SKILL, STATE_SLEEP, REPLACE, STATE_SLEEP},
        {STATE_DAMAGED, STATE_DAMAGED, REPLACE, STATE_DAMAGED},
        {STATE_DAMAGED, STATE_DEATH, REPLACE, STATE_DEATH},
        {STATE_DAMAGED, EVENT_DAMAGED_END, POP, 0},
        {STATE_DAMAGED, STATE_FAINT, REPLACE, STATE_FAINT},
        {STATE_DAMAGED, EVENT_HIT, EVENT, 0},
        {STATE_DAMAGED, STATE_SLEEP, REPLACE, STATE_SLEEP},
        {STATE_FAINT, EVENT_FAINT_END, POP, 0},
        {STATE_FAINT, EVENT_HIT, EVENT, 0},
        {STATE_FAINT, STATE_FAINT, EVENT, 0},
        {STATE_FAINT, STATE_DAMAGED, EVENT, 0},
        {STATE_FAINT, STATE_DEATH, REPLACE, STATE_DEATH},
        {STATE_FAINT, STATE_SLEEP, REPLACE, STATE_SLEEP},
        {STATE_DEATH, STATE_NONE, CLEAR_PUSH, STATE_NONE},
        {STATE_ATTACK, STATE_MOVE, REPLACE, STATE_MOVE},
        {STATE_SKILL, STATE_MOVE, REPLACE, STATE_MOVE},
        {STATE_DAMAGED, STATE_MOVE, REPLACE, STATE_MOVE},
        {STATE_SLEEP, EVENT_SLEEP_END, POP, 0},
        {STATE_SLEEP, STATE_DAMAGED, POP, 0},
        {STATE_SLEEP, EVENT_HIT, POP, 0},
        {STATE_SLEEP, STATE_FAINT, REPLACE, STATE_FAINT},
        {STATE_SLEEP, STATE_SLEEP, REPLACE, STATE_SLEEP},
        {STATE_SLEEP, STATE_DEATH, REPLACE, STATE_DEATH},
    };
    for (const Row& row : table) {
        switch (row.operation) {
        case PUSH: AddPushTransition(row.from, row.event, row.to, &AObject::onEvent); break;
        case POP: AddPopTransition(row.from, row.event, &AObject::onEvent); break;
        case REPLACE: AddReplaceTransition(row.from, row.event, row.to, &AObject::onEvent); break;
        case CLEAR_PUSH: AddClearPushTransition(row.from, row.event, row.to, &AObject::onEvent); break;
        // Plain events land here: they call onEvent and leave the stack alone.
        default: AddEventTransition(row.from, row.event, &AObject::onEvent); break;
        }
    }
    SetInitialState(STATE_NONE);
}

AObject::Ref AObject::create(stGangsterData* record)
{
    Ref fighter = engine::make<AObject>();
    if (fighter)
        fighter->dataSet(record);
    return fighter;
}

// Rarity 7 and above uses the super atlas, lower ones the normal atlas. The result also serves as
// the pool key.
const std::string& AObject::atlasOf(const stGangsterData* record)
{
    return record->getRarity() < superRarity ? record->row->atlas : record->row->atlasSuper;
}

// Binds a new fighter to its record. The atlas is set before setSpine, which reads it, and the
// body comes before the bars, because besideBody looks for pictures on the body's page and
// placeBars needs the measured bounds.
void AObject::dataSet(stGangsterData* record)
{
    data = record;
    gangster = record->row;
    skeletonAtlas = atlasOf(record);
    setSpine();

    // The parts are built once and outlive reset; later bodies only swap the pictures in them.
    if (!hpBarBack) {
        auto back = engine::make<engine::Sprite>(besideBody(hpBarBackPicture));
        back->setOpacity(hpBarOpacity);
        back->setScale(hpBarScale);
        auto bar = engine::make<engine::ProgressSprite>(besideBody(hpBarPicture));
        bar->setKind(engine::ProgressSprite::Kind::LeftToRight);
        const engine::Size size = back->getContentSize();
        // The middle of the back picture.
        bar->setPosition(size.width / 2, size.height / 2);
        back->addChild(bar);
        hpBarBack = back;
        hpBar = bar;
        addChild(back, layer::hpBar);

        auto labels = engine::make<engine::Node>();
        labelNode = labels;
        addChild(labels, layer::labels);
        auto icons = engine::make<engine::Node>();
        debuffIconNode = icons;
        addChild(icons, layer::icons);

        auto ground = engine::make<engine::Sprite>(besideBody(shadowPicture));
        ground->setOpacity(shadowOpacity);
        shadow = ground;
        addChild(ground, layer::shadow);
    }
    placeBars();
}

// Hangs the bar at the top of the body, with labels and icons 10 lower: a body 180 high gives 180
// and 170. Must run after setSpine has measured bounds; without a skeleton the height is 0 and the
// bar sits at the feet.
void AObject::placeBars()
{
    const float height = bounds.size.height;
    hpBarBack->setPosition(0, height);
    labelNode->setPosition(0, height - 10);
    debuffIconNode->setPosition(0, height - 10);
}

// Looks up by atlas alone, so the first caller's skeleton file and scale hold for everyone who
// later asks for that atlas. Two scales of one skeleton would need two atlas names.
engine::SkeletonData* AObject::getSkeleRendererCache(const std::string& atlas, const std::string& skeletonFile,
                                                     float scale)
{
    auto& cache = skeletonCache();
    auto found = cache.find(atlas);
    // A failed load is stored as null and found here too, so it is not tried again until the cache
    // is cleared.
    if (found != cache.end())
        return found->second;
    engine::Ref<engine::SkeletonData> loaded = engine::SkeletonData::load(skeletonFile, atlas, scale);
    // Loot shares this cache and has none of a fighter's animations.
    if (loaded && loaded->hasAnimation("Idle"))
        for (const char* from : {"Move", "Attack", "Damaged", "SKill", "Stun"})
            if (loaded->hasAnimation(from))
                loaded->setMix(from, "Idle", blendSeconds);
    // A missing skeleton is reported once by the loader; the fighter then fights without a body.
    cache[atlas] = loaded;
    return loaded;
}

void AObject::clearSkeletonCache()
{
    // The next request for any atlas loads it from its files again, including those that failed
    // before.
    skeletonCache().clear();
}

// Builds the body, measures it and points the fighter's other pictures at the body's page. Does
// nothing while a body exists; reset removes the old one, which is why a pooled fighter gets a new
// body here.
void AObject::setSpine()
{
    if (skeleton)
        return;
    std::string file = gangster->spine;
    std::string atlas = skeletonAtlas;
    // File and atlas belong together, so if either is missing both are replaced. Only the local
    // copies change: skeletonAtlas stays as it is, because the pool is keyed by it.
    if (file.empty() || atlas.empty()) {
        file = defaultSkeleton;
        atlas = defaultAtlas;
    }
    engine::SkeletonData* skeletonData = getSkeleRendererCache(atlas, file, skeletonScale);
    auto body = engine::make<engine::Skeleton>(skeletonData);
    body->setColor(engine::colors::white);
    skeleton = body;
    addChild(body, layer::body);
    animationState = -1;
    // Poses the body without advancing time, so that the bounding box is taken from a posed
    // skeleton.
    body->update(0);
    bounds = skeletonData ? body->getBoundingBox() : engine::Rect{};
    // Null on the first call from dataSet, which creates the parts afterwards. The shadow is
    // created last, so once it exists both bar sprites do too.
    if (shadow) {
        shadow->setFrame(besideBody(shadowPicture));
        hpBarBack->setFrame(besideBody(hpBarBackPicture));
        hpBar->setFrame(besideBody(hpBarPicture));
    }
}

// Prefers the copy of the picture on the body's own page, so that both draw from one texture.
// Falls back to the interface's picture when there is no body, no skeleton data or no copy on that
// page.
engine::SpriteFrame* AObject::besideBody(std::string_view picture) const
{
    engine::SpriteFrameCache& frames = *engine::SpriteFrameCache::getInstance();
    const engine::SkeletonData* body = skeleton ? skeleton->getData() : nullptr;
    engine::SpriteFrame* copy = body ? frames.findCopy(body->getPageFile(), picture) : nullptr;
    return copy ? copy : frames.get(picture);
}

// Hands out a fighter already listed in objects, which keeps it alive behind the plain pointer.
// Side 1 is built new each time; side 0 takes a pooled fighter with the same atlas if there is
// one.
AObject* AObject::allocObject(stGangsterData* record, int side)
{
    auto& pool = objectPool[atlasOf(record)];
    if (side == 1 || pool.empty()) {
        Ref fighter = create(record);
        fighter->country = fighter->baseCountry = side;
        objects[static_cast<std::size_t>(side)].push_back(fighter);
        return fighter;
    }
    Ref fighter = pool.back();
    pool.pop_back();
    fighter->country = fighter->baseCountry = 0;
    objects[0].push_back(fighter);
    // skeletonAtlas needs no update, because the fighter came from the pool of exactly that atlas.
    fighter->data = record;
    fighter->gangster = record->row;
    fighter->setSpine();
    // The new body may have another height than the last one.
    fighter->placeBars();
    return fighter;
}

// Takes a fighter out of play. One of side 0 is reset and can be reused at once; one of side 1 is
// parked in objectRelease with its state and body intact, so code that still points at it during
// the fight finds it unchanged.
void AObject::freeObject(AObject* fighter)
{
    Ref keep = fighter;
    // baseCountry and not country picks the list, since a converted fighter has the other country
    // for a while.
    auto& list = objects[static_cast<std::size_t>(fighter->baseCountry)];
    std::erase(list, keep);
    if (fighter->baseCountry != 0) {
        if (ActionLayer::layer)
            ActionLayer::layer->onRelease(fighter);
        objectRelease.push_back(keep);
    } else {
        objectPool[fighter->skeletonAtlas].push_back(keep);
        fighter->reset();
    }
    fighter->removeFromParent(false);
}

void AObject::visit(engine::Renderer& renderer, const engine::Transform& parentToWorld, engine::Color inherited)
{
    // Bars, numbers, icons and skill effects stay within this reach of the feet, in the fighter's own points.
    static const engine::Rect reach{{-450, -250}, {900, 1200}};
    // The reach runs from 450 left to 450 right of the feet and from 250 below to 950 above. When
    // none of it is in view the fighter and all its children are left undrawn; a part drawn
    // farther out would vanish with it.
    if (isVisible() && !renderer.isInView(parentToWorld * getTransformToParent() * reach))
        return;
    engine::Node::visit(renderer, parentToWorld, inherited);
}

// Keeps side 0 in the pool for the next fight and lets the others go.
void AObject::resetObjects()
{
    releaseAll([](const AObject& fighter) { return fighter.baseCountry != 0; });
}

void AObject::resetTrainObjects()
{
    // Fighters lent by guild members are not the player's, so they are not kept for the rounds.
    releaseAll(
        [](const AObject& fighter) { return fighter.baseCountry != 0 || (fighter.data && fighter.data->trainLink); });
}

void AObject::resetSimulObjects()
{
    releaseAll([](const AObject&) { return true; });
}

// Empties both lists. Fighters the predicate picks are reported to the layer and let go, the
// others return to the pool of their atlas. The loop walks the lists themselves, so nothing called
// from it may add or remove fighters there.
void AObject::releaseAll(const std::function<bool(const AObject&)>& released)
{
    for (auto& side : objects)
        for (Ref& fighter : side) {
            if (released(*fighter)) {
                if (ActionLayer::layer)
                    ActionLayer::layer->onRelease(fighter);
                fighter->reset();
                fighter->removeFromParent(true);
            } else {
                fighter->reset();
                fighter->removeFromParent(false);
                objectPool[fighter->skeletonAtlas].push_back(fighter);
            }
        }
    objects[0].clear();
    objects[1].clear();
    // Fighters parked by freeObject were already reported and detached, so only their reset is
    // left to do.
    for (Ref& fighter : objectRelease)
        fighter->reset();
    objectRelease.clear();
}

void AObject::clearObjects()
{
    // Goes first: it moves fighters into the pool and returns their damage numbers, and both are
    // cleared after it.
    resetObjects();
    objectPool.clear();
    clearDamageText();
    talkBubbles.clear();
}

// Brings a fighter back to STATE_NONE with no schedule, target or body. The bars, the shadow and
// the empty label and icon nodes stay for reuse.
void AObject::reset()
{
    SetInitialState(STATE_NONE);
    stopAllActions();
    unschedule("scheduleFsm");
    stateTime = stateElapsed = attackTimer = 0;
    hitDone = false;
    target = nullptr;
    if (skeleton) {
        skeleton->clearAnimation();
        skeleton->stopAllActions();
        skeleton->removeFromParent();
        skeleton = nullptr;
    }
    if (labelNode) {
        // Numbers still showing go back to their pool.
        for (const engine::Ref<engine::Text>& label : std::vector<engine::Ref<engine::Text>>(damageTexts))
            if (label->getParent() == labelNode)
                freeDamageText(label);
        // Has to follow the loop above, which recognises this fighter's numbers by their parent.
        labelNode->removeAllChildren();
    }
    if (debuffIconNode)
        debuffIconNode->removeAllChildren();
    // Tag 0 means that no bubble is showing.
    if (talkBoxTag != 0)
        talkBubbles.take(this, talkBoxTag);
    talkBoxTag = 0;
    unscheduleAll();
}

// Runs whenever the fighter is added to a running scene, which is also how a pooled one starts
// again after reset stopped its schedule and set STATE_NONE.
void AObject::onEnter()
{
    engine::Node::onEnter();
    initObject();
    scheduleFsm();
    send(STATE_IDLE);
    // Idle starts with its longest time already counted as spent, instead of from zero.
    stateElapsed = idleTimeMax;
}

int AObject::getState() const
{
    const int id = GetCurrentStateId();
    // A negative id, when the machine has no current state, reads as STATE_NONE.
    return id < 0 ? STATE_NONE : id;
}

// Only hints to the processor to load these cache lines; it changes nothing and can be left out of
// a call without altering a result.
void AObject::prefetchForTargeting() const
{
    // The place lies on a node's first two lines; life, spawning, street and buffs on lines of their own.
    const auto* node = reinterpret_cast<const char*>(static_cast<const engine::Node*>(this));
    __builtin_prefetch(node);
    __builtin_prefetch(node + 64);
    __builtin_prefetch(&hp);
    __builtin_prefetch(&spawnMode);
    __builtin_prefetch(&streetType);
    __builtin_prefetch(&buffKind);
}

bool AObject::enableAttack() const
{
    return buffKind[buff::notAttack] != static_cast<std::int64_t>(skillType::NotAttack);
}

// The timer is time already spent, not time left: tick counts it up to debuffEnd, so passing
// debuffEnd - 3 makes the debuff last 3 seconds.
void AObject::setDebuff(int slot, std::int64_t kind, float timer)
{
    const auto index = static_cast<std::size_t>(slot);
    debuffKind.set(index, kind);
    debuffTimer[index] = timer;
}

// Starts the full time anew. Whatever the slot held is overwritten without the steps that tick
// takes when a buff runs out.
void AObject::setBuff(int slot, std::int64_t kind, std::int64_t value)
{
    const auto index = static_cast<std::size_t>(slot);
    buffKind.set(index, kind);
    buffTimer[index] = 0;
    buffValue[index] = value;
}

void AObject::send(int event)
{
    static constexpr float origin[3] = {0, 0, 0};
    DispatchEvent(event, origin, 0, nullptr, true, nullptr);
}

// The name is the one reset uses to stop the ticking, so the two must stay equal.
void AObject::scheduleFsm()
{
    schedule("scheduleFsm", [this](float dt) { tick(dt); });
}

void AObject::tick(float dt)
{
    // The handler may send this fighter back to its pool; it must live to the end of the tick.
    Ref keep = this;
    UpdateFSM(dt);
    // Each slot is looked at as the slots before it left it.
    for (int slot = buffKind.nextInUse(0); slot < buffSlots; slot = buffKind.nextInUse(slot + 1)) {
        const auto index = static_cast<std::size_t>(slot);
        buffTimer[index] += dt;
        // Buffs last buffTimeBonus longer than debuffs, which end at debuffEnd alone.
        if (buffTimer[index] >= buffTimeBonus + debuffEnd) {
            if (slot != buff::attack && slot != buff::skill)
                skillTimer = 0;
            // The value 1 marks a death that was only put off, as endDebuff does for a death mark.
            // When the protection runs out the death happens after all, and the slot is cleared
            // first so that the death handlers no longer see the protection.
            if (buffKind[index] == static_cast<std::int64_t>(skillType::NotDeath) && buffValue[index] == 1) {
                hp = 0;
                hideHpBar();
                buffKind.set(index, 0);
                buffValue[index] = 0;
                send(STATE_DEATH);
                return;
            }
            // Done while the slot still names the clone, before the kind is cleared below.
            if (buffKind[index] == static_cast<std::int64_t>(skillType::Clone))
                releaseClone();
            // SkillEvasion keeps its value after the buff itself is over.
            if (buffKind[index] != static_cast<std::int64_t>(skillType::SkillEvasion))
                buffValue[index] = 0;
            buffKind.set(index, 0);
        }
    }
    for (int slot = debuffKind.nextInUse(0); slot < debuffSlots; slot = debuffKind.nextInUse(slot + 1)) {
        const auto index = static_cast<std::size_t>(slot);
        debuffTimer[index] += dt;
        if (debuffTimer[index] >= debuffEnd)
            endDebuff(slot);
    }
}

// Frees the slot and then undoes or triggers what the debuff stood for. The kind is already 0
// while a case runs, but debuffValue is cleared only at the end and can still be read.
void AObject::endDebuff(int slot)
{
    const auto index = static_cast<std::size_t>(slot);
    debuffKind.set(index, 0);
    switch (slot) {
    case debuff::converted:
        // Side and strengths are restored before a target is sought, so findTarget is asked about
        // a fighter back on its own side. During an attack or skill the old target stays, as it
        // does when none is found.
        country = baseCountry;
        data->attackPlain = savedAttack;
        data->skillPlain = savedSkill;
        if (getState() != STATE_ATTACK && getState() != STATE_SKILL && ActionLayer::layer)
            if (AObject* found = ActionLayer::layer->findTarget(this))
                target = found;
        break;
    case debuff::returnHome: forcedMove = false; break;
    case debuff::callDeath:
        if (isAlive()) {
            // Zero or negative enhancement counts as 1, which also keeps the division below from
            // dividing by zero.
            const double base = callDeathSourceEnhance <= 0 ? 1 : callDeathSourceEnhance;
            const double own = data->enhancePlain <= 0 ? 1 : static_cast<double>(data->enhancePlain);
            // A mark from enhancement 10 on a fighter with 50 gives 20, plus 75 in the rounds or
            // 25 in versus: 95 or 45. The roll is 0 to 99, so that is the chance in percent, and
            // from 100 up death is certain. In the rounds, a source with a quarter of the
            // fighter's enhancement is enough for that.
            const double odds = base / own * 100 + (ActionLayer::gameMode < battleMode::versus ? callDeathRoundsOdds
                                                                                               : callDeathVersusOdds);
            if (static_cast<double>(lrand48() % 100) < odds) {
                // A protected fighter is left with 1 life and the mark that makes tick kill it
                // when the protection ends.
                if (buffKind[buff::defence] == static_cast<std::int64_t>(skillType::NotDeath)) {
                    hp = 1;
                    buffValue[buff::defence] = 1;
                    updateHpBar();
                } else {
                    hp = 0;
                    updateHpBar();
                    send(STATE_DEATH);
                }
            }
        }
        break;
    case debuff::speed:
        if (isAlive())
            shiftSlow(false);
        break;
    case debuff::timeBomb:
        if (isAlive())
            objectTimeBombExplosion();
        break;
    case debuff::sleep:
        // Pops the sleep state, so the fighter returns to the state below it on the stack.
        if (isAlive())
            send(EVENT_SLEEP_END);
        break;
    default: break;
    }
    debuffValue[index] = 0;
}
