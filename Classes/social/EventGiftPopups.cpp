/*
 * Lets the player choose gangsters and tools as an event gift and grants them once the server has
 * agreed. A gift popup opens the shared picker, which answers through seleceEnd; the picks fill
 * the popup's slots, and the receive button sends the request together with a copy of them. The
 * reply handler grants from that copy and looks the popup up through its static layer pointer, so
 * the grant does not depend on the popup still being open. Granting, saving and marking the gift
 * as taken happen only on a reply whose ret is 1 and while a main scene exists. The holiday gift
 * ends with a separate notice popup.
 */
#include "social/EventGiftPopups.h"

#include "app/BottomLoadingPopup.h"
#include "app/BottomModalPopupLayer.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "app/kit/RewardGrant.h"
#include "core/DataLoader.h"
#include "core/plain/Records.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "gangster/MainBottomGsterELayer.h"
#include "net/ANetManager.h"
#include "state/UserDataManager.h"

namespace {

constexpr int firstStageGiftRequest = 6105;
constexpr int holidayGiftRequest = 6108;
/// A gift on offer, and one taken.
constexpr int giftOffered = 100;
constexpr int giftTaken = 200;
// Compared with a gangster's starting rarity: 6 still shows the normal portrait, 7 and above the
// super one.
constexpr int superPortraitRarity = 7;
constexpr float buttonZoom = -0.1f;
constexpr float labelFloor = 12;
constexpr float modalHeight = 350;
constexpr int modalZ = 10000;

void playButtonSound()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
}

void bindButton(engine::Button* button, std::function<void()> handler)
{
    button->setZoomScale(buttonZoom);
    button->onTap(std::move(handler));
}

/// The shared picker over the main scene, answering `delegate`.
void openPicker(SelectDelegate* delegate, int kind, int count, bool exact, bool earlyOnly)
{
    if (!MainScene::layer)
        return;
    auto picker = FullSelectPopup::create();
    if (!picker)
        return;
    // The kind is held in a static member, which seleceEnd reads later to tell whether gangsters
    // or tools were picked.
    FullSelectPopup::selectType = kind;
    picker->setCountLimit(count);
    picker->exactCount = exact;
    picker->includeLaterGangsters = !earlyOnly;
    picker->includeLaterTools = !earlyOnly;
    picker->delegate = delegate;
    MainScene::layer->addChildBase(picker, TablePicker::sceneZ);
}

/// The popup's own message with OK, in the middle of the screen over its panel; the full-screen form dims the whole
/// screen behind it.
BottomModalPopupLayer* showMessage(engine::Node* host, const std::string& title, const std::string& text,
                                   std::function<void(int)> then, bool fullScreen = false)
{
    auto modal = BottomModalPopupLayer::create();
    if (!modal)
        return nullptr;
    modal->dataSet(modalMessage, modalHeight, title, std::move(then), text);
    modal->centreOnScreen(fullScreen);
    host->addChild(modal, modalZ);
    return modal.get();
}

/// The loading popup over a gift popup while its request runs.
void showLoading(engine::Node* host)
{
    // The tag is how the reply handlers find the loading popup again to remove it; added without
    // the tag it would stay over the gift popup.
    if (auto loading = FullLoadingPopup::create()) {
        loading->dataSet({}, "");
        host->addChild(loading, FullLoadingPopup::sceneZ, loadingTag);
    }
}

} // namespace

// Slots and contents are granted in pairs, the slot first: three gangsters and two tools add three
// gangster slots and two tool slots. The gangster layer does the work for gangsters when it
// exists, and the reward functions stand in when it does not. Gangster data are saved once after
// the loop, and not when no gangster was chosen.
void grantGift(const GiftChoice& choice)
{
    UserDataManager* user = UserDataManager::getInstance();
    if (!choice.gangsters.empty()) {
        for (const stGangster* row : choice.gangsters) {
            if (MainBottomGsterELayer::layer) {
                MainBottomGsterELayer::layer->addGsterSlotFree();
                MainBottomGsterELayer::layer->addGster(row, false, false, choice.bosses);
            } else {
                reward::grant(reward::GangsterSlots, 1, {});
                reward::grant(reward::Gangster, row->id, {});
            }
        }
        user->saveGangsterInfo(false, true, true);
    }
    for (const stTool* row : choice.tools) {
        reward::grant(reward::ToolSlots, 1, {});
        reward::grant(reward::Tool, row->id, {});
    }
    // The new slots live in the user file: without it a restart would find the gangsters and tools without room.
    user->saveUserInfo(true, true, true);
}

