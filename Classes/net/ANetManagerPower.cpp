/*
 * Weighs the player's gangsters and builds the squad lists, tool figures and request bodies that
 * the league, training and war servers receive. Each list starts from ownedGangsters, turns a
 * gangster into JSON through squadEntry and gets its power from calcPower, which combines the
 * table row, medals and current tool rates. Wanted gangsters stay in the full lists but are left
 * out of the league, elite, war and training sums. The posting methods at the end fill the list
 * first, store or read the resulting figures, then add the tool block and send.
 */
#include "net/ANetManager.h"

#include "core/DataLoader.h"
#include "core/plain/Records.h"
#include "net/ANative.h"
#include "net/wire/PowerFormula.h"
#include "net/wire/ToolKeys.h"
#include "state/PlayerRecords.h"
#include "state/UserDataManager.h"

#include <algorithm>
#include <map>

namespace {

constexpr int leagueProfileRequest = 1900;
constexpr int trainingProfileRequest = 7300;
/// The leader's row when the player has none.
constexpr int fallbackLeaderId = 100010001;
/// The league the server files a war entry under when the caller has none.
constexpr int defaultWarLeague = 2;
/// The training elite counts this many kinds.
constexpr std::size_t trainingEliteSize = 5;
constexpr double trainingTotalDivisor = 10;

// Copies the static tool figures into the plain struct the formula takes. It is built afresh for
// each calcPower call, so a change of tools shows in the next figure without any refresh, though
// figures already cached in PowerFigures keep their old value.
power::ToolRates toolRates()
{
    using U = UserDataManager;
    power::ToolRates r;
    r.atkToolBuffRate = U::atkToolBuffRate;
    r.hpToolBuffRate = U::hpToolBuffRate;
    r.skillToolBuffRate = U::skillToolBuffRate;
    r.criDmgToolBuffRate = U::criDmgToolBuffRate;
    r.criProbToolBuffValue = U::criProbToolBuffValue;
    r.cooltimeToolBuffRate = U::cooltimeToolBuffRate;
    r.speedToolBuffRate = U::speedToolBuffRate;
    r.sAtkToolDebuffRate = U::sAtkToolDebuffRate;
    r.lAtkToolDebuffRate = U::lAtkToolDebuffRate;
    r.sHpToolDebuffRate = U::sHpToolDebuffRate;
    r.lHpToolDebuffRate = U::lHpToolDebuffRate;
    r.sSkillToolDebuffRate = U::sSkillToolDebuffRate;
    r.lSkillToolDebuffRate = U::lSkillToolDebuffRate;
    r.criProbToolDebuffValue = U::criProbToolDebuffValue;
    r.cooltimeToolDebuffValue = U::cooltimeToolDebuffValue;
    r.speedToolDebuffValue = U::speedToolDebuffValue;
    r.criDmgDebuffValue = U::criDmgDebuffValue;
    r.atkDelayBuffValue = U::atkDelayBuffValue;
    r.atkDelayDebuffValue = U::atkDelayDebuffValue;
    r.reduceDebufffValue = U::reduceDebufffValue;
    r.buffTimeUpBufffValue = U::buffTimeUpBufffValue;
    r.faintDeBuffValue = U::faintDeBuffValue;
    r.longRangeValue = U::longRangeValue;
    r.knockValue = U::knockValue;
    r.knockReduceValue = U::knockReduceValue;
    r.atkCriProbValue = U::atkCriProbValue;
    r.atkCriDmgValue = U::atkCriDmgValue;
    return r;
}

// Empty medal slots and medals without a table row are skipped, so the result can be shorter than
// the slot array and its positions do not match slot numbers.
std::vector<power::Medal> medalsOf(const stGangsterData& gangster)
{
    std::vector<power::Medal> medals;
    for (const stMedalData* medal : gangster.medals)
        if (medal && medal->row)
            medals.push_back({medal->row->medalType, medal->value.get()});
    return medals;
}

// Reads the row without a check; callers must have made sure that the gangster has one.
power::Bases basesOf(const stGangsterData& g)
{
    return power::bases(g.getRarity(), g.getEnhance(), g.isBeBoss(), g.row->atk, g.row->health, g.row->special);
}

// The four zeros are placeholders: calcPower ignores its numeric arguments and works from the
// gangster alone.
double powerOf(const stGangsterData& g)
{
    return ANetManager::calcPower(0, 0, 0, 0, &g);
}

// The test goes by table id, not by uid, so several gangsters of one kind are either all wanted or
// all not.
bool isWanted(const stGangsterData& g)
{
    return UserDataManager::getInstance()->isSubeGangster(g.row->id);
}

/// The gangsters the power figures read, in uid order; those without a table row cannot be weighed.
std::vector<const stGangsterData*> ownedGangsters()
{
    // The pointers are borrowed from mapGangsterData. Use the list at once and do not keep it
    // across anything that may remove a gangster.
    std::vector<const stGangsterData*> owned;
    for (const auto& [uid, gangster] : UserDataManager::mapGangsterData)
        if (gangster && gangster->row)
            owned.push_back(gangster.get());
    return owned;
}

/// One squad entry, the same for every list; war lists add "key" and the war gangster list "cap".
Json squadEntry(const stGangsterData& g, bool withKey)
{
    Json entry;
    if (withKey)
        entry["key"] = g.uidText;
    entry["id"] = g.row->id;
    entry["r"] = g.getRarity();
    entry["e"] = g.getEnhance();
    entry["p"] = g.linePvP;
    entry["pi"] = g.passiveId.get();
    entry["pv"] = g.passiveValue.get();
    // Starts as an explicit array, so a gangster without medals sends an empty list instead of
    // null.
    Json slots = Json(Json::array());
    for (const stMedalData* medal : g.medals)
        if (medal && medal->row) {
            Json slot;
            slot["id"] = medal->row->id;
            slot["va"] = medal->value.get();
            slots.push_back(std::move(slot));
        }
    entry["slot"] = std::move(slots);
    entry["bb"] = g.beBoss.get();
    return entry;
}

/// One gangster per table id: a later one in uid order replaces the kept one only with a strictly larger rank key.
std::map<int, const stGangsterData*> pickPerKind(const std::vector<const stGangsterData*>& gangsters, bool withBossTerm)
{
    // The map is keyed by table id, which is also what gives the callers their ascending id order.
    std::map<int, const stGangsterData*> kept;
    for (const stGangsterData* g : gangsters) {
        // emplace leaves an existing entry alone, so the first gangster of a kind is held until
        // beaten. With rank keys 5, 5 and 7 in uid order, the second is passed over and the third
        // takes the place.
        auto [found, inserted] = kept.emplace(g->row->id, g);
        if (inserted)
            continue;
        const stGangsterData& held = *found->second;
        if (power::rankKey(g->getRarity(), g->getEnhance(), g->isBeBoss(), withBossTerm) >
            power::rankKey(held.getRarity(), held.getEnhance(), held.isBeBoss(), withBossTerm))
            found->second = g;
    }
    return kept;
}

/// The elite figure: the picked gangsters in ascending table id, counted unless wanted.
std::int64_t eliteSum(const std::vector<const stGangsterData*>& gangsters, Json::array& list, bool withKey)
{
    // A wanted gangster that was picked still appears in the list; only its power is left out of
    // the sum. The lift is applied once, to the finished sum, not per gangster.
    std::int64_t sum = 0;
    for (const auto& [id, g] : pickPerKind(gangsters, false)) {
        list.push_back(squadEntry(*g, withKey));
        if (!isWanted(*g))
            sum = power::addPower(sum, powerOf(*g));
    }
    return power::lift(sum);
}

} // namespace

