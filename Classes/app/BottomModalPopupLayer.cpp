/*
 * Asks the player a question in a popup and reports the choice as a number to a callback. The
 * shared base loads the layout, places the popup and binds the buttons; the classes built on it
 * add their texts and a `dataSet` that fills them. The order is construction, `init`, then
 * `dataSet`, because `init` clears the callback and finds the nodes that `dataSet` writes to. A
 * tap or the Back key ends in `answer`, which removes the popup before it calls back. The static
 * `layer` of each concrete popup points to its latest instance.
 */
#include "app/BottomModalPopupLayer.h"

#include "app/MainScene.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"

#include <algorithm>

namespace {

/// A wrapped title that outgrows its box pushes the text below it down by the excess and this gap.
constexpr float titleOverflowGap = 30;
constexpr float minimumDescSize = 14;
constexpr float minimumChoiceSize = 14;
constexpr std::string_view warningYesPicture = "button_red.png";
constexpr engine::Color plainTitle{255, 255, 255, 255};

float listLine()
{
    return GameMaster::getInstance()->getListPos().y;
}

} // namespace

QuestionPopup::QuestionPopup(std::string_view layoutName)
{
    rootNode = engine::loadLayout(layoutName);
}

bool QuestionPopup::init()
{
    if (!MainBottomLayer::init())
        return false;
    callback = nullptr;
    popup = listNode->getChildByName("popup");
    // The other methods use `popup` without checking it, so a layout lacking it fails here and the
    // subclasses' `init` fails with it.
    if (!popup) {
        engine::log("a question popup's layout lacks its popup");
        return false;
    }
    if (modalBack) {
        modalBack->setVisible(true);
        const engine::Size size = modalBack->getContentSize();
        // The width is kept and the height doubled, so 900 becomes 1800. `setFullModal` and
        // `centreOnScreen` replace this size with the visible area.
        modalBack->setContentSize({size.width, size.height * 2});
    }
    // The popup sits half the list line's height below the list node's origin: a line at 1000
    // gives -500.
    popup->setPositionY(-0.5f * listLine());
    return true;
}

void QuestionPopup::setFullModal()
{
    // `onEnter` reads this flag, so it has to be set before the popup enters the scene for the
    // position to be held.
    fullModal = true;
    if (modalBack) {
        modalBack->setContentSize(visibleSize);
        // The back's top is raised from the list line to the top of the screen: with 1334 visible
        // and the line at 1100 it moves up by 234.
        modalBack->setPositionY(visibleSize.height - fullModalLine());
    }
    popup->setPosition(0, 0);
}

float QuestionPopup::fullModalLine() const
{
    return listLine();
}

void QuestionPopup::onEnter()
{
    MainBottomLayer::onEnter();
    if (!fullModal)
        return;
    // Run once at once so that the popup starts in the right place, then on a schedule because the
    // lift can change while it is open.
    holdOnScreen();
    schedule("holdOnScreen", [this](float) { holdOnScreen(); });
}

void QuestionPopup::holdOnScreen()
{
    // The full-screen form is laid out for a host at the list line; a screen too tall for the space under the top
    // bar lifts the list, popup and modal nodes, and the popup with them, off the top of the screen.
    const float lift = MainScene::layer ? MainScene::layer->liftOf(this) : 0;
    // `heldLift` is the lift already made up for, so an unchanged lift needs no move.
    if (lift == heldLift)
        return;
    engine::Node* holder = listNode->getParent();
    const engine::Vec2 from = holder->convertToWorldSpace(listNode->getPosition());
    // Only the difference is applied: a lift going from 0 to 40 moves the node down 40, and from
    // 40 to 25 moves it back up 15. World space is used so that the holder's own scale and
    // position do not distort the step.
    listNode->setPosition(holder->convertToNodeSpace({from.x, from.y - (lift - heldLift)}));
    heldLift = lift;
}

