/*
 * Carries out the special effects of fighters in a battle: debuffs, buffs, blasts, summons, heals,
 * ground weapons and speech bubbles. A typical debuff checks that the victim is open to it, writes
 * a kind, a timer and sometimes a value into that victim's slots, then hangs a timed picture over
 * its head. Side-wide effects walk the shared lists in objects, indexed by country, which a
 * conversion flips while baseCountry stays as the fighter's own side. Summons fill a record, enter
 * the stage through summon and are marked only afterwards. Ground weapons take a bullet, place it,
 * add it to the object layer and then fire it.
 */
#include "battle/ABullet.h"
#include "battle/AObject.h"
#include "battle/ActionLayer.h"
#include "core/ASpriteCache.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "core/plain/Records.h"
#include "core/plain/Rules.h"
#include "engine/action/Actions.h"
#include "engine/scene/Director.h"
#include "state/PlayerRecords.h"
#include "state/UserDataManager.h"

#include <cmath>
#include <cstdlib>

using namespace UnitState;
using namespace fighter;
namespace act = engine::act;

namespace {

// Compares the whole stored value with one kind, not a single bit of it, so a slot holds one kind
// at a time and zero means it is empty.
bool holds(std::int64_t slotKind, skillType::Mask kind)
{
    return slotKind == static_cast<std::int64_t>(kind);
}

// A new head picture replaces one with the same tag, so effects with different tags can show
// together. Conversion and time bomb share headImageTag, and the later of the two takes the place
// of the earlier.
constexpr int headImageTag = 408;
constexpr int pullImageTag = 308;
constexpr int curseImageTag = 508;
constexpr int slowIconTag = 358;
constexpr int eyeImageTag = 458;
constexpr int rangeKind = 3;
/// An eye attack drives its victim this far the way its side marches.
constexpr float eyeAttackDrive = 650;
// Head pictures leave this much before their debuff runs out.
constexpr float headImageShorter = 0.2f;
/// A conversion lasts 12 s, and 1.5 s more a second of the converter's bonus.
constexpr float conversionExtra = 5;
constexpr float conversionPerBonus = 1.5f;
/// A slowing lowers the time scale by this much; walking speeds it scales.
constexpr double slowStep = 0.5;
constexpr float slowWalkRounds = 130;
constexpr float slowWalk = 150;
/// A time bomb's timer at planting: it goes off three seconds later.
constexpr float bombTimer = 4;
constexpr float bombImageSeconds = 3;
constexpr float blastRadius = 200;
constexpr float bombEffectScale = 2;
constexpr int bombCriticalBonus = 15;
constexpr engine::Vec2 blastEffectOffset{0, 50};
constexpr int blastFrames = 5;
constexpr float blastFrameSeconds = 0.1f;
constexpr float stillBlastSeconds = 0.2f;
constexpr int blastCutPassive = 11;
/// A sacrifice prefers allies this near, then those up to the far limit.
constexpr float sacrificeNear = 350;
constexpr float sacrificeFar = 550;
constexpr engine::Color sacrificeTint{255, 200, 200};
/// A drain holds both fighters for four seconds plus the bonus and drains five times.
constexpr float drainHold = 4;
constexpr float drainHoldTimer = 3;
/// The marker over a drained fighter, checked ten times a second.
constexpr int drainMarkerTag = 41008;
constexpr float drainMarkerY = 30;
constexpr float drainMarkerScale = 0.5f;
constexpr int drainMarkerZ = 8;
constexpr float drainMarkerCheck = 0.1f;
/// The stun's and the sleep's animations: five frames a tenth of a second apart.
/// A withdrawal in the defence: how far back, and the tag of the wait that ends it.
constexpr float withdrawal = 300;
constexpr int withdrawalTag = 2017;
constexpr int rangerType = 2;
constexpr int statusFrames = 5;
constexpr float statusFrameSeconds = 0.1f;
constexpr float drainInterval = 1;
constexpr unsigned drainRepeats = 3;
constexpr std::int64_t drainShare = 15;
constexpr float summonAhead = 70;
constexpr int cloneLowSkin = 9;
constexpr int cloneHighSkin = 5;
constexpr int superRarity = 7;
// The skill timer of a clone starts this far below zero, so that it does not charge up within a
// fight.
constexpr float neverReady = -50000;
constexpr float flashSeconds = 0.1f;
constexpr float cloneLeaveDelay = 0.1f;
/// The teleport flashes of a recall and of a clone, on the fighter.
constexpr int recallFlashTag = 785;
constexpr int cloneFlashTag = 896;
constexpr std::uint8_t cloneFlashOpacity = 150;
/// A hand wind stands this far beside its target, a little above its feet.
constexpr float handWindBeside = 100;
constexpr float handWindLift = 45;
constexpr float handWindSpeed = 1000;
constexpr float handWindRadius = 250;
constexpr int trapSpread = 300;
/// An all-in blow leaves this share of the full hit points.
constexpr double allInLeft = 0.05;
constexpr int groupHealLimit = 5;
constexpr int attackBuffTag = 108;
constexpr int skillBuffTag = 208;
constexpr int otherBuffZ = 8;
constexpr float otherBuffSeconds = 0.5f;
/// Allies this near a caster share its area buff.
constexpr float areaBuffReach = 250;

} // namespace