// The numeric parameters are unnamed and unused. A null gangster or one without a table row weighs
// 0.
double ANetManager::calcPower(double, double, double, double, const stGangsterData* gangster)
{
    if (!gangster || !gangster->row)
        return 0;
    const std::vector<power::Medal> medals = medalsOf(*gangster);
    return power::calcPower(basesOf(*gangster), gangster->row->powerRate, medals, toolRates());
}

// Discards the list, but still has the side effect of refreshing the cached total power.
std::int64_t ANetManager::getGangsterPower()
{
    Json::array unused;
    return getGangsterPower(unused);
}

// Counts wanted gangsters too and leaves the cache alone; storing the figure is up to the caller.
std::int64_t ANetManager::getGangsterTotalPower()
{
    std::int64_t total = 0;
    for (const stGangsterData* g : ownedGangsters())
        total = power::addPower(total, powerOf(*g));
    return power::lift(total);
}

// Keeps two sums in one pass, weighing each gangster once. With three gangsters of which one is
// wanted, all three are listed and go into the total, while two go into the league figure. The
// total is cached here and only the league figure is returned, so the caller must store that one
// itself.
std::int64_t ANetManager::getGangsterPower(Json::array& list)
{
    std::int64_t total = 0;
    std::int64_t league = 0;
    for (const stGangsterData* g : ownedGangsters()) {
        const double value = powerOf(*g);
        total = power::addPower(total, value);
        if (!isWanted(*g))
            league = power::addPower(league, value);
        list.push_back(squadEntry(*g, false));
    }
    PowerFigures::myTotalPower.set(power::lift(total));
    return power::lift(league);
}

