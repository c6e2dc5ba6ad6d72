#pragma once

#include "engine/files/Value.h"
#include "engine/scene/Node.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

struct stGangster;
struct stTool;
struct stMedalData;

/// Hands out the rewards that the server has confirmed: the post box, the guild's gift box, missions and shops all
/// come through here, so that a reward means the same wherever it is claimed.
namespace reward {

/// What a reward's kind number gives; the value is an amount, an id, a new total or seconds, by kind.
enum Kind : int {
    Gold = 0,
    Gem = 1,
    Mark = 2,
    Gangster = 3,
    Tool = 4,
    ToolSlots = 5,
    ToolSlotTotal = 6,
    Skull = 7,
    GangsterSlots = 8,
    Ticket = 9,
    GangsterSlotTotal = 10,
    GemTotal = 11,
    MarkTotal = 12,
    Medal = 13,
    Fame = 14,
    RoundSkip = 15,
    FaceOff = 16,
    BeBoss = 17,
    ChangeAllTool = 18,
    ChangeGemTool = 19,
    MonthPackage = 20,
};

/// Limits that keep a server's value from running away with the player's state.
inline constexpr int maxToolSlots = 900;
inline constexpr int maxGangsterSlots = 400;
inline constexpr int maxMedalDraws = 100;
/// Table ids of gangsters and tools lie above this; a smaller value counts random draws.
inline constexpr std::int64_t firstTableId = 10000;
/// Random gangsters, tools and medals come from this rarity row.
inline constexpr int randomRarityRow = 5;

/// What a reward handed out that the player sees one by one.
struct Granted {
    std::vector<const stGangster*> gangsters;
    std::vector<const stTool*> tools;
    std::vector<stMedalData*> medals;
    bool empty() const { return gangsters.empty() && tools.empty() && medals.empty(); }
};

/// The reward kind's picture, and the figure a row shows for it.
std::string pictureOf(int kind, bool updateNotice);
std::string valueTextOf(int kind, std::int64_t value, bool updateNotice);

/// How many gangsters or tools a reward brings: 1 for a table id, else the value (never below 0).
int itemCount(int kind, std::int64_t value);
/// Whether the gangster or tool slots can take the reward; every other kind always fits. Checked before the claim
/// is sent, never again on the reply: by then the server has given the reward up.
bool hasRoomFor(int kind, std::int64_t value);

/// Which mark reward also counts in the lifetime mark total: the post box's mark total, or the gift box's marks.
enum class LifetimeMarks { OnMarkTotal, OnMarks };

/// Applies a reward that the server confirmed. `reply` carries the new totals of the kinds that the server keeps
/// (skulls, fame, stocks, the month package); a missing total leaves the old one, and a negative value gives nothing.
/// Whatever changed is saved before it returns, whether or not a screen is open.
Granted grant(int kind, std::int64_t value, const engine::ValueMap& reply,
              LifetimeMarks lifetime = LifetimeMarks::OnMarkTotal);

/// Adds the whole lifetime mark total by `amount`.
void addMarkSum(std::int64_t amount);

/// The roster and the tools tab take what a grant adds while they stand, so that their rows show it; their owners
/// set these at start-up. An adder answers false when its screen is not open, and the grant then writes the player
/// state alone.
struct OpenLists {
    std::function<bool(const stGangster*)> addGangster;
    /// Adds that many free slots' rows (none for 0 or less).
    std::function<bool(std::int64_t count)> addGangsterSlots;
    /// The slot count was set outright.
    std::function<void()> gangsterSlotsSet;
    /// The gangsters' figures follow new tool rates.
    std::function<void()> toolRatesChanged;
    std::function<bool(const stTool*)> addTool;
    std::function<bool(std::int64_t count)> addToolSlots;
    std::function<void()> toolSlotsSet;
};
OpenLists& openLists();

/// Screens that show what a grant changed may listen; the tools tab and the roster set these when they exist.
struct Listeners {
    std::function<void(const stTool*)> toolAdded;
    std::function<void()> toolSlotsChanged;
    std::function<void(const stGangster*)> gangsterAdded;
    std::function<void()> gangsterSlotsChanged;
    std::function<void(std::int64_t total, std::int64_t gained)> fameChanged;
};
Listeners& listeners();

/// The detail popups that show one won gangster, tool or medal; each calls `closed` when it goes. The screens that
/// own those popups set them; without one, the won item is not shown.
struct DetailPopups {
    using Closed = std::function<void()>;
    std::function<engine::Ref<engine::Node>(const stGangster*, Closed)> gangster;
    std::function<engine::Ref<engine::Node>(const stTool*, Closed)> tool;
    std::function<engine::Ref<engine::Node>(stMedalData*, Closed)> medal;
};
DetailPopups& detailPopups();

/// Shows every won gangster, tool and medal at once in `host`, one detail above the other; only the lowest keeps
/// its dim back.
void showAllAtOnce(const Granted& granted, engine::Node* host, int z);

} // namespace reward