// Gates conversion, slowing, the damage curse and the drive of an eye attack. Planting a time bomb
// does not consult it.
bool AObject::isImmune() const
{
    return holds(buffKind[buff::immune], skillType::Immune);
}

// Rolls once for each evasion medal, so several medals give several chances. A value of 15
// succeeds on the rolls 0 to 14, which is 15 in 100. A success shows the miss label, so callers
// test this last, after the checks that have no visible result.
bool AObject::evades()
{
    for (const stMedalData* medal : data->medals)
        if (medal && medal->row && medal->row->medalType == MedalType::Evasion &&
            lrand48() % 100 < medal->value.get()) {
            showMissLabel();
            return true;
        }
    return false;
}

// Removes the picture already under the tag before adding the new one, so a repeated effect renews
// its picture and does not pile up copies. An empty image name leaves the old picture in place.
void AObject::showHeadEffect(const std::string& image, float scale, int tag, float seconds)
{
    if (image.empty() || !labelNode)
        return;
    if (engine::Node* old = labelNode->getChildByTag(tag))
        old->removeFromParent();
    auto picture = engine::make<engine::Sprite>(image);
    // A scale of zero or less counts as not set and falls back to full size.
    picture->setScale(scale > 0 ? scale : 1);
    picture->setTag(tag);
    labelNode->addChild(picture);
    picture->runAction(act::removeAfter(seconds));
}

void AObject::showHeadEffect(const stGangster* row, int tag, float seconds)
{
    if (row)
        showHeadEffect(row->skillBullet, row->skillBulletScale, tag, seconds);
}

// Swaps the victim's attack and skill for the converter's and puts it on the other side. A fighter
// already converted is refused, because a second pass would save the borrowed values over its own.
void AObject::objectToMyCountry(AObject* converter)
{
    if (!isAlive() || holds(debuffKind[debuff::converted], skillType::ToMyCountry) || isImmune() || evades())
        return;
    // Timers run upwards to debuffEnd, so starting below zero lengthens the effect. A bonus of 2
    // gives 5 + 1.5 * 2 = 8, and the timer starts at -8.
    const float extra = conversionExtra + conversionPerBonus * converter->debuffTimeBonus;
    debuffKind.set(debuff::converted, static_cast<std::int64_t>(skillType::ToMyCountry));
    debuffTimer[debuff::converted] = -extra;
    // The fighter's own values must be saved before the two assignments below overwrite them.
    savedAttack = data->attackPlain;
    savedSkill = data->skillPlain;
    data->attackPlain = converter->data->attackPlain;
    data->skillPlain = converter->data->skillPlain;
    // Derived from baseCountry, not by flipping country, so the result does not depend on the side
    // the fighter stands on now.
    country = 1 - baseCountry;
    // A blow or skill under way keeps its target. Otherwise the search runs after the change of
    // side, and the old target stays if nothing is found.
    const int state = getState();
    if (state != STATE_ATTACK && state != STATE_SKILL && ActionLayer::layer)
        if (AObject* found = ActionLayer::layer->findTarget(this))
            target = found;
    showHeadEffect(converter->gangster, headImageTag, extra + debuffEnd - headImageShorter);
}

// The damage comes first, and its result decides whether the rest happens. An immune victim
// therefore still takes the blow but is neither driven off nor blinded. A missing attacker means
// no time bonus and no picture.
void AObject::objectEyeAttack(AObject* attacker, std::int64_t damage)
{
    if (!damaged(rangeKind, attacker, damage, true, false, 0, false, false, nullptr, 0) || !isAlive() || isImmune())
        return;
    // Side 1 is driven towards smaller x, so a victim at 900 heads for 250. In the defence mode
    // the direction follows the victim's own heading instead.
    float way = baseCountry == 1 ? -1.0f : 1.0f;
    if (ActionLayer::gameMode == battleMode::defence)
        way = heading.x >= 0 ? 1.0f : -1.0f;
    forcedMove = true;
    targetPos = getPosition() + engine::Vec2{eyeAttackDrive * way, 0};
    send(STATE_MOVE);
    const float bonus = attacker ? attacker->debuffTimeBonus : 0;
    debuffKind.set(debuff::blinded, static_cast<std::int64_t>(skillType::EyeAttack));
    debuffTimer[debuff::blinded] = -bonus;
    if (attacker)
        showHeadEffect(attacker->gangster, eyeImageTag, bonus + debuffEnd - headImageShorter);
}

// Sends part of side 0 backwards: the rangers when the flag is true, the others when it is false.
// Returns the seconds the walk takes at the basic speed, which is also how long each fighter's
// forced move is kept up.
float AObject::objectDefenceBack(bool rangers)
{
    const float seconds = withdrawal / ObjectMoveSpeed[0];
    // A copy of the list keeps the walk valid, and its fighters alive, even if a change of state
    // alters the shared list.
    const std::vector<Ref> gang = objects[0];
    for (const Ref& fighter : gang) {
        if (!fighter->isAlive() || fighter->getState() == STATE_DEATH ||
            holds(fighter->debuffKind[debuff::notMove], skillType::NotMove) ||
            (fighter->gangster->battleType == rangerType) != rangers)
            continue;
        fighter->forcedMove = true;
        // Without this, the wait of an earlier withdrawal would clear forcedMove in the middle of
        // the new one.
        fighter->stopActionByTag(withdrawalTag);
        fighter->targetPos = fighter->getPosition() - engine::Vec2{fighter->heading.x * withdrawal, 0};
        fighter->send(STATE_MOVE);
        engine::Weak<AObject> held = fighter.get();
        fighter->runAction(act::after(seconds,
                                      [held] {
                                          if (AObject* back = held)
                                              back->forcedMove = false;
                                      }),
                           withdrawalTag);
    }
    return seconds;
}