// Looks up the parts of the slot once and ends with clear(), so that a newly bound slot counts as
// free. It has to run before show() or clear(), which use the icon without testing it.
void GiftSlot::bind(engine::Node* slot)
{
    widget = slot;
    iconButton = slot->child<engine::Button>("iconButton");
    icon = iconButton->child<engine::ImageView>("icon");
    iconEdge = iconButton->child("iconEdge");
    clear();
}

// Sets one row pointer and empties the other, so that a slot never claims a gangster and a tool
// together. The row is only pointed to, so it must outlive its stay in the slot.
void GiftSlot::show(const stGangster* row)
{
    shownGangster = row;
    shownTool = nullptr;
    state = gangster;
    icon->loadTexture(row->startRarity < superPortraitRarity ? row->portraitNormal : row->portraitSuper);
    icon->setVisible(true);
}

void GiftSlot::show(const stTool* row)
{
    shownTool = row;
    shownGangster = nullptr;
    state = tool;
    icon->loadTexture(row->icon);
    icon->setVisible(true);
}

// Only hides the picture and frees the slot; the popup's own list of picks is separate and has to
// be emptied by the caller.
void GiftSlot::clear()
{
    shownGangster = nullptr;
    shownTool = nullptr;
    state = free;
    icon->setVisible(false);
}

// ---- The holiday gift ----------------------------------------------------------------------------------------------

FullEventChusukGiftPopup* FullEventChusukGiftPopup::layer = nullptr;

engine::Ref<FullEventChusukGiftPopup> FullEventChusukGiftPopup::create()
{
    return engine::make<FullEventChusukGiftPopup>();
}

FullEventChusukGiftPopup::FullEventChusukGiftPopup()
{
    layer = this;
    rootNode = engine::loadLayout("FullEventChusukGiftPopup.csb");
}

FullEventChusukGiftPopup::~FullEventChusukGiftPopup()
{
    // A newer popup may have taken the pointer over by now; emptying it then would hide that popup
    // from its own reply handler.
    if (layer == this)
        layer = nullptr;
}

bool FullEventChusukGiftPopup::init()
{
    // The constructor has loaded the layout already; if that failed, the root is null and init
    // stops before it looks up any child.
    if (!BaseLayer::init() || !rootNode)
        return false;
    setKeypadEnabled(true);
    popup = centerNode->child("popup");
    localFitWidthText(popup->child("titleBack"), "title", labelFloor);
    localText(popup, "label");
    engine::Node* listBack = popup->child("listBack");
    localFitHeightText(listBack, "label1", labelFloor);
    localFitHeightText(listBack, "label2", labelFloor);
    for (int index = 0; index < picksOfEach; ++index) {
        // The widgets count from 1 and the arrays from 0, so index 0 binds gster1 and tool1.
        gangsterSlots[static_cast<std::size_t>(index)].bind(listBack->child("gster" + std::to_string(index + 1)));
        toolSlots[static_cast<std::size_t>(index)].bind(listBack->child("tool" + std::to_string(index + 1)));
    }
    for (auto* slots : {&gangsterSlots, &toolSlots})
        for (GiftSlot& slot : *slots) {
            // A tap on a slot opens the picker for the slot's kind, not for that single slot: the
            // picker is asked for the full five each time. The kind is captured by value, as the
            // loop variable is gone when the tap comes.
            const int kind = slots == &gangsterSlots ? TablePicker::kindGangster : TablePicker::kindTool;
            bindButton(slot.iconButton, [this, kind] {
                playButtonSound();
                openPicker(kind);
            });
        }
    auto* close = popup->child<engine::Button>("closeButton");
    bindButton(close, [this] { touchCloseButton(); });
    auto* recv = popup->child<engine::Button>("recvButton");
    localFitWidthText(recv, "label", labelFloor);
    bindButton(recv, [this] { touchRecvButton(); });
    auto* gangsterButton = listBack->child<engine::Button>("gsterSelectButton");
    auto* toolButton = listBack->child<engine::Button>("toolSelectButton");
    localFitWidthText(gangsterButton, "label", labelFloor);
    localFitWidthText(toolButton, "label", labelFloor);
    bindButton(gangsterButton, [this] { touchGsterSelectButton(); });
    bindButton(toolButton, [this] { touchToolSelectvButton(); });
    return true;
}

