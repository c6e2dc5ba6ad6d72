/*
 * Shows a list of random gangsters for hire, takes payment in gems or marks, and renews the list
 * free after a countdown or earlier for gems. The offers live in the player's hireList, and the
 * rows in vContainer show them; hire takes the offer out of both, pays and saves. Hiring and
 * renewing may first ask a question, whose answer comes later, so those callbacks check that the
 * same popup is still open before they touch it.
 */
#include "gangster/BottomGsterHireLayer.h"

#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "app/kit/ListLayout.h"
#include "app/kit/PortraitCell.h"
#include "app/kit/TabArea.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "gangster/MainBottomGsterELayer.h"
#include "gangster/TopGsterInfoLayer.h"
#include "state/TimeManager.h"
#include "state/UserDataManager.h"

#include <algorithm>

namespace {

/// Offers stand 5 points apart below their own height.
constexpr ListLayout offerList{5};
constexpr float minimumValueSize = 14;
constexpr float minimumLabelSize = 12;
constexpr float rowZoom = -0.025f;
constexpr float questionHeight = 350;
constexpr float messageHeight = 300;
/// Offers below this start rarity cost marks, from it gems.
constexpr int gemRarity = 5;
constexpr std::string_view countdownKey = "remainSec";
constexpr float countdownSeconds = 1.0f;
constexpr engine::Color runningColour{253, 97, 96};
constexpr engine::Color idleColour{246, 239, 226};

int renewalPrice()
{
    // Gives 0 when the table has no row for the renewal.
    const stEtc* row = DataLoader::getInstance()->getEtcData(BottomGsterHireLayer::renewalPriceKey);
    return row ? row->buyGem.get() : 0;
}

} // namespace

BottomGsterHireLayer* BottomGsterHireLayer::layer = nullptr;
std::vector<std::unique_ptr<BottomGsterHireLayer::Container>> BottomGsterHireLayer::vContainer;
// Set when the question is first put, whatever the answer, and kept for the run because it is
// static. Later paid renewals go ahead without asking.
bool BottomGsterHireLayer::renewalAsked = false;

// ---- Offer row ----------------------------------------------------------------------------------------------------

BottomGsterHireLayer::Container::Container(BottomGsterHireLayer* owner, engine::Widget* widget)
    : owner(owner), widget(widget)
{
    // Parts are looked up by path and may be null, so the code below tests them before use.
    iconButton = part<engine::Button>(widget, "iconButton");
    icon = part<engine::ImageView>(widget, "iconButton/icon");
    iconEdge = part<engine::ImageView>(widget, "iconButton/iconEdge");
    gsterName = part<engine::Text>(widget, "nameBack/gsterName");
    ownCount = part<engine::Text>(widget, "nameBack/ownCount");
    statValues = {part<engine::Text>(widget, "atk/atkValue"), part<engine::Text>(widget, "hp/hpValue"),
                  part<engine::Text>(widget, "skill/skillValue")};
    hireButton = part<engine::Button>(widget, "hireButton");
    hireValue = part<engine::Text>(widget, "hireButton/hireValue");
    hireIcon = part<engine::ImageView>(widget, "hireButton/hireIcon");
    for (std::size_t i = 0; i < stars.size(); ++i)
        stars[i] = widget->getChildByPath("iconButton/star" + std::to_string(i + 1));
    if (ownCount)
        ownCount->setVisible(false);
    // The callbacks hold this row's address. hire reorders the unique_ptrs in vContainer, not the
    // rows themselves, so the address stays good.
    if (iconButton) {
        iconButton->setZoomScale(rowZoom);
        iconButton->onTap([this] { touchListIcon(); });
    }
    if (hireButton) {
        hireButton->setZoomScale(rowZoom);
        hireButton->onTap([this] { touchHireButton(); });
    }
}