// Does not stack. The slowing is a relative step, so a second one would take the time scale from
// 0.5 to 0, and an occupied slot therefore turns the call away.
void AObject::objectSpeedDebuff(AObject* actor, float seconds, float iconScale)
{
    if (debuffKind[debuff::speed] != 0 || !isAlive() || isImmune())
        return;
    const float bonus = actor ? actor->debuffTimeBonus : 0;
    debuffKind.set(debuff::speed, static_cast<std::int64_t>(skillType::SpeedDebuff));
    debuffTimer[debuff::speed] = -(seconds + bonus);
    shiftSlow(true);
    showHeadEffect("Effect_Skill_SpeedDebuff.png", iconScale, slowIconTag,
                   seconds + bonus + debuffEnd - headImageShorter);
}

// Moves both scales by the same step in opposite directions. From 1 and 1, slowing gives a time
// scale of 0.5 and a delay scale of 1.5. Each slowing needs exactly one matching call with false
// to bring them back.
void AObject::shiftSlow(bool slowing)
{
    const double step = slowing ? -slowStep : slowStep;
    timeScale += step;
    delayScale -= step;
    const float base = baseCountry == 1 && ActionLayer::gameMode == battleMode::rounds ? slowWalkRounds : slowWalk;
    // Worked out from the base speed each time, so rounding does not build up over repeated
    // changes. At a time scale of 0.5, a base of 150 gives 75 and a base of 130 gives 65.
    moveSpeed = base * static_cast<float>(timeScale);
    if (skeleton)
        skeleton->setTimeScale(static_cast<float>(timeScale));
}

// A repeat restarts the timer, while the value is added to what the slot already holds.
void AObject::objectDamageDebuff(AObject* actor)
{
    if (!isAlive() || isImmune() || evades())
        return;
    debuffKind.set(debuff::damageUp, static_cast<std::int64_t>(skillType::DmgDebuff));
    debuffTimer[debuff::damageUp] = -actor->debuffTimeBonus;
    debuffValue[debuff::damageUp] += data->skillPlain;
    showHeadEffect(actor->gangster, curseImageTag, actor->debuffTimeBonus + debuffEnd - headImageShorter);
}

// Bombs on one victim merge into a single charge. The first sets the timer and the picture, and
// later ones only add damage, so planting 400 and then 300 gives 700 without delaying the blast.
void AObject::objectTimeBombDebuff(AObject* bomber)
{
    if (!isAlive())
        return;
    AObject* source = bombSource;
    // The blast is credited to the bomber with the highest enhancement, and on a tie the earlier
    // one stays.
    if (!source || source->data->enhancePlain < bomber->data->enhancePlain)
        bombSource = bomber;
    if (debuffKind[debuff::timeBomb] == 0) {
        debuffKind.set(debuff::timeBomb, static_cast<std::int64_t>(skillType::TimeBomb));
        debuffTimer[debuff::timeBomb] = bombTimer;
        showHeadEffect(bomber->gangster, headImageTag, bombImageSeconds);
    }
    debuffValue[debuff::timeBomb] += bomber->getSkillPowerValue();
}

// Adds the dying fighter's full maximum to both the maximum and the current hit points, whatever
// it had left. An heir at 200 of 500 who receives 300 stands at 500 of 800.
void AObject::objectSacrificed(AObject* dying)
{
    // Puts this fighter behind untouched allies when the next heir is chosen.
    sacrificeReceived = true;
    data->attackPlain += dying->data->attackPlain;
    data->skillPlain += dying->data->skillPlain;
    maxHp += dying->maxHp;
    hp += dying->maxHp;
    updateHpBar();
    if (skeleton)
        skeleton->setColor(sacrificeTint);
    showHeadEffect(dying->gangster, pullImageTag, 0.3f);
}

// Sorts the allies into four groups of falling preference and picks one at random from the first
// group that is not empty. With no suitable ally nothing is passed on.
void AObject::objectSacrifice()
{
    std::array<std::vector<AObject*>, 4> groups;
    for (const Ref& ally : objects[static_cast<std::size_t>(country)]) {
        if (ally.get() == this || !ally->isAlive() || ally->getState() == STATE_DEATH)
            continue;
        if (holds(ally->buffKind[buff::defence], skillType::NotDeath) && ally->buffValue[buff::defence] == 1)
            continue;
        const engine::Vec2 d = ally->getPosition() - getPosition();
        const float distance = std::hypot(d.x, d.y);
        // Clones, fighters marked for death, fighters who can sacrifice themselves and those too
        // far away are chosen only when nobody else is left.
        const bool last = (ally->gangster->skillMask2 & skillType::Sacrifice) ||
                          holds(ally->buffKind[buff::clone], skillType::Clone) ||
                          holds(ally->debuffKind[debuff::callDeath], skillType::CallDeath) || distance >= sacrificeFar;
        std::size_t group = 3;
        // A fresh ally at distance 200 goes into group 0 and one at 400 into group 1. An ally who
        // has already inherited goes into group 2 at either distance.
        if (!last)
            group = ally->sacrificeReceived ? 2 : distance < sacrificeNear ? 0 : 1;
        groups[group].push_back(ally);
    }
    for (const auto& group : groups)
        if (!group.empty()) {
            group[static_cast<std::size_t>(lrand48()) % group.size()]->objectSacrificed(this);
            return;
        }
}

