#pragma once

#include "app/MainBottomLayer.h"
#include "app/kit/HeartStock.h"
#include "app/kit/ListSlider.h"

#include <functional>
#include <string_view>

/// A fight lobby that spends hearts from its own pool: the heart panel, shown as the lobby opens and ticked once a
/// second while it stands, the close button, and the list with its slider beside it. The league lobbies and the guild
/// training ladder derive from it.
class HeartLobby : public MainBottomLayer {
public:
    static constexpr float closePressedZoom = -0.1f;

    HeartLobby(HeartMode mode, const HeartRules& rules, std::string_view layout);

    void onEnterFinished() override;
    void onExit() override;
    void resizeSlider() override;

    /// Shows the pool as the lobby opens, storing nothing.
    void setHeartInit();
    /// Counts the hearts that came back and shows them.
    void setHeart();
    int getHearts() const { return heartPanel.getHearts(); }

    virtual void touchCloseButton() = 0;

protected:
    /// Ties the close button and the heart panel of `frame` to the lobby.
    void bindFrame(engine::Node* frame);
    /// Ticks the pool and takes a heart; with none, offers the refill in `asker` and returns false. `refilled` redraws
    /// the lobby if it is still open once the refill is bought.
    bool spendHeart(MainBottomLayer* asker, std::function<void()> refilled);

    HeartStock hearts;
    HeartPanel heartPanel;
    ListSlider listSlider;
};