std::int64_t ANetManager::getGangsterElitePower(Json::array& list)
{
    return eliteSum(ownedGangsters(), list, false);
}

// Captives are left out of both list and sum, whereas wanted gangsters are listed but not counted.
// Without a war listener nobody counts as captive.
std::int64_t ANetManager::getGangsterWarPower(Json::array& list)
{
    std::int64_t sum = 0;
    for (const stGangsterData* g : ownedGangsters()) {
        if (warListener && warListener->isCaptive(g->uidText))
            continue;
        Json entry = squadEntry(*g, true);
        // Always 0, since captives were skipped above.
        entry["cap"] = 0;
        list.push_back(std::move(entry));
        if (!isWanted(*g))
            sum = power::addPower(sum, powerOf(*g));
    }
    return power::lift(sum);
}

std::int64_t ANetManager::getGangsterWarElitePower(Json::array& list)
{
    // Captives are removed before the pick per kind, so a weaker free gangster can stand in for a
    // captive of the same kind.
    std::vector<const stGangsterData*> free;
    for (const stGangsterData* g : ownedGangsters())
        if (!warListener || !warListener->isCaptive(g->uidText))
            free.push_back(g);
    return eliteSum(free, list, true);
}

// Equal gangsters compare false both ways, as std::sort requires. After the pick per kind no two
// table ids are equal, so the id tie-break makes the order fully determined.
bool ANetManager::TrainEliteComparator::operator()(const stGangsterData* a, const stGangsterData* b) const
{
    const std::int64_t keyA = power::rankKey(a->getRarity(), a->getEnhance(), a->isBeBoss(), true);
    const std::int64_t keyB = power::rankKey(b->getRarity(), b->getEnhance(), b->isBeBoss(), true);
    if (keyA != keyB)
        return keyA > keyB;
    return a->row->id < b->row->id;
}

