#pragma once

#include "app/BaseLayer.h"

#include <array>

namespace engine {
class Button;
class ImageView;
class Text;
} // namespace engine

/// This week's wanted gangsters, as the server names them, and the bonus the owned ones earn the businesses. Seeing
/// the list clears the new mark of the main scene's wanted button.
class FullSubePopup : public BaseLayer {
public:
    static constexpr int wantedRequest = 90;
    static constexpr int places = 3;
    /// Per cent of business income that each owned wanted gangster adds.
    static constexpr int bonusPercent = 30;

    static FullSubePopup* layer;
    static engine::Ref<FullSubePopup> create();

    FullSubePopup();
    ~FullSubePopup() override;
    bool init() override;
    void onEnterFinished() override;
    void onExit() override;
    void onKeyReleased(engine::Key key) override;
    /// Asks the server for the list and fills the popup from its answer.
    void dataSet();

private:
    void showList();
    void finishWaiting();

    struct Place {
        engine::Node* node = nullptr;
        engine::Node* iconButton = nullptr;
        engine::ImageView* icon = nullptr;
        engine::Text* gsterName = nullptr;
    };
    std::array<Place, places> placesShown{};
    engine::Button* okButton = nullptr;
    engine::Text* subeCount = nullptr;
    engine::Text* subeValue = nullptr;
    engine::Text* noSube = nullptr;
};
