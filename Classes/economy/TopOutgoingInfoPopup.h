#pragma once

#include "app/MainBottomLayer.h"

/// The outgoing campaign's help: how hearts, waves, levels and rewards work.
class TopOutgoingInfoPopup : public MainBottomLayer {
public:
    static constexpr int topics = 4;
    static TopOutgoingInfoPopup* layer;
    static engine::Ref<TopOutgoingInfoPopup> create();

    TopOutgoingInfoPopup();
    ~TopOutgoingInfoPopup() override;
    bool init() override;
    void onExit() override;
    void touchCloseButton();
};