void FullEventChusukGiftPopup::openPicker(int kind)
{
    ::openPicker(this, kind, picksOfEach, true, false);
}

void FullEventChusukGiftPopup::touchGsterSelectButton()
{
    openPicker(TablePicker::kindGangster);
}

void FullEventChusukGiftPopup::touchToolSelectvButton()
{
    openPicker(TablePicker::kindTool);
}

// New picks replace the earlier ones of the same kind and leave the other kind alone. They are
// copied out of the picker's static lists, so that what another picker leaves there does not
// change them.
void FullEventChusukGiftPopup::seleceEnd()
{
    if (FullSelectPopup::selectType == TablePicker::kindGangster) {
        gangsters.assign(FullSelectPopup::vGster.begin(), FullSelectPopup::vGster.end());
        // Both bounds are needed: the first stops at the last pick, the second keeps a longer list
        // from running past the slots.
        for (std::size_t index = 0; index < gangsters.size() && index < gangsterSlots.size(); ++index)
            gangsterSlots[index].show(gangsters[index]);
    } else {
        tools.assign(FullSelectPopup::vTool.begin(), FullSelectPopup::vTool.end());
        for (std::size_t index = 0; index < tools.size() && index < toolSlots.size(); ++index)
            toolSlots[index].show(tools[index]);
    }
}

void FullEventChusukGiftPopup::touchRecvButton()
{
    playButtonSound();
    UserDataManager* user = UserDataManager::getInstance();
    // Five gangsters with four tools stop here, as does a gift already marked as taken, before any
    // request goes out.
    if (gangsters.size() != picksOfEach || tools.size() != picksOfEach || user->login.chusukGift == giftTaken) {
        popupModal(textOf("#GuildModFail"));
        return;
    }
    showLoading(this);
    // The panel is disabled while the request runs. The reply handler enables it again before it
    // looks at the result, so a failed request leaves a popup that can be used.
    if (auto* panel = dynamic_cast<engine::Widget*>(popup))
        panel->setEnabled(false);
    const GiftChoice choice{gangsters, tools, true};
    sendRequest(holidayGiftRequest, {}, [choice](int, bool ok, const engine::ValueMap& reply) {
        FullEventChusukGiftPopup* live = layer;
        if (live) {
            if (auto* panel = dynamic_cast<engine::Widget*>(live->popup))
                panel->setEnabled(true);
            live->removeChildByTag(loadingTag);
        }
        // The message tells two failures apart: a request that did not succeed gives
        // #GuildModFail, an answer whose ret is not 1 gives #GiftEnded.
        if (!ok || intOf(reply, "ret") != 1) {
            if (live)
                live->popupModal(textOf(ok ? "#GiftEnded" : "#GuildModFail"));
            return;
        }
        if (!MainScene::layer)
            return;
        grantGift(choice);
        UserDataManager::getInstance()->setToolBuffRate();
        ANetManager::getInstance()->autoSave(false, false, false);
        // Set before the event buttons are refreshed, so that they see the gift as taken;
        // touchRecvButton reads the same flag and then refuses another request.
        UserDataManager::getInstance()->login.chusukGift = giftTaken;
        MainScene::layer->showEventButtons();
        // The notice hangs on the main scene and not on this popup, which is removed just below
        // and would take it along.
        if (auto notice = FullEventXMasEndPopup::create())
            MainScene::layer->addChildBase(notice, MainScene::eventZ);
        if (live)
            live->removeFromParent();
    });
}

// The words go in as the title of the message, and its body stays empty.
void FullEventChusukGiftPopup::popupModal(const std::string& text, std::function<void(int)> then)
{
    showMessage(this, text, "", std::move(then));
}

void FullEventChusukGiftPopup::touchCloseButton()
{
    playButtonSound();
    removeFromParent();
}

void FullEventChusukGiftPopup::onKeyReleased(engine::Key key)
{
    // BackKey::take() is asked only for the back key, since && stops at the first false; the popup
    // closes only when it answers true.
    if (key == engine::Key::Back && BackKey::take())
        removeFromParent();
}

// ---- The first-stage gift ------------------------------------------------------------------------------------------

FullEventOneStGiftPopup* FullEventOneStGiftPopup::layer = nullptr;

engine::Ref<FullEventOneStGiftPopup> FullEventOneStGiftPopup::create()
{
    return engine::make<FullEventOneStGiftPopup>();
}