// Fills trainTotals as well as the two lists. The totals restart from zero on each call, but the
// lists are appended to, so the caller passes empty ones. These sums are plain doubles, without
// the addPower and lift steps of the other figures.
void ANetManager::getTrainPower(Json::array& list, Json::array& eliteList)
{
    trainTotals.fill(0);
    const std::vector<const stGangsterData*> owned = ownedGangsters();
    for (const stGangsterData* g : owned) {
        Json entry = squadEntry(*g, false);
        list.push_back(std::move(entry));
        if (!isWanted(*g))
            trainTotals[0] += powerOf(*g);
    }
    std::vector<const stGangsterData*> elite;
    // The boss term counts in this pick, unlike in eliteSum, so the gangster kept for a kind may
    // differ between the two elites.
    for (const auto& [id, g] : pickPerKind(owned, true))
        elite.push_back(g);
    std::sort(elite.begin(), elite.end(), TrainEliteComparator());
    std::size_t used = 0;
    // A wanted gangster is skipped without using up a place. With seven kinds in order and the
    // third wanted, the first, second, fourth, fifth and sixth are taken and the loop stops at the
    // seventh. With fewer eligible kinds the elite is simply shorter.
    for (const stGangsterData* g : elite) {
        if (used == trainingEliteSize)
            break;
        if (isWanted(*g))
            continue;
        ++used;
        eliteList.push_back(squadEntry(*g, false));
        // The elite totals add up attack, HP and skill separately from bases that include the
        // row's power rate; medals and tool rates are not passed in here.
        const power::Bases bases = power::eliteBases(g->getRarity(), g->getEnhance(), g->isBeBoss(), g->row->atk,
                                                     g->row->health, g->row->special, g->row->powerRate);
        trainTotals[1] += bases.attack;
        trainTotals[2] += bases.hp;
        trainTotals[3] += bases.skill;
    }
}

// Writes the tool figures, the leader and the client version into the body, and returns the sum of
// all tool figures including the two critical extras.
double ANetManager::setHttpTool(Json& body)
{
    using U = UserDataManager;
    // The player's figure for each key, in the order of the shared key table.
    const std::array<double, toolkeys::count> values{
        U::atkToolBuffRate,
        U::hpToolBuffRate,
        U::skillToolBuffRate,
        U::cooltimeToolBuffRate,
        double(U::criProbToolBuffValue),
        U::criDmgToolBuffRate,
        U::speedToolBuffRate,
        U::sAtkToolDebuffRate,
        U::lAtkToolDebuffRate,
        U::sHpToolDebuffRate,
        U::lHpToolDebuffRate,
        U::sSkillToolDebuffRate,
        U::lSkillToolDebuffRate,
        double(U::criProbToolDebuffValue),
        U::cooltimeToolDebuffValue,
        U::speedToolDebuffValue,
        U::criDmgDebuffValue,
        U::atkDelayBuffValue,
        U::atkDelayDebuffValue,
        U::reduceDebufffValue,
        U::buffTimeUpBufffValue,
        U::faintDeBuffValue,
        U::longRangeValue,
        U::knockValue,
        U::knockReduceValue,
    };
    double sum = 0;
    // Values and keys are paired purely by position, so a new key must be inserted at the same
    // index in both. A missing initialiser at the end would still compile, because std::array
    // fills the rest with zero.
    for (std::size_t i = 0; i < toolkeys::count; ++i) {
        const toolkeys::ToolKey& key = toolkeys::keys[i];
        // Keys marked integer are sent without a fraction, while the sum takes the uncut value:
        // 2.5 would go out as 2 and add 2.5.
        body[key.key] = key.integer ? Json(static_cast<std::int64_t>(values[i])) : Json(values[i]);
        sum += values[i];
    }
    // These two figures go into a nested member instead of beside the others, but they count in
    // the returned sum all the same.
    Json extra;
    extra[toolkeys::critChanceKey] = U::atkCriProbValue;
    extra[toolkeys::critDamageKey] = U::atkCriDmgValue;
    body[toolkeys::extraMember] = std::move(extra);
    sum += U::atkCriProbValue;
    sum += U::atkCriDmgValue;

    auto& user = *U::getInstance();
    Json leader;
    const auto owned = U::mapGangsterData.find(user.getMainGsterUID());
    // The leader is looked up in steps: the owned gangster by uid with its current rarity, then
    // the table row of the main gangster with its starting rarity, then the fallback row. If even
    // that row is missing, the fallback id goes out with rarity 0.
    if (owned != U::mapGangsterData.end() && owned->second && owned->second->row) {
        leader["r"] = owned->second->getRarity();
        leader["id"] = owned->second->row->id;
    } else {
        const stGangster* row = DataLoader::getInstance()->getGangsterData(user.getMainGster());
        if (!row)
            row = DataLoader::getInstance()->getGangsterData(fallbackLeaderId);
        leader["r"] = row ? row->startRarity : 0;
        leader["id"] = row ? row->id : fallbackLeaderId;
    }
    body["main"] = std::move(leader);
    body["version"] = ANative::getInstance()->versionCode();
    return sum;
}

