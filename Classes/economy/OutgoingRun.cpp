#include "economy/OutgoingRun.h"

#include "battle/ActionLayer.h"
#include "core/plain/Records.h"
#include "economy/TopOutgoingPopup.h"
#include "engine/ui/Text.h"

namespace fightOverlay {

void OutgoingRun::showWave(engine::Text* waveName, int wave, bool bothSides)
{
    waveName->setString(waveText(wave, TopOutgoingPopup::maxSelectOutgoingWave));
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
    if (ended)
        return false;
    ended = true;
    return true;
}

void OutgoingRun::showOutgoingList(bool shown)
{
    if (TopOutgoingPopup::layer)
        if (engine::Node* list = TopOutgoingPopup::layer->getScrollNode())
            list->setVisible(shown);
}

} // namespace fightOverlay
