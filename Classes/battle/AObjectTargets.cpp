/*
 * Picks whom a fighter's skills strike and applies two of the effects, the pull and the sleep. The
 * finders walk the list from enemies(), drop candidates that are dead or already hold a
 * conflicting effect, and sort the rest into groups by distance, range, health or boss rank. Some
 * return one fighter or null; others fill the shared hits vector and return its size, so each such
 * call replaces the previous result. The effects write their kind into debuffKind, where
 * holdsSkill finds it on the next search.
 */
#include "battle/AObject.h"
#include "core/plain/Records.h"
#include "state/PlayerRecords.h"

#include <cmath>
#include <cstdlib>

using namespace UnitState;
using namespace fighter;

namespace {

/// Table ranges (pixels / 70) from which a fighter counts as ranged for the long and come-on finders.
constexpr float rangedFrom = 3.9f;
/// Table range from which random fire ranks a fighter with the ranged ones.
constexpr float fireRandRangedFrom = 3.4f;
// Pixels per table unit: a range of 280 gives 4.0 and counts as ranged against 3.9, while 210
// gives 3.0 and does not.
constexpr float tableRangeUnit = 70;
constexpr float longTargetExReach = 800;
constexpr float fireRandReach = 730;
constexpr float comeonReach = 730;
/// A pull drags nobody nearer than this.
constexpr float comeonNearest = 140;
/// A time bomb's unbombed candidates closer than this to the target are kept as a last choice.
constexpr float bombCloseDistance = 250;
/// The death mark's reach with and without a target, and its limit.
constexpr float deathReachWithTarget = 750;
constexpr float deathReachAlone = 550;
constexpr float deathLimit = 1000;
constexpr std::size_t conversions = 2;
/// A pull holds its victim for seven seconds and two more.
constexpr float pullExtra = 2;
/// Fighters with this passive cannot be pulled.
constexpr int unpullablePassive = 16;
constexpr int pulledSlot = 7;

float distanceBetween(const AObject* from, const AObject* to)
{
    const engine::Vec2 d = to->getPosition() - from->getPosition();
    return std::hypot(d.x, d.y);
}

float tableRange(const AObject* fighter)
{
    return fighter->getGangster()->range / tableRangeUnit;
}

bool isBoss(const AObject* fighter)
{
    return fighter->getData()->beBossPlain == bossMarker;
}

/// Keeps the nearest candidate within a reach; the first met wins a tie.
struct Nearest {
    float reach;
    AObject* best = nullptr;
    float bestDistance = 0;
    void offer(AObject* candidate, float distance)
    {
        // A distance equal to the reach still counts, and the strict comparison is what leaves a
        // tie with the first fighter met.
        if (distance <= reach && (!best || distance < bestDistance)) {
            bestDistance = distance;
            best = candidate;
        }
    }
};

/// Candidates ranked by a key; a key already present keeps its first fighter.
using Ranking = std::map<float, AObject*>;

int fillHits(std::vector<AObject*>& hits, const Ranking& first, const Ranking& second, int count)
{
    // Old hits are dropped first. The second ranking only fills places the first left free: with a
    // count of 3, first keys 400 and 500 come before a second key of 100.
    hits.clear();
    for (const Ranking* ranking : {&first, &second})
        for (const auto& [key, fighter] : *ranking) {
            if (static_cast<int>(hits.size()) >= count)
                break;
            hits.push_back(fighter);
        }
    return static_cast<int>(hits.size());
}

} // namespace

bool AObject::holdsSkill(skillType::Mask kind) const
{
    // Slots hold a kind as their whole value, so the test is equality with one kind; a mask of
    // several kinds joined together would not match slots holding just one of them.
    const auto bit = static_cast<std::int64_t>(kind);
    for (const std::int64_t held : debuffKind)
        if (held == bit)
            return true;
    for (const std::int64_t held : buffKind)
        if (held == bit)
            return true;
    return false;
}

