/*
 * Runs the tab that lists the player's tools, one row per owned kind, with empty rows filling the
 * list up. The tools themselves live in the user data; rows only point at those records, so an
 * action changes the user data first and then redraws the row, the slot labels and the roster's
 * figures, and ends in sortBy, which reorders vContainer and places the widgets in that order.
 * Questions put to the player are answered later, so their callbacks reach the tab through the
 * static layer pointer and check again before acting.
 */
#include "items/MainBottomTool2Layer.h"

#include "app/BottomModalPopupLayer.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "core/plain/Format.h"
#include "core/plain/Records.h"
#include "engine/action/Actions.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "gangster/MainBottomGsterELayer.h"
#include "items/BottomToolSkullChangePopup.h"
#include "items/ToolRules.h"
#include "state/PlayerRecords.h"
#include "state/UserDataManager.h"

#include <algorithm>

namespace {

constexpr float questionHeight = 350;
constexpr float priceQuestionHeight = 400;
constexpr float fullPercent = 100;
/// The quick menu's entries, by the user data each carries.
enum QuickEntry { quickTop = 0, quickBottom = 1, quickRarity = 2, quickName = 3 };
/// Only skull tools of this kind trade among themselves.
constexpr int debuffTool = 1;
// The rarity a tool without a skull must have to be exchanged, and then only while the player's
// login data allows it.
constexpr int exchangeRarity = 5;

void playButtonSound()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
}

UserDataManager* user()
{
    return UserDataManager::getInstance();
}

/// Its longer words give this language's buttons other shapes.
constexpr int reshapedLanguage = 2;
constexpr engine::Size narrowButton{130, 50};
constexpr engine::Size wideButton{210, 50};
constexpr engine::Size wideLabel{205, 35};
constexpr float abilityShift = 20;

// Works on widgets whose labels are positioned by their centre, so each label moves to half the
// new width: 65 in the 130 wide buttons and 105 in the 210 wide one. The ability button also moves
// right by 20.
void reshapeButtons(engine::Node* main)
{
    for (const char* name : {"buyButton", "abilityButton"}) {
        auto* button = main->child<engine::Button>(name);
        button->setContentSize(narrowButton);
        button->child("label")->setPositionX(narrowButton.width / 2);
    }
    auto* ability = main->child("abilityButton");
    ability->setPositionX(ability->getPositionX() + abilityShift);
    auto* slot = main->child<engine::Button>("slotButton");
    slot->setContentSize(wideButton);
    auto* label = slot->child<engine::Text>("label");
    label->setContentSize(wideLabel);
    label->setPositionX(wideButton.width / 2);
}

} // namespace

// Set by the constructor and used by row handlers, popup answers and other screens, which must
// check it for null.
MainBottomTool2Layer* MainBottomTool2Layer::layer = nullptr;
// Owns the rows. Their order here is the order on screen, and rows are held by pointer so that
// sorting never changes a row's address.
std::vector<std::unique_ptr<MainBottomTool2Layer::Container>> MainBottomTool2Layer::vContainer;

engine::Ref<MainBottomTool2Layer> MainBottomTool2Layer::create()
{
    return engine::make<MainBottomTool2Layer>();
}

MainBottomTool2Layer::MainBottomTool2Layer()
{
    layer = this;
    rootNode = engine::loadLayout("MainBottomMenu_3N.csb");
}

MainBottomTool2Layer::~MainBottomTool2Layer()
{
    vContainer.clear();
    if (layer == this)
        layer = nullptr;
}

