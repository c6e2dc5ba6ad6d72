/*
 * Shows one medal on a card and reports back when the card goes away. The shared base binds the
 * card's nodes and draws the medal with its lights; the two cards built on it add their buttons
 * and their callbacks. Each card goes through init() first and dataSet() next, which stores the
 * callback and shows the medal. On closing, the callback is moved out, the card is removed and
 * only then does the callback run, so it may open another card.
 */
#include "items/TopMedalInfoLayer.h"

#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "engine/action/Actions.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "net/ANative.h"
#include "state/PlayerRecords.h"

namespace {

constexpr float fullTurn = 360;
constexpr std::string_view figureFont = "fonts/Montserrat-Bold.ttf";

// Running actions are stopped first, so showing a second medal does not stack one rotation on
// another. The sign of the angle sets the direction.
void turnForever(engine::Node* light, float degrees)
{
    light->setVisible(true);
    light->stopAllActions();
    light->runAction(engine::act::forever(engine::act::rotateBy(MedalCardLayer::lightTurnSeconds, degrees)));
}

void playButtonSound()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
}

} // namespace

bool MedalCardLayer::init()
{
    if (!MainBottomLayer::init())
        return false;
    popupBack = listNode->child("popupBack");
    engine::Node* iconButton = popupBack->child("iconButton");
    light1 = iconButton->child("light1");
    light2 = iconButton->child("light2");
    light1->setVisible(false);
    light2->setVisible(false);
    face.bind(popupBack);
    // The stars start at zero and are set when a medal is shown.
    showStars(face.stars, 0);
    closeButton = popupBack->child<engine::Button>("closeButton");
    closeButton->setZoomScale(pressedZoom);
    localText(closeButton, "closeText");
    localFitHeightText(popupBack, "info", minimumLabelSize);
    localFontTTF(face.name);
    localFontTTF(face.desc);
    if (modalBack)
        modalBack->setVisible(true);
    // Half the list line's height, downwards: a line at 1000 puts the card at -500 in its parent.
    popupBack->setPositionY(-0.5f * GameMaster::getInstance()->getListPos().y);
    return true;
}

void MedalCardLayer::setFullModal()
{
    // Node positions are relative to the parent, so the screen's corner and centre are converted
    // into the space of each node's parent. On a screen of 720 by 1280 the centre is 360, 640.
    const engine::Size screen = engine::Director::getInstance()->getVisibleSize();
    if (modalBack) {
        modalBack->setContentSize(screen);
        modalBack->setPosition(modalBack->getParent()->convertToNodeSpace({0, 0}));
    }
    popupBack->setPosition(listNode->convertToNodeSpace({screen.width / 2, screen.height / 2}));
}

void MedalCardLayer::showMedal(const stMedalData& shown)
{
    // Only the address is kept, so the medal has to live as long as the card uses it.
    medal = &shown;
    face.show(shown);
    // Both lights are hidden first, so a lower grade shown later does not inherit them. Grade 3
    // then has no light, grade 4 has one, and grade 5 or above has two turning against each other.
    light1->setVisible(false);
    light2->setVisible(false);
    if (shown.grade >= twoLightGrade) {
        turnForever(light1, -fullTurn);
        turnForever(light2, fullTurn);
    } else if (shown.grade >= oneLightGrade) {
        turnForever(light1, -fullTurn);
    }
}

void MedalCardLayer::closeCard()
{
    // The card may be the last owner of itself: keep it alive until the caller's answer has run.
    engine::Ref<MedalCardLayer> keep(this);
    removeFromParent();
}

TopMedalInfoLayer* TopMedalInfoLayer::layer = nullptr;

engine::Ref<TopMedalInfoLayer> TopMedalInfoLayer::create()
{
    return engine::make<TopMedalInfoLayer>();
}

TopMedalInfoLayer::TopMedalInfoLayer()
{
    layer = this;
    rootNode = engine::loadLayout("TopMedalInfoPopup.csb");
}

TopMedalInfoLayer::~TopMedalInfoLayer()
{
    if (layer == this)
        layer = nullptr;
}

bool TopMedalInfoLayer::init()
{
    if (!MedalCardLayer::init())
        return false;
    closeButton->onTap([this] { touchCloseButton(); });
    return true;
}

