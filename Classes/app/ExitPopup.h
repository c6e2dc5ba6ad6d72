#pragma once

#include "app/MainBottomLayer.h"

namespace engine {
class Button;
}

/// A yes-or-close question with the counter girl waving beside it: the twin base of the exit and review prompts.
class GirlPromptPopup : public MainBottomLayer {
public:
    static constexpr float pressedZoom = -0.1f;

    bool init() override;
    void dataSet(ModalCallback newCallback) { callback = std::move(newCallback); }
    /// Puts the counter girl of the first business level into the holder, when her files are known.
    void setSpine();

protected:
    explicit GirlPromptPopup(std::string_view layoutName);
    void answer(int code);

private:
    engine::Node* popup = nullptr;
    engine::Node* spine = nullptr;
    engine::Node* thanks = nullptr;
    engine::Button* closeButton = nullptr;
    engine::Button* yesButton = nullptr;
    ModalCallback callback;
};

/// Whether to leave the game. The back key closes it without an answer, as it closes any panel.
class ExitPopup : public GirlPromptPopup {
public:
    static ExitPopup* layer;
    static engine::Ref<ExitPopup> create();

    ExitPopup();
    ~ExitPopup() override;
};

/// Asks the player to rate the game. The back key answers "close".
class ReviewPopup : public GirlPromptPopup {
public:
    static ReviewPopup* layer;
    static engine::Ref<ReviewPopup> create();

    ReviewPopup();
    ~ReviewPopup() override;
    void onKeyReleased(engine::Key key) override;
};
