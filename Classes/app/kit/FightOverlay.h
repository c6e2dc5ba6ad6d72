#pragma once

#include "app/kit/PortraitCell.h"
#include "battle/AObject.h"
#include "battle/FightWaves.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Button;
class LoadingBar;
class Node;
class Sprite;
class Text;
} // namespace engine
struct stGangster;
struct stGangsterData;

/// What the fight overlays share: the slot that follows one targeted fighter, the count of a side's fighters still
/// standing, and the talk box that slides in from a side's edge.
namespace fightOverlay {

/// The overlays show their pictures as every cell does.
using ::showPicture;

/// One slot that shows a targeted fighter: portrait, frame, stars, enhancement, name and health bar. It holds the
/// fighter weakly, so a fighter taken back to its pool empties it.
class Team {
public:
    void setWidget(engine::Node* slot);
    /// Hides the slot's parts and forgets the fighter.
    void empty();
    void dataSet(AObject* fighter);
    /// Follows the fighter's health; a fallen fighter empties the slot.
    void setHpBar();
    AObject* shown() const { return fighter.get(); }

    engine::Node* widget = nullptr;
    engine::Button* iconButton = nullptr;
    engine::Sprite* icon = nullptr;
    engine::Node* iconEdge = nullptr;
    engine::Text* enhanceLabel = nullptr;
    engine::Text* gsterName = nullptr;
    engine::Node* star1 = nullptr;
    engine::Node* barBack = nullptr;
    engine::LoadingBar* bar = nullptr;
    /// The league's mark beside the portrait, in the overlays that have one: shown with the fighter.
    engine::Node* mark = nullptr;
    bool bossBack = false;

private:
    engine::Weak<AObject> fighter;
};

/// Fills the empty slots of a side with its targeted fighters in list order, and follows their health.
void followTargets(std::vector<Team>& slots, const std::vector<AObject*>& targets);

/// A side's count of fighters still standing against its total.
struct SideCount {
    int total = 0;
    int lastFallen = 0;
    /// Side 0 reads remaining/total; the other side total/remaining.
    bool totalFirst = false;
    engine::Text* value = nullptr;

    void reset(int fighters);
    /// Redraws when the fallen count moved.
    void update(int fallen);
};

/// Binds side `side` (0 or 1) of an overlay's "main": its back "sideBack<n>" with the count value and picture,
/// hidden until the fight is ready, and its slots "team<n>_1" on, their names in the language's font. Returns the
/// side's back.
engine::Node* bindSide(engine::Node* main, int side, int slotCount, SideCount& count, engine::Node*& countImage,
                       std::vector<Team>& slots);
/// A frame of both sides: their counts, and each side's slots following its own targeted fighters.
void followBattle(std::array<SideCount, 2>& counts, std::array<std::vector<Team>, 2>& teams);
/// Fits a panel overlay to the band `height` points tall under the street: the panel fills it and hides what lies
/// under the fight, the give-up button `close` stands just under the teams of `main`, whose slots shrink where the
/// band is short and grow and part where it has room to spare, and the "sep" between the teams runs down to their
/// last slots. Returns the height that the band still leaves bare above and below the teams; with `apply` false it
/// only measures it and moves nothing.
float fitTeamsToBand(engine::Node* panel, engine::Node* main, engine::Node* close, float height, int slotsPerTeam,
                     bool apply = true);

/// A talk box that slides in from its side's edge, stays and slides back.
struct TalkBox {
    engine::Node* box = nullptr;
    engine::Sprite* icon = nullptr;
    engine::Text* text = nullptr;
    float shownX = 0;
    float hiddenX = 0;

    void bind(engine::Node* node, float hidden);
    /// Shows the line of a gangster row; a new line cuts the last one short.
    void show(const stGangster& row, const stOutTalk& talk);
};

/// The last three fallen fighters of the other side, each with portrait, rarity frame, enhancement and boss back;
/// the fourth takes the first one's place.
class FallenSlots {
public:
    static constexpr int slotCount = 3;

