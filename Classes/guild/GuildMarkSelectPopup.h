#pragma once

#include "app/BaseLayer.h"

#include <array>
#include <functional>

namespace engine {
class Button;
}

/// The emblem picker: the 4 backgrounds and the 45 icons, the current choice lit and the rest grey. "select" hands
/// the choice back to the screen that opened it; the back key leaves and puts the choice back as it was.
class GuildMarkSelectPopup : public BaseLayer {
public:
    static constexpr std::string_view layoutFile = "GuildMarkSelectPopup.csb";
    /// The opener adds the picker to itself so.
    static constexpr int pickerTag = 7777;
    static constexpr int pickerZ = 100000;

    static GuildMarkSelectPopup* layer;
    /// The emblem being chosen; the opener sets both before opening and reads them on `reloadMark`.
    static int markBackIndex;
    static int markIconIndex;
    /// Redraws the opener's emblem; the opener sets it when it opens the picker.
    std::function<void()> selected;

    static engine::Ref<GuildMarkSelectPopup> create();
    GuildMarkSelectPopup();
    ~GuildMarkSelectPopup() override;
    bool init() override;
    void onEnterFinished() override;
    void onKeyReleased(engine::Key key) override;

    void touchMarkBack(int tag);
    void touchMarkIcon(int tag);
    void touchSelectButton();

private:
    std::array<engine::Button*, 4> backs{};
    std::array<engine::Button*, 45> icons{};
    /// The choice as the picker found it, which the back key restores.
    int openedBack = 0;
    int openedIcon = 0;
};