FullEventOneStGiftPopup::FullEventOneStGiftPopup()
{
    layer = this;
    rootNode = engine::loadLayout("FullEvent1stGiftPopup.csb");
}

FullEventOneStGiftPopup::~FullEventOneStGiftPopup()
{
    if (layer == this)
        layer = nullptr;
}

void FullEventOneStGiftPopup::onExit()
{
    // However the popup goes (its button, the back key, the message after the gift), the top bar then shows whether
    // the gift is still there to take.
    if (MainScene::layer)
        MainScene::layer->showEventButtons();
    BaseLayer::onExit();
}

bool FullEventOneStGiftPopup::init()
{
    if (!BaseLayer::init() || !rootNode)
        return false;
    setKeypadEnabled(true);
    popup = centerNode->child("popup");
    localFitWidthText(popup->child("titleBack"), "title", labelFloor);
    engine::Node* topMenu = popup->child("topMenu");
    localFitHeightText(topMenu, "label1", labelFloor);
    localFitHeightText(topMenu, "label2", labelFloor);
    localFitWidthText(topMenu->child("menu"), "title", labelFloor);
    engine::Node* listBack = popup->child("listBack");
    for (int index = 0; index < slotCount; ++index)
        slots[static_cast<std::size_t>(index)].bind(listBack->child("select" + std::to_string(index + 1)));
    bindButton(popup->child<engine::Button>("closeButton"), [this] { touchCloseButton(); });
    // Kept as a member because the reply handler disables it after the gift has been granted.
    recvButton = popup->child<engine::Button>("recvButton");
    localFitWidthText(recvButton, "label", labelFloor);
    bindButton(recvButton, [this] { touchRecvButton(); });
    auto* gangsterButton = listBack->child<engine::Button>("gsterSelectButton");
    auto* toolButton = listBack->child<engine::Button>("toolSelectButton");
    auto* resetButton = listBack->child<engine::Button>("resetButton");
    for (engine::Button* button : {gangsterButton, toolButton, resetButton})
        localFitWidthText(button, "label", labelFloor);
    bindButton(gangsterButton, [this] { touchGsterSelectButton(); });
    bindButton(toolButton, [this] { touchToolSelectvButton(); });
    bindButton(resetButton, [this] { touchResetButton(); });
    return true;
}

// Counted from the states of the slots instead of being stored, so it cannot drift from what they
// show: three gangsters and two tools leave 5 of the ten. The cast gives the algorithm a plain int
// to compare with the int field.
int FullEventOneStGiftPopup::freeSlots() const
{
    return static_cast<int>(std::ranges::count(slots, static_cast<int>(GiftSlot::free), &GiftSlot::state));
}

// The limit is what is still free, so with 5 slots left the picker is opened for 5. With none left
// the tap does nothing until a reset frees the slots.
void FullEventOneStGiftPopup::openPicker(int kind)
{
    if (freeSlots() > 0)
        ::openPicker(this, kind, freeSlots(), false, true);
}

void FullEventOneStGiftPopup::touchGsterSelectButton()
{
    openPicker(TablePicker::kindGangster);
}

void FullEventOneStGiftPopup::touchToolSelectvButton()
{
    openPicker(TablePicker::kindTool);
}

void FullEventOneStGiftPopup::seleceEnd()
{
    // Each pick goes to the first free slot and joins the picks of its kind, so that two rounds of picking add up.
    const auto place = [this](auto* row, auto& picked) {
        const auto slot = std::ranges::find(slots, static_cast<int>(GiftSlot::free), &GiftSlot::state);
        // A pick that finds no free slot is dropped before it reaches the list, so the lists keep
        // matching the filled slots.
        if (slot == slots.end())
            return;
        slot->show(row);
        picked.push_back(row);
    };
    if (FullSelectPopup::selectType == TablePicker::kindGangster)
        for (const stGangster* row : FullSelectPopup::vGster)
            place(row, gangsters);
    else
        for (const stTool* row : FullSelectPopup::vTool)
            place(row, tools);
}

// Lists and slots are emptied together because both are counted: touchRecvButton goes by the
// lists, freeSlots by the slots. Emptying only one would leave the two at odds.
void FullEventOneStGiftPopup::touchResetButton()
{
    gangsters.clear();
    tools.clear();
    for (GiftSlot& slot : slots)
        slot.clear();
}

