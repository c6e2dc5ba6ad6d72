#pragma once

#include "app/kit/FightOverlay.h"

#include <array>

namespace engine {
class Text;
} // namespace engine
struct stOutgoing;

namespace fightOverlay {

/// An outgoing fight as both of its overlays keep it: the level fought, the two sides' counts and talk boxes, and
/// whether the fight is ready, given up or over.
struct OutgoingRun {
    stOutgoing* outgoing = nullptr;
    std::array<SideCount, 2> counts;
    std::array<TalkBox, 2> talkBoxes;
    bool gaveUp = false;
    bool ready = false;
    bool ended = false;

    /// Names the wave on `waveName` and counts its enemies afresh; `bothSides` counts the player's side too.
    void showWave(engine::Text* waveName, int wave, bool bothSides);
    void showTalk(const stOutTalk& talk);
    /// The player said yes to giving up: false when the fight is over already, so that nothing more is done.
    bool giveUp();
    /// The battle ends the fight given up, at once.
    static void stopBattle();
    /// Marks the fight over; false when it was over already.
    bool end();
    /// The outgoing list below the overlay shows again, or hides while the fight runs.
    static void showOutgoingList(bool shown);
};

} // namespace fightOverlay