// Roots the drainer, shields it and drains once at once, then again on each tick while both
// fighters live. A call during a running drain is refused, as it would lengthen stateTime a second
// time.
void AObject::objecBloodSchedule(AObject* victim)
{
    if (isScheduled("objecBloodSchedule") || !victim)
        return;
    stateTime += buffTimeBonus + drainHold;
    target = victim;
    debuffKind.set(debuff::notMove, static_cast<std::int64_t>(skillType::NotMove));
    debuffTimer[debuff::notMove] = drainHoldTimer;
    buffKind.set(buff::defence, static_cast<std::int64_t>(skillType::SkillDef));
    buffTimer[buff::defence] = drainHoldTimer;
    victim->objecBloodTargetSchedule(this, buffTimeBonus + drainHold);
    objecBloodTarget(victim);
    // The callback keeps only a weak hold on the victim, which may be gone before the next tick.
    engine::Weak<AObject> held = victim;
    schedule(
        "objecBloodSchedule",
        [this, held](float) {
            AObject* drained = held;
            if (drained && drained->isAlive() && isAlive()) {
                objecBloodTarget(drained);
                playAnimation("Buff", false, STATE_SKILL);
                // Idle is queued behind the buff animation, and the listener changes
                // animationState only when Idle really starts, so the recorded state matches what
                // is playing.
                if (skeleton && skeleton->getData() && skeleton->getData()->hasAnimation("Idle")) {
                    skeleton->addAnimation("Idle", true, stateTime);
                    skeleton->setStartListener([this](const std::string& started) {
                        if (started == "Idle")
                            animationState = STATE_IDLE;
                    });
                }
                return;
            }
            // Reached when either fighter has died. The root and the shield are dropped at once
            // here and do not wait for their timers.
            debuffKind.set(debuff::notMove, 0);
            buffKind.set(buff::defence, 0);
            if (skillEffect)
                skillEffect->setVisible(false);
            unschedule("objecBloodSchedule");
        },
        drainInterval, drainRepeats);
    showMyEffect(true, buffTimeBonus + drainHold, false);
}

// Hangs a marker on the victim that goes when its time is up or as soon as either fighter dies.
// One marker is allowed at a time, so a second drainer adds none.
void AObject::objecBloodTargetSchedule(AObject* drainer, float seconds)
{
    if (!labelNode || isScheduled("objecBloodTargetSchedule") || labelNode->getChildByTag(drainMarkerTag))
        return;
    auto marker = engine::make<engine::Sprite>("Effect_Skill_Direct_Weak.png");
    marker->setFlippedX(facing == 1);
    marker->setTag(drainMarkerTag);
    marker->setPosition(0, drainMarkerY);
    marker->setScale(drainMarkerScale);
    marker->setColor({255, 255, 255});
    labelNode->addChild(marker, drainMarkerZ);
    marker->runAction(act::removeAfter(seconds));
    engine::Weak<AObject> source = drainer;
    engine::Weak<engine::Sprite> shown = marker.get();
    // The number of checks covers the marker's whole life: 4 seconds at ten checks a second give
    // 40.
    schedule(
        "objecBloodTargetSchedule",
        [this, source, shown](float) {
            const AObject* from = source;
            if (from && from->isAlive() && isAlive())
                return;
            // The marker's own timed removal may have come first, so it is reached through a weak
            // pointer that can be empty.
            if (engine::Sprite* icon = shown) {
                icon->stopAllActions();
                icon->removeFromParent();
            }
            unschedule("objecBloodTargetSchedule");
        },
        drainMarkerCheck, static_cast<unsigned>(10 * seconds));
}

// Shows a still picture from the sheet. With zero or negative seconds no removal is set, and the
// picture stays until something else takes it away.
void AObject::showAnimationEffect(const std::string& sheet, float scale, float seconds)
{
    if (!debuffIconNode)
        return;
    engine::Ref<engine::Sprite> still = ASpriteCache::cacheGlobal.createAnimationSprite(sheet, scale);
    if (!still)
        return;
    still->setFlippedX(facing == 1);
    debuffIconNode->addChild(still);
    if (seconds > 0)
        still->runAction(act::removeAfter(seconds));
}

// Plays the frames only if the player has effect animations switched on. Otherwise it falls back
// to the still picture for the same time.
void AObject::showStatusEffect(const std::string& sheet, float seconds)
{
    if (!debuffIconNode)
        return;
    if (UserDataManager::getInstance()->getShowEffectAnimation() != 1) {
        showAnimationEffect(sheet, 1, seconds);
        return;
    }
    engine::Ref<engine::Sprite> played =
        ASpriteCache::cacheGlobal.createAnimation(sheet, 1, true, statusFrames, statusFrameSeconds);
    if (!played)
        return;
    debuffIconNode->addChild(played);
    if (seconds > 0)
        played->runAction(act::removeAfter(seconds));
}

