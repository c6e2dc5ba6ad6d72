#pragma once

#include "core/plain/AValue.h"
#include "engine/files/Value.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

/// The six timed global buffs, in the order the buff tick walks them.
enum class GlobalBuff { AutoOpen, Goldup, Abilityup, AbilityRound, Levelup, GameSpeed };
inline constexpr int globalBuffCount = 6;

/// How the player state and the clock reach the server. The server client implements it; until one is set the game
/// plays offline.
class RequestPort {
public:
    using Reply = std::function<void(int request, bool ok, const engine::ValueMap& reply)>;

    virtual ~RequestPort() = default;
    /// True while the network state is neither untested nor offline.
    virtual bool isEnableNet() const = 0;
    /// The callback runs on the game thread; a failed request gets ok false and an empty reply.
    virtual void postHttpRequest(int request, engine::ValueMap body, Reply reply, bool atOnce) = 0;
    /// Network state -1: the game plays offline from now on.
    virtual void goOffline() = 0;
    /// A rewarded video that grants nothing, for a banned player.
    virtual void showForcedAd() {}
};

/// Request numbers the player state sends.
namespace request {
inline constexpr int backgroundReport = 39;
inline constexpr int idleTime = 40;
inline constexpr int statusReport = 6103;
} // namespace request

/// What the player state and the clock tell the screens. The main scene implements it; every call is on the game
/// thread, and the defaults do nothing, as when no main scene exists.
class StateListener {
public:
    virtual ~StateListener() = default;
    /// The main scene has been entered and the game runs; saves of the background and reports wait for it.
    virtual bool isEnterGame() const { return false; }
    virtual bool hasMainScene() const { return false; }
    virtual void dataSetGold() {}
    virtual void dataSetGem() {}
    virtual void dataSetMark() {}
    virtual void showMarkUpEffect(std::int64_t) {}
    /// A buff's remaining seconds on its top-bar indicator.
    virtual void showBuffTime(GlobalBuff, std::int64_t) {}
    /// The buff ended: its icon greys and its time reads "-".
    virtual void greyBuff(GlobalBuff) {}
    /// The turf tab redraws its income figures.
    virtual void resetGlobalBuff() {}
    /// The roster recomputes shown attack and HP.
    virtual void resetGsterAbility() {}
    /// The business tab recomputes its income.
    virtual void setBussinessStatus() {}
    virtual void setSubeView(const std::vector<int>&, int) {}
    virtual void showQuestMark() {}
    virtual void showNoteMark() {}
    virtual void showMailMark() {}
    /// The network icon shows the game offline.
    virtual void showOffline() {}
    virtual void showIdleTimeGoldPopup() {}
    /// A guild building's bonus in thousandths (kind 2 GS25, 3 Factory); 0 without a guild.
    virtual int guildBuildingBonus(int) const { return 0; }
    /// The reward the re-entered main scene shows after a rebirth.
    virtual void setRebirthMarkValue(std::int64_t) {}
    /// Shows a message that ends the application when answered.
    virtual void closeWithMessage(const std::string&) {}
    /// Tables the game cannot run without are missing: nothing is loaded or saved.
    virtual void tablesMissing(const std::vector<std::string>&) {}
    /// Pauses the game until a closing message is answered.
    virtual void pauseGame() {}
    virtual void endApplication() {}
};

/// The league screens' cached power figures; 0 means "compute again".
struct LeaguePowers {
    static AValue<std::int64_t> myPower;
    static AValue<std::int64_t> myWarPower;
    static void clear()
    {
        myPower.set(0);
        myWarPower.set(0);
    }
};
