#include "economy/TopGsterSimulIngamePopup.h"

#include "app/BottomLoadingPopup.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "economy/TopGsterSimulationPopup.h"
#include "engine/action/Actions.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <vector>

TopGsterSimulIngamePopup* TopGsterSimulIngamePopup::layer = nullptr;

namespace act = engine::act;

namespace {

constexpr float pressedZoom = -0.1f;
constexpr float labelMinimum = 12;
constexpr float giveUpHeight = 350;
constexpr float resultFade = 0.1f;
constexpr float resultStay = 0.3f;
/// The give-up button keeps this far from the teams' slots and the panel's foot.
constexpr float closeGap = 8;
/// Neither the teams nor a slot ever grow past their full size: the side heads span the screen, and a slot at its
/// full size fills its team's half.
constexpr float largestSlotScale = 1;
/// On a tall screen the slots part by at most this share of their pitch.
constexpr float largestSlotSpread = 1.3f;

engine::Node* practiceList()
{
    return TopGsterSimulationPopup::layer ? TopGsterSimulationPopup::layer->getScrollNode() : nullptr;
}

} // namespace

engine::Ref<TopGsterSimulIngamePopup> TopGsterSimulIngamePopup::create()
{
    return engine::make<TopGsterSimulIngamePopup>();
}

TopGsterSimulIngamePopup::TopGsterSimulIngamePopup()
{
    layer = this;
    ActionLayer::overlay = this;
    rootNode = engine::loadLayout("TopGsterSimulIngamePopup.csb");
}

TopGsterSimulIngamePopup::~TopGsterSimulIngamePopup()
{
    if (ActionLayer::overlay == this)
        ActionLayer::overlay = nullptr;
    if (layer == this)
        layer = nullptr;
}

bool TopGsterSimulIngamePopup::init()
{
    if (!MainBottomLayer::init())
        return false;
    panel = listNode->child("panel");
    auto* close = panel->child<engine::Button>("closeButton");
    close->setZoomScale(pressedZoom);
    close->onTap([this] { touchCloseButton(); });
    localFitWidthText(panel->child<engine::Text>("closeButton/label"), labelMinimum);
    panel->child("sep");
    result = panel->child("result");
    result->setVisible(false);
    main = panel->child("main");
    for (int side = 0; side < 2; ++side) {
        const auto index = static_cast<std::size_t>(side);
        engine::Node* back =
            fightOverlay::bindSide(main, side, slotsPerTeam, counts[index], countImages[index], teams[index]);
        localText(back->child<engine::Text>("nickName" + std::to_string(side + 1)));
        // The names slide to their places once the fight is ready.
        nickNames[index] = back;
        nameY[index] = back->getPositionY();
        back->setPositionY(main->getContentSize().height / 2);
    }
    if (modalBack)
        modalBack->setVisible(false);
    localText(dynamic_cast<engine::Text*>(result));
    fitPanel(close);
    setVisible(false);
    dataSet();
    return true;
}

void TopGsterSimulIngamePopup::fitPanel(engine::Node* close)
{
    // The panel reaches down to the tab bar, once the list has come down for the fight, and hides what lies under
    // the fight; the give-up button stands just under the teams' slots, and where the band is short the slots shrink
    // to leave it room.
    const float height = GameMaster::getInstance()->getListPos().y - listShift - bottomBarHeight;
    const engine::Size laid = panel->getContentSize();
    panel->setContentSize({laid.width, height});
    const float mainHeight = main->getContentSize().height;
    std::vector<engine::Node*> slots;
    float depth = 0;
    float slotsTop = mainHeight;
    for (const auto& child : main->getChildren()) {
        const engine::Rect box = child->getBoundingBox();
        depth = std::max(depth, mainHeight - box.origin.y);
        if (child->getName().starts_with("team")) {
            slots.push_back(child.get());
            slotsTop = std::min(slotsTop, mainHeight - (box.origin.y + box.size.height));
        }
    }
    const float button = close->getContentSize().height;
    const float room = height - button - 2 * closeGap;
    const float scale = std::min(largestSlotScale, room / depth);
    // Where the band has room to spare, as on a tall screen, the slots grow to their full size and then part a
    // little, so the teams read from afar and fill the band rather than float in it.
    float grow = 1;
    float spread = 1;
    if (scale >= largestSlotScale && !slots.empty()) {
        const float slotScale = slots.front()->getScale();
        const float slotsDepth = depth - slotsTop;
        const float spare = room - depth;
        grow = std::clamp(1 + spare / slotsDepth, 1.0f, largestSlotScale / slotScale);
        // The slots' pitch down a team, at their laid-out size.
        const float pitch = (slotsDepth - slots.front()->getContentSize().height * slotScale) / (slotsPerTeam - 1);
        spread = std::clamp(1 + (spare - slotsDepth * (grow - 1)) / (pitch * grow * (slotsPerTeam - 1)), 1.0f,
                            largestSlotSpread);
        for (engine::Node* slot : slots) {
            const float drop = mainHeight - slot->getPositionY() - slotsTop;
            const float half = slot->getContentSize().height * slotScale / 2;
            slot->setScale(slotScale * grow);
            slot->setPositionY(mainHeight - slotsTop - half * grow - (drop - half) * grow * spread);
        }
        depth = 0;
        for (engine::Node* slot : slots)
            depth = std::max(depth, mainHeight - slot->getBoundingBox().origin.y);
    }
    // What the band still has to spare stands evenly above and below.
    const float top = height - std::max(0.0f, room - depth * scale) / 2;
    main->setScale(scale);
    main->setPosition(laid.width * (1 - scale) / 2, top);
    close->setPositionY(std::max(closeGap + button / 2, top - depth * scale - closeGap - button / 2));
    if (engine::Node* sep = panel->getChildByName("sep")) {
        // The line between the teams runs from under the side heads to the last slots.
        const float sepDrop = laid.height - sep->getPositionY();
        sep->setPositionY(top - sepDrop * scale);
        sep->setScaleY((depth - sepDrop) * scale / sep->getContentSize().height);
    }
    result->setPositionY(height / 2);
}