// One drain tick moves a share of attack and skill from the victim to this fighter, lands a melee
// blow and turns the hit points it cost into both a higher maximum and a heal.
void AObject::objecBloodTarget(AObject* victim)
{
    // The giver never drops below 1. With a share of 20, a value of 50 becomes 30 and the taker
    // gains 20, but a value of 20 becomes 1 and the taker gains only 1.
    const auto drain = [](std::int64_t share, std::int64_t& from, std::int64_t& to) {
        if (share < from) {
            from -= share;
            to += share;
        } else {
            from = 1;
            to += 1;
        }
    };
    // The share comes from the saved attack and not the current one, which grows with each tick
    // and would make every later share larger.
    drain(savedAttack / drainShare, victim->data->attackPlain, data->attackPlain);
    drain(savedSkill / drainShare, victim->data->skillPlain, data->skillPlain);
    const std::int64_t before = victim->hp;
    // The melee blow strikes whatever target points at, so the victim is put there for the blow
    // and the former target is restored afterwards.
    AObject* held = target;
    target = victim;
    attackMelee(true, false, 0, false);
    target = held ? held : victim;
    const std::int64_t lost = before - victim->hp;
    if (lost > 0) {
        // The maximum rises first and by the same amount, so the healed points fit under it even
        // when the drainer is at full health.
        maxHp += lost;
        onHeal(lost);
    }
}

// Gives the record this fighter's level and current stats, including gains or borrowed values, and
// brings it onto the stage on the side this fighter now stands on. The caller must have filled in
// the row, the id and the rarity. Returns null if there is no stage.
AObject* AObject::summon(stGangsterData* record)
{
    ActionLayer* scene = ActionLayer::layer;
    if (!scene)
        return nullptr;
    // Each stat is held twice, once behind set and once as a plain number. Both have to be
    // written, or readers of the two would disagree.
    record->level.set(data->getLevel());
    record->levelPlain = data->levelPlain;
    record->enhance.set(data->getEnhance());
    record->enhancePlain = data->enhancePlain;
    record->attack.set(data->attackPlain);
    record->attackPlain = data->attackPlain;
    record->hp.set(data->hpPlain);
    record->hpPlain = data->hpPlain;
    record->skill.set(data->skillPlain);
    record->skillPlain = data->skillPlain;
    record->line = record->linePvP = data->line < 3 ? data->line : 0;
    AObject* fighter = allocObject(record, country);
    fighter->setPosition(getPosition() + engine::Vec2{heading.x * summonAhead, 0});
    fighter->setStreetType(streetType);
    fighter->setScale(1);
    // Entering the stage sets the fighter up afresh; what marks it a summon comes after.
    scene->addObject(streetType, fighter);
    fighter->summoned = true;
    fighter->facing = facing;
    fighter->targetPos = fighter->marchGoal();
    fighter->setZOrder(getZOrder());
    return fighter;
}

// Finds the flash by its tag and reuses it, creating it only the first time. Position, direction
// and visibility are set on each call, because the fighter may have turned or moved its head since
// the last one.
engine::Sprite* AObject::teleportFlash(int tag)
{
    auto* flash = dynamic_cast<engine::Sprite*>(getChildByTag(tag));
    if (!flash) {
        auto made = engine::make<engine::Sprite>("effect_teleport.png");
        flash = made;
        addChild(made, tag, tag);
    }
    flash->setFlippedX(facing == 1);
    // Half the body height serves when there is no skeleton or no head bone, so a fighter 120 high
    // flashes at 60.
    engine::Vec2 at{0, bounds.size.height * 0.5f};
    if (skeleton)
        if (auto head = skeleton->getBonePosition("bone_head"))
            at = *head;
    flash->setPosition(at);
    flash->setRotation(0);
    flash->setVisible(true);
    if (ActionLayer::layer)
        ActionLayer::layer->addHideNode(flashSeconds, flash, this);
    return flash;
}

void AObject::effectRecallGang()
{
    engine::Sprite* flash = teleportFlash(recallFlashTag);
    flash->setColor(engine::colors::white);
    flash->setOpacity(255);
    attackEffect = flash;
}

// Green marks the arrival of a clone and grey its departure. The flash has its own tag, so its
// colour does not carry over to the recall flash.
void AObject::effectCloneGang(bool coming)
{
    engine::Sprite* flash = teleportFlash(cloneFlashTag);
    flash->setColor(coming ? engine::Color{0, 255, 0, 255} : engine::Color{150, 150, 150, 255});
    flash->setOpacity(cloneFlashOpacity);
}

// The newcomer has the looks and skills of a randomly drawn row, but the rarity, level and stats
// of the fighter who called it. If no row is drawn, nothing happens.
void AObject::objectRecallGang()
{
    const stGangster* row = DataLoader::getInstance()->getRandomGangster(1, true, false);
    if (!row)
        return;
    stGangsterData* record = allocRecord();
    record->row = row;
    record->uid = static_cast<std::uint64_t>(row->id);
    record->uidText = std::to_string(row->id);
    record->rarity.set(data->getRarity());
    record->rarityPlain = data->rarityPlain;
    if (AObject* fighter = summon(record))
        fighter->effectRecallGang();
}

