#include "server/features/Shared.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

namespace server {

namespace {

constexpr int wire = 35007;
constexpr int infoRequest = 6201 + wire;
constexpr int levelRequest = 6204 + wire;
constexpr int skullRequest = 72 + wire;
/// The stocks that request 72 refills.
constexpr std::string_view outgoingHearts = "OutgoingHeartV";
constexpr std::string_view practiceHearts = "SimulHeartV";
/// The practice refill's base price is the game's own; the outgoing one's is the server's setting.
constexpr std::int64_t practiceRefillSkulls = 300;
constexpr std::size_t longestName = 32;
constexpr std::int64_t mostSkulls = 2'000'000'000;
constexpr std::int64_t lastVersion = 1'000'000;

/// One enemy of a wave: gangster id, enhancement, rarity and rank.
struct Enemy {
    int id;
    int e;
    int r;
    int p;
};

/// One wave: its enemies, their strength multipliers and who speaks at which second.
struct Wave {
    std::vector<Enemy> enemies;
    double attack;
    double health;
    double skill;
    /// A line of the enemy side's first gangster at this second, and of one of the player's at the next.
    double talkAt;
};

/// An authored level: the key the game asks for, its version, the medal grade weights and the waves.
struct Level {
    std::string_view key;
    int version;
    std::array<int, 6> prob;
    std::vector<Wave> waves;
};

// Gangster ids of the cast.
constexpr int benny = 100010001, salMarrow = 100010002, rita = 100010003, dino = 100010004, louie = 100010005,
              mona = 100010006, eddie = 100010007, tina = 100010008, gus = 100010009, vera = 100010011,
              rocco = 100010015, greta = 100010018, sully = 100010023, boris = 100010029, hugo = 100010037,
              donCastellano = 100010040, knox = 100010056, bruno = 100010060, salvatore = 100010071,
              madameVoss = 100010072, bossHollis = 100010075, ironMike = 100010077, vito = 100010082;

const std::vector<Level>& levels()
{
    static const std::vector<Level> authored{
        {"club_easy",
         1,
         {60, 30, 8, 2, 0, 0},
         {{{{benny, 0, 1, 0}, {rita, 0, 1, 2}}, 0.6, 0.6, 0.6, 2},
          {{{mona, 0, 1, 0}, {louie, 0, 1, 2}, {salMarrow, 0, 1, 1}}, 0.7, 0.7, 0.7, 3},
          {{{donCastellano, 0, 1, 1}, {tina, 0, 1, 2}}, 0.45, 0.45, 0.45, 2}}},
        {"club_normal",
         1,
         {30, 40, 20, 8, 2, 0},
         {{{{benny, 10, 3, 0}, {mona, 10, 3, 0}, {louie, 10, 3, 2}, {vera, 10, 3, 1}}, 1.5, 1.5, 1.3, 2},
          {{{gus, 15, 3, 0}, {tina, 15, 3, 2}, {rocco, 15, 4, 1}, {sully, 15, 3, 0}}, 1.7, 1.7, 1.5, 3},
          {{{boris, 20, 4, 1}, {knox, 20, 4, 2}, {bruno, 20, 4, 0}, {greta, 20, 4, 1}}, 2.0, 2.0, 1.7, 2},
          {{{madameVoss, 30, 5, 2}, {hugo, 25, 4, 1}, {vito, 25, 4, 0}}, 2.3, 2.3, 2.0, 2}}},
        {"club_hard",
         1,
         {10, 30, 30, 20, 8, 2},
         {{{{vito, 40, 5, 0}, {knox, 40, 5, 2}, {hugo, 40, 5, 1}, {bruno, 40, 5, 0}}, 3.0, 3.0, 2.5, 2},
          {{{sully, 50, 5, 0}, {madameVoss, 50, 5, 2}, {greta, 50, 5, 1}, {boris, 50, 5, 1}}, 3.5, 3.5, 3.0, 3},
          {{{mona, 60, 6, 0}, {tina, 60, 6, 2}, {rocco, 60, 6, 1}, {gus, 60, 6, 0}, {louie, 60, 6, 2}},
           4.0,
           4.0,
           3.5,
           2},
          {{{ironMike, 70, 6, 1}, {knox, 70, 6, 2}, {vito, 70, 6, 0}, {bruno, 70, 6, 0}}, 4.5, 4.5, 4.0, 3},
          {{{salvatore, 90, 7, 1}, {bossHollis, 80, 7, 1}, {madameVoss, 80, 6, 2}}, 5.0, 5.0, 4.5, 2}}},
        {"group_easy",
         1,
         {60, 30, 8, 2, 0, 0},
         {{{{benny, 0, 1, 0}, {dino, 0, 1, 0}, {rita, 0, 1, 2}}, 0.6, 0.6, 0.6, 2},
          {{{mona, 0, 1, 0}, {sully, 0, 1, 0}, {tina, 0, 1, 2}, {vera, 0, 1, 1}}, 0.7, 0.7, 0.7, 3},
          {{{bossHollis, 0, 1, 1}, {eddie, 0, 1, 1}, {tina, 0, 1, 2}}, 0.45, 0.45, 0.45, 2}}},
        {"group_normal",
         1,
         {30, 40, 20, 8, 2, 0},
         {{{{benny, 10, 3, 0}, {mona, 10, 3, 0}, {sully, 10, 3, 0}, {louie, 10, 3, 2}, {vera, 10, 3, 1}},
           1.5,
           1.5,
           1.3,
           2},
          {{{gus, 15, 3, 0}, {tina, 15, 3, 2}, {rocco, 15, 4, 1}, {knox, 15, 3, 2}, {bruno, 15, 3, 0}},
           1.7,
           1.7,
           1.5,
           3},
          {{{boris, 20, 4, 1}, {greta, 20, 4, 1}, {vito, 20, 4, 0}, {madameVoss, 20, 4, 2}, {hugo, 20, 4, 1}},
           2.0,
           2.0,
           1.7,
           2},
          {{{ironMike, 30, 5, 1}, {knox, 25, 4, 2}, {vito, 25, 4, 0}, {bruno, 25, 4, 0}}, 2.3, 2.3, 2.0, 2}}},
        {"group_hard",
         1,
         {10, 30, 30, 20, 8, 2},
         {{{{vito, 40, 5, 0}, {bruno, 40, 5, 0}, {knox, 40, 5, 2}, {madameVoss, 40, 5, 2}, {hugo, 40, 5, 1}},
           3.0,
           3.0,
           2.5,
           2},
          {{{sully, 50, 5, 0}, {mona, 50, 5, 0}, {greta, 50, 5, 1}, {boris, 50, 5, 1}, {tina, 50, 5, 2}},
           3.5,
           3.5,
           3.0,
           3},
          {{{gus, 60, 6, 0}, {rocco, 60, 6, 1}, {louie, 60, 6, 2}, {knox, 60, 6, 2}, {vito, 60, 6, 0}},
           4.0,
           4.0,
           3.5,
           2},
          {{{ironMike, 70, 6, 1}, {salvatore, 70, 6, 1}, {bruno, 70, 6, 0}, {madameVoss, 70, 6, 2}}, 4.5, 4.5, 4.0, 3},
          {{{donCastellano, 90, 7, 1}, {bossHollis, 80, 7, 1}, {madameVoss, 80, 6, 2}, {vito, 80, 6, 0}},
           5.0,
           5.0,
           4.5,
           2}}},
    };
    return authored;
}

/// A wave as the game reads it: every figure spelt out, neutral where the wave sets nothing.
Json waveJson(const Wave& wave)
{
    Json::array gangsters;
    for (const Enemy& enemy : wave.enemies) {
        Json entry;
        entry["id"] = std::to_string(enemy.id);
        entry["e"] = enemy.e;
        entry["r"] = enemy.r;
        entry["p"] = enemy.p;
        entry["pi"] = 0;
        entry["pv"] = 0;
        entry["slot"] = Json(Json::array{});
        entry["bb"] = 0;
        gangsters.emplace_back(std::move(entry));
    }
    Json json;
    json["gster"] = Json(std::move(gangsters));
    json["ta"] = wave.attack;
    json["th"] = wave.health;
    json["ts"] = wave.skill;
    for (const char* neutral : {"tct", "spd", "sad", "lad", "shd", "lhd", "ssd", "lsd", "cdd"})
        json[neutral] = 1.0;
    json["tcd"] = 2.0;
    for (const char* none : {"tcp", "tcpd"})
        json[none] = 0;
    for (const char* none : {"tctd", "spdd", "ad", "add", "rd", "bup", "fd", "lr", "knock", "fr", "knockR", "br"})
        json[none] = 0.0;
    Json extra;
    extra["acp"] = 0;
    extra["acd"] = 0.0;
    json["ext1"] = std::move(extra);
    json["support"] = Json(Json::array{});
    Json enemyLine;
    enemyLine["dt"] = wave.talkAt;
    enemyLine["delay"] = 2.0;
    enemyLine["country"] = 1;
    enemyLine["msg"] = "1";
    enemyLine["gsterId"] = std::to_string(wave.enemies.empty() ? 0 : wave.enemies.front().id);
    Json ownLine;
    ownLine["dt"] = wave.talkAt + 1;
    ownLine["delay"] = 2.0;
    ownLine["country"] = 0;
    ownLine["msg"] = "";
    ownLine["gsterId"] = "0";
    json["talk"] = Json(Json::array{std::move(enemyLine), std::move(ownLine)});
    return json;
}

Json levelJson(const Level& level)
{
    Json::array prob;
    for (const int weight : level.prob)
        prob.emplace_back(weight);
    Json::array waves;
    for (const Wave& wave : level.waves)
        waves.push_back(waveJson(wave));
    Json json;
    json["prob"] = Json(std::move(prob));
    json["wave"] = Json(std::move(waves));
    return json;
}

/// The campaigns the server has turned off (none) and the base price of a heart refill.
Json info(RequestContext& context)
{
    Json reply = accepted();
    reply["diable"] = Json(Json::array{});
    reply["cost"] = context.config.prices.heartRefillSkulls;
    return reply;
}

/// Whether a refill price is one that the rule asks: the base times one plus the refills bought since the hearts
/// were last full. Only the game sees its hearts, so its price says which; it can never ask less than the base.
bool isRefillPrice(const ServerConfig& config, std::string_view stock, std::int64_t price)
{
    const std::int64_t base = stock == practiceHearts ? practiceRefillSkulls : config.prices.heartRefillSkulls;
    return price >= base && price % base == 0 && price / base <= config.prices.heartRefillMostSets;
}

/// A level's waves when the game's cached version differs from the authored one.
Json level(RequestContext& context)
{
    const std::string& key = context.body.text("key");
    const std::int64_t version = context.body.integer("ver");
    const auto& authored = levels();
    const auto found = std::ranges::find(authored, key, &Level::key);
    if (found == authored.end()) {
        Json reply;
        reply["ret"] = 0;
        return reply;
    }
    Json reply = accepted();
    if (version == found->version) {
        reply["update"] = 0;
        return reply;
    }
    reply["update"] = 1;
    reply["ver"] = found->version;
    reply["level"] = levelJson(*found);
    return reply;
}

/// A heart refill paid in skulls; the balance comes back whether or not the price was taken.
Json refill(RequestContext& context)
{
    const std::string& text = context.body.text("text");
    const std::int64_t price = context.body.integer("skull");
    std::int64_t balance =
        context.db.integer("SELECT skull FROM players WHERE uid = ?", {context.player.uid}).value_or(0);
    const bool affordable = isRefillPrice(context.config, text, price) && price <= balance;
    if (affordable) {
        context.db.execute("UPDATE players SET skull = skull - ? WHERE uid = ?", {price, context.player.uid});
        balance -= price;
    }
    Json reply;
    reply["ret"] = affordable ? 1 : 0;
    reply["text"] = text;
    reply["skull"] = balance;
    return reply;
}

} // namespace

void addOutgoingRequests(HandlerTable& table)
{
    table.add(infoRequest, info, {});
    table.add(levelRequest, level, {text("key", longestName), integer("ver", 0, lastVersion)});
    for (const std::string_view stock : {outgoingHearts, practiceHearts})
        table.addChoice(skullRequest, "text", stock, refill,
                        {text("text", longestName), integer("skull", -mostSkulls, mostSkulls)});
}

} // namespace server