void BottomGsterHireLayer::Container::dataSet(const stGangster* row)
{
    gangster = row;
    // Cleared with each new offer, so a reused row can't pass on a free hire; onEnterFinished sets
    // it again after the rows are filled.
    freeHire = false;
    if (!row)
        return;
    const int rarity = row->startRarity;
    const stGangsterPrice* price = DataLoader::getInstance()->getGangsterPriceData(rarity);
    // Kept for the tap, so the currency charged is the one shown. A start rarity of 4 costs marks,
    // 5 costs gems.
    payWithGems = rarity >= gemRarity;
    if (hireIcon)
        hireIcon->loadTexture(payWithGems ? "money_gem.png" : "money_mark.png");
    if (hireValue && price)
        hireValue->setString(
            GameMaster::toStringCommaEx(payWithGems ? price->buyGemPrice.get() : price->buyMarkPrice.get()));
    if (icon)
        icon->loadTexture(portraitOf(row, rarity));
    if (iconEdge)
        iconEdge->loadTexture(rarityFrame(rarity));
    if (gsterName)
        fitValue(gsterName, row->name, 0, minimumValueSize);
    owner->starRow.show(stars, rarity);
    const std::array<int, 3> stats{row->atk, row->health, row->special};
    for (std::size_t i = 0; i < stats.size(); ++i)
        if (statValues[i])
            statValues[i]->setString(GameMaster::toStringCommaEx(stats[i]));
    // Counts the owned gangsters that point at the same table row, so the comparison is by address
    // and not by name.
    const auto owned = std::ranges::count_if(UserDataManager::mapGangsterData,
                                             [row](const auto& entry) { return entry.second->row == row; });
    if (ownCount) {
        // The count shows from the first one owned; at zero the text is written but stays hidden.
        ownCount->setVisible(owned > 0);
        ownCount->setString("x" + std::to_string(owned));
    }
    // Clones start hidden and renewing hides the rows, so a row appears here, once its contents
    // are complete.
    widget->setVisible(true);
}

void BottomGsterHireLayer::Container::touchListIcon()
{
    playButton();
    if (gangster)
        TopGsterInfoLayer::open(owner->listNode, gangster, true);
}

void BottomGsterHireLayer::Container::touchHireButton()
{
    playButton();
    // A row without an offer has nothing to sell.
    if (!gangster)
        return;
    UserDataManager* user = UserDataManager::getInstance();
    // The tutorial's free hire goes through without a question or a price check.
    if (freeHire) {
        if (MainScene::layer)
            MainScene::layer->hideTutorials();
        owner->hire(this);
        user->doneTutorial(freeHireTutorial);
        user->saveUserInfo(false, false, true);
        return;
    }
    // Copied so that the callback can compare it with layer without reading the row.
    BottomGsterHireLayer* popup = owner;
    owner->popupBottomModal(
        modalQuestion, questionHeight, textOf("#GsterHire"), gangster->name, [this, popup](int answer) {
            // The order matters: the popup's destructor frees the rows, so the row's own gangster
            // may be read after layer has been found unchanged. The offer may also have gone from
            // the row since the question was put.
            if (answer != answerYes || layer != popup || !gangster)
                return;
            UserDataManager* player = UserDataManager::getInstance();
            // The prices are read when the answer comes, and a missing price row counts as 0.
            const stGangsterPrice* price = DataLoader::getInstance()->getGangsterPriceData(gangster->startRarity);
            const int gems = price ? price->buyGemPrice.get() : 0;
            const int marks = price ? price->buyMarkPrice.get() : 0;
            // At a price of 30, 29 gems lead to the shop offer and 30 go on to the slot check.
            // Marks are tested the same way below, but end in a message.
            if (payWithGems && (player->getGem() <= 0 || player->getGem() < gems)) {
                popup->offerShop();
                return;
            }
            if (!payWithGems && (player->getMarkValue() <= 0 || player->getMarkValue() < marks)) {
                popup->popupBottomModal(modalMessage, messageHeight, textOf("#MarkNeed"), {}, {});
                return;
            }
            // Refused when the slots are full, so 20 gangsters in 20 slots stop here. The check
            // stands before hire because hire pays without looking at the slots.
            if (static_cast<int>(UserDataManager::mapGangsterData.size()) >= player->gsterSlot.get()) {
                popup->popupBottomModal(modalMessage, messageHeight, textOf("#SlotAddNeed"), {}, {});
                return;
            }
            popup->hire(this);
            // A paid hire completes the free hire tutorial too.
            if (player->isShowTutorial(freeHireTutorial)) {
                player->doneTutorial(freeHireTutorial);
                player->saveUserInfo(false, false, true);
            }
        });
}