// Copies this fighter's row and identity. The buffs and the disabled skill have to follow summon,
// since entering the stage would set them up afresh.
void AObject::objectClone()
{
    stGangsterData* record = allocRecord();
    record->row = gangster;
    record->uid = data->uid;
    record->uidText = data->uidText;
    record->beBoss.set(data->beBoss.get());
    record->beBossPlain = data->beBossPlain;
    // A fighter of rarity 6 gets a clone with skin 9, and one of rarity 7 a clone with skin 5.
    const int skin = data->getRarity() < superRarity ? cloneLowSkin : cloneHighSkin;
    record->rarity.set(skin);
    record->rarityPlain = skin;
    AObject* fighter = summon(record);
    if (!fighter)
        return;
    fighter->setBuff(buff::clone, static_cast<std::int64_t>(skillType::Clone), 0);
    fighter->setBuff(buff::defence, static_cast<std::int64_t>(skillType::SkillDef), 0);
    fighter->skillCharging = 0;
    fighter->skillTimer = neverReady;
    fighter->effectCloneGang(true);
    fighter->showMyEffect(true, fighter->buffTimeBonus + debuffEnd, false);
}

// Flashes first and dies a tenth of a second later, so the flash is seen before the clone
// vanishes.
void AObject::releaseClone()
{
    if (!isAlive())
        return;
    effectCloneGang(false);
    Ref keep = this;
    runAction(act::sequence({act::delay(cloneLeaveDelay), act::call([this] {
                                 setVisible(false);
                                 // The side is put back before the death state is sent, so that a
                                 // converted clone dies as a member of its own side.
                                 country = baseCountry;
                                 hp = 0;
                                 hideHpBar();
                                 send(STATE_DEATH);
                             })}));
}

namespace {

/// Hits every live fighter of a side within the radius of a point; an explosion-proof passive cuts the blow.
void blast(int side, engine::Vec2 centre, float radius, AObject* source, std::int64_t damage, int criticalBonus)
{
    // A hit may kill and release fighters of the list being walked.
    const std::vector<AObject::Ref> fighters = AObject::objects[static_cast<std::size_t>(side)];
    for (const AObject::Ref& fighter : fighters) {
        if (!fighter->isAlive() || fighter->getState() == STATE_DEATH)
            continue;
        const engine::Vec2 d = fighter->getPosition() - centre;
        // A fighter exactly on the edge of the radius is still hit.
        if (std::hypot(d.x, d.y) > radius)
            continue;
        // Each fighter starts from the full damage, so the cut for one does not carry over to the
        // next. A passive value of 25 turns 1000 into 750.
        std::int64_t amount = damage;
        const stGangsterData* record = fighter->getData();
        if (record->passiveId.get() == blastCutPassive)
            amount = rules::scaled(amount, (1 - record->passiveValue.get() / 100.0));
        fighter->damaged(0, source, amount, true, false, 0, false, false, nullptr, criticalBonus);
    }
}

// Shows the blast as an animation or a still picture, depending on the player's setting. The sound
// plays in both cases, even if no picture could be made, but not when the sheet name is empty.
void showBlast(const std::string& sheet, float scale, engine::Vec2 at, bool flipped)
{
    ActionLayer* scene = ActionLayer::layer;
    if (!scene || sheet.empty())
        return;
    ASpriteCache& cache = ASpriteCache::cacheGlobal;
    if (UserDataManager::getInstance()->getShowEffectAnimation() == 1) {
        if (auto played = cache.createAnimation(sheet, scale, false, blastFrames, blastFrameSeconds))
            scene->addChildStreetEffect(0, played, at);
    } else if (auto still = cache.createAnimationSprite(sheet, scale)) {
        still->setFlippedX(flipped);
        scene->addChildStreetEffect(0, still, at);
        still->runAction(act::removeAfter(stillBlastSeconds));
    }
    DataLoader::getInstance()->playSound("sfx_ingame_explosion");
}

} // namespace

// Strikes the side opposite the one this fighter stands on now, so a converted fighter harms its
// former comrades. An area reduction of 0.25 shrinks the radius from 200 to 150 and the picture in
// proportion.
void AObject::objectDeathExplosion()
{
    std::int64_t damage = getSkillPowerValue();
    float radius = blastRadius;
    float scale = gangster->skillEffectHitScale;
    if (areaReduction > 0) {
        radius -= radius * areaReduction;
        scale -= scale * areaReduction;
    }
    blast(1 - country, getPosition(), radius, this, damage, 0);
    showBlast(gangster->skillEffectHit, scale, getPosition() + blastEffectOffset, facing == 1);
}

// Strikes the carrier's own side, the carrier included, with the sum of the planted bombs. The
// damage is credited to the chosen bomber, whose area reduction shapes the blast.
void AObject::objectTimeBombExplosion()
{
    auto damage = debuffValue[debuff::timeBomb];
    // A carrier on side 1 was bombed by side 0, so this is the same bonus that groundSkillDamage
    // gives to side 0. A factor of 1.5 turns 600 into 900.
    if (ActionLayer::gameMode == battleMode::rounds && country == 1 && GameMaster::globalBuffAbilityup > 1)
        damage = rules::scaled(damage, GameMaster::globalBuffAbilityup);
    AObject* bomber = bombSource;
    float radius = blastRadius;
    float scale = bombEffectScale;
    if (bomber && bomber->areaReduction > 0) {
        radius -= radius * bomber->areaReduction;
        scale -= scale * bomber->areaReduction;
    }
    const engine::Vec2 at = getPosition();
    // The blast can kill the carrier itself. This reference keeps it alive until the last use of
    // its members below.
    Ref keep = this;
    blast(country, at, radius, bomber, damage, bombCriticalBonus);
    showBlast("explosion_violate.plist", scale, at + blastEffectOffset, facing == 1);
    // Lets the next bomb choose its source without comparing it with the old one.
    bombSource = nullptr;
}

