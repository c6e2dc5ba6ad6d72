#pragma once

#include "net/wire/Json.h"
#include "server/Config.h"
#include "server/Database.h"
#include "server/Members.h"

#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>

namespace server {

/// The worlds: each of the game's servers 2, 3 and 5 is a world of its own with its own players.
inline constexpr int worldNone = 0;
bool isWorld(int world);

/// A logged-in player, as a session proves it.
struct Player {
    std::int64_t uid = 0;
    int world = worldNone;
};

/// Why a request was turned away, and the HTTP status that says so.
class Refusal : public std::runtime_error {
public:
    enum Kind { malformed = 400, unauthorised = 401, banned = 403, unknown = 404, tooLarge = 413, refused = 409 };
    Refusal(Kind kind, const std::string& reason) : std::runtime_error(reason), kind(kind) {}
    Kind kind;
};

/// What a handler works with: the payload, the player its session proved, the database inside the request's
/// transaction, the settings and the server's clock.
struct RequestContext {
    Database& db;
    const ServerConfig& config;
    /// Seconds since 1970 on the server's clock.
    std::int64_t now;
    /// The world of the port the request came in on, or `worldNone` where only the session tells.
    int portWorld;
    /// The members of the payload that the handler declared, checked against their types and bounds.
    const Body& body;
    /// Set for every request but those that need no session.
    Player player;
    /// The address the request came from; empty when it came from inside the process.
    std::string_view address;
};

/// Answers one request; throws `Refusal` to turn it away, which undoes everything it wrote.
using Handler = Json (*)(RequestContext&);

/// Which handler answers which wire number ("p" as it arrives: the number plus the offset when enciphered), and
/// the members each one reads. The server checks a payload against its handler's members before the handler runs.
class HandlerTable {
public:
    /// Who a handler answers: a player whose session is valid and who is not banned; such a player even when banned
    /// (the requests that tell the game of the ban); or anyone.
    enum class Access { session, evenBanned, anyone };
    struct Route {
        Handler handler;
        Members members;
        Access access;
    };

    /// The handler of a number, with the members it reads.
    void add(int wireNumber, Handler handler, Members members, Access access = Access::session);
    /// One of several handlers that share a number, chosen by the text member `chooser`: this one answers when it
    /// is `value`, or, for an empty `value`, when no other choice is. `chooser` belongs in `members` too.
    void addChoice(int wireNumber, std::string_view chooser, std::string_view value, Handler handler, Members members,
                   Access access = Access::session);

    /// Whether any handler answers the number.
    bool knows(int wireNumber) const;
    /// The handler that answers the number for this payload, or nothing.
    const Route* find(int wireNumber, const Json& payload) const;
    /// One route as `all` lists it: its number and, for a choice, the member and value that choose it.
    struct Listed {
        int wireNumber;
        std::string_view chooser;
        std::string_view value;
        const Route* route;
    };
    /// Every route, for the server's own checks and its fuzzer.
    std::vector<Listed> all() const;

private:
    struct Choices {
        std::string chooser;
        std::vector<std::pair<std::string, Route>> routes;
    };
    std::map<int, Choices> numbers;
};

/// Every request the server answers; each feature adds its own.
HandlerTable allHandlers();

void addEntryRequests(HandlerTable& table);
void addWarShopRequests(HandlerTable& table);
void addTimeRequests(HandlerTable& table);
void addCloudSaveRequests(HandlerTable& table);
void addAbsenceRequests(HandlerTable& table);
void addStatusRequests(HandlerTable& table);
void addEnterRequests(HandlerTable& table);
void addOutgoingRequests(HandlerTable& table);
void addNamingRequests(HandlerTable& table);
void addStrongBoxRequests(HandlerTable& table);
void addAccountSaveRequests(HandlerTable& table);
void addCouponRequests(HandlerTable& table);
void addPostRequests(HandlerTable& table);
void addShopRequests(HandlerTable& table);
void addRebirthRequests(HandlerTable& table);
void addWantedRequests(HandlerTable& table);
void addItemRequests(HandlerTable& table);
void addGangsterGrowthRequests(HandlerTable& table);
void addCommentRequests(HandlerTable& table);
void addNoteRequests(HandlerTable& table);
void addEventRequests(HandlerTable& table);
void addLeagueRequests(HandlerTable& table);
void addLeagueDefenceRequests(HandlerTable& table);
void addRankingRequests(HandlerTable& table);
void addGuildEntryRequests(HandlerTable& table);
void addGuildManageRequests(HandlerTable& table);
void addGuildReorganizationRequests(HandlerTable& table);
void addGuildLogRequests(HandlerTable& table);
void addGuildBoardRequests(HandlerTable& table);
void addGuildBuildingRequests(HandlerTable& table);
void addGuildShopRequests(HandlerTable& table);
void addGuildGiftRequests(HandlerTable& table);
void addGuildMissionRequests(HandlerTable& table);
void addGuildWarRequests(HandlerTable& table);
void addGuildWarArenaRequests(HandlerTable& table);
void addTrainingRequests(HandlerTable& table);

/// The reply that accepts a request.
Json accepted();
/// The reply that turns a request down in the game's terms ("ret" 0), as opposed to refusing it outright.
Json declined();
/// The reply to a load that finds no save: declined, and marked empty.
Json emptySave();

/// The session's player, or nothing.
std::optional<Player> findSession(Database& db, std::string_view sessionKey);
/// Whether the operator has banned the player.
bool isBanned(Database& db, std::int64_t uid);

} // namespace server

namespace server {

/// A time as the game reads it: UTC, "%Y-%m-%dT%H:%M:%S".
std::string utcText(std::int64_t seconds);

} // namespace server
