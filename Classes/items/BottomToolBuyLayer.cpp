/*
 * Runs a shop of random tools with a countdown to the next free refresh. The offers live in the
 * user data's toolList, and the static row vector shows them, its order being the order on screen.
 * A refresh, free or paid, ends in reflashRandomBuyList, which replaces the offers and restarts
 * the countdown. A purchase goes from the row's button through a question and the checks of money
 * and slots to buy, which changes the rows, the stored list, the tools and the balance. Answers to
 * questions come later, so their callbacks look at the static layer pointer again.
 */
#include "items/BottomToolBuyLayer.h"

#include "app/BottomModalPopupLayer.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "core/plain/Records.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "items/MainBottomTool2Layer.h"
#include "items/ToolRules.h"
#include "state/PlayerRecords.h"
#include "state/TimeManager.h"
#include "state/UserDataManager.h"

#include <algorithm>

namespace {

constexpr float questionHeight = 350;
constexpr float messageHeight = 300;
/// The game constant that prices a refresh of the list.
constexpr int refreshConstant = 2;
constexpr engine::Color freshColor{253, 97, 96, 255};
constexpr engine::Color overColor{255, 255, 255, 255};
constexpr std::string_view remainKey = "remainSec";

void playButtonSound()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
}

UserDataManager* user()
{
    return UserDataManager::getInstance();
}

int refreshPrice()
{
    const stEtc* row = DataLoader::getInstance()->getEtcData(refreshConstant);
    return row ? row->buyGem.get() : 0;
}

} // namespace

BottomToolBuyLayer* BottomToolBuyLayer::layer = nullptr;
std::vector<std::unique_ptr<BottomToolBuyLayer::Container>> BottomToolBuyLayer::vContainer;
bool BottomToolBuyLayer::askBeforePaidRefresh = true;

engine::Ref<BottomToolBuyLayer> BottomToolBuyLayer::create()
{
    return engine::make<BottomToolBuyLayer>();
}

BottomToolBuyLayer::BottomToolBuyLayer()
{
    layer = this;
    rootNode = engine::loadLayout("BottomToolBuyPopup.csb");
}

BottomToolBuyLayer::~BottomToolBuyLayer()
{
    vContainer.clear();
    if (layer == this)
        layer = nullptr;
}

bool BottomToolBuyLayer::init()
{
    if (!MainBottomLayer::init())
        return false;
    // The vector is static, so rows left from an earlier layer would otherwise stand ahead of the
    // template row, which has to be the front one.
    vContainer.clear();
    vContainer.push_back(std::make_unique<Container>(static_cast<engine::Widget*>(container)));
    coupleListAndSlider(scrollView, slider);
    timeRemain = listNode->child<engine::Text>("timeRemain");
    localText(listNode, "title");
    auto* reflash = listNode->child<engine::Button>("reflashButton");
    reflash->setZoomScale(pressedZoom);
    reflash->onTap([this] { touchReflashButton(); });
    localFitWidthText(reflash, "label", minimumLabelSize);
    auto* close = listNode->child<engine::Button>("closeButton");
    close->setZoomScale(pressedZoom);
    close->onTap([this] { touchCloseButton(); });
    const Container& first = *vContainer.front();
    // The fonts are set on the template row before dataSet clones it, so that the copies carry
    // them too.
    localFontTTF(first.face.name);
    localFontTTF(first.face.desc);
    if (modalBack)
        modalBack->setVisible(true);
    dataSet();
    return true;
}

void BottomToolBuyLayer::onExitStarted()
{
    MainBottomLayer::onExitStarted();
    if (MainBottomTool2Layer::layer)
        MainBottomTool2Layer::layer->getScrollNode()->setVisible(true);
    if (MainScene::layer)
        MainScene::layer->exitPopup();
}

BottomToolBuyLayer::Container::Container(engine::Widget* row)
{
    widget = row;
    face.bind(row);
    buyButton = row->child<engine::Button>("buyButton");
    buyValue = buyButton->child<engine::Text>("buyValue");
    buyIcon = buyValue->child<engine::ImageView>("buyIcon");
    // The count label is optional in the layout, so it is looked up with findChild and tested
    // before each use.
    ownCount = row->findChild<engine::Text>("ownCount");
    if (ownCount)
        ownCount->setVisible(false);
    buyButton->setZoomScale(pressedZoom);
    // The callback keeps the row's address. Rows are held by unique_ptr, so moving them within the
    // vector leaves that address valid.
    buyButton->onTap([this] { touchBuyButton(); });
}