    struct Slot {
        engine::Button* back = nullptr;
        engine::Sprite* icon = nullptr;
        engine::Node* iconEdge = nullptr;
        engine::Text* enhanceLabel = nullptr;
        const stGangsterData* record = nullptr;
        bool bossBack = false;
    };

    /// Binds the slots "iconBack1" on of `panel`, which stays hidden with them until the first fall.
    void bind(engine::Node* panel);
    /// Shows a fallen fighter; a null record, or one already shown, changes nothing.
    void show(const stGangsterData* record);
    /// How many falls have been shown.
    int shownCount() const { return next; }
    const std::array<Slot, slotCount>& slots() const { return shown; }

private:
    engine::Node* panel = nullptr;
    std::array<Slot, slotCount> shown;
    int next = 0;
};

/// The name plates of a full-screen overlay in its top corners, the player's and the opponent's, each with the count
/// of its side's fighters still standing. The plates wait low in their panels and slide up when the fight is ready;
/// the counts show once they stand.
class NamePlates {
public:
    static constexpr float slideSeconds = 0.25f;

    /// Binds "nickName<n>", "countImage<n>" and "countValue<n>" of the two panels, the player's first.
    void bind(engine::Node* mine, engine::Node* theirs);
    void show(const std::string& myName, const std::string& theirName);
    /// The fight stands with these many fighters a side.
    void slideIn(const std::array<int, 2>& fighters);
    void update(const std::array<int, 2>& fallen);

    std::array<SideCount, 2> counts;

private:
    std::array<engine::Text*, 2> names{};
    std::array<engine::Node*, 2> countImages{};
    float standingY = 0;
};

/// The give-up question of a full-screen overlay, in the overlay's own popup node and once at a time; yes runs
/// `giveUp`. A question may say what giving up costs, in a taller panel.
void askGiveUpOnce(engine::Node* popupNode, std::function<void()> giveUp, const std::string& description = {},
                   float height = 350);

/// What the full-screen overlays of the channel fights share around the fight itself: the give-up button and its
/// question, the heartbeat that tells the server the player's losses, the loss of the channel, and the street shown
/// without the main scene's chrome while the fight stands. `endFight` ends the battle's fight as lost.
class ChannelFight {
public:
    /// Seconds of frame time between two heartbeats.
    static constexpr float heartbeatSeconds = 1.5f;

    /// Binds the give-up button; `overlay` is the screen whose per-frame schedule "targetHpBar" the fight runs. The
    /// question may say what giving up costs, in a taller panel.
    void bind(engine::Node* overlay, engine::Button* giveUp, engine::Node* popupNode, std::function<void()> endFight,
              std::string description = {}, float height = 350);
    /// The fight stands: the waiting indicators go and the street fills the screen.
    void stand();
    /// A frame of the fight: the heartbeat carries the player's fallen when its time has come.
    void beat(float dt, int fallen);
    /// The give-up question, once at a time and never after the end or a lost channel.
    void askGiveUp();
    /// The back key asks the give-up question while the channel stands.
    void backKey();
    /// The channel is lost for good: the player is told over the whole screen and the fight ends with nothing sent.
    void disconnect();
    /// The battle's end: false when it has been heard already. The overlay's schedule stops and the chrome returns.
    bool end();
    /// The overlay leaves the stage.
    void leave();

    bool isReady() const { return ready; }
    bool hasEnded() const { return ended; }
    bool gaveUp() const { return givenUp; }
    bool isDisconnected() const { return disconnected; }

private:
    engine::Node* overlay = nullptr;
    engine::Button* giveUpButton = nullptr;
    engine::Node* popupNode = nullptr;
    std::function<void()> endFight;
    std::string description;
    float questionHeight = 0;
    float sinceHeartbeat = 0;
    bool ready = false;
    bool givenUp = false;
    bool disconnected = false;
    bool ended = false;
};

/// The talk line's gangster: the row of its id, or a random fighter of side 0 for id 0 there; null to skip it.
const stGangster* talkerOf(const stOutTalk& talk);

/// "WAVE %d/%d" for a wave index from 0, in the player's language.
std::string waveText(int waveIndex, int waveCount);

} // namespace fightOverlay