void QuestionPopup::centreOnScreen(bool dimScreen)
{
    if (modalBack) {
        // `dimScreen` only decides whether the back is seen; it is sized and placed either way.
        modalBack->setVisible(dimScreen);
        // The back hangs from its top edge's middle, which sits at the screen's top once the node is centred.
        modalBack->setContentSize(visibleSize);
        modalBack->setPosition(0, visibleSize.height / 2);
    }
    listNode->setPosition(visibleSize.width / 2, visibleSize.height / 2);
    popup->setPosition(0, 0);
}

void QuestionPopup::bindAnswer(engine::Button* button, int code)
{
    // Layouts need not have every button, so a missing one is skipped.
    if (!button)
        return;
    button->setZoomScale(pressedZoom);
    button->onTap([this, code] {
        DataLoader::getInstance()->playSound("sfx_ui_button_normal");
        answer(code);
    });
}

void QuestionPopup::answer(int code)
{
    // Removal can release the last reference to the popup, so it is held and the callback copied
    // first. Because the callback runs last, it may open another popup without meeting this one
    // still on screen. A null callback just closes.
    engine::Ref<QuestionPopup> keep(this);
    const ModalCallback copy = callback;
    removeFromParent();
    if (copy)
        copy(code);
}

void QuestionPopup::onKeyReleased(engine::Key key)
{
    // A popup without a parent has already been answered or was never shown, so the key is
    // ignored.
    if (key != engine::Key::Back || !getParent())
        return;
    // The answer is given only if the press could be taken. Back reports `answerClose` even for a
    // message that shows nothing but its OK button, so callbacks must expect that code there too.
    if (BackKey::take())
        answer(answerClose);
}

BottomModalPopupLayer* BottomModalPopupLayer::layer = nullptr;

engine::Ref<BottomModalPopupLayer> BottomModalPopupLayer::create()
{
    return engine::make<BottomModalPopupLayer>();
}

// `layer` is set only by this constructor. The one taking a layout name leaves it alone, so a
// derived popup does not pass for an instance of this one.
BottomModalPopupLayer::BottomModalPopupLayer() : BottomModalPopupLayer("BottomModalPopup.csb", true)
{
    layer = this;
}

BottomModalPopupLayer::BottomModalPopupLayer(std::string_view layoutName, bool wrapsTitle)
    : QuestionPopup(layoutName), wrapsTitle(wrapsTitle)
{}

BottomModalPopupLayer::~BottomModalPopupLayer()
{
    // This also runs when a derived popup is destroyed; the comparison then leaves another popup's
    // pointer as it is.
    if (layer == this)
        layer = nullptr;
}

bool BottomModalPopupLayer::init()
{
    if (!QuestionPopup::init())
        return false;
    title = popup->findChild<engine::Text>("title");
    desc = popup->findChild<engine::Text>("desc");
    yesButton = popup->findChild<engine::Button>("yesButton");
    closeButton = popup->findChild<engine::Button>("closeButton");
    okButton = popup->findChild<engine::Button>("okButton");
    value = popup->findChild<engine::Text>("value");
    yesText = yesButton ? yesButton->findChild<engine::Text>("yesText") : nullptr;
    closeText = closeButton ? closeButton->findChild<engine::Text>("closeText") : nullptr;
    okText = okButton ? okButton->findChild<engine::Text>("okText") : nullptr;
    image = value ? value->findChild<engine::Sprite>("image") : nullptr;
    bindAnswer(yesButton, answerYes);
    bindAnswer(closeButton, answerClose);
    bindAnswer(okButton, answerOk);

    // The layout's height is recorded before `dataSet` changes it. The distances below are
    // measured from the top edge, so the texts can be placed again for any panel height.
    popupSize = popup->getContentSize();
    // A title that does not wrap keeps half its distance from the top. In a panel 400 high with
    // the title at 340, the distance is 60 when wrapping and 30 otherwise; at height 500 the title
    // then stands at 440 or 470.
    const float titleShare = wrapsTitle ? 1.0f : 0.5f;
    if (title)
        titleTop = (popupSize.height - title->getPositionY()) * titleShare;
    if (desc)
        descTop = popupSize.height - desc->getPositionY();
    if (value)
        valueTop = popupSize.height - value->getPositionY();
    // Title and description get only the font, since `dataSet` supplies their wording; the button
    // labels keep the layout's wording and are translated.
    localFontTTF(title);
    localFontTTF(desc);
    localText(yesText);
    localText(okText);
    localText(closeText);
    return true;
}