// `offered` must not be null. The price and currency are kept in the row, so that a purchase
// charges what the row showed.
void BottomToolBuyLayer::Container::dataSet(const stTool* offered)
{
    tool = offered;
    const ToolOffer offer = toolOfferPrice(*tool);
    inGems = offer.inGems;
    price = offer.price;
    buyIcon->loadTexture(inGems ? "money_gem.png" : "money_mark.png");
    buyValue->setString(GameMaster::toStringCommaEx(price));
    face.show(*tool);
    if (ownCount) {
        const auto owned = UserDataManager::mapToolData.find(tool->id);
        ownCount->setVisible(owned != UserDataManager::mapToolData.end());
        if (owned != UserDataManager::mapToolData.end())
            ownCount->setString("x" + std::to_string(owned->second.getCount()));
    }
    setVisible(true);
}

void BottomToolBuyLayer::placeRows()
{
    grid.rowPitch = containerSize.height + rowGap;
    // Fitted for the full number of rows even when some are hidden, so the list keeps its length
    // as tools are bought.
    grid.fit(scrollView, rowCount, containerComputedPos);
    for (std::size_t index = 0; index < vContainer.size(); ++index)
        vContainer[index]->widget->setPosition(grid.at(static_cast<int>(index)));
}

void BottomToolBuyLayer::dataSet()
{
    // After init there is one row, so five clones are made; a second call finds all six and makes
    // none.
    while (vContainer.size() < rowCount) {
        auto clone = engine::clone(static_cast<engine::Widget*>(container));
        scrollView->addChild(clone);
        vContainer.push_back(std::make_unique<Container>(clone.get()));
    }
    // fillRows shows just the rows that get a tool, so all are hidden first.
    for (const auto& row : vContainer)
        row->setVisible(false);
    placeRows();
    fillRows(GameMaster::getRandomToolBuyList(remainSec));
    drawRemain();
    // Ticks once a second and idles at 0. Running out does not replace the offers; it makes the
    // next tap on refresh free.
    schedule(
        remainKey,
        [this](float) {
            if (remainSec <= 0)
                return;
            --remainSec;
            drawRemain();
        },
        1);
}

void BottomToolBuyLayer::fillRows(const std::vector<const stTool*>& list)
{
    // Offers past the sixth are ignored, and a shorter list leaves the last rows hidden.
    const std::size_t shown = std::min<std::size_t>(list.size(), rowCount);
    for (std::size_t index = 0; index < shown; ++index)
        if (list[index])
            vContainer[index]->dataSet(list[index]);
}

void BottomToolBuyLayer::drawRemain()
{
    timeRemain->setString(AUtil::toStringHMS(remainSec));
    if (remainSec <= 0)
        timeRemain->setTextColor(overColor);
}

// Replaces the offers for `gemPrice`, where 0 means a free refresh. It does not check the balance;
// payRefresh does that before it calls.
void BottomToolBuyLayer::reflashRandomBuyList(int gemPrice)
{
    for (const auto& row : vContainer)
        row->setVisible(false);
    user()->reflashToolTime = static_cast<std::int64_t>(TimeManager::getInstance()->getUtcTime());
    remainSec = listSeconds;
    GameMaster::reflashRandomToolBuyList(gemPrice);
    // Read after the call above, which has to renew toolList first. The rows need no new placing,
    // since buy already lines them up by index.
    fillRows(user()->toolList);
    timeRemain->setString(AUtil::toStringHMS(listSeconds));
    timeRemain->setTextColor(freshColor);
    if (gemPrice != 0 && MainScene::layer)
        MainScene::layer->dataSetGem();
}

void BottomToolBuyLayer::touchReflashButton()
{
    playButtonSound();
    // An expired list is replaced at once, with neither a question nor a price.
    if (remainSec <= 0) {
        reflashRandomBuyList(0);
        return;
    }
    const int price = refreshPrice();
    if (askBeforePaidRefresh) {
        // Cleared before the answer arrives, so the question counts as asked even if the player
        // declines, and the next paid refresh goes straight to payRefresh.
        askBeforePaidRefresh = false;
        popupBottomModal2(
            modalQuestion, questionHeight, textOf("#ReflashConfirm"),
            [](int answer) {
                // The shop may have closed while the question stood, so the callback goes through
                // the static pointer and reads the price afresh.
                if (answer == answerYes && layer)
                    layer->payRefresh(refreshPrice());
            },
            {}, std::to_string(price), "money_gem.png");
        return;
    }
    payRefresh(price);
}