// ---- Popup --------------------------------------------------------------------------------------------------------

engine::Ref<BottomGsterHireLayer> BottomGsterHireLayer::create()
{
    // Making a screen initialises it.
    return engine::make<BottomGsterHireLayer>();
}

BottomGsterHireLayer::BottomGsterHireLayer()
{
    layer = this;
    rootNode = engine::loadLayout("BottomGsterHirePopup.csb");
}

BottomGsterHireLayer::~BottomGsterHireLayer()
{
    // The rows are static and point at this popup and its widgets, so they go with it.
    vContainer.clear();
    if (layer == this)
        layer = nullptr;
}

bool BottomGsterHireLayer::init()
{
    // The list parts are required, since dataSet uses them untested; the header parts below are
    // optional.
    if (!MainBottomLayer::init() || !scrollNode || !scrollView || !container)
        return false;
    listSlider.attach(scrollView, slider, sliderBack, {});
    timeRemain = part<engine::Text>(scrollNode, "header/timeBack/timeRemain");
    reflashButton = part<engine::Button>(scrollNode, "header/reflashButton");
    closeButton = part<engine::Button>(scrollNode, "header/closeButton");
    if (reflashButton) {
        reflashButton->onTap([this] { touchReflashButton(); });
        localFitWidthText(reflashButton, "label", minimumLabelSize);
    }
    if (closeButton)
        closeButton->onTap([this] { touchCloseButton(); });
    if (modalBack)
        modalBack->setVisible(true);
    panels::reachTabBar(scrollNode->getChildByName("popupBack"), scrollNodePos.y);
    // The texts of the laid row are set before dataSet clones it, so the clones are taken from a
    // localised row.
    localText(scrollNode->getChildByPath("header/titleBack"), "title");
    localFontTTF(dynamic_cast<engine::Text*>(container->getChildByPath("nameBack/gsterName")));
    localText(dynamic_cast<engine::Text*>(container->getChildByPath("hireButton/label")));
    // The star row and the row height are read from the layout first, because dataSet uses both to
    // fill and place the rows.
    starRow = StarRow::of(container->getChildByName("iconButton"));
    rowHeight = container->getContentSize().height;
    setKeypadEnabled(true);
    dataSet();
    return true;
}

float BottomGsterHireLayer::rowStep() const
{
    return offerList.step(rowHeight);
}

void BottomGsterHireLayer::dataSet()
{
    // Starts again from the laid row, which becomes the first entry; the others are cloned from
    // it.
    vContainer.clear();
    auto* first = dynamic_cast<engine::Widget*>(container);
    vContainer.push_back(std::make_unique<Container>(this, first));
    // A plain pointer to the laid row's entry. It stays valid when hire moves that entry to the
    // end, as the object itself stays where it is.
    firstRow = vContainer.front().get();

    std::vector<const stGangster*>& offers = GameMaster::getRandomHireList(remainSeconds);
    const float height = offerList.needed(offerCount, rowHeight);
    const engine::Size inner = scrollView->getInnerContainerSize();
    // A container that is too low grows, and the first row moves up to the new top. This comes
    // before the cloning because the clones take their places from the first row.
    if (inner.height < height) {
        scrollView->setInnerContainerSize({inner.width, height});
        container->setPositionY(height - offerList.firstRowInset);
    }
    for (int i = 1; i < offerCount; ++i) {
        engine::Ref<engine::Widget> widget = engine::clone<engine::Widget>(first);
        widget->setPosition(first->getPositionX(), first->getPositionY() - static_cast<float>(i) * rowStep());
        // Hidden until showOffers gives it an offer, so surplus rows stay out of sight.
        widget->setVisible(false);
        scrollView->addChild(widget);
        vContainer.push_back(std::make_unique<Container>(this, widget));
    }
    // Kept apart from the row, because hire moves rows about and needs the top place afterwards.
    firstRowPosition = first->getPosition();
    listSlider.saveInnerPosition();
    showOffers(offers);
    writeRemain();
    schedule(
        countdownKey,
        [this](float) {
            // The countdown rests at 0, where touchReflashButton renews for free.
            if (remainSeconds <= 0)
                return;
            --remainSeconds;
            writeRemain();
        },
        countdownSeconds);
}