// Gives the damage of traps and flowerpots. The factor comes last and so also raises the stolen
// and buffed parts: 100 + 20 + 30 at a factor of 1.2 gives 180.
std::int64_t AObject::groundSkillDamage() const
{
    std::int64_t damage = data->skillPlain;
    if (gangster->skillMask & skillType::SkillAdd)
        damage += stolenSkill;
    if (holds(buffKind[buff::skill], skillType::SkillBuff))
        damage += buffValue[buff::skill];
    if (ActionLayer::gameMode == battleMode::rounds && country == 0 && GameMaster::globalBuffAbilityup > 1)
        damage = rules::scaled(damage, GameMaster::globalBuffAbilityup);
    return damage;
}

// Places the wind on the far side of the enemy as seen from this fighter. With the fighter at x
// 300 and the enemy at 500, it starts at 600.
void AObject::attackHandWind()
{
    ActionLayer* scene = ActionLayer::layer;
    AObject* enemy = target;
    if (!scene || !enemy)
        return;
    const float side = getPositionX() < enemy->getPositionX() ? handWindBeside : -handWindBeside;
    ABullet* wind = ABullet::allocBullet(gangster->skillBullet, false, gangster->skillBulletScale, handWindSpeed,
                                         bulletKind::handWind);
    wind->setHitRadius(handWindRadius);
    wind->setPosition(enemy->getPosition() + engine::Vec2{side, handWindLift});
    // Draw order falls as y rises, so things lower on the screen are drawn in front. The position
    // must therefore be set before this line.
    scene->getObjectLayer()->addChild(wind, 111100000 - static_cast<int>(wind->getPositionY() * 10000));
    wind->fireHandWind(this, enemy, getSkillPowerValue(), static_cast<std::int64_t>(gangster->skillMask));
}

// Drops the trap from 0 to 299 units ahead, chosen at random. It has no speed, and its damage is
// fixed now, so later buffs do not change it.
void AObject::objectTrap()
{
    ActionLayer* scene = ActionLayer::layer;
    if (!scene)
        return;
    const auto spread = static_cast<float>(lrand48() % trapSpread);
    ABullet* trap = ABullet::allocBullet(gangster->skillBullet, false, 1, 0, bulletKind::trap);
    trap->setPosition(getPosition() + engine::Vec2{heading.x * spread, 0});
    // The lower base puts a trap behind a wind or flowerpot at the same height. The gap of
    // 11100000 equals 1110 units of y.
    scene->getObjectLayer()->addChild(trap, 100000000 - static_cast<int>(trap->getPositionY() * 10000));
    trap->fireTrap(this, groundSkillDamage(), static_cast<std::int64_t>(gangster->skillMask), gangster->skillEffectHit,
                   gangster->skillEffectHitScale);
}

// Stands where the fighter is, without speed. Unlike the trap it also receives the second skill
// mask and the area reduction.
void AObject::objectFlowerpot()
{
    ActionLayer* scene = ActionLayer::layer;
    if (!scene)
        return;
    ABullet* pot =
        ABullet::allocBullet(gangster->skillBullet, false, gangster->skillBulletScale, 0, bulletKind::flowerpot);
    pot->setPosition(getPosition());
    scene->getObjectLayer()->addChild(pot, 111100000 - static_cast<int>(pot->getPositionY() * 10000));
    pot->fireFlowerpot(this, groundSkillDamage(), static_cast<std::int64_t>(gangster->skillMask),
                       gangster->skillEffectHit, gangster->skillEffectHitScale,
                       static_cast<std::int64_t>(gangster->skillMask2), areaReduction);
}

void AObject::objectResurrect()
{
    resurrecting = true;
    data->resurrected = true;
    // Queued under the fighter's own side, so one who is converted at the time comes back where it
    // belongs.
    ActionLayer::vecActionGster[static_cast<std::size_t>(baseCountry)].push_back(data);
}

// Spends what lies above the share to be kept. At 1000 of 2000 the share is 100 and 900 is spent,
// while a fighter already at or below the share pays nothing.
void AObject::objectHPAllin()
{
    const std::int64_t spent = hp - rules::scaled(maxHp, allInLeft);
    if (spent > 0)
        damagedLabelEffect(spent, false, false);
}

// Trades this fighter's own hit points for healing its allies. It refuses when below a fifth of
// the maximum, and it pays only if at least one ally was really healed.
void AObject::objectGroupHeal()
{
    if (hp < maxHp / 5)
        return;
    const std::int64_t half = maxHp / 2;
    // The price is half the maximum, or all but one point if there is less than that, so paying
    // never kills. With a maximum of 1000, a fighter at 600 pays 500 and one at 300 pays 299.
    const std::int64_t given = hp < half ? hp - 1 : half;
    if (given <= 0 || half <= 0)
        return;
    // The heal shrinks with the price: a skill of 500 heals 500 for the full half and 299 for 299
    // of 500. Working in doubles keeps the product from overflowing.
    const auto heal = static_cast<std::int64_t>(static_cast<double>(data->skillPlain) * static_cast<double>(given) /
                                                static_cast<double>(half));
    int healed = 0;
    for (const Ref& ally : std::vector<Ref>(objects[static_cast<std::size_t>(country)])) {
        // Comparing rows passes over this fighter itself and also its clones and any other ally of
        // the same kind.
        if (!ally->isAlive() || ally->gangster == gangster)
            continue;
        // Only heals that took effect count towards the limit, so allies who needed none do not
        // use up a place.
        if (ally->onHeal(heal) && ++healed == groupHealLimit)
            break;
    }
    if (healed > 0)
        damagedLabelEffect(given, false, false);
}