void BottomToolBuyLayer::payRefresh(int price)
{
    const int gems = user()->getGem();
    // A balance equal to the price is enough: with a price of 10, 10 gems refresh and 9 lead to
    // the shop offer. Having no gems leads there at any price.
    if (gems != 0 && gems >= price) {
        reflashRandomBuyList(price);
        return;
    }
    offerShop();
}

void BottomToolBuyLayer::offerShop()
{
    popupBottomModal(modalQuestion, questionHeight, textOf("#GemNeed"), textOf("#GoShop"), [](int answer) {
        if (answer != answerYes)
            return;
        // The layer goes first, so that its exit handling reaches the main scene before the move
        // to the shop menu. Nothing of the layer is used after this.
        if (layer)
            layer->removeFromParent();
        if (MainScene::layer)
            MainScene::layer->moveShopMenu();
    });
}

void BottomToolBuyLayer::Container::touchBuyButton()
{
    playButtonSound();
    if (!layer || !tool)
        return;
    layer->popupBottomModal(modalQuestion, questionHeight, textOf("#ToolBuy"), tool->name, [this](int answer) {
        // The layer is tested before any field of the row is read, because the destructor frees
        // the rows along with it.
        if (answer != answerYes || !layer)
            return;
        if (price < 1)
            return;
        if (inGems) {
            // The balance is read when the player answers, not when the button is tapped. Too few
            // gems lead to the shop offer, too few marks just to a message.
            const int gems = user()->getGem();
            if (gems == 0 || gems < price) {
                layer->offerShop();
                return;
            }
        } else {
            const std::int64_t marks = user()->getMarkValue();
            if (marks == 0 || marks < price) {
                tell(layer, textOf("#MarkNeed"));
                return;
            }
        }
        // With 20 tools and 20 slots the purchase stops here. Nothing has been charged yet, as buy
        // is what takes the money.
        if (user()->getToolCount() >= user()->toolSlot.get()) {
            tell(layer, textOf("#SlotAddNeed"));
            return;
        }
        layer->buy(this);
    });
}

void BottomToolBuyLayer::buy(Container* row)
{
    // Confirms that the row is still in the vector before it is used, and gives the position to
    // take it from. A row already sold has no tool and is refused too.
    const auto found = std::ranges::find(vContainer, row, &std::unique_ptr<Container>::get);
    if (found == vContainer.end() || !row->tool)
        return;
    // Copied out first, since the row's tool is cleared below while the purchase still needs it.
    const stTool* tool = row->tool;
    const bool inGems = row->inGems;
    const int price = row->price;
    // The bought row moves to the end, hidden; the rows after it close up.
    std::unique_ptr<Container> taken = std::move(*found);
    vContainer.erase(found);
    taken->setVisible(false);
    taken->tool = nullptr;
    // Kept for the next refresh, so the vector stays at six rows. If the third is bought, the
    // fourth to sixth move up one place and the bought one waits hidden in sixth.
    vContainer.push_back(std::move(taken));
    placeRows();

    std::vector<const stTool*>& list = user()->toolList;
    // Taken out of the stored offers as well, or the tool would be on sale again when the shop is
    // next filled from them. The search compares pointers and removes one entry.
    if (const auto stored = std::ranges::find(list, tool); stored != list.end())
        list.erase(stored);
    // An open tool screen adds the tool itself; otherwise it goes straight into the user data and
    // is saved here.
    if (MainBottomTool2Layer::layer) {
        MainBottomTool2Layer::layer->addTool(tool, true, true);
    } else {
        user()->addToolData(tool, true, true);
        user()->saveToolInfo(true, true);
    }
    if (inGems) {
        // Takes no more than the player has, so the balance cannot fall below 0: with 5 gems and a
        // price of 8, 5 are taken.
        user()->addGem(-std::min(user()->getGem(), price), true, true);
        user()->setReflashToolSuper(0);
        if (MainScene::layer)
            MainScene::layer->dataSetGem();
    } else {
        user()->addMarkValue(-price, true);
        if (MainScene::layer)
            MainScene::layer->dataSetMark();
    }
    // Comes last, after the offer has left toolList and the price is paid.
    user()->saveReflashTool();
}

void BottomToolBuyLayer::touchCloseButton()
{
    playButtonSound();
    removeFromParent();
}