void ANetManager::postHttpInfoPvP(int number, const HttpCallback& callback)
{
    auto& user = *UserDataManager::getInstance();
    Json::array list;
    Json::array elite;
    // This call also refreshes the cached total power, so a league profile updates three cached
    // figures in all.
    PowerFigures::myPower.set(getGangsterPower(list));
    PowerFigures::myElitePower.set(getGangsterElitePower(elite));
    Json body;
    body["gster"] = std::move(list);
    body["power"] = static_cast<double>(PowerFigures::myPower.get());
    body["gem"] = user.getGem();
    body["tool"] = user.getToolCount();
    body["elite"] = std::move(elite);
    body["elite_power"] = static_cast<double>(PowerFigures::myElitePower.get());
    body["gster_cnt"] = static_cast<std::int64_t>(UserDataManager::mapGangsterData.size());
    setHttpTool(body);
    // Number 0 selects the standard league profile request, 1900; any other number sends the same
    // body under that number.
    postHttpRequest(number == 0 ? leagueProfileRequest : number, body, callback);
}

void ANetManager::postHttpTrainInfo(const HttpCallback& callback)
{
    Json::array list;
    Json::array elite;
    // Must run before the body is filled, because the totals below are read from trainTotals,
    // which this call sets.
    getTrainPower(list, elite);
    Json body;
    body["gster"] = std::move(list);
    body["elite"] = std::move(elite);
    // Only the gangster total is divided, so 12345 goes out as 1234.5; the elite figures are sent
    // as they are.
    body["gsterTotal"] = trainTotals[0] / trainingTotalDivisor;
    body["eliteAtk"] = trainTotals[1];
    body["eliteHp"] = trainTotals[2];
    body["eliteSkill"] = trainTotals[3];
    body["eliteTotal"] = trainTotals[1] + trainTotals[2] + trainTotals[3];
    setHttpTool(body);
    postHttpRequest(trainingProfileRequest, body, callback);
}

void ANetManager::emiteWarEnter(std::int64_t power, int region, int league, int number)
{
    auto& user = *UserDataManager::getInstance();
    Json body;
    const std::int64_t known = PowerFigures::myWarPower.get();
    // The squads and tool figures go along only when needed. If the caller passes 500 and the
    // cached war power is 500, the packet stays short; if the cache holds 620, or either figure is
    // 0, everything is computed and sent again.
    if (power == 0 || known == 0 || power != known) {
        Json::array list;
        Json::array elite;
        PowerFigures::myWarPower.set(getGangsterWarPower(list));
        PowerFigures::myWarElitePower.set(getGangsterWarElitePower(elite));
        body["gster"] = std::move(list);
        // The freshly computed figure is sent, not the caller's, which serves only for the
        // comparison above.
        body["power"] = static_cast<double>(PowerFigures::myWarPower.get());
        body["gsterE"] = std::move(elite);
        body["powerE"] = static_cast<double>(PowerFigures::myWarElitePower.get());
        setHttpTool(body);
    }
    // From here on the members are part of the short packet as well as the full one.
    body["gem"] = user.getGem();
    body["tool"] = user.getToolCount();
    body["gster_cnt"] = static_cast<std::int64_t>(UserDataManager::mapGangsterData.size());
    body["region"] = region;
    // League 0 means that the caller has none and is sent as 2; other values pass through
    // unchanged.
    body["league"] = league == 0 ? defaultWarLeague : league;
    emitWar(number, "handler", body);
}
