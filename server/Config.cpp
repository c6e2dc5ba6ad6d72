/*
 * Turns the server's JSON settings into a ServerConfig and refuses a bad file with a
 * std::runtime_error that says which setting is wrong. loadConfig reads the file and hands the
 * text to parseConfig, which starts from a default ServerConfig and lays the file's values over
 * it, one Section for each JSON object. Each Section remembers the keys it was asked for, and its
 * finish() refuses the rest, so a misspelled setting cannot pass unnoticed. Range checks follow
 * the reading, some beside their section and some at the end of parseConfig. showsRealTimeWar
 * relies on those checks when it indexes the event hours.
 */
#include "server/Config.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <stdexcept>

namespace server {

namespace {

using nlohmann::json;

/// What a war shop good may grant; a box opener grants nothing and is never on sale.
const std::set<std::string> warShopKinds{"ToolSlot", "GsterSlot", "GsterFaceoff",  "GsterBoss",
                                         "SkullAdd", "GemAdd",    "ChangeGemTool", "ChangeAllTool"};

/// Reads the members of one object, refusing any key that no reader asked for.
class Section {
public:
    // The parameters bear the members' names. `name` has been moved from once the body runs, so
    // the error text has to use this->name. `value` is kept by reference, so the JSON it belongs
    // to must outlive the section.
    Section(const json& value, std::string name) : value(value), name(std::move(name))
    {
        // A null would otherwise slip through: contains() is false for it and items() yields
        // nothing, so its settings would all quietly keep their defaults.
        if (!value.is_object())
            throw std::runtime_error(this->name + " must be an object");
    }

    /// Refuses the keys that no reader asked for; called once the section is read.
    void finish() const
    {
        // Compares the file's keys with the ones asked for. With {"gem": 5} and a reader that asks
        // for "gems", `read` holds "gems", and "gem" is refused with the section's name before it.
        // A new setting must therefore be read through get() or child() before finish(), or files
        // that use it are turned away.
        for (const auto& [key, member] : value.items())
            if (!read.contains(key))
                throw std::runtime_error("unknown setting " + name + "." + key);
    }

    // Overwrites `target` when the key is present and leaves it as it was otherwise, which is how
    // defaults survive. A list or map is replaced whole, not merged with the default entries.
    template <class T>
    void get(const char* key, T& target)
    {
        // Noted even when the key is absent. That does no harm, since finish() walks the file's
        // keys and not this set.
        read.insert(key);
        if (!value.contains(key))
            return;
        // The JSON library's exceptions do not derive from std::runtime_error. Left as they are,
        // they would pass by the handler in loadConfig, and the message would lack both the
        // setting's name and the file's.
        try {
            target = value.at(key).get<T>();
        } catch (const json::exception&) {
            throw std::runtime_error("wrong type for " + name + "." + key);
        }
    }

    // Gives a nested object or list for the caller to read itself, or null when the key is absent.
    // The key counts as known from then on, but the keys inside it do not: the caller needs a
    // Section of its own for them and must call its finish(). The pointer leads into the parsed
    // JSON and lives as long as that does.
    const json* child(const char* key)
    {
        read.insert(key);
        return value.contains(key) ? &value.at(key) : nullptr;
    }

private:
    // Not owned. In parseConfig all sections refer into `root`, which lives until the function
    // returns.
    const json& value;
    std::string name;
    // The keys asked for so far, whether or not the file has them.
    std::set<std::string> read;
};

/// The event's times as the file writes them.
struct TimedEventTexts {
    // Stays empty when the file leaves it out, which utcSeconds turns into 0.
    std::string start;
    std::string end;
};

/// Seconds since 1970 of a UTC time written "2027-01-01T00:00:00"; 0 for an empty text.
std::int64_t utcSeconds(const std::string& text, const char* name)
{
    if (text.empty())
        return 0;
    std::tm parts{};
    // Catches a character after the seconds. A full time fills six fields and leaves this one
    // alone; "2027-01-01T00:00:00Z" fills seven and is refused, and a bare date fills three and is
    // refused too.
    char rest = 0;
    if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%c", &parts.tm_year, &parts.tm_mon, &parts.tm_mday,
                    &parts.tm_hour, &parts.tm_min, &parts.tm_sec, &rest) != 6)
        throw std::runtime_error(std::string(name) + " must be a UTC time such as 2027-01-01T00:00:00");
    // A std::tm counts years from 1900 and months from 0, so 2027-01 becomes year 127 and month 0.
    parts.tm_year -= 1900;
    parts.tm_mon -= 1;
    // timegm reads the parts as UTC, where mktime would apply the server's own time zone.
    // 2027-01-01T00:00:00 gives 1798761600.
    return static_cast<std::int64_t>(timegm(&parts));
}

/// A list of objects, each read by `read` from its own section.
template <class T, class Read>
void readList(const json& list, const char* name, std::vector<T>& target, Read read)
{
    if (!list.is_array())
        throw std::runtime_error(std::string(name) + " must be a list");
    // A list in the file replaces the default entries instead of adding to them, so an empty list
    // leaves `target` empty. Callers that need entries check for that afterwards.
    target.clear();
    for (const json& item : list) {
        Section section(item, std::string(name) + "[]");
        // The new entry starts with its type's defaults and is filled in place. The reference is
        // used up before the next emplace_back, which may move the entries elsewhere.
        read(section, target.emplace_back());
        section.finish();
    }
}

/// The built-in opponents' strength steps of a section, when it names them under `key`.
void readSteps(Section& section, const char* key, const char* name, std::vector<LeagueStep>& steps)
{
    // Without the key, `steps` keeps its defaults. `key` is looked up in the section, while `name`
    // is the full path that goes into error messages.
    if (const json* list = section.child(key))
        readList(*list, name, steps, [](Section& step, LeagueStep& added) {
            step.get("power", added.power);
            step.get("fighters", added.fighters);
            step.get("enhance", added.enhance);
        });
}