void BottomGsterHireLayer::showOffers(const std::vector<const stGangster*>& offers)
{
    for (std::size_t i = 0; i < vContainer.size(); ++i) {
        Container& row = *vContainer[i];
        // Rows past the last offer lose their gangster as well as their visibility, so a tap or a
        // late answer finds nothing to hire. With 3 offers, the rows from index 3 on are emptied.
        if (i < offers.size()) {
            row.dataSet(offers[i]);
        } else {
            row.gangster = nullptr;
            row.widget->setVisible(false);
        }
    }
}

void BottomGsterHireLayer::writeRemain()
{
    if (!timeRemain)
        return;
    timeRemain->setString(AUtil::toStringHMS(remainSeconds));
    // Changes the colour when the time is up; the running colour comes back in
    // reflashRandomHireList.
    if (remainSeconds < 1)
        timeRemain->setTextColor(idleColour);
}

void BottomGsterHireLayer::onEnterFinished()
{
    MainBottomLayer::onEnterFinished();
    UserDataManager* user = UserDataManager::getInstance();
    // The tutorial makes the first offer free. It is done here, after init has filled the rows,
    // because filling clears the flag.
    if (user->isShowTutorial(freeHireTutorial) && firstRow && firstRow->gangster) {
        firstRow->freeHire = true;
        // Just the label: hire decides by freeHire whether to charge, not by this text.
        if (firstRow->hireValue)
            firstRow->hireValue->setString("0");
        if (MainScene::layer)
            MainScene::layer->tutorials[0].dataSet(firstRow->hireButton, "#Tut_GsterHireFree", false, 0);
    }
}

void BottomGsterHireLayer::onExit()
{
    if (MainScene::layer)
        MainScene::layer->hideTutorials();
    // The gangster list, if open, is shown again as the popup leaves.
    if (MainBottomGsterELayer::layer)
        MainBottomGsterELayer::layer->showListAgain();
    if (MainScene::layer)
        MainScene::layer->exitPopup();
    MainBottomLayer::onExit();
}

void BottomGsterHireLayer::reflashRandomHireList(int gemPrice)
{
    // The rows vanish first, and showOffers brings back those that get a new offer.
    for (auto& row : vContainer)
        row->widget->setVisible(false);
    UserDataManager* user = UserDataManager::getInstance();
    // The time of renewal and the full countdown are set together, so the stored time and the one
    // on screen agree.
    user->reflashHireTime = TimeManager::getInstance()->getUtcTime();
    remainSeconds = renewalSeconds;
    GameMaster::reflashRandomHireList(gemPrice);
    // Reads the player's list after the renewal above, so the rows show the new offers.
    showOffers(user->hireList);
    if (timeRemain) {
        timeRemain->setString(AUtil::toStringHMS(renewalSeconds));
        // writeRemain sets no running colour, so it is restored here after a countdown that had
        // ended.
        timeRemain->setTextColor(runningColour);
    }
    // A free renewal takes no gems, so the gem display needs no update.
    if (gemPrice != 0 && MainScene::layer)
        MainScene::layer->dataSetGem();
}