// Ranged fighters win over short-range ones whatever the distance: one at 700 is taken before a
// short-range one at 100. If neither group has anyone, the current target is returned without the
// checks made here, except for ToMyCountry, which gets null.
AObject* AObject::findLongTarget(skillType::Mask kind, float reach)
{
    reach = reducedReach(reach);
    Nearest shortRange{reach};
    Nearest ranged{reach};
    for (const Ref& enemy : enemies()) {
        AObject* candidate = enemy.get();
        if (!isEligible(candidate))
            continue;
        if (kind == skillType::ReturnHome &&
            (candidate->holdsSkill(skillType::ReturnHome) || candidate->holdsSkill(skillType::ToMyCountry)))
            continue;
        if (kind == skillType::EyeAttack &&
            (candidate->holdsSkill(skillType::ReturnHome) || candidate->holdsSkill(skillType::ToMyCountry) ||
             candidate->holdsSkill(skillType::EyeAttack) || candidate->holdsSkill(skillType::Comeon)))
            continue;
        if (kind == skillType::CallDeath && candidate->holdsSkill(skillType::CallDeath))
            continue;
        const float distance = distanceBetween(this, candidate);
        if (distance > reach)
            continue;
        (tableRange(candidate) < rangedFrom ? shortRange : ranged).offer(candidate, distance);
    }
    if (ranged.best)
        return ranged.best;
    if (shortRange.best)
        return shortRange.best;
    return kind == skillType::ToMyCountry ? nullptr : getTarget();
}

// The order of choice is the nearest boss, the nearest fighter with a wide skill, the nearest
// other, then a random one already marked with LongTarget. The reach binds only the two middle
// groups.
AObject* AObject::findLongTargetEx()
{
    const float reach = reducedReach(longTargetExReach);
    AObject* boss = nullptr;
    float bossDistance = 0;
    Nearest crowd{reach};
    Nearest other{reach};
    std::vector<AObject*> marked;
    for (const Ref& enemy : enemies()) {
        AObject* candidate = enemy.get();
        if (!isEligible(candidate) || candidate->holdsSkill(skillType::Comeon))
            continue;
        if (candidate->holdsSkill(skillType::LongTarget)) {
            marked.push_back(candidate);
            continue;
        }
        const float distance = distanceBetween(this, candidate);
        // A boss farther away than the one held falls through to the groups below, which no longer
        // matter because a held boss is returned first.
        if (isBoss(candidate) && (!boss || distance < bossDistance)) {
            boss = candidate;
            bossDistance = distance;
            continue;
        }
        (candidate->getGangster()->wideSkill != 0 ? crowd : other).offer(candidate, distance);
    }
    if (boss)
        return boss;
    if (crowd.best)
        return crowd.best;
    if (other.best)
        return other.best;
    if (!marked.empty())
        return marked[static_cast<std::size_t>(lrand48()) % marked.size()];
    return nullptr;
}

// Both groups are keyed by distance, so each comes out nearest first. Here the reach is exclusive,
// unlike in Nearest, and a candidate must lie in front of the fighter.
int AObject::rankInFront(float reach, int count, const std::function<bool(const AObject*)>& skip,
                         const std::function<bool(const AObject*)>& comesFirst)
{
    Ranking first;
    Ranking second;
    for (const Ref& enemy : enemies()) {
        AObject* candidate = enemy.get();
        if (candidate == this || !candidate->isAlive())
            continue;
        const float distance = distanceBetween(this, candidate);
        if (distance >= reach || !inFront(candidate) || skip(candidate))
            continue;
        (comesFirst(candidate) ? first : second).emplace(distance, candidate);
    }
    return fillHits(hits, first, second, count);
}

int AObject::findWideTargets(skillType::Mask kind, int count, float reach)
{
    const auto alreadyHeld = [kind](const AObject* candidate) {
        if (kind == skillType::EyeAttack)
            return candidate->holdsSkill(skillType::ReturnHome) || candidate->holdsSkill(skillType::ToMyCountry) ||
                   candidate->holdsSkill(skillType::EyeAttack) || candidate->holdsSkill(skillType::Comeon);
        // Only these kinds are kept off a fighter that already holds them; with other kinds the
        // same fighter can be picked again.
        return (kind & (skillType::DamageCurse | skillType::SleepDebuff | skillType::SkillDelay |
                        skillType::DmgDebuff)) != 0 &&
               candidate->holdsSkill(kind);
    };
    return rankInFront(reducedReach(reach), count, alreadyHeld,
                       [](const AObject* candidate) { return candidate->getGangster()->wideSkill != 0; });
}

int AObject::fireRandTarget(skillType::Mask kind, int count)
{
    const auto alreadyHeld = [kind](const AObject* candidate) {
        if (kind == skillType::FireRand)
            return candidate->holdsSkill(skillType::Comeon) || candidate->holdsSkill(skillType::ReturnHome);
        return (kind & (skillType::DotDmg | skillType::SpeedDebuff | skillType::SleepDebuff)) != 0 &&
               candidate->holdsSkill(kind);
    };
    return rankInFront(reducedReach(fireRandReach), count, alreadyHeld,
                       [](const AObject* candidate) { return tableRange(candidate) >= fireRandRangedFrom; });
}