void TopMedalInfoLayer::dataSet(const stMedalData* shown, std::function<void()> onClose)
{
    // The callback is stored even when there is no medal to show, so closing the card still
    // answers the caller.
    closeCallback = std::move(onClose);
    if (shown && shown->row)
        showMedal(*shown);
}

void TopMedalInfoLayer::onKeyReleased(engine::Key key)
{
    // The key is compared first, so BackKey::take() is asked only for the back key; if it returns
    // false the card stays open.
    if (key == engine::Key::Back && BackKey::take())
        close();
}

void TopMedalInfoLayer::touchCloseButton()
{
    playButtonSound();
    close();
}

void TopMedalInfoLayer::close()
{
    // Taken out first, so that it runs once even if the callback opens the next card.
    std::function<void()> then = std::move(closeCallback);
    // A moved-from std::function is left in an unspecified state, so it is emptied explicitly.
    closeCallback = nullptr;
    // Removal may drop the last reference, and the card is still compared with the static pointer
    // afterwards.
    engine::Ref<TopMedalInfoLayer> keep(this);
    removeFromParent();
    // Gone from the screen: a detail that the callback opens becomes the live one.
    if (layer == this)
        layer = nullptr;
    if (then)
        then();
}

TopMedalAdsInfoLayer* TopMedalAdsInfoLayer::layer = nullptr;

engine::Ref<TopMedalAdsInfoLayer> TopMedalAdsInfoLayer::create()
{
    return engine::make<TopMedalAdsInfoLayer>();
}

TopMedalAdsInfoLayer::TopMedalAdsInfoLayer()
{
    layer = this;
    rootNode = engine::loadLayout("TopMedalAdsInfoPopup.csb");
}

TopMedalAdsInfoLayer::~TopMedalAdsInfoLayer()
{
    if (layer == this)
        layer = nullptr;
}

bool TopMedalAdsInfoLayer::init()
{
    if (!MedalCardLayer::init())
        return false;
    closeButton->onTap([this] { touchCloseButton(); });
    adsButton = popupBack->child<engine::Button>("adsButton");
    adsButton->setZoomScale(pressedZoom);
    adsButton->onTap([this] { touchAdsButton(); });
    auto* label = adsButton->child<engine::Text>("label");
    localFitWidthText(label, minimumLabelSize);
    label->setString("+1");
    label->setFontName(figureFont);
    noAds = popupBack->child<engine::Text>("noAds");
    // This decides only how the card opens; touchAdsButton() asks again, since a video may have
    // gone by then.
    if (ANative::getInstance()->isReadyVideoADS()) {
        noAds->setVisible(false);
    } else {
        adsButton->setEnabled(false);
        noAds->setVisible(true);
        noAds->setString(textOf("#NoAds"));
        localFitWidthText(noAds, minimumDataSize);
    }
    return true;
}

void TopMedalAdsInfoLayer::dataSet(const stMedalData* shown, std::function<void(bool)> onAnswer)
{
    answerCallback = std::move(onAnswer);
    if (shown && shown->row)
        showMedal(*shown);
}

void TopMedalAdsInfoLayer::touchAdsButton()
{
    playButtonSound();
    // Switched off before anything else, so a second tap cannot start a second video.
    adsButton->setEnabled(false);
    if (!ANative::getInstance()->isReadyVideoADS()) {
        // Without a video the card closes through closeCard() and not through answer(), so the
        // callback does not run. The handlers capture nothing and look up the static pointer,
        // which is null once the card has gone.
        tell(this, textOf("#NoAds"), [](int) {
            if (layer)
                layer->closeCard();
        });
        return;
    }
    ANative::getInstance()->showADS([](const std::string&, bool watched) {
        // The video answers once, and only to the offer that is still open.
        if (layer)
            layer->answer(watched);
    });
}

void TopMedalAdsInfoLayer::touchCloseButton()
{
    playButtonSound();
    answer(false);
}

void TopMedalAdsInfoLayer::answer(bool watched)
{
    // The close button and the video can both arrive here; the first one decides and later calls
    // do nothing.
    if (answered)
        return;
    answered = true;
    // The reference inside closeCard() ends when that call returns, so this one keeps the card
    // alive for the lines that follow.
    engine::Ref<TopMedalAdsInfoLayer> keep(this);
    std::function<void(bool)> then = std::move(answerCallback);
    answerCallback = nullptr;
    closeCard();
    if (layer == this)
        layer = nullptr;
    if (then)
        then(watched);
}
