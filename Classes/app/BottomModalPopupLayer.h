#pragma once

#include "app/MainBottomLayer.h"

namespace engine {
class Button;
class Sprite;
} // namespace engine

/// What every question popup shares: a panel on a dim back, buttons that answer once and close the popup before the
/// callback runs, and the back key, which answers "close".
class QuestionPopup : public MainBottomLayer {
public:
    static constexpr float pressedZoom = -0.1f;

    bool init() override;
    void onEnter() override;
    void onKeyReleased(engine::Key key) override;
    /// Stretches the dim back over the whole screen and centres the panel. The popup keeps that place on the screen
    /// while the node that holds it stands lifted with the main scene's list.
    void setFullModal();
    /// Centres the panel on the screen, for a question inside a full-screen popup; with `dimScreen` its dim back
    /// covers the whole screen (the full-screen form), else it has none.
    void centreOnScreen(bool dimScreen = false);

protected:
    explicit QuestionPopup(std::string_view layoutName);
    /// Makes the button answer `code`.
    void bindAnswer(engine::Button* button, int code);
    /// Removes the popup, then tells the callback, which may open another popup.
    void answer(int code);
    /// The height on the screen of the popup's own list node in the full-screen form, from which its dim back reaches
    /// up to the screen's top.
    virtual float fullModalLine() const;

    engine::Node* popup = nullptr;
    ModalCallback callback;

private:
    /// Takes back what the main scene's lifted list adds to a full-screen popup's height, as the lift changes.
    void holdOnScreen();

    bool fullModal = false;
    float heldLift = 0;
};

/// The shared message and yes/no question. The dataSet strings are already in the player's language.
class BottomModalPopupLayer : public QuestionPopup {
public:
    static BottomModalPopupLayer* layer;
    static engine::Ref<BottomModalPopupLayer> create();

    BottomModalPopupLayer();
    ~BottomModalPopupLayer() override;
    bool init() override;
    /// `type` 2 is a message with OK; `height` is the panel's, in points.
    void dataSet(int type, float height, const std::string& title, ModalCallback callback, const std::string& desc,
                 const std::string& value = {}, const std::string& image = {});
    /// A yes that cannot be undone, such as replacing the gang, shows in red.
    void warnOfYes();

protected:
    BottomModalPopupLayer(std::string_view layoutName, bool wrapsTitle);
    /// Stands a title that the popup holds alone in the middle of the room above the buttons.
    void centreLoneTitle(float height);

    int type = modalQuestion;
    engine::Text* title = nullptr;
    engine::Text* desc = nullptr;
    engine::Button* yesButton = nullptr;
    engine::Text* yesText = nullptr;
    engine::Button* closeButton = nullptr;
    engine::Text* closeText = nullptr;
    engine::Button* okButton = nullptr;
    engine::Text* okText = nullptr;
    engine::Text* value = nullptr;
    engine::Sprite* image = nullptr;
    engine::Size popupSize;
    float titleTop = 0;
    float descTop = 0;
    float valueTop = 0;
    /// The first form wraps long titles and pushes the rest down; the second keeps one line.
    bool wrapsTitle = true;
};

/// The same question on the second layout, whose list node stands at its own height.
class BottomModalPopup2Layer : public BottomModalPopupLayer {
public:
    static BottomModalPopup2Layer* layer;
    static engine::Ref<BottomModalPopup2Layer> create();

    BottomModalPopup2Layer();
    ~BottomModalPopup2Layer() override;

protected:
    float fullModalLine() const override;
};

/// A choice between two named options, or close.
class BottomModalPopup3Layer : public QuestionPopup {
public:
    static BottomModalPopup3Layer* layer;
    static engine::Ref<BottomModalPopup3Layer> create();

    BottomModalPopup3Layer();
    ~BottomModalPopup3Layer() override;
    bool init() override;
    void dataSet(const std::string& title, const std::string& first, const std::string& second, ModalCallback callback);

private:
    engine::Text* title = nullptr;
    engine::Button* type1Button = nullptr;
    engine::Text* type1Label = nullptr;
    engine::Button* type2Button = nullptr;
    engine::Text* type2Label = nullptr;
    engine::Button* closeButton = nullptr;
    engine::Text* closeText = nullptr;
};

/// Makes, fills and places a question of either form in `host`; a full one covers the whole screen.
template <class Popup>
Popup* openQuestion(engine::Node* host, int z, bool full, int type, float height, const std::string& title,
                    ModalCallback callback, const std::string& desc, const std::string& value = {},
                    const std::string& image = {})
{
    auto popup = Popup::create();
    if (!popup)
        return nullptr;
    popup->dataSet(type, height, title, std::move(callback), desc, value, image);
    if (full)
        popup->setFullModal();
    host->addChild(popup, z);
    return popup;
}