// Takes the nearest ranged fighter, else the nearest short-range one, between 140 and 730 pixels
// before any range reduction. It returns null when nobody fits, with no fallback to the current
// target.
AObject* AObject::findComeonTarget()
{
    const float reach = reducedReach(comeonReach);
    Nearest shortRange{reach};
    Nearest ranged{reach};
    for (const Ref& enemy : enemies()) {
        AObject* candidate = enemy.get();
        if (!isEligible(candidate) || candidate->holdsSkill(skillType::Comeon) || candidate->forcedMove ||
            candidate->holdsSkill(skillType::ToMyCountry) || !inFront(candidate))
            continue;
        const float distance = distanceBetween(this, candidate);
        if (distance < comeonNearest)
            continue;
        (tableRange(candidate) < rangedFrom ? shortRange : ranged).offer(candidate, distance);
    }
    return ranged.best ? ranged.best : shortRange.best;
}

// Distances are measured from the current target and not from this fighter, so the bomb lands
// around the target. The target itself is at distance 0 and thus counts as close, or as bombed if
// it holds a bomb.
AObject* AObject::findTimeBombTarget(float reach)
{
    AObject* aim = getTarget();
    if (!aim)
        return nullptr;
    reach = reducedReach(reach);
    AObject* bombed = nullptr;
    AObject* close = nullptr;
    AObject* best = nullptr;
    for (const Ref& enemy : enemies()) {
        AObject* candidate = enemy.get();
        if (!isEligible(candidate) || !inFront(candidate))
            continue;
        const float distance = distanceBetween(aim, candidate);
        if (distance > reach)
            continue;
        if (candidate->holdsSkill(skillType::TimeBomb)) {
            bombed = candidate;
        } else if (distance < bombCloseDistance) {
            close = candidate;
        } else if (distance < reach) {
            best = candidate;
            // Shrinking the reach makes the next pick beat this one: after a candidate at 400, one
            // at 300 replaces it and one at 350 would then be skipped. The result stays the
            // nearest one at 250 or more.
            reach = distance;
        }
    }
    return best ? best : close ? close : bombed;
}

// Healthy victims come first: full health, then above half, then the rest, with the nearest taken
// inside each group. Without a current target there is no search.
AObject* AObject::findBloodTarget(float reach)
{
    if (!getTarget())
        return nullptr;
    reach = reducedReach(reach);
    Nearest full{reach};
    Nearest aboveHalf{reach};
    Nearest rest{reach};
    for (const Ref& enemy : enemies()) {
        AObject* candidate = enemy.get();
        if (!isEligible(candidate) || candidate->buffKind[buff::immune] == static_cast<std::int64_t>(skillType::Immune))
            continue;
        const float distance = distanceBetween(this, candidate);
        if (candidate->hp == candidate->maxHp)
            full.offer(candidate, distance);
        else if (candidate->hp > candidate->maxHp / 2)
            aboveHalf.offer(candidate, distance);
        else
            rest.offer(candidate, distance);
    }
    return full.best ? full.best : aboveHalf.best ? aboveHalf.best : rest.best;
}

// Splits candidates so that the first entry of each map is the one nearest the edge of the reach.
// With a target and no reduction, 800 goes beyond with key 800, while 700 and 200 go within with
// keys 300 and 800, so 700 leads. Only the limit is shortened by rangeReduction.
void AObject::rankByDeathReach(const std::vector<AObject*>& candidates, Ranking& beyond, Ranking& within) const
{
    const float limit = reducedReach(deathLimit);
    const float reach = getTarget() ? deathReachWithTarget : deathReachAlone;
    for (AObject* candidate : candidates) {
        const float distance = distanceBetween(this, candidate);
        if (distance >= limit)
            continue;
        if (distance <= reach)
            within.emplace(limit - distance, candidate);
        else
            beyond.emplace(distance, candidate);
    }
}

// The nearest boss inside the given reach wins. Otherwise the choice comes from rankByDeathReach,
// which uses its own distances and not this parameter, and prefers fighters beyond its reach.
AObject* AObject::findDeathTarget(float reach)
{
    reach = reducedReach(reach);
    std::vector<AObject*> candidates;
    AObject* boss = nullptr;
    float bossDistance = reach;
    for (const Ref& enemy : enemies()) {
        AObject* candidate = enemy.get();
        if (!isEligible(candidate) || candidate->holdsSkill(skillType::CallDeath) ||
            candidate->holdsSkill(skillType::ToMyCountry))
            continue;
        candidates.push_back(candidate);
        const float distance = distanceBetween(this, candidate);
        if (isBoss(candidate) && distance < bossDistance) {
            boss = candidate;
            bossDistance = distance;
        }
    }
    if (boss)
        return boss;
    Ranking beyond;
    Ranking within;
    rankByDeathReach(candidates, beyond, within);
    if (!beyond.empty())
        return beyond.begin()->second;
    return within.empty() ? nullptr : within.begin()->second;
}

