#pragma once

#include "app/MainBottomLayer.h"
#include "items/ItemCells.h"

#include <functional>

struct stMedalData;

namespace engine {
class Button;
}

/// A medal shown on its own card: the icon in the frame of its grade with the turning lights of the high grades, the
/// name, the value and the stars. The detail popup and the video offer both are one.
class MedalCardLayer : public MainBottomLayer {
public:
    /// Grades from which one light, then two, turn behind the icon.
    static constexpr int oneLightGrade = 4;
    static constexpr int twoLightGrade = 5;
    /// Seconds of one full turn of a light.
    static constexpr float lightTurnSeconds = 10;

    bool init() override;
    /// Stretches the dim back over the whole screen and puts the card at its centre.
    void setFullModal();

protected:
    void showMedal(const stMedalData& shown);
    /// Removes the card; what it answers runs after it is gone.
    void closeCard();

    engine::Node* popupBack = nullptr;
    engine::Node* light1 = nullptr;
    engine::Node* light2 = nullptr;
    engine::Button* closeButton = nullptr;
    MedalFace face;
    const stMedalData* medal = nullptr;
};

/// The detail of one medal just won or claimed; it calls back once when it is closed.
class TopMedalInfoLayer : public MedalCardLayer {
public:
    /// Its place in the main scene's modal node.
    static constexpr int modalZ = 20000;

    static TopMedalInfoLayer* layer;
    static engine::Ref<TopMedalInfoLayer> create();

    TopMedalInfoLayer();
    ~TopMedalInfoLayer() override;
    bool init() override;
    void dataSet(const stMedalData* shown, std::function<void()> onClose);
    void touchCloseButton();
    /// The back key closes the card as its close button does, callback and all, so that what waits for the card
    /// (a league fight's overlay) is never left standing.
    void onKeyReleased(engine::Key key) override;

private:
    void close();
    std::function<void()> closeCallback;
};

/// A medal just won, with the offer of one more draw for watching a video. It answers true once a video was
/// watched to its end, false when closed; a missing video answers nothing.
class TopMedalAdsInfoLayer : public MedalCardLayer {
public:
    static TopMedalAdsInfoLayer* layer;
    static engine::Ref<TopMedalAdsInfoLayer> create();

    TopMedalAdsInfoLayer();
    ~TopMedalAdsInfoLayer() override;
    bool init() override;
    void dataSet(const stMedalData* shown, std::function<void(bool watched)> onAnswer);
    void touchAdsButton();
    void touchCloseButton();

private:
    /// Answers once, after the offer has left the screen.
    void answer(bool watched);

    engine::Button* adsButton = nullptr;
    engine::Text* noAds = nullptr;
    std::function<void(bool)> answerCallback;
    bool answered = false;
};