void BottomModalPopupLayer::warnOfYes()
{
    // `dataSet` does not put the usual picture back, so the warning lasts as long as the popup.
    if (yesButton)
        yesButton->loadTextureNormal(warningYesPicture);
}

void BottomModalPopupLayer::dataSet(int newType, float height, const std::string& titleText, ModalCallback newCallback,
                                    const std::string& descText, const std::string& valueText,
                                    const std::string& imageName)
{
    type = newType;
    // The width stays the layout's; only the height is the caller's choice.
    popup->setContentSize({popupSize.width, height});
    if (title)
        title->setPositionY(height - titleTop);
    if (desc)
        desc->setPositionY(height - descTop);
    // Without a description the amount takes its place, clear of the buttons beneath.
    if (value)
        value->setPositionY(height - (desc && descText.empty() ? descTop : valueTop));

    // A message shows only the OK button; every other type shows yes and close instead.
    const bool message = type == modalMessage;
    for (engine::Button* button : {okButton})
        if (button)
            button->setVisible(message);
    for (engine::Button* button : {yesButton, closeButton})
        if (button)
            button->setVisible(!message);

    if (title) {
        title->setVisible(!titleText.empty());
        if (!titleText.empty()) {
            // The box is read before the new string goes in, so that the overflow is measured
            // against the size the title had.
            const engine::Size box = title->getContentSize();
            title->setString(titleText);
            if (wrapsTitle) {
                title->setWrapping(true);
                title->setContentSize({box.width, box.height});
                // Wrapping and width must be set before the needed height is asked for. With a box
                // 40 high and 76 needed, the excess is 36: the title grows to 76, and the
                // description and amount move down by 36 + 30 = 66.
                const float excess = title->getNeededSize().height - box.height;
                if (excess > 0) {
                    title->setContentSize({box.width, title->getNeededSize().height});
                    for (engine::Node* below : {static_cast<engine::Node*>(desc), static_cast<engine::Node*>(value)})
                        if (below)
                            below->setPositionY(below->getPositionY() - excess - titleOverflowGap);
                }
            }
        }
    }
    if (desc) {
        desc->setVisible(!descText.empty());
        if (!descText.empty()) {
            desc->setString(descText);
            // A long description is shrunk to fit its box and pushes nothing down, unlike a
            // wrapped title.
            AUtil::fitTextCustomSizeHeight(desc, minimumDescSize);
        } else if (title && wrapsTitle) {
            title->setTextColor(plainTitle);
        }
    }
    if (value) {
        value->setVisible(!valueText.empty());
        if (!valueText.empty())
            value->setString(valueText);
    }
    // The picture is a child of the amount text, so it is seen only when there is an amount as
    // well, whatever its own flag says.
    if (image) {
        image->setVisible(!imageName.empty());
        if (!imageName.empty())
            image->setFrame(imageName);
    }
    // This comes after the buttons, texts and title size are settled, because the centring reads
    // all of them.
    if (title && title->isVisible() && descText.empty() && valueText.empty())
        centreLoneTitle(height);
    callback = std::move(newCallback);
}

