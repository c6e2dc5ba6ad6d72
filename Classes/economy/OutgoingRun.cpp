/*
 * Keeps an outgoing fight's overlay in step with the battle and guards how the fight finishes.
 * Wave, head counts and talk are copied to the screen on demand, while giveUp() and end() share
 * the `ended` flag, so a fight that has ended can no longer be given up.
 */
#include "economy/OutgoingRun.h"

#include "battle/ActionLayer.h"
#include "core/plain/Records.h"
#include "economy/TopOutgoingPopup.h"
#include "engine/ui/Text.h"

#include <optional>

namespace fightOverlay {

void OutgoingRun::showWave(engine::Text* waveName, int wave, bool bothSides)
{
    waveName->setString(waveText(wave, TopOutgoingPopup::maxSelectOutgoingWave));
    // Without bothSides the loop starts at 1 and leaves side 0's counter as it stands.
    for (std::size_t side = bothSides ? 0 : 1; side < counts.size(); ++side)
        counts[side].reset(static_cast<int>(ActionLayer::vecActionGster[side].size()));
}

void OutgoingRun::showTalk(const stOutTalk& talk)
{
    if (const stGangster* row = talkerOf(talk))
        talkBoxes[static_cast<std::size_t>(talk.country)].show(*row, talk);
}

bool OutgoingRun::giveUp()
{
    if (ended)
        return false;
    gaveUp = true;
    return true;
}

void OutgoingRun::stopBattle()
{
    if (ActionLayer::layer)
        ActionLayer::layer->startOutgoingComplete();
}

bool OutgoingRun::end()
{
    // Only the first call returns true, so a caller can hang one-time work on the result.
    if (ended)
        return false;
    ended = true;
    return true;
}

void OutgoingRun::showOutgoingList(bool shown)
{
    if (!TopOutgoingPopup::layer)
        return;
    if (engine::Node* list = TopOutgoingPopup::layer->getScrollNode())
        list->setVisible(shown);
    // Its back and its first-time note go too: come down with the fight's ground, they would cover the tab bar.
    engine::Node* panel = TopOutgoingPopup::layer->getListNode();
    if (engine::Node* back = panel->getChildByName("popupBack"))
        back->setVisible(shown);
    // Whether the note stood when the fight hid it.
    static std::optional<bool> noteStood;
    if (engine::Node* note = panel->getChildByName("titlePanel")) {
        if (!shown) {
            // Only the first of several hides records the state. A second would read the note as
            // already hidden, and showing the list again would then leave it hidden.
            if (!noteStood)
                noteStood = note->isVisible();
            note->setVisible(false);
        } else if (noteStood) {
            note->setVisible(*noteStood);
            noteStood.reset();
        }
    }
}

} // namespace fightOverlay