// Reads everything first and checks afterwards, so the checks see the file's values and the
// remaining defaults together. A setting that is fine alone can thus be refused because of one the
// file did not mention, such as `realOpponents` above a default `opponents`.
void readLeagues(const json& value, LeagueSettings& leagues)
{
    Section section(value, "leagues");
    section.get("seasonDays", leagues.seasonDays);
    section.get("closed", leagues.closed);
    section.get("minimumVersion", leagues.minimumVersion);
    section.get("eventRP", leagues.eventRP);
    section.get("eventRPHours", leagues.eventRPHours);
    section.get("medalOdds", leagues.medalOdds);
    section.get("opponents", leagues.opponents);
    section.get("realOpponents", leagues.realOpponents);
    section.get("rankingRows", leagues.rankingRows);
    section.get("aroundRows", leagues.aroundRows);
    section.get("historyRows", leagues.historyRows);
    section.get("legendRows", leagues.legendRows);
    section.get("defenceRivals", leagues.defenceRivals);
    section.get("defenceRivalKills", leagues.defenceRivalKills);
    section.get("ladderRivals", leagues.ladderRivals);
    section.get("ladderRivalFightsPerDay", leagues.ladderRivalFightsPerDay);
    section.get("vitalLoss", leagues.vitalLoss);
    section.get("vitalPerMinute", leagues.vitalPerMinute);
    section.get("heartbeatSilenceSeconds", leagues.heartbeatSilenceSeconds);
    section.get("realTimeListRows", leagues.realTimeListRows);
    section.get("vitalRecoverSkulls", leagues.vitalRecoverSkulls);
    section.get("vitalRecoversPerDay", leagues.vitalRecoversPerDay);
    readSteps(section, "steps", "leagues.steps", leagues.steps);
    readSteps(section, "eliteSteps", "leagues.eliteSteps", leagues.eliteSteps);
    if (const json* rivals = section.child("rivals"))
        readList(*rivals, "leagues.rivals", leagues.rivals, [](Section& rival, LeagueRival& added) {
            rival.get("name", added.name);
            rival.get("country", added.country);
        });
    if (const json* rewards = section.child("rewards"))
        readList(*rewards, "leagues.rewards", leagues.rewards, [](Section& reward, LeagueReward& added) {
            reward.get("rank", added.rank);
            reward.get("range", added.range);
            reward.get("gems", added.gems);
        });
    // Comes before the range checks, so an unknown key is reported ahead of a value out of range.
    section.finish();
    if (leagues.seasonDays <= 0)
        throw std::runtime_error("leagues.seasonDays must be positive");
    // Each list of steps is multiplied by the number of rivals, and the two lists are limited
    // separately. With 50 rivals, 20 steps make 1000 and pass, while 21 steps make 1050 and are
    // refused.
    for (const std::vector<LeagueStep>* steps : {&leagues.steps, &leagues.eliteSteps})
        if (steps->empty() || leagues.rivals.empty() || steps->size() * leagues.rivals.size() > 1000)
            throw std::runtime_error("leagues need steps, elite steps and rivals, at most 1000 built-in opponents "
                                     "in each");
    // The real opponents are a part of `opponents`, not an addition: 5 opponents may include 0 to
    // 5 real ones.
    if (leagues.opponents < 1 || leagues.realOpponents < 0 || leagues.realOpponents > leagues.opponents)
        throw std::runtime_error("leagues.opponents must be positive and hold leagues.realOpponents");
    for (const std::int64_t weight : leagues.medalOdds)
        if (weight < 0)
            throw std::runtime_error("leagues.medalOdds must not be negative");
    // The negated form !(x > 0) also refuses a NaN, for which x <= 0 would be false. A share of
    // exactly 1 is allowed, a share of 0 is not.
    for (const std::vector<LeagueStep>* steps : {&leagues.steps, &leagues.eliteSteps})
        for (const LeagueStep& step : *steps)
            if (!(step.power > 0) || !(step.fighters > 0) || step.fighters > 1)
                throw std::runtime_error("a league step needs a power above 0 and a share of fighters in (0, 1]");
    if (leagues.ladderRivals < 0 || !(leagues.ladderRivalFightsPerDay >= 0) || leagues.ladderRivalFightsPerDay > 1e6)
        throw std::runtime_error("leagues.ladderRivals must not be negative, nor ladderRivalFightsPerDay outside "
                                 "[0, 1000000]");
    // There may be fewer defence rivals than named rivals but never more, because each takes one
    // of the names.
    if (leagues.defenceRivals.size() > leagues.rivals.size() || leagues.defenceRivalKills < 0)
        throw std::runtime_error("leagues.defenceRivals needs a rival each and leagues.defenceRivalKills 0 or more");
    // Both vital figures are percentages, with 0 and 100 allowed. The silence has a least value of
    // one second, while the recover's price and daily count may be 0.
    if (!(leagues.vitalLoss >= 0 && leagues.vitalLoss <= 100) ||
        !(leagues.vitalPerMinute >= 0 && leagues.vitalPerMinute <= 100) || leagues.vitalRecoverSkulls < 0 ||
        leagues.vitalRecoversPerDay < 0 || leagues.heartbeatSilenceSeconds < 1)
        throw std::runtime_error("leagues.vitalLoss and vitalPerMinute lie in [0, 100], the recover's price and count "
                                 "are 0 or more, and the heartbeat's silence is a second or more");
    // showsRealTimeWar reads the hours by index 0 and 1 without looking at the size, so exactly
    // two must be there. 24 is allowed so that a span can reach the end of the day: 0 and 24 cover
    // all of it. The first may be larger than the second, which means a span over midnight.
    if (leagues.eventRP < 0 || leagues.eventRP > 2 || leagues.eventRPHours.size() != 2 ||
        std::any_of(leagues.eventRPHours.begin(), leagues.eventRPHours.end(),
                    [](int hour) { return hour < 0 || hour > 24; }))
        throw std::runtime_error("leagues.eventRP is 0, 1 or 2, and leagues.eventRPHours two hours from 0 to 24");
    for (const double share : leagues.defenceRivals)
        if (!(share > 0) || share > 1000)
            throw std::runtime_error("a defence rival's share must lie in (0, 1000]");
    // All of these lengths must be at least 1. A new list length in the settings has to be added
    // here to be checked.
    for (const int rows :
         {leagues.rankingRows, leagues.aroundRows, leagues.historyRows, leagues.legendRows, leagues.realTimeListRows})
        if (rows < 1)
            throw std::runtime_error("league list lengths must be positive");
}