bool MainBottomTool2Layer::init()
{
    if (!MainBottomLayer::init())
        return false;
    // The list is static, so rows left by an earlier tab must go before this one adds its own. The
    // layout's own row becomes the first entry, and addRow clones it for the others.
    vContainer.clear();
    vContainer.push_back(std::make_unique<Container>(static_cast<engine::Widget*>(container)));
    coupleListAndSlider(scrollView, slider);
    toolCnt = listNode->child<engine::Text>("tool/toolCnt");
    engine::Node* main = listNode->child("main");
    const std::array<std::pair<const char*, void (MainBottomTool2Layer::*)()>, 3> buttons{
        {{"buyButton", &MainBottomTool2Layer::touchBuyButton},
         {"abilityButton", &MainBottomTool2Layer::touchAbilityButton},
         {"slotButton", &MainBottomTool2Layer::touchSlotButton}}};
    // The buttons take their other shapes before the loop below fits the labels, so that the
    // fitting works with the final widths.
    if (DataLoader::getInstance()->language == reshapedLanguage)
        reshapeButtons(main);
    for (const auto& [name, handler] : buttons) {
        auto* button = main->child<engine::Button>(name);
        button->setZoomScale(pressedZoom);
        button->onTap([this, handler = handler] { (this->*handler)(); });
        localFitWidthText(button, "label", minimumLabelSize);
    }
    freeSlot = main->child<engine::Text>("free/freeSlot");
    // The label's text in the layout serves as the format. It has to be kept here, because
    // drawSlotLabels overwrites the label with the finished text.
    freeSlotFormat = DataLoader::getInstance()->getLocalizedString(freeSlot->getString(), false);
    localFontTTF(freeSlot);
    AUtil::fitTextCustomSizeWidth(freeSlot, minimumDataSize);
    // Fonts and label widths are settled on this row before dataSet clones it for the rest.
    const Container& first = *vContainer.front();
    localFontTTF(first.face.name);
    localFontTTF(first.face.desc);
    localFitWidthText(first.sellButton, "sellLabel", minimumLabelSize);
    localFitWidthText(first.emptyLabel, minimumLabelSize);
    grid.rowPitch = containerSize.height + rowGap;
    grid.columns = 1;
    grid.spareBelow = quickButtonReach;
    // Must be read before dataSet, which writes sortMode back to the settings and sorts by it.
    sortMode = user()->getSortTool();
    dataSet();
    return true;
}

// The widget and both tap handlers keep the address of this object, so a row must stay where it
// was allocated; the unique_ptr in vContainer sees to that.
MainBottomTool2Layer::Container::Container(engine::Widget* row)
{
    widget = row;
    row->userObject() = this;
    iconButton = row->child<engine::Button>("iconButton");
    face.bind(row);
    sellButton = row->child<engine::Button>("sellButton");
    count = row->child<engine::Text>("count");
    emptyLabel = row->child<engine::Text>("emptyLabel");
    sellButton->setZoomScale(pressedZoom);
    iconButton->setZoomScale(pressedZoom);
    sellButton->onTap([this] { touchListSell(); });
    iconButton->onTap([this] { touchListIcon(); });
}

// A null record, or one without its table row, turns the row into an empty slot. Thus state is
// showsTool only when both record and record->row are set, which the comparators in sortBy rely
// on.
void MainBottomTool2Layer::Container::dataSet(stToolData* shown)
{
    record = shown;
    if (!record || !record->row) {
        setEmptySlot();
        return;
    }
    state = showsTool;
    uidSeq = record->uidSeq;
    for (engine::Node* node : std::initializer_list<engine::Node*>{iconButton, face.name, face.desc, sellButton, count})
        node->setVisible(true);
    emptyLabel->setVisible(false);
    face.show(*record->row);
    count->setString(std::to_string(record->getCount()));
}

// The stars are cleared separately, because they are not among the nodes hidden here.
void MainBottomTool2Layer::Container::setEmptySlot()
{
    record = nullptr;
    state = empty;
    for (engine::Node* node : std::initializer_list<engine::Node*>{iconButton, face.name, face.desc, sellButton, count})
        node->setVisible(false);
    emptyLabel->setVisible(true);
    showStars(face.stars, 0);
}