int AObject::findToMyCountryTarget(float reach)
{
    reach = reducedReach(reach);
    hits.clear();
    std::vector<AObject*> candidates;
    Ranking bosses;
    for (const Ref& enemy : enemies()) {
        AObject* candidate = enemy.get();
        if (!isEligible(candidate) || candidate->holdsSkill(skillType::ToMyCountry) ||
            candidate->holdsSkill(skillType::ReturnHome) || candidate->holdsSkill(skillType::CallDeath))
            continue;
        candidates.push_back(candidate);
        const float distance = distanceBetween(this, candidate);
        if (isBoss(candidate) && distance < reach)
            bosses.emplace(distance, candidate);
    }
    // The map is ordered by distance, so the nearest bosses take the places first.
    for (const auto& [distance, boss] : bosses) {
        if (hits.size() >= conversions)
            break;
        hits.push_back(boss);
    }
    if (hits.size() < conversions) {
        Ranking beyond;
        Ranking within;
        rankByDeathReach(candidates, beyond, within);
        for (const Ranking* ranking : {&beyond, &within})
            for (const auto& [key, fighter] : *ranking) {
                if (hits.size() >= conversions)
                    break;
                hits.push_back(fighter);
            }
    }
    return static_cast<int>(hits.size());
}

float AObject::reducedReach(float reach) const
{
    // A rangeReduction of 0.25 turns a reach of 800 into 600; zero or less leaves it unchanged.
    return rangeReduction > 0 ? reach - reach * rangeReduction : reach;
}

const std::vector<AObject::Ref>& AObject::enemies() const
{
    // This reads country and not baseCountry, so a fighter whose country changes searches a
    // different list from its next search on.
    return objects[static_cast<std::size_t>((country + 1) % sides)];
}

bool AObject::isEligible(const AObject* candidate) const
{
    return candidate != this && candidate->isAlive() && candidate->getState() != STATE_DEATH &&
           candidate->enableAttack();
}

bool AObject::inFront(const AObject* candidate) const
{
    const engine::Vec2 d = candidate->getPosition() - getPosition();
    const float distance = std::hypot(d.x, d.y);
    // The division yields the cosine of the angle to the heading if that has length 1, and its
    // sign alone decides. With heading (1, 0), an offset of (30, 40) gives 0.6 and is in front;
    // (-30, 40) gives -0.6 and is not. The zero distance is caught first to avoid dividing by it.
    return distance <= 0 || (d.x * heading.x + d.y * heading.y) / distance >= 0;
}

bool AObject::objectCommon(AObject* puller, engine::Vec2 at)
{
    (void)puller;
    if (!isAlive() || data->passiveId.get() == unpullablePassive ||
        buffKind[buff::immune] == static_cast<std::int64_t>(skillType::Immune))
        return false;
    // The roll runs from 0 to 99, so an evasion of 20 escapes about one pull in five. It comes
    // before any change, so an evaded pull leaves slot, timer and position untouched.
    if (const int evasion = medalValue(MedalType::Evasion); evasion >= 1 && lrand48() % 100 < evasion) {
        showMissLabel();
        return false;
    }
    debuffKind.set(pulledSlot, static_cast<std::int64_t>(skillType::Comeon));
    debuffTimer[pulledSlot] = -pullExtra;
    setPosition(at);
    // A lower y gives a higher order, which draws the fighter in front: y 300 gives 108100000 and
    // y 200 gives 109100000. It must be set again because the pull has just moved the fighter.
    setZOrder(111100000 - static_cast<int>(at.y * 10000));
    return true;
}

void AObject::objectSleepDebuff(AObject* actor)
{
    // A sleeper is not put to sleep again, so a second cast neither restarts the timer nor
    // replaces sleepSourceEnhance. The slot is cleared when the sleep state is left.
    if (debuffKind[debuff::sleep] != 0 || !isAlive() ||
        buffKind[buff::immune] == static_cast<std::int64_t>(skillType::Immune))
        return;
    constexpr float sleepExtra = 5;
    debuffKind.set(debuff::sleep, static_cast<std::int64_t>(skillType::SleepDebuff));
    debuffTimer[debuff::sleep] = -sleepExtra;
    sleepSourceEnhance = actor ? static_cast<int>(actor->getData()->enhancePlain) : 0;
    send(STATE_SLEEP);
}