/// A guild war that can run: regions with places, hours of the day, losses within 0..100, positive sizes.
void checkGuildWar(const ServerConfig::GuildWar& war)
{
    // Serves twice: insertion finds a repeated region key, and the finished set then tells whether
    // a built-in region exists on the map.
    std::set<int> keys;
    // insert().second is false when the key was there already, so two regions with key 5 are
    // refused at the second one. The fields ending in E have the same bounds as their namesakes
    // without it: 1 to 3 places and no negative fame.
    for (const WarRegionRule& region : war.regions)
        if (region.key < 1 || region.key > 9999 || !keys.insert(region.key).second || region.ownMax < 1 ||
            region.ownMax > 3 || region.ownMaxE < 1 || region.ownMaxE > 3 || region.fameHour < 0 ||
            region.fameMidnight < 0 || region.fameHourE < 0 || region.fameMidnightE < 0)
            throw std::runtime_error("guildWar.regions: distinct keys 1 to 9999, 1 to 3 places, fame not negative");
    // Hours of the day, so 23 is the last one. This differs from leagues.eventRPHours, where 24
    // may stand for the end of a span.
    for (const int hour : war.payoutHours)
        if (hour < 0 || hour > 23)
            throw std::runtime_error("guildWar.payoutHours lie in 0..23");
    // Key 9999 is a valid region above but may not be listed here. As `keys` holds just the
    // configured regions, a file that replaces the regions may also have to replace this list.
    for (const int region : war.builtInRegions)
        if (!keys.contains(region) || region == 9999)
            throw std::runtime_error("guildWar.builtInRegions must name regions of the war map");
    // Both ends count as inside, and a NaN is refused because every comparison with it is false.
    const auto percent = [](double value) { return value >= 0 && value <= 100; };
    // Most of these are plain lower bounds, but two pairs depend on each other. The log must keep
    // at least as many entries as there are replayed packets, so 50 replayed packets need a
    // `logKept` of 50 or more. The built-in power range must satisfy 0 < least <= most <= 100,
    // where equal ends are allowed and give a single value.
    if (war.resetWeekday < 0 || war.resetWeekday > 6 || war.seasonsFrom < 0 || !percent(war.attackerVitalLoss) ||
        !percent(war.defenderVitalLoss) || !percent(war.vitalPerMinute) || war.homeSkulls < 0 ||
        war.leagueMoveSkulls < 0 || war.leagueMoveDays < 0 || war.recoverSkulls < 0 || war.recoversPerDay < 0 ||
        war.attackFame < 0 || war.famedAttacksPerDay < 0 || war.logKept < war.replayedPackets ||
        war.captiveLeastFighters < 0 || war.captivesPerRegion < 0 || war.heartbeatTimeoutSeconds < 1 ||
        war.replayedPackets < 0 || war.historyPage < 1 || war.rankingRows < 1 || war.legendRows < 1 ||
        war.builtInAttackMinutes < 1 || !(war.builtInPowerLeast > 0) ||
        !(war.builtInPowerMost >= war.builtInPowerLeast) || war.builtInPowerMost > 100 ||
        !(war.builtInEnhancePerShare >= 0) || war.builtInEnhancePerShare > 100)
        throw std::runtime_error("guildWar: weekday 0..6, vitals in 0..100, prices and counts not negative, sizes "
                                 "and times positive, built-in shares 0 < least <= most <= 100");
}

