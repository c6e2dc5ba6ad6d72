#pragma once

#include "app/MainBottomLayer.h"

namespace engine {
class Button;
}

/// The question whether to leave the game, with the counter girl waving beside it. The back key closes it without an
/// answer, as it closes any panel.
class ExitPopup : public MainBottomLayer {
public:
    static constexpr float pressedZoom = -0.1f;
    static ExitPopup* layer;
    static engine::Ref<ExitPopup> create();

    ExitPopup();
    ~ExitPopup() override;
    bool init() override;
    void dataSet(ModalCallback newCallback) { callback = std::move(newCallback); }
    /// Puts the counter girl of the first business level into the holder, when her files are known.
    void setSpine();

private:
    void answer(int code);

    engine::Node* popup = nullptr;
    engine::Node* spine = nullptr;
    engine::Node* thanks = nullptr;
    engine::Button* closeButton = nullptr;
    engine::Button* yesButton = nullptr;
    ModalCallback callback;
};