void FullEventOneStGiftPopup::touchRecvButton()
{
    playButtonSound();
    // Passes only when both kinds add up to ten, so 6 gangsters need 4 tools. Otherwise the
    // message's callback takes the popup away as well, and it goes through layer because the popup
    // may be gone by then.
    if (static_cast<int>(tools.size()) != slotCount - static_cast<int>(gangsters.size())) {
        popupModal(textOf("#GuildModFail"), textOf("#ErrorGift1"), [](int) {
            if (layer)
                layer->removeFromParent();
        });
        return;
    }
    if (UserDataManager::getInstance()->login.onestGift == giftTaken) {
        popupModal(textOf("#GiftEnded"), "");
        return;
    }
    showLoading(this);
    const GiftChoice choice{gangsters, tools, false};
    sendRequest(firstStageGiftRequest, {}, [choice](int, bool ok, const engine::ValueMap& reply) {
        // A popup already taken off the screen may still be held for a moment; it is gone for the player.
        FullEventOneStGiftPopup* live = layer && layer->getParent() ? layer : nullptr;
        if (live)
            live->removeChildByTag(loadingTag);
        if (!ok || intOf(reply, "ret") != 1) {
            if (live)
                live->popupModal(textOf(ok ? "#GiftEnded" : "#GuildModFail"), ok ? "" : textOf("#ReqNetworkBuy"));
            return;
        }
        if (!MainScene::layer)
            return;
        UserDataManager* user = UserDataManager::getInstance();
        grantGift(choice);
        user->setToolBuffRate();
        MainScene::layer->showSkullUpEffect(FullEventOneStGiftPopup::gemGift);
        // The skull total is taken over from the reply, whereas the gems are added here to the
        // balance the user data hold.
        MainScene::layer->dataSetSkull(int64Of(reply, "skull"));
        user->addGem(static_cast<int>(gemGift), false, true);
        MainScene::layer->dataSetGem();
        // grantGift has saved already, but before the gems were added, so the user file is written
        // again.
        user->saveUserInfo(true, true, true);
        ANetManager::getInstance()->autoSave(false, false, !choice.tools.empty());
        user->login.onestGift = giftTaken;
        // A popup that closed early refreshed the buttons in its onExit, when the gift was not yet
        // marked as taken, so they are refreshed once more here. A live popup leaves this to its
        // own onExit, after the message has closed.
        if (!live) {
            MainScene::layer->showEventButtons();
            return;
        }
        // The popup stays up behind the message, so the button is disabled to keep it from asking
        // for the same gift again.
        live->recvButton->setEnabled(false);
        live->popupModal(textOf("#GiftRecvOk"), "", [](int) {
            if (layer)
                layer->removeFromParent();
        });
    });
}

void FullEventOneStGiftPopup::popupModal(const std::string& title, const std::string& text,
                                         std::function<void(int)> then)
{
    showMessage(this, title, text, std::move(then), true);
}

void FullEventOneStGiftPopup::touchCloseButton()
{
    playButtonSound();
    removeFromParent();
}

void FullEventOneStGiftPopup::onKeyReleased(engine::Key key)
{
    if (key == engine::Key::Back && BackKey::take())
        removeFromParent();
}

// ---- The end notice ------------------------------------------------------------------------------------------------

FullEventXMasEndPopup* FullEventXMasEndPopup::layer = nullptr;

engine::Ref<FullEventXMasEndPopup> FullEventXMasEndPopup::create()
{
    return engine::make<FullEventXMasEndPopup>();
}

FullEventXMasEndPopup::FullEventXMasEndPopup()
{
    layer = this;
    rootNode = engine::loadLayout("FullEventXMasEndPopup.csb");
}

FullEventXMasEndPopup::~FullEventXMasEndPopup()
{
    if (layer == this)
        layer = nullptr;
}

// Nothing is requested or granted from here; the close button and the back key only take the
// notice away.
bool FullEventXMasEndPopup::init()
{
    if (!BaseLayer::init() || !rootNode)
        return false;
    setKeypadEnabled(true);
    engine::Node* popup = centerNode->child("popup");
    localFitWidthText(popup->child("titleBack"), "title", labelFloor);
    localText(popup, "label1");
    auto* close = popup->child<engine::Button>("closeButton");
    localText(close, "closeText");
    bindButton(close, [this] { touchCloseButton(); });
    return true;
}

void FullEventXMasEndPopup::touchCloseButton()
{
    playButtonSound();
    removeFromParent();
}

void FullEventXMasEndPopup::onKeyReleased(engine::Key key)
{
    if (key == engine::Key::Back && BackKey::take())
        removeFromParent();
}
