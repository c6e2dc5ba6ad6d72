#pragma once

#include "app/MainBottomLayer.h"

namespace engine {
class Button;
class ListView;
} // namespace engine

/// The server's notice: the title, text and height that the login reply carries, above the layout's own texts.
class FullNoticsPopup : public BaseLayer {
public:
    /// The layout's further texts are numbered from here.
    static constexpr int firstFixedLabel = 58;
    static constexpr int lastFixedLabel = 300;
    /// The search for numbered texts stops at this many missing names.
    static constexpr int missingLimit = 4;

    static FullNoticsPopup* layer;
    static engine::Ref<FullNoticsPopup> create();

    FullNoticsPopup();
    ~FullNoticsPopup() override;
    bool init() override;
    void onKeyReleased(engine::Key key) override;

    void dataSet();
    void touchCloseButton();

private:
    engine::Node* popup = nullptr;
    engine::ListView* listView = nullptr;
};

/// The fixed notice: the texts of its layout, over the options screen.
class TopNoticsPopup : public MainBottomLayer {
public:
    static constexpr int lastLabel = 100;

    static TopNoticsPopup* layer;
    static engine::Ref<TopNoticsPopup> create();

    TopNoticsPopup();
    ~TopNoticsPopup() override;
    bool init() override;
    void onExitStarted() override;
    void resizeScrollView() override {}
    void resizeSlider() override {}

    void touchCloseButton();

private:
    engine::ListView* listView = nullptr;
};