// While a picture with the tag is still showing, another is not added, so several casters at once
// give one picture. Attack and skill buffs have separate tags and can show side by side.
void AObject::showOtherBuffEffect(const stGangster* row, bool isAttack)
{
    const int tag = isAttack ? attackBuffTag : skillBuffTag;
    if (!row || row->skillEffect.empty() || getChildByTag(tag))
        return;
    auto effect = engine::make<engine::Sprite>(row->skillEffect);
    effect->setScale(row->skillEffectScale > 0 ? row->skillEffectScale : 1);
    effect->setFlippedX(facing == 1);
    engine::Vec2 at{0, bounds.size.height * 0.5f};
    if (skeleton) {
        // Tries the bone named in the row, then a common one, and leaves the middle of the body as
        // the last resort.
        if (auto bone = skeleton->getBonePosition(row->skillBone))
            at = *bone;
        else if (auto shortBone = skeleton->getBonePosition("slash_short"))
            at = *shortBone;
    }
    effect->setPosition(at);
    effect->setTag(tag);
    addChild(effect, otherBuffZ);
    effect->runAction(act::removeAfter(otherBuffSeconds));
}

// Gives the attack buff to the live fighters of a side within reach of the caster, who counts too
// if it is on that side. Distance is measured from where the caster stands now, so later movement
// does not matter.
void ActionLayer::addAtkBuff(int side, std::int64_t amount, const stGangster* row, AObject* caster)
{
    for (const AObject::Ref& fighter : std::vector<AObject::Ref>(AObject::objects[static_cast<std::size_t>(side)])) {
        const engine::Vec2 d = fighter->getPosition() - caster->getPosition();
        if (!fighter->isAlive() || std::hypot(d.x, d.y) > areaBuffReach)
            continue;
        fighter->setBuff(buff::attack, static_cast<std::int64_t>(skillType::AtkBuff), amount);
        fighter->showOtherBuffEffect(row, true);
    }
}

// Works like addAtkBuff but fills the skill slot, so a fighter can hold both buffs at once.
void ActionLayer::addSkillBuff(int side, std::int64_t amount, const stGangster* row, AObject* caster)
{
    for (const AObject::Ref& fighter : std::vector<AObject::Ref>(AObject::objects[static_cast<std::size_t>(side)])) {
        const engine::Vec2 d = fighter->getPosition() - caster->getPosition();
        if (!fighter->isAlive() || std::hypot(d.x, d.y) > areaBuffReach)
            continue;
        fighter->setBuff(buff::skill, static_cast<std::int64_t>(skillType::SkillBuff), amount);
        fighter->showOtherBuffEffect(row, false);
    }
}

// Says one of the fighter's two lines, picked at random, in a bubble above it. If the chosen line
// is empty, nothing changes and a bubble already showing stays.
void AObject::showTalkBox(float seconds)
{
    ActionLayer* scene = ActionLayer::layer;
    if (!scene || !gangster)
        return;
    constexpr int tailRightTag = 5;
    constexpr int tailLeftTag = 6;
    constexpr float bubbleOffset = 30;
    constexpr float bubbleRise = 0.8f;
    // Near either edge the bubble opens towards the middle of the screen.
    constexpr float edgeMargin = 250;
    /// Over the bars and numbers.
    constexpr int bubbleZ = 5;
    const float x = scene->getScreenPos(this).x;
    const float width = engine::Director::getInstance()->getVisibleSize().width;
    // On a screen 1000 wide, x 100 always gets the left tail and x 900 the right. At 500 the side
    // decides: right for side 0, left for side 1.
    const bool tailRight = x >= edgeMargin && (x > width - edgeMargin || baseCountry == 0);
    const std::string& line = lrand48() % 2 ? gangster->dialog02 : gangster->dialog01;
    if (line.empty())
        return;
    const int tag = tailRight ? tailRightTag : tailLeftTag;
    // The new bubble may use the other tag, so the old one has to be taken down by its own tag
    // before that is overwritten.
    if (talkBoxTag != 0)
        talkBubbles.take(this, talkBoxTag);
    const float height = skeleton ? skeleton->getBoundingBox().size.height : bounds.size.height;
    talkBoxTag = tag;
    engine::Weak<AObject> speaker(this);
    talkBubbles.show(this, tailRight ? TalkBubbles::Tail::right : TalkBubbles::Tail::left, line,
                     {tailRight ? bubbleOffset : -bubbleOffset, height * bubbleRise}, seconds, tag, bubbleZ,
                     [speaker, tag] {
                         // Clears the tag only if it still belongs to this bubble. Otherwise the
                         // end of an old bubble would wipe out the record of a newer one with the
                         // other tail.
                         if (AObject* fighter = speaker.get(); fighter && fighter->talkBoxTag == tag)
                             fighter->talkBoxTag = 0;
                     });
}