void BottomModalPopupLayer::centreLoneTitle(float height)
{
    // Kept under the panel's top, a lone title would leave an empty band between it and the buttons.
    float buttonsTop = 0;
    for (const engine::Button* button : {okButton, yesButton, closeButton}) {
        if (!button || !button->isVisible())
            continue;
        // The part of the button above its anchor point, scaled: a button 80 high with a centre
        // anchor reaches 40 above its position.
        const float above = (1 - button->getAnchorPoint().y) * button->getContentSize().height * button->getScaleY();
        buttonsTop = std::max(buttonsTop, button->getPositionY() + above);
    }
    // The middle of the free band. With a panel 400 high and the highest visible button ending at
    // 100, it is 250; with no visible button it is half the panel's height.
    const float middle = (height + buttonsTop) / 2;
    // Corrects for the title's anchor: with the middle at 250 and a title 60 high, a centre anchor
    // gives 250 and a top anchor 280.
    title->setPositionY(middle + (title->getAnchorPoint().y - 0.5f) * title->getContentSize().height);
}

BottomModalPopup2Layer* BottomModalPopup2Layer::layer = nullptr;

engine::Ref<BottomModalPopup2Layer> BottomModalPopup2Layer::create()
{
    return engine::make<BottomModalPopup2Layer>();
}

// Passing false keeps the title on its layout box, without wrapping or pushing the texts below,
// and halves its distance from the top.
BottomModalPopup2Layer::BottomModalPopup2Layer() : BottomModalPopupLayer("BottomModalPopup2.csb", false)
{
    layer = this;
}

BottomModalPopup2Layer::~BottomModalPopup2Layer()
{
    if (layer == this)
        layer = nullptr;
}

float BottomModalPopup2Layer::fullModalLine() const
{
    // The line here is the popup's own `listNodePos`, not the list position held by GameMaster.
    return listNodePos.y;
}

BottomModalPopup3Layer* BottomModalPopup3Layer::layer = nullptr;

engine::Ref<BottomModalPopup3Layer> BottomModalPopup3Layer::create()
{
    return engine::make<BottomModalPopup3Layer>();
}

BottomModalPopup3Layer::BottomModalPopup3Layer() : QuestionPopup("BottomModalPopup3.csb")
{
    layer = this;
}

BottomModalPopup3Layer::~BottomModalPopup3Layer()
{
    if (layer == this)
        layer = nullptr;
}

// This popup keeps the layout's panel size, so no distances are recorded. The title and both
// choices get only the font, because their wording comes with `dataSet`; the close label is
// translated here.
bool BottomModalPopup3Layer::init()
{
    if (!QuestionPopup::init())
        return false;
    title = popup->findChild<engine::Text>("title");
    type1Button = popup->findChild<engine::Button>("type1Button");
    type2Button = popup->findChild<engine::Button>("type2Button");
    closeButton = popup->findChild<engine::Button>("closeButton");
    type1Label = type1Button ? type1Button->findChild<engine::Text>("label") : nullptr;
    type2Label = type2Button ? type2Button->findChild<engine::Text>("label") : nullptr;
    closeText = closeButton ? closeButton->findChild<engine::Text>("closeText") : nullptr;
    bindAnswer(type1Button, answerFirst);
    bindAnswer(type2Button, answerSecond);
    bindAnswer(closeButton, answerClose);
    localFontTTF(title);
    localFontTTF(type1Label);
    localFontTTF(type2Label);
    localText(closeText);
    return true;
}

void BottomModalPopup3Layer::dataSet(const std::string& titleText, const std::string& first, const std::string& second,
                                     ModalCallback newCallback)
{
    if (title)
        title->setString(titleText);
    // Each label is paired with a pointer to its string, which avoids a copy and is valid for the
    // length of the call. An empty string still leaves its button visible and able to answer.
    for (auto [label, text] : {std::pair{type1Label, &first}, std::pair{type2Label, &second}}) {
        if (!label)
            continue;
        label->setString(*text);
        // Fitting follows the new string, so a long choice is shrunk to its label's width.
        AUtil::fitTextCustomSizeWidth(label, minimumChoiceSize);
    }
    // It receives `answerFirst`, `answerSecond` or `answerClose`, the last also from the Back key.
    callback = std::move(newCallback);
}