void BottomGsterHireLayer::offerShop()
{
    popupBottomModal(modalQuestion, questionHeight, textOf("#GemNeed"), textOf("#GoShop"), [this](int answer) {
        if (answer != answerYes || layer != this)
            return;
        // Leaving the parent may drop the last reference; this one keeps the popup alive until the
        // callback ends.
        engine::Ref<BottomGsterHireLayer> keep(this);
        removeFromParent();
        if (MainScene::layer)
            MainScene::layer->moveShopMenu();
    });
}

void BottomGsterHireLayer::payRenewal()
{
    const int price = renewalPrice();
    const int gems = UserDataManager::getInstance()->getGem();
    // At a price of 10, a player with 10 gems renews and one with 9 is sent to the shop offer.
    if (gems != 0 && gems >= price)
        reflashRandomHireList(price);
    else
        offerShop();
}

void BottomGsterHireLayer::touchReflashButton()
{
    playButton();
    // Three cases in order: time is up and the renewal is free, the question was already put this
    // run and gems are paid at once, or the question comes first.
    if (remainSeconds <= 0) {
        reflashRandomHireList(0);
        return;
    }
    if (renewalAsked) {
        payRenewal();
        return;
    }
    renewalAsked = true;
    popupBottomModal(
        modalQuestion, questionHeight, textOf("#ReflashConfirm"), {},
        [this](int answer) {
            // The popup may have closed before the answer, and payRenewal works on its rows.
            if (answer == answerYes && layer == this)
                payRenewal();
        },
        GameMaster::toStringCommaEx(renewalPrice()), "money_gem.png");
}

void BottomGsterHireLayer::touchCloseButton()
{
    playButton();
    removeFromParent();
}

void BottomGsterHireLayer::hire(Container* row)
{
    // Finds the entry that owns the row, and does nothing for a row that is not in the list.
    const auto found = std::ranges::find_if(vContainer, [row](const auto& entry) { return entry.get() == row; });
    if (found == vContainer.end())
        return;
    // The offer and its terms are copied before the row is emptied, because the payment below
    // still needs them.
    const stGangster* offer = row->gangster;
    const bool free = row->freeHire;
    const bool gems = row->payWithGems;
    row->widget->setVisible(false);
    row->gangster = nullptr;
    row->freeHire = false;
    // The entry is taken out of the vector before the erase, which would otherwise destroy the row
    // along with its callbacks, one of which may be running now.
    std::unique_ptr<Container> hired = std::move(*found);
    vContainer.erase(found);
    vContainer.push_back(std::move(hired));
    const engine::Vec2 top = firstRowPosition;
    // Places the rows afresh in their new order. Hiring row 1 of four leaves 0, 2, 3, 1: the later
    // offers move up and the emptied row waits at the end for the next renewal.
    for (std::size_t i = 0; i < vContainer.size(); ++i)
        vContainer[i]->widget->setPosition(top.x, top.y - static_cast<float>(i) * rowStep());

    UserDataManager* user = UserDataManager::getInstance();
    auto& offers = user->hireList;
    // Removes one entry, so a gangster offered twice keeps its other offer.
    if (const auto listed = std::ranges::find(offers, offer); listed != offers.end())
        offers.erase(listed);
    if (MainBottomGsterELayer::layer)
        MainBottomGsterELayer::layer->addGster(offer, true, true, false);
    if (!free) {
        const stGangsterPrice* price = DataLoader::getInstance()->getGangsterPriceData(offer->startRarity);
        if (gems) {
            // Capped at what the player has, so the payment can't take the balance below zero; a
            // missing price row costs 0.
            const int paid = std::min(user->getGem(), price ? price->buyGemPrice.get() : 0);
            user->addGem(-paid, true, true);
            if (MainScene::layer)
                MainScene::layer->dataSetGem();
        } else {
            // Marks are 64-bit, so the price is widened before the two are compared.
            const std::int64_t paid =
                std::min<std::int64_t>(user->getMarkValue(), price ? price->buyMarkPrice.get() : 0);
            user->addMarkValue(-paid, true);
            if (MainScene::layer)
                MainScene::layer->dataSetMark();
        }
    }
    // Saved last, after the offer has left the list.
    user->saveReflashHire();
}