// Asks before selling. The price in marks is worked out now and handed to the answer, so the
// player receives the amount that was shown.
void MainBottomTool2Layer::Container::touchListSell()
{
    playButtonSound();
    if (!record || !record->row || !layer)
        return;
    const int marks = toolSellMarks(*record->row);
    stToolData* shown = record;
    layer->popupBottomModal2(
        modalQuestion, priceQuestionHeight, textOf("#ToolSell"),
        [shown, marks](int answer) {
            // The record may have gone while the question stood.
            if (answer != answerYes || !layer)
                return;
            // The captured pointer is only compared, not followed, until a row is found that still
            // shows it.
            for (const auto& row : vContainer)
                if (row->record == shown) {
                    layer->sell(shown, marks);
                    return;
                }
        },
        textOf("#ReturnValue"), GameMaster::toStringCommaEx(marks), "money_mark.png");
}

// Opens the exchange for three kinds of tool and ignores the tap for others. Skull tools with
// debuff 1 trade in debuff mode, skull tools with debuff 0 trade in the ordinary mode, both free.
// A tool with neither needs rarity 5 and changeGemTool of at least 1, and its exchange is not
// free. A skull tool with debuff 2, for example, opens nothing.
void MainBottomTool2Layer::Container::touchListIcon()
{
    playButtonSound();
    if (!record || !record->row || !layer || !MainScene::layer)
        return;
    const stTool& tool = *record->row;
    const int skull = tool.skull.get();
    const int debuff = tool.debuff.get();
    bool debuffMode = false;
    bool free = false;
    if (skull >= 1 && debuff == debuffTool) {
        debuffMode = true;
        free = true;
    } else if (skull >= 1 && debuff == 0) {
        free = true;
    } else if (!(user()->login.changeGemTool >= 1 && tool.rarity == exchangeRarity && skull == 0 && debuff == 0)) {
        return;
    }
    // Set before the popup is created, because the exchange finds its source through selectedRow.
    layer->selected = this;
    auto exchange = BottomToolSkullChangePopup::create(debuffMode, free);
    if (exchange)
        MainScene::layer->hostScreen(exchange, true);
}

// The clone carries whatever the copied row shows at that moment, so it is emptied at once. The
// new row has no place yet: the caller has to fit the grid and place the rows. The returned
// pointer stays owned by vContainer.
MainBottomTool2Layer::Container* MainBottomTool2Layer::addRow()
{
    auto clone = engine::clone(static_cast<engine::Widget*>(container));
    scrollView->addChild(clone);
    vContainer.push_back(std::make_unique<Container>(clone.get()));
    vContainer.back()->setEmptySlot();
    return vContainer.back().get();
}

void MainBottomTool2Layer::dataSet()
{
    vContainer.resize(1);
    // The row it pointed to may just have been destroyed.
    selected = nullptr;
    // Walks a copy of the child list, since removing a child changes the original. The references
    // in the copy also keep the nodes alive during the loop.
    for (engine::Node* child :
         std::vector<engine::Ref<engine::Node>>(scrollView->getChildren().begin(), scrollView->getChildren().end()))
        if (child != container)
            child->removeFromParent();
    Container& first = *vContainer.front();
    first.setEmptySlot();
    const int kinds = static_cast<int>(UserDataManager::mapToolData.size());
    // With 4 kinds owned there are 6 rows, two of them empty; with 9 kinds there are 9. The loop
    // below can therefore index a row for each record without a check.
    while (static_cast<int>(vContainer.size()) < std::max(minimumRows, kinds))
        addRow();
    std::size_t index = 0;
    for (auto& [id, record] : UserDataManager::mapToolData)
        vContainer[index++]->dataSet(&record);
    drawSlotLabels(true);
    storeSortMode(sortMode);
    sortBy(sortMode);
}

// Searches by tool id, which works because a kind of tool has a single row. Returns null when the
// tool is not shown.
MainBottomTool2Layer::Container* MainBottomTool2Layer::rowShowing(int toolId) const
{
    for (const auto& row : vContainer)
        if (row->record && row->record->toolId == toolId)
            return row.get();
    return nullptr;
}

// The free count is the shown slots less the owned tools: 3 tools in 10 slots give "3/10" and 7
// free. With atLeastOwned, 8 tools in 6 slots read "8/8" and 0 free instead of a negative number.
void MainBottomTool2Layer::drawSlotLabels(bool atLeastOwned)
{
    const int owned = user()->getToolCount();
    const int slots = user()->toolSlot.get();
    const int shown = atLeastOwned ? std::max(slots, owned) : slots;
    toolCnt->setString(formatText("%d/%d", {owned, shown}));
    freeSlot->setString(formatText(freeSlotFormat, {shown - owned}));
    AUtil::fitTextCustomSizeWidth(freeSlot, minimumDataSize);
}