// Follows the same pattern as readLeagues: read over the defaults, refuse unknown keys, then check
// the combined result. The steps share LeagueStep and its limits with the leagues, but here there
// is no bound on how many there are.
void readTraining(const json& value, TrainingSettings& training)
{
    Section section(value, "training");
    section.get("seasonDays", training.seasonDays);
    section.get("opponents", training.opponents);
    section.get("realOpponents", training.realOpponents);
    section.get("opponentMates", training.opponentMates);
    section.get("supporters", training.supporters);
    section.get("winScore", training.winScore);
    section.get("loseScore", training.loseScore);
    section.get("revengeMinutes", training.revengeMinutes);
    section.get("builtInFightsPerDay", training.builtInFightsPerDay);
    section.get("builtInPaceSpread", training.builtInPaceSpread);
    section.get("pageRows", training.pageRows);
    section.get("rankingRows", training.rankingRows);
    section.get("aroundRows", training.aroundRows);
    section.get("historyRows", training.historyRows);
    section.get("legendRows", training.legendRows);
    readSteps(section, "steps", "training.steps", training.steps);
    section.finish();
    if (training.seasonDays <= 0)
        throw std::runtime_error("training.seasonDays must be positive");
    // As with the leagues, the real opponents are counted within `opponents`, so they may equal it
    // but not exceed it.
    if (training.opponents < 1 || training.realOpponents < 0 || training.realOpponents > training.opponents)
        throw std::runtime_error("training.opponents must be positive and hold training.realOpponents");
    // A side fights with sixteen teams at most: the opponent and its mates, or the supporters.
    if (training.opponentMates < 0 || training.opponentMates > 15 || training.supporters < 0 ||
        training.supporters > 16)
        throw std::runtime_error("training.opponentMates lies in [0, 15] and training.supporters in [0, 16]");
    if (training.winScore < 0 || training.loseScore < 0 || training.revengeMinutes < 0)
        throw std::runtime_error("training scores and revengeMinutes must not be negative");
    // A pace spread of 0 is allowed, and so is 1. Both conditions are negated comparisons so that
    // a NaN fails them too.
    if (!(training.builtInFightsPerDay >= 0) || training.builtInFightsPerDay > 1e6 ||
        !(training.builtInPaceSpread >= 0) || training.builtInPaceSpread > 1)
        throw std::runtime_error("training.builtInFightsPerDay lies in [0, 1000000] and builtInPaceSpread in [0, 1]");
    // Can fail when the file gives an empty list, since readList clears the default steps before
    // it reads.
    if (training.steps.empty())
        throw std::runtime_error("training needs steps");
    for (const LeagueStep& step : training.steps)
        if (!(step.power > 0) || !(step.fighters > 0) || step.fighters > 1)
            throw std::runtime_error("a training step needs a power above 0 and a share of fighters in (0, 1]");
    for (const int rows :
         {training.pageRows, training.rankingRows, training.aroundRows, training.historyRows, training.legendRows})
        if (rows < 1)
            throw std::runtime_error("training list lengths must be positive");
}

} // namespace