void TopGsterSimulIngamePopup::dataSet()
{
    // The fight starts once the overlay is in place; the battle calls back when it is set up.
    runAction(act::call([] {
        if (ActionLayer::layer)
            ActionLayer::layer->startSimul();
    }));
}

void TopGsterSimulIngamePopup::onExit()
{
    MainBottomLayer::onExit();
    unschedule("targetHpBar");
    if (engine::Node* list = practiceList())
        list->setVisible(true);
}

void TopGsterSimulIngamePopup::readySimul()
{
    if (MainScene::layer) {
        MainScene::layer->removeChildByTag(loadingTag);
        if (!ready)
            MainScene::layer->setListNodeHeight(-listShift);
    }
    ready = true;
    if (engine::Node* list = practiceList())
        list->setVisible(false);
    setVisible(true);
    for (std::size_t side = 0; side < 2; ++side) {
        counts[side].reset(static_cast<int>(ActionLayer::vecActionGster[side].size()));
        engine::Node* name = nickNames[side];
        const bool last = side == 1;
        name->runAction(
            act::sequence({act::moveTo(nameSlideSeconds, {name->getPositionX(), nameY[side]}), act::call([this, last] {
                               if (!last)
                                   return;
                               for (engine::Node* image : countImages)
                                   image->setVisible(true);
                           })}));
    }
    schedule("targetHpBar", [this](float) { tick(); });
}

void TopGsterSimulIngamePopup::tick()
{
    fightOverlay::followBattle(counts, teams);
}

void TopGsterSimulIngamePopup::touchCloseButton()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
    askGiveUp();
}

void TopGsterSimulIngamePopup::onKeyReleased(engine::Key key)
{
    if (key == engine::Key::Back && !ended && BackKey::take())
        askGiveUp();
}

void TopGsterSimulIngamePopup::askGiveUp()
{
    if (ended)
        return;
    popupBottomModal(modalQuestion, giveUpHeight, textOf("#RankGiveup"), {}, [](int answer) {
        if (answer != answerYes || !layer || layer->ended)
            return;
        layer->unschedule("targetHpBar");
        if (ActionLayer::layer)
            ActionLayer::layer->startSimulComplete();
    });
}

void TopGsterSimulIngamePopup::endSimul(bool)
{
    if (ended)
        return;
    ended = true;
    if (MainScene::layer)
        if (auto indicator = FullLoadingPopup::create()) {
            indicator->setTag(loadingTag);
            MainScene::layer->addChildBase(indicator, FullLoadingPopup::sceneZ);
        }
    unschedule("targetHpBar");
    if (MainScene::layer && ready)
        MainScene::layer->setListNodeHeight(listShift);
    result->setOpacity(0);
    result->setVisible(true);
    result->runAction(act::sequence({act::fadeIn(resultFade), act::delay(resultStay), act::hide(), act::call([this] {
                                         if (MainScene::layer)
                                             MainScene::layer->removeChildByTag(loadingTag);
                                         removeFromParent();
                                     })}));
}