// A null tool is ignored. The user data takes the piece first, because addToolData below only
// draws what the record already holds.
void MainBottomTool2Layer::addTool(const stTool* tool, bool save, bool recompute)
{
    if (!tool)
        return;
    stToolData* record = user()->addToolData(tool, recompute, true);
    if (save)
        user()->saveToolInfo(true, true);
    addToolData(record);
}

void MainBottomTool2Layer::addToolData(stToolData* record)
{
    if (!record || !record->row)
        return;
    // A kind already listed keeps its row and merely shows the new count. A new kind takes the
    // first empty row, and only when there is none is another row cloned.
    Container* row = rowShowing(record->toolId);
    if (!row)
        for (const auto& candidate : vContainer)
            if (candidate->state == Container::empty) {
                row = candidate.get();
                break;
            }
    if (!row) {
        row = addRow();
        grid.fit(scrollView, static_cast<int>(vContainer.size()), containerComputedPos);
        scrollView->jumpToPercentVertical(fullPercent);
    }
    row->dataSet(record);
    drawSlotLabels(false);
    updateRosterFigures(*record->row);
    // A row that has just been filled may sit among the empty ones, so the order is rebuilt even
    // if the mode is unchanged.
    sortBy(sortMode);
}

// Grants a slot without payment; unlike addToolSlot it makes no save call of its own.
void MainBottomTool2Layer::addToolSlotFree()
{
    user()->addToolSlotValue(1);
    drawSlotLabels(false);
}

void MainBottomTool2Layer::reloadToolSlot()
{
    drawSlotLabels(false);
}

// Ends in one of three questions: at the slot limit or short of gems it offers the way to the
// shop, otherwise it asks to confirm the purchase. Nothing is paid here; addToolSlot does that
// after a yes.
void MainBottomTool2Layer::touchSlotButton()
{
    playButtonSound();
    const int slots = user()->toolSlot.get();
    const std::int64_t price = toolSlotPrice(slots);
    const auto toShop = [](int answer) {
        if (answer == answerYes && MainScene::layer)
            MainScene::layer->moveShopMenu();
    };
    // The limit is checked before the gems, so a player who cannot get more slots is not told to
    // find gems for one.
    if (slots >= AUtil::getInstance()->getMaxToolCount()) {
        popupBottomModal(modalQuestion, questionHeight, textOf("#MaxSlot"), textOf("#GoShop"), toShop);
        return;
    }
    const int gems = user()->getGem();
    // At a price of 60, 50 gems lead to the shop question and exactly 60 to the confirmation.
    if (gems == 0 || gems < price) {
        popupBottomModal2(modalQuestion, priceQuestionHeight, textOf("#GemNeed"), toShop, textOf("#GoShop"),
                          std::to_string(price), "money_gem.png");
        return;
    }
    popupBottomModal2(
        modalQuestion, priceQuestionHeight, textOf("#SlotAddConfirm"),
        [](int answer) {
            if (answer == answerYes && layer)
                layer->addToolSlot();
        },
        {}, std::to_string(price), "money_gem.png");
}

void MainBottomTool2Layer::addToolSlot()
{
    // The price depends on the number of slots, so it is worked out again from the present number
    // rather than carried over from the question.
    const std::int64_t price = toolSlotPrice(user()->toolSlot.get());
    // The gems may have gone while the question stood.
    if (!pay({Currency::Gem, price}))
        return;
    // Reached only after payment succeeded; the save comes after both the gems and the slot count
    // have changed, so that it covers the two together.
    user()->addToolSlotValue(1);
    if (MainScene::layer)
        MainScene::layer->dataSetGem();
    user()->saveUserInfo(true, true, true);
    drawSlotLabels(false);
    toolCnt->runAction(engine::act::blink(slotBlinkSeconds, slotBlinks));
}

