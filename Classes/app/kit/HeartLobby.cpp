/*
 * Connects a lobby's heart panel, close button and list slider to its HeartStock, with a repeating
 * one-second tick between entering and leaving.
 */
#include "app/kit/HeartLobby.h"

#include "app/kit/ChannelScreen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"

HeartLobby::HeartLobby(HeartMode mode, const HeartRules& rules, std::string_view layout) : hearts(mode, rules)
{
    rootNode = engine::loadLayout(layout);
}

void HeartLobby::bindFrame(engine::Node* frame)
{
    auto* close = frame->child<engine::Button>("closeButton");
    close->setZoomScale(closePressedZoom);
    close->onTap([this] { touchCloseButton(); });
    heartPanel.bind(frame->child("heartBack"));
}

void HeartLobby::onEnterFinished()
{
    MainBottomLayer::onEnterFinished();
    // The callback holds a bare `this`, so onExit() has to unschedule it under the same name.
    schedule(
        "remainSec", [this](float) { setHeart(); }, 1.0f);
}

void HeartLobby::onExit()
{
    MainBottomLayer::onExit();
    unschedule("remainSec");
}

void HeartLobby::resizeSlider()
{
    // The slider runs the list's whole length, however far a tall screen stretches the list.
    channelScreen::fitSliderToList(scrollView, slider);
    listSlider.placeBeside();
}

void HeartLobby::setHeartInit()
{
    heartPanel.open(hearts);
}

void HeartLobby::setHeart()
{
    heartPanel.tick(hearts);
}

bool HeartLobby::spendHeart(MainBottomLayer* asker, std::function<void()> refilled)
{
    // Ticking first credits and draws hearts that have come back, so the player isn't offered a
    // refill too early.
    setHeart();
    if (!hearts.spend()) {
        // A base price of 0 makes refillPrice() fall back to the default price.
        offerRefill(asker, hearts, 0, {}, true, std::move(refilled));
        return false;
    }
    setHeart();
    return true;
}
