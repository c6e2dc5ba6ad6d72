/*
 * Runs two prompts that share one base and differ in their layout and their back key. The base
 * constructor loads the layout the subclass names, init wires both buttons to answer, and answer
 * closes the prompt and hands the code to the callback from dataSet. The callback is read only
 * when an answer is given, so it may be set after init.
 */
#include "app/ExitPopup.h"

#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"

namespace {

constexpr float minimumTextSize = 12;
constexpr float girlLoadScale = 0.15f;
constexpr float girlScale = 4.0f / 3.0f;

} // namespace

GirlPromptPopup::GirlPromptPopup(std::string_view layoutName)
{
    rootNode = engine::loadLayout(layoutName);
}

bool GirlPromptPopup::init()
{
    if (!MainBottomLayer::init())
        return false;
    popup = listNode->child("popup");
    spine = popup->child("spine");
    thanks = popup->getChildByName("thanks");
    yesButton = popup->child<engine::Button>("yesButton");
    closeButton = popup->child<engine::Button>("closeButton");
    for (auto [button, code] : {std::pair{yesButton, answerYes}, std::pair{closeButton, answerClose}}) {
        button->setZoomScale(pressedZoom);
        button->onTap([this, code = code] { answer(code); });
    }
    if (modalBack)
        modalBack->setVisible(true);
    // Like the other questions, in the middle of the room below the battle.
    popup->setPositionY(-0.5f * GameMaster::getInstance()->getListPos().y);
    localFitHeightText(popup, "leave1", minimumTextSize);
    localFitHeightText(popup, "leave2", minimumTextSize);
    localFitWidthText(yesButton, "yesText", minimumTextSize);
    localFitWidthText(closeButton, "closeText", minimumTextSize);
    setSpine();
    return true;
}

void GirlPromptPopup::setSpine()
{
    const stBusinessGirl* girl = DataLoader::getInstance()->getBusinessGirlData(1);
    // Without the record or either file name the holder stays empty and the prompt opens without
    // the figure.
    if (!girl || girl->data.empty() || girl->spine.empty())
        return;
    auto figure = engine::make<engine::Skeleton>(girl->spine, girl->data, girlLoadScale);
    // The negative x scale mirrors the figure; 0.15 at loading times 4/3 here gives 0.2 in all.
    figure->setScale(-girlScale, girlScale);
    figure->setAnimation("Nawabari", true);
    spine->addChild(figure);
}

void GirlPromptPopup::answer(int code)
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
    // Removal may drop the last reference, so keep holds the popup until the callback has
    // returned. The callback is copied so that a dataSet call made while it runs cannot replace
    // the function being executed.
    engine::Ref<GirlPromptPopup> keep(this);
    const ModalCallback copy = callback;
    removeFromParent();
    if (copy)
        copy(code);
}

ExitPopup* ExitPopup::layer = nullptr;

engine::Ref<ExitPopup> ExitPopup::create()
{
    return engine::make<ExitPopup>();
}

ExitPopup::ExitPopup() : GirlPromptPopup("ExitPopup.csb")
{
    layer = this;
}

ExitPopup::~ExitPopup()
{
    if (layer == this)
        layer = nullptr;
}

ReviewPopup* ReviewPopup::layer = nullptr;

engine::Ref<ReviewPopup> ReviewPopup::create()
{
    return engine::make<ReviewPopup>();
}

ReviewPopup::ReviewPopup() : GirlPromptPopup("ReviewPopup.csb")
{
    layer = this;
}

ReviewPopup::~ReviewPopup()
{
    if (layer == this)
        layer = nullptr;
}

void ReviewPopup::onKeyReleased(engine::Key key)
{
    // Going through answer runs the callback, which a plain removal would not.
    if (key == engine::Key::Back && BackKey::take())
        answer(answerClose);
}