// The record must not be null and must be valid on entry. Gives up without paying any marks if no
// row shows the tool.
void MainBottomTool2Layer::sell(stToolData* record, int marks)
{
    Container* row = rowShowing(record->toolId);
    if (!row)
        return;
    // The table row outlives the record that the sale may free.
    const stTool* tool = record->row;
    // The id and whether this is the last piece are read before delTool, after which the record
    // may no longer be used. From 3 pieces the row goes on showing 2; from 1 it becomes an empty
    // slot.
    const int toolId = record->toolId;
    const bool last = record->getCount() == 1;
    user()->delTool(toolId);
    if (last)
        row->setEmptySlot();
    else
        row->dataSet(&UserDataManager::mapToolData.at(toolId));
    drawSlotLabels(false);
    user()->addMarkValue(marks, true);
    if (MainScene::layer)
        MainScene::layer->dataSetMark();
    user()->saveToolInfo(true, true);
    if (tool)
        updateRosterFigures(*tool);
    // Moves a row that the sale has emptied behind the ones that still show a tool.
    sortBy(sortMode);
}

// Works on the selected row, so touchListIcon or changeExpOf must have set it. Does nothing if n
// is not positive, exceeds the pieces owned, or the target is the same kind as the source.
void MainBottomTool2Layer::changeExp(const stTool* target, int n)
{
    if (!selected || !selected->record || !target)
        return;
    stToolData* source = selected->record;
    const int owned = source->getCount();
    if (n <= 0 || owned < n || target->id == source->toolId)
        return;
    // Kept aside because delToolAll below may free the source record, while its table row is still
    // needed for the figures.
    const stTool* given = source->row;
    // Giving all 5 of 5 pieces removes the record and empties the row; giving 2 of 5 leaves the
    // record with 3.
    if (n == owned) {
        user()->addToolCountData(target, n);
        user()->delToolAll(source->toolId);
        selected->setEmptySlot();
    } else {
        user()->addToolCountData(target, n);
        source->count.set(owned - n);
        // The count is held twice, in the record and in its entry, and both must agree.
        if (source->entry)
            (*source->entry)["count"] = owned - n;
        selected->dataSet(source);
    }
    // Looked up only now, since the target may have had no record until addToolCountData ran.
    stToolData* record = &UserDataManager::mapToolData.at(target->id);
    user()->setToolBuffRate();
    // The stats given away change the figures as much as those received.
    if (given)
        updateRosterFigures(*given);
    // Shows the target, which may take the row just emptied, and sorts the list again.
    addToolData(record);
    user()->saveToolInfo(true, true);
}

// Finds the row by id, because the selection may have changed since the exchange was asked for. If
// the tool is no longer listed, nothing is exchanged.
void MainBottomTool2Layer::changeExpOf(int sourceId, const stTool* target, int n)
{
    if (Container* row = rowShowing(sourceId)) {
        selected = row;
        changeExp(target, n);
    }
}

void MainBottomTool2Layer::updateRosterFigures(const stTool& tool) const
{
    // A tool with none of the three stats cannot change the figures. One that has any of them
    // refreshes all three.
    if (tool.atkPlain == 0 && tool.healthPlain == 0 && tool.specialPlain == 0)
        return;
    // The figures are worked out from the rates, so the rates come first, whoever added the tool.
    user()->setToolBuffRate();
    for (auto& [uid, gangster] : UserDataManager::mapGangsterData) {
        GameMaster::toStringAtk(gangster.get());
        GameMaster::toStringHp(gangster.get());
        GameMaster::toStringSkill(gangster.get());
    }
    // The roster may not exist; the gangsters' figures have been worked out by then all the same.
    if (MainBottomGsterELayer* roster = MainBottomGsterELayer::layer)
        for (const int stat :
             {MainBottomGsterELayer::statAttack, MainBottomGsterELayer::statHp, MainBottomGsterELayer::statSkill})
            roster->updateGsterAbility(stat);
}