// Builds the whole configuration or throws a std::runtime_error; a half-read one never reaches the
// caller, because `config` is local until the end. Only the file's own text is looked at here, and
// the path is added to the message by loadConfig.
ServerConfig parseConfig(const std::string& text)
{
    json root;
    try {
        // The arguments after the text mean no callback, exceptions on a syntax error, and
        // comments in the file skipped as if they were blanks.
        root = json::parse(text, nullptr, true, true);
    } catch (const json::exception& error) {
        // Changed into a std::runtime_error, the one type this function's callers have to expect
        // for a bad file. The library's text is kept because it tells where the parser stopped.
        throw std::runtime_error(std::string("not valid JSON: ") + error.what());
    }
    ServerConfig config;
    // Stays open through the whole function: each top-level key must be asked for through `top`
    // before its finish() at the end.
    Section top(root, "config");
    top.get("suggestedServer", config.suggestedServer);
    top.get("unitedFights", config.unitedFights);
    top.get("autoSave", config.autoSave);
    top.get("offlineExit", config.offlineExit);
    top.get("businessValue", config.businessValue);
    top.get("idleMarkCapSeconds", config.idleMarkCapSeconds);
    top.get("idleMarkPeriodSeconds", config.idleMarkPeriodSeconds);
    top.get("maxRequestBytes", config.maxRequestBytes);
    top.get("maxSocketMessageBytes", config.maxSocketMessageBytes);
    top.get("connectionTimeoutSeconds", config.connectionTimeoutSeconds);
    top.get("chatCapacity", config.chatCapacity);
    // The same pattern serves for the other sections: without the object all its defaults stand,
    // and with it just the members it names change. {"prices": {"likeRewardSkulls": 3}} leaves
    // both heart refill settings as they were.
    if (const json* prices = top.child("prices")) {
        Section section(*prices, "prices");
        section.get("heartRefillSkulls", config.prices.heartRefillSkulls);
        section.get("heartRefillMostSets", config.prices.heartRefillMostSets);
        section.get("likeRewardSkulls", config.prices.likeRewardSkulls);
        section.finish();
    }
    if (const json* limits = top.child("limits")) {
        Section section(*limits, "limits");
        section.get("accountsPerAddressPerHour", config.limits.accountsPerAddressPerHour);
        section.get("commentsPerDay", config.limits.commentsPerDay);
        section.get("medalDropsPerHour", config.limits.medalDropsPerHour);
        section.get("socialSavesPerAccount", config.limits.socialSavesPerAccount);
        section.get("saveBytes", config.limits.saveBytes);
        section.get("chatLinesPerMinute", config.limits.chatLinesPerMinute);
        section.get("strongBoxesPerHour", config.limits.strongBoxesPerHour);
        section.get("strongBoxSeconds", config.limits.strongBoxSeconds);
        section.get("mostMarks", config.limits.mostMarks);
        section.get("mostGems", config.limits.mostGems);
        section.finish();
    }
    if (const json* events = top.child("events")) {
        Section section(*events, "events");
        section.get("doubleRewards", config.events.doubleRewards);
        section.get("fameEvent", config.events.fameEvent);
        section.get("event", config.events.event);
        section.get("chusukGift", config.events.chusukGift);
        section.get("onestGift", config.events.onestGift);
        section.get("warshopGift", config.events.warshopGift);
        section.get("index", config.events.index);
        section.finish();
    }
    if (const json* notice = top.child("notice")) {
        Section section(*notice, "notice");
        section.get("version", config.notice.version);
        section.get("title", config.notice.title);
        section.get("text", config.notice.text);
        section.get("height", config.notice.height);
        section.finish();
    }
    if (const json* event = top.child("timedEvent")) {
        Section section(*event, "timedEvent");
        // Local to this block so that the texts can be converted and dropped, leaving only seconds
        // in the configuration.
        TimedEventTexts times;
        section.get("kind", config.timedEvent.kind);
        section.get("start", times.start);
        section.get("end", times.end);
        // Both times are set whenever the file has a `timedEvent`, even if it leaves them out: a
        // missing text is empty and becomes 0. Unlike the other settings here, they do not keep
        // their defaults.
        config.timedEvent.start = utcSeconds(times.start, "timedEvent.start");
        config.timedEvent.end = utcSeconds(times.end, "timedEvent.end");
        section.get("announceSeconds", config.timedEvent.announceSeconds);
        section.get("lingerSeconds", config.timedEvent.lingerSeconds);
        section.get("counts", config.timedEvent.counts);
        section.get("rewardKind", config.timedEvent.rewardKind);
        section.get("rewards", config.timedEvent.rewards);
        section.get("rewardName", config.timedEvent.rewardName);
        section.get("rewardType", config.timedEvent.rewardType);
        section.get("rewardTitle", config.timedEvent.rewardTitle);
        section.get("rewardText", config.timedEvent.rewardText);
        section.get("rewardDays", config.timedEvent.rewardDays);
        section.get("vital", config.timedEvent.vital);
        section.get("label6", config.timedEvent.label6);
        section.get("label7", config.timedEvent.label7);
        section.get("label9", config.timedEvent.label9);
        section.get("label6h", config.timedEvent.label6h);
        section.get("label7h", config.timedEvent.label7h);
        section.get("label9h", config.timedEvent.label9h);
        section.get("dayPlaces", config.timedEvent.dayPlaces);
        section.get("rivals", config.timedEvent.rivals);
        section.get("rivalRounds", config.timedEvent.rivalRounds);
        section.get("rivalLeagueWins", config.timedEvent.rivalLeagueWins);
        section.get("rivalMarkShare", config.timedEvent.rivalMarkShare);
        section.get("rivalLeastMarks", config.timedEvent.rivalLeastMarks);
        section.finish();
        // The trailing underscore sets it apart from `event`, which is the JSON pointer in this
        // block.
        const ServerConfig::TimedEvent& event_ = config.timedEvent;
        if (event_.kind < 0 || event_.kind > 4)
            throw std::runtime_error("timedEvent.kind must be 0 to 4");
        // Kind 0 needs no times. Any other kind must have an end later than its start, so leaving
        // out both fails here, as 0 is not later than 0.
        if (event_.kind != 0 && event_.end <= event_.start)
            throw std::runtime_error("timedEvent.end must come after its start");
        // Compared exactly, so the letter case matters: "leaguewins" is refused.
        if (event_.counts != "rounds" && event_.counts != "marks" && event_.counts != "leagueWins")
            throw std::runtime_error("timedEvent.counts must be rounds, marks or leagueWins");
        // Places and reward days start at 1, while the announcing and lingering spans may be 0
        // seconds.
        if (event_.dayPlaces <= 0 || event_.rewardDays <= 0 || event_.announceSeconds < 0 || event_.lingerSeconds < 0)
            throw std::runtime_error("timedEvent's places and times must be positive");
        for (const std::int64_t reward : event_.rewards)
            if (reward < 0)
                throw std::runtime_error("timedEvent.rewards must not be negative");
        // A share is a factor rather than a percentage capped at 100, so 1.5 is accepted. How many
        // shares there may be is checked further down, once the leagues have been read.
        for (const double share : event_.rivals)
            if (!(share > 0) || share > 1000)
                throw std::runtime_error("a timedEvent rival's share must lie in (0, 1000]");
        // These may all be 0. The mark share also has an upper end of 1000, the same as the
        // rivals' own shares.
        if (event_.rivalRounds < 0 || event_.rivalLeagueWins < 0 || event_.rivalLeastMarks < 0 ||
            !(event_.rivalMarkShare >= 0) || event_.rivalMarkShare > 1000)
            throw std::runtime_error("timedEvent's rival starts must not be negative");
    }
    top.get("firstStageGiftSkulls", config.firstStageGiftSkulls);
    if (const json* notes = top.child("notes")) {
        Section section(*notes, "notes");
        section.get("pageSize", config.notes.pageSize);
        section.get("maxTextBytes", config.notes.maxTextBytes);
        section.get("maxFavourites", config.notes.maxFavourites);
        section.get("searchResults", config.notes.searchResults);
        section.get("maxBlocks", config.notes.maxBlocks);
        section.finish();
    }
    if (const json* wanted = top.child("wanted")) {
        Section section(*wanted, "wanted");
        section.get("week", config.wanted.week);
        section.get("gangsters", config.wanted.gangsters);
        section.finish();
    }
    if (const json* posts = top.child("welcomePosts")) {
        // A list in the file replaces the default posts, and an empty list means that there are
        // none.
        config.welcomePosts.clear();
        if (!posts->is_array())
            throw std::runtime_error("welcomePosts must be a list");
        for (const json& post : *posts) {
            Section section(post, "welcomePosts[]");
            // The reference is good for this pass only, since the next emplace_back may move the
            // posts.
            WelcomePost& added = config.welcomePosts.emplace_back();
            section.get("title", added.title);
            section.get("text", added.text);
            // `gems` is a short way to write a post's value. It is read before `value`, so an
            // explicit `value` wins: {"gems": 50} gives 50, and {"gems": 50, "value": 80} gives
            // 80. A `gems` of 0 or less leaves the default value alone. Reading the two in the
            // other order would reverse which one wins.
            std::int64_t gems = 0;
            section.get("gems", gems);
            if (gems > 0)
                added.value = gems;
            section.get("kind", added.kind);
            section.get("value", added.value);
            section.get("icon", added.icon);
            section.get("days", added.days);
            section.finish();
        }
    }
    if (const json* coupons = top.child("coupons")) {
        // As with the welcome posts, the file's coupons take the place of the default ones.
        config.coupons.clear();
        if (!coupons->is_array())
            throw std::runtime_error("coupons must be a list");
        for (const json& coupon : *coupons) {
            Section section(coupon, "coupons[]");
            Coupon& added = config.coupons.emplace_back();
            section.get("code", added.code);
            section.get("gems", added.gems);
            section.get("skulls", added.skulls);
            section.get("fame", added.fame);
            section.finish();
        }
    }
    if (const json* leagues = top.child("leagues"))
        readLeagues(*leagues, config.leagues);
    // Has to wait until here: the timed event is read before the leagues, and the file may bring
    // its own list of rivals. It runs without a `timedEvent` or `leagues` section too, so a
    // shortened list of rivals is held against the event's default shares.
    if (config.timedEvent.rivals.size() > config.leagues.rivals.size())
        throw std::runtime_error("timedEvent.rivals needs a rival of leagues.rivals each");
    if (const json* training = top.child("training"))
        readTraining(*training, config.training);
    if (const json* guilds = top.child("guilds")) {
        Section section(*guilds, "guilds");
        ServerConfig::Guilds& target = config.guilds;
        // Must be read before `builtIn` below, because each built-in guild's member count is
        // checked against it while the list is read.
        section.get("baseMaxCount", target.baseMaxCount);
        section.get("headquartersMembers", target.headquartersMembers);
        section.get("pageSize", target.pageSize);
        section.get("searchResults", target.searchResults);
        section.get("rankingSize", target.rankingSize);
        section.get("rankingAround", target.rankingAround);
        section.get("rejoinBarSeconds", target.rejoinBarSeconds);
        section.get("guildRequestCap", target.guildRequestCap);
        section.get("playerRequestCap", target.playerRequestCap);
        section.get("builtInAcceptSeconds", target.builtInAcceptSeconds);
        section.get("builtInMemberPower", target.builtInMemberPower);
        section.get("reorganizationSkulls", target.reorganizationSkulls);
        section.get("reorganizations", target.reorganizations);
        section.get("longestName", target.longestName);
        section.get("longestDescription", target.longestDescription);
        section.get("longestNotice", target.longestNotice);
        section.get("longestIntro", target.longestIntro);
        if (const json* builtIn = section.child("builtIn")) {
            // Written out instead of using readList, because each guild is checked right after it
            // is read and the message can then name the guild at fault.
            if (!builtIn->is_array())
                throw std::runtime_error("guilds.builtIn must be a list");
            target.builtIn.clear();
            for (const json& guild : *builtIn) {
                Section entry(guild, "guilds.builtIn[]");
                BuiltInGuild& added = target.builtIn.emplace_back();
                entry.get("name", added.name);
                entry.get("desc", added.desc);
                entry.get("notice", added.notice);
                entry.get("country", added.country);
                entry.get("members", added.members);
                entry.get("strength", added.strength);
                entry.get("joinType", added.joinType);
                entry.get("markBack", added.markBack);
                entry.get("markIcon", added.markIcon);
                entry.get("buildingLevel", added.buildingLevel);
                entry.get("stock", added.stock);
                entry.finish();
                // The limits are inclusive: join type 0 or 1, emblem back 0 to 3, emblem icon 0 to
                // 44. With a `baseMaxCount` of 30, a guild of 30 members passes and one of 31 does
                // not. For an empty name the message simply has no name in it.
                if (added.name.empty() || added.members < 1 || added.members > target.baseMaxCount ||
                    added.joinType < 0 || added.joinType > 1 || added.markBack < 0 || added.markBack > 3 ||
                    added.markIcon < 0 || added.markIcon > 44 || added.strength <= 0)
                    throw std::runtime_error("guilds.builtIn: " + added.name +
                                             " needs a name, 1 to baseMaxCount members, a join type of 0 or 1, an "
                                             "emblem of 0..3 and 0..44 and a positive strength");
            }
        }
        section.finish();
        // Sizes and request caps start at 1. The ranking's surrounding rows, the waiting times,
        // the reorganization price and the number of reorganizations may be 0.
        if (target.baseMaxCount < 1 || target.pageSize < 1 || target.searchResults < 1 || target.rankingSize < 1 ||
            target.rankingAround < 0 || target.rejoinBarSeconds < 0 || target.guildRequestCap < 1 ||
            target.playerRequestCap < 1 || target.builtInAcceptSeconds < 0 || target.reorganizationSkulls < 0 ||
            target.reorganizations < 0)
            throw std::runtime_error("guilds: sizes and caps must be positive, times not negative");
    }
    if (const json* activities = top.child("guildActivities")) {
        Section section(*activities, "guildActivities");
        ServerConfig::GuildActivities& target = config.guildActivities;
        section.get("longestPost", target.longestPost);
        section.get("boardPageMost", target.boardPageMost);
        section.get("logEntries", target.logEntries);
        section.get("stockUnit", target.stockUnit);
        section.get("buildingCosts", target.buildingCosts);
        section.get("shopSkulls", target.shopSkulls);
        section.get("giftSeconds", target.giftSeconds);
        section.get("attendGems", target.attendGems);
        section.get("attendSkulls", target.attendSkulls);
        section.get("secondGems", target.secondGems);
        section.get("secondSkulls", target.secondSkulls);
        section.get("thirdGems", target.thirdGems);
        section.get("thirdSkulls", target.thirdSkulls);
        section.get("toolAttendances", target.toolAttendances);
        section.get("missionFame", target.missionFame);
        section.get("jumpBase", target.jumpBase);
        section.get("jumpX", target.jumpX);
        section.get("jumpMost", target.jumpMost);
        section.get("jumpFallback", target.jumpFallback);
        section.get("donationStock", target.donationStock);
        section.get("donationGiftKind", target.donationGiftKind);
        section.get("donationGiftValue", target.donationGiftValue);
        section.get("buildingGiftKind", target.buildingGiftKind);
        section.get("buildingGiftValue", target.buildingGiftValue);
        section.get("seasonGiftKind", target.seasonGiftKind);
        section.get("seasonGiftValue", target.seasonGiftValue);
        section.finish();
        // The costs must have exactly seven entries, one for each building, and since a list
        // replaces the default whole, a file that changes one cost has to give all seven.
        // `jumpMost` may equal `jumpBase` but not lie below it.
        if (target.buildingCosts.size() != 7 || target.boardPageMost < 1 || target.logEntries < 1 ||
            target.stockUnit < 1 || target.giftSeconds < 1 || target.donationStock < 0 || target.toolAttendances < 1 ||
            target.jumpFallback < 1 || target.jumpMost < target.jumpBase)
            throw std::runtime_error("guildActivities: seven buildings' costs, and positive sizes");
        // The map goes from a tool's key to its price in skulls. A price of 0 is refused, so a
        // tool cannot be put on sale for nothing. An empty map passes.
        for (const auto& [tool, skulls] : target.shopSkulls)
            if (skulls < 1)
                throw std::runtime_error("guildActivities.shopSkulls: tool " + tool + " needs a positive price");
    }
    if (const json* war = top.child("guildWar")) {
        Section section(*war, "guildWar");
        ServerConfig::GuildWar& target = config.guildWar;
        // Regions in the file replace the whole default map. Their keys and limits are not looked
        // at here but in checkGuildWar, which needs the complete list to find repeated keys.
        if (const json* regions = section.child("regions"))
            readList(*regions, "guildWar.regions", target.regions, [](Section& region, WarRegionRule& added) {
                region.get("key", added.key);
                region.get("ownMax", added.ownMax);
                region.get("ownMaxE", added.ownMaxE);
                region.get("fameHour", added.fameHour);
                region.get("fameMidnight", added.fameMidnight);
                region.get("fameHourE", added.fameHourE);
                region.get("fameMidnightE", added.fameMidnightE);
                region.get("enableHome", added.enableHome);
            });
        section.get("homeSkulls", target.homeSkulls);
        section.get("leagueMoveSkulls", target.leagueMoveSkulls);
        section.get("leagueMoveDays", target.leagueMoveDays);
        section.get("payoutHours", target.payoutHours);
        section.get("resetWeekday", target.resetWeekday);
        section.get("seasonsFrom", target.seasonsFrom);
        section.get("attackerVitalLoss", target.attackerVitalLoss);
        section.get("defenderVitalLoss", target.defenderVitalLoss);
        section.get("vitalPerMinute", target.vitalPerMinute);
        section.get("recoverSkulls", target.recoverSkulls);
        section.get("recoversPerDay", target.recoversPerDay);
        section.get("attackFame", target.attackFame);
        section.get("famedAttacksPerDay", target.famedAttacksPerDay);
        section.get("logKept", target.logKept);
        section.get("captiveLeastFighters", target.captiveLeastFighters);
        section.get("captivesPerRegion", target.captivesPerRegion);
        section.get("heartbeatTimeoutSeconds", target.heartbeatTimeoutSeconds);
        section.get("replayedPackets", target.replayedPackets);
        section.get("historyPage", target.historyPage);
        section.get("rankingRows", target.rankingRows);
        section.get("legendRows", target.legendRows);
        section.get("builtInRegions", target.builtInRegions);
        section.get("builtInAttackMinutes", target.builtInAttackMinutes);
        section.get("builtInPowerLeast", target.builtInPowerLeast);
        section.get("builtInPowerMost", target.builtInPowerMost);
        section.get("builtInEnhancePerShare", target.builtInEnhancePerShare);
        section.get("arenaStartPoints", target.arenaStartPoints);
        section.get("arenaWinPoints", target.arenaWinPoints);
        section.get("arenaLosePoints", target.arenaLosePoints);
        section.get("arenaPlayerRows", target.arenaPlayerRows);
        section.get("arenaHistoryRows", target.arenaHistoryRows);
        section.get("arenaGuilds", target.arenaGuilds);
        section.get("arenaRivalFights", target.arenaRivalFights);
        section.finish();
        // The arena's settings are checked here, apart from the rest of the war. Points, player
        // rows and rival fights may be 0, but there must be at least one history row and one
        // built-in guild.
        if (target.arenaStartPoints < 0 || target.arenaWinPoints < 0 || target.arenaLosePoints < 0 ||
            target.arenaPlayerRows < 0 || target.arenaHistoryRows < 1 || target.arenaGuilds.empty() ||
            target.arenaRivalFights < 0)
            throw std::runtime_error("guildWar.arena: points and fights not negative, a history row and a built-in "
                                     "guild");
        // Runs after the whole section is read, since it compares settings with each other, such
        // as the built-in regions with the map and `logKept` with `replayedPackets`.
        checkGuildWar(target);
    }
    if (const json* shop = top.child("warShop")) {
        Section section(*shop, "warShop");
        section.get("giftFame", config.warShop.giftFame);
        if (const json* goods = section.child("goods")) {
            // Goods are an object keyed by the good, not a list, so readList cannot serve here.
            if (!goods->is_object())
                throw std::runtime_error("warShop.goods must be an object");
            // Giving `goods` at all drops the default goods, so a file that wants to change one
            // price must list each good it means to keep. `giftFame` is separate and can be
            // changed alone.
            config.warShop.goods.clear();
            for (const auto& [key, value] : goods->items()) {
                Section good(value, "warShop.goods." + key);
                // Indexing creates the entry with its defaults, and the members the file names are
                // then laid over it.
                ServerConfig::WarShop::Good& target = config.warShop.goods[key];
                good.get("kind", target.kind);
                good.get("fame", target.fame);
                good.get("value", target.value);
                good.get("monthly", target.monthly);
                good.finish();
            }
        }
        section.finish();
    }
    // Outside the block above, so the goods are checked whether they come from the file or from
    // the defaults. The message names the good by its key.
    for (const auto& [key, good] : config.warShop.goods) {
        if (!warShopKinds.contains(good.kind))
            throw std::runtime_error("warShop.goods." + key + ": no good of the kind \"" + good.kind + "\"");
        // The game reads a refusal of code 2 as too little fame, so a limit of two cannot be told.
        if (good.fame < 1 || good.value < 1 || good.monthly < 0 || good.monthly == 2)
            throw std::runtime_error("warShop.goods." + key +
                                     ": a positive price and amount, and a monthly limit of 0, 1 or 3 and more");
    }
    if (config.warShop.giftFame < 0)
        throw std::runtime_error("warShop.giftFame must not be negative");
    // The checks from here to the end cover settings that may come from the file or from the
    // defaults, so they run for every configuration.
    if (config.suggestedServer < 0 || config.suggestedServer > 2)
        throw std::runtime_error("suggestedServer must be 0, 1 or 2");
    if (config.offlineExit < 0 || config.offlineExit > 2)
        throw std::runtime_error("offlineExit must be 0, 1 or 2");
    // The period must be at least 1, while the cap may be 0.
    if (config.idleMarkPeriodSeconds <= 0 || config.idleMarkCapSeconds < 0)
        throw std::runtime_error("idle mark periods must be positive");
    // Adding a limit to the notes means adding it here as well. The braces need all values to be
    // of one type, so a limit that is not an int would not compile in this list.
    for (const int limit : {config.notes.pageSize, config.notes.maxTextBytes, config.notes.maxFavourites,
                            config.notes.searchResults, config.notes.maxBlocks})
        if (limit <= 0)
            throw std::runtime_error("the notes' limits must be positive");
    if (config.firstStageGiftSkulls < 0)
        throw std::runtime_error("firstStageGiftSkulls must not be negative");
    if (config.connectionTimeoutSeconds <= 0)
        throw std::runtime_error("connectionTimeoutSeconds must be positive");
    // The heart refill needs a real price and at least one set, while the reward for a like may be
    // 0 skulls.
    if (config.prices.heartRefillSkulls <= 0 || config.prices.heartRefillMostSets < 1 ||
        config.prices.likeRewardSkulls < 0)
        throw std::runtime_error("prices must be positive");
    const ServerConfig::Limits& limits = config.limits;
    // The accounts per address and the chat lines per minute must be at least 1; the other counts
    // here may be 0. `mostMarks` is a floating-point number, so infinity is refused explicitly, as
    // it would pass the test for being above 0.
    if (limits.accountsPerAddressPerHour < 1 || limits.commentsPerDay < 0 || limits.medalDropsPerHour < 0 ||
        limits.socialSavesPerAccount < 0 || limits.chatLinesPerMinute < 1 || limits.strongBoxesPerHour < 0 ||
        limits.strongBoxSeconds < 0 || !(limits.mostMarks > 0) || !std::isfinite(limits.mostMarks) ||
        limits.mostGems < 0)
        throw std::runtime_error("limits must be positive and finite");
    // Comes last because `top` knows a section's key only after child() has asked for it. Called
    // any earlier, it would refuse valid sections that are still to be read. An unknown top-level
    // key is thus reported after the errors inside the sections and the range checks.
    top.finish();
    return config;
}

