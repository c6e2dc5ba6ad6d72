#pragma once

#include "app/MainBottomLayer.h"

#include <array>

namespace engine {
class Button;
}

/// The choice among the thirteen text languages. Choosing one stores it, saves the player and starts the game again at
/// the title in that language. Each button is written in its own language and script.
class OptionLanguageSetPopup : public MainBottomLayer {
public:
    /// The language code of each button, in button order.
    static constexpr std::array<int, 13> languageCodes{0, 9, 1, 19, 8, 4, 21, 22, 20, 7, 5, 11, 2};

    static OptionLanguageSetPopup* layer;
    static engine::Ref<OptionLanguageSetPopup> create();

    OptionLanguageSetPopup();
    ~OptionLanguageSetPopup() override;
    bool init() override;

    void touchLangButton(int index);
    void touchCloseButton();

private:
    engine::Node* popup = nullptr;
};