// Changes the order on screen without touching the stored sortMode, so a later sortBy(sortMode)
// can undo it.
void MainBottomTool2Layer::sortBy(int mode)
{
    const auto byName = [](const std::unique_ptr<Container>& a, const std::unique_ptr<Container>& b) {
        return a->record->row->name < b->record->row->name;
    };
    const auto byRarity = [](const std::unique_ptr<Container>& a, const std::unique_ptr<Container>& b) {
        return a->record->row->rarity > b->record->row->rarity;
    };
    const auto byAcquisition = [](const std::unique_ptr<Container>& a, const std::unique_ptr<Container>& b) {
        return a->record->uidSeq < b->record->uidSeq;
    };
    // Rows with a tool first; stable, so that equal rows keep their places.
    std::stable_partition(vContainer.begin(), vContainer.end(),
                          [](const std::unique_ptr<Container>& row) { return row->state == Container::showsTool; });
    // After the partition the first empty row marks the end of the filled ones. Sorting stops
    // there, because the comparators follow record and row, which are null in an empty slot.
    const auto filled = std::ranges::find(vContainer, static_cast<int>(Container::empty),
                                          [](const std::unique_ptr<Container>& row) { return row->state; });
    switch (mode) {
    case sortByRarity: std::stable_sort(vContainer.begin(), filled, byRarity); break;
    case sortByName: std::stable_sort(vContainer.begin(), filled, byName); break;
    default: std::stable_sort(vContainer.begin(), filled, byAcquisition); break;
    }
    placeRows();
}

void MainBottomTool2Layer::sortRarity()
{
    sortBy(sortByRarity);
}

void MainBottomTool2Layer::sortNormal()
{
    sortBy(sortAcquired);
}

void MainBottomTool2Layer::sortName()
{
    sortBy(sortByName);
}

// Fits the scroll area to the number of rows before placing them in vContainer's order. Each sort
// therefore ends with the list scrolled to its top.
void MainBottomTool2Layer::placeRows()
{
    grid.fit(scrollView, static_cast<int>(vContainer.size()), containerComputedPos);
    std::vector<engine::Node*> rows;
    for (const auto& row : vContainer)
        rows.push_back(row->widget);
    grid.place(rows);
    scrollView->jumpToTop();
}

// Reads the mode back after storing it, so that sortMode holds what the user data actually kept.
void MainBottomTool2Layer::storeSortMode(int mode)
{
    user()->setSortTool(mode);
    user()->saveSettingFile(true);
    sortMode = user()->getSortTool();
}

void MainBottomTool2Layer::touchBuyButton()
{
    playButtonSound();
    // Checked before the list is hidden, since without a scene no shop would open over the empty
    // tab.
    if (!MainScene::layer)
        return;
    scrollNode->setVisible(false);
    MainScene::layer->popupBottomToolBuy();
}

void MainBottomTool2Layer::touchAbilityButton()
{
    playButtonSound();
    if (MainScene::layer)
        MainScene::layer->popupBottomToolAbility();
}

void MainBottomTool2Layer::touchQuickMenu(engine::Widget* sender, engine::TouchPhase phase)
{
    // An entry is a text of its own or holds one.
    auto* text = dynamic_cast<engine::Text*>(sender);
    if (!text)
        text = sender->findChild<engine::Text>("label");
    // Touch feedback follows each phase, while the action below waits for the finger to lift.
    if (text)
        touchQuickEvent(text, phase, engine::Color{255, 255, 255, 255});
    if (phase != engine::TouchPhase::Ended)
        return;
    playButtonSound();
    switch (sender->getUserData()) {
    case quickTop: scrollView->jumpToPercentVertical(0); break;
    case quickBottom: scrollView->jumpToPercentVertical(fullPercent); break;
    // Sorting alone would last only until the next change to the list; storing the mode makes
    // later sorts and later sessions keep it.
    case quickRarity:
        sortRarity();
        storeSortMode(sortByRarity);
        break;
    case quickName:
        sortName();
        storeSortMode(sortByName);
        break;
    default: break;
    }
    if (MainScene::layer)
        MainScene::layer->hideQuickMenu();
}