// Adds the file to what parseConfig does: the whole content is read at once, and any complaint
// gets the path put in front, as in "server.json: unknown setting notes.pagesize". A file that
// cannot be opened is an error and does not fall back to the defaults.
ServerConfig loadConfig(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + file.string());
    std::ostringstream text;
    // An empty file copies nothing and leaves an empty text, which parseConfig then refuses as not
    // valid JSON.
    text << in.rdbuf();
    try {
        return parseConfig(text.str());
    } catch (const std::runtime_error& error) {
        throw std::runtime_error(file.string() + ": " + error.what());
    }
}

// Tells whether the real-time war is on at `now`, given in seconds since 1970. Setting 1 means at
// any time, 2 means daily between the two hours in UTC, and anything else means never. The hours
// are looked at only for setting 2, and must then be two in number, as readLeagues makes sure for
// what it reads.
bool showsRealTimeWar(const LeagueSettings& settings, std::int64_t now)
{
    constexpr int always = 1;
    constexpr int daily = 2;
    if (settings.eventRP == always)
        return true;
    if (settings.eventRP != daily)
        return false;
    // The remainder of a negative number is negative in C++, so a day is added and the remainder
    // taken again. A `now` of -1 gives 86399 and hour 23, and 7200 gives hour 2.
    const auto hour = static_cast<int>(((now % 86400) + 86400) % 86400 / 3600);
    const int from = settings.eventRPHours[0];
    const int to = settings.eventRPHours[1];
    // The start hour belongs to the span and the end hour does not. With 9 and 17 the war shows
    // from 9:00 until just before 17:00. With 20 and 2 the span runs over midnight, so hours 23
    // and 1 are inside and hour 12 is not. Two equal hours give an empty span, not a whole day;
    // that takes 0 and 24.
    return from <= to ? hour >= from && hour < to : hour >= from || hour < to;
}

} // namespace server
