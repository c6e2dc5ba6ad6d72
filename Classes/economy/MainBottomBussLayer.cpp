/*
 * Runs the business tab: rows of four tables where gangsters work, a counter girl and a street,
 * folded into one scrolling list. dataSet rebuilds the rows from the player's slot count and the
 * clock's business list; later changes go to single tables through alloc, freeBussinessGster,
 * reloadGangsterRarity and addTableSlot. Working times live in the gangsters, and a tick four
 * times a second copies them into bars and texts. A tapped table asks the main scene for a popup.
 * Rows built ahead stay hidden, and the loops that look for workers or free tables pass over them.
 */
#include "economy/MainBottomBussLayer.h"

#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "core/plain/Records.h"
#include "economy/EconomyRules.h"
#include "economy/IdleGangsters.h"
#include "economy/ListRows.h"
#include "economy/RosterLink.h"
#include "economy/WorkerFigure.h"
#include "engine/action/Actions.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/LoadingBar.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "state/PlayerRecords.h"
#include "state/TimeManager.h"
#include "state/UserDataManager.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace act = engine::act;

namespace {

constexpr float minimumValueSize = 14;
constexpr float minimumLabelSize = 12;
constexpr float buttonZoom = -0.1f;
constexpr float tickSeconds = 0.25f;
constexpr float lightSeconds = 1;
constexpr float workerScale = 0.8f;
constexpr float girlStarPitch = 18;
constexpr float fullPercent = 100;
constexpr float backToWorkDelay = 1;
/// The space between the parts of the business list.
constexpr float foldGap = 8;
/// The girl holder's figure and a passer's figure carry this tag.
constexpr int figureTag = 1;
/// The number of table rows' countdowns start at 5 + (random mod 10) seconds.
constexpr long rowLightBase = 5;
constexpr long rowLightSpread = 10;
constexpr long counterLightBase = 7;
constexpr long counterLightSpread = 10;
constexpr long girlTalkBase = 4;
constexpr long girlTalkSpread = 5;
/// The shop fronts "work_sign_1.png" on that the rows wear in turn.
constexpr int shopFronts = 5;
constexpr int tutorialTables = 16;
constexpr int tutorialGirl = 64;
constexpr float tableTutorialDelay = 3;
constexpr float girlTutorialDelay = 3.5f;
constexpr const char* tableTutorialKey = "#Tut_BusinessAlloc";
constexpr const char* girlTutorialKey = "#Tut_CounterGirl";
constexpr engine::Color quickEntryColor{255, 255, 255, 255};

float randomSeconds(long base, long spread)
{
    // lrand48 gives no negative numbers, so base 5 and spread 10 yield whole seconds from 5 to 14.
    return static_cast<float>(base + lrand48() % spread);
}

void playButtonSound()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
}

std::string tableName(int column)
{
    return "table" + std::to_string(column + 1);
}

} // namespace

// Set by the constructor and null when no tab exists, so callbacks that may come after the tab is
// gone test it first.
MainBottomBussLayer* MainBottomBussLayer::layer = nullptr;
std::vector<MainBottomBussLayer::Container*> MainBottomBussLayer::vContainer;

// ---- Rows and tables ------------------------------------------------------------------------------------------------

MainBottomBussLayer::Container::Container(engine::Node* rowWidget, int rowIndex) : widget(rowWidget), index(rowIndex)
{
    workplace = widget->child("workplace");
    light1 = workplace->findChild("light1");
    light2 = workplace->findChild("light2");
    // Each row is a shop of its own: the fronts take turns down the list.
    if (auto* sign = workplace->findChild<engine::ImageView>("sign"))
        sign->loadTexture("work_sign_" + std::to_string(rowIndex % shopFronts + 1) + ".png");
    lightCountdown = randomSeconds(rowLightBase, rowLightSpread);
    // Room for all four tables is taken first, because growing the vector would move tables whose
    // tap handlers already hold their address.
    tables.reserve(economy::tablesPerRow);
    for (int column = 0; column < economy::tablesPerRow; ++column) {
        // The holder is stored before its table is made, since the Table constructor reads it from
        // the owner.
        workerHolders[static_cast<std::size_t>(column)] = workplace->child("spine" + std::to_string(column + 1));
        tables.emplace_back(this, workplace->child(tableName(column)), column);
    }
    // A new row starts hidden, even when its widget was cloned from one that shows; dataSet and
    // addTableSlot reveal it.
    workplace->setVisible(false);
    widget->setUserData(rowIndex);
}

MainBottomBussLayer::Container::Table::Table(Container* owner, engine::Node* tableWidget, int tableColumn)
    : widget(tableWidget), column(tableColumn), row(owner)
{
    hireButton = widget->child<engine::Button>("hireButton");
    unlockButton = widget->child<engine::Button>("unlockButton");
    workBarBack = widget->child("workingBarBack");
    workBar = workBarBack->child<engine::LoadingBar>("workingBar");
    workBar->setPercent(0);
    earnLabel = widget->child<engine::Text>("earnLabel");
    // The home is kept because riseEarning moves the label and must start from the same place each
    // time.
    earnLabelHome = earnLabel->getPosition();
    timeText = workBarBack->child<engine::Text>("coolTime");
    firstStar = workBarBack->child("star1");
    workers::hideStars(firstStar);
    workerHolder = owner->workerHolders[static_cast<std::size_t>(column)];
    for (engine::Button* button : {hireButton, unlockButton})
        button->setZoomScale(buttonZoom);
    hireButton->setVisible(false);
    unlockButton->setVisible(false);
    workBarBack->setVisible(false);
    earnLabel->setVisible(false);
    // A cloned or rebound widget may still carry the figure of an earlier worker.
    workerHolder->removeAllChildren();
    widget->setVisible(false);

    // Tables live in their row's vector, which never grows after binding, so the handlers may keep `this`.
    hireButton->onTap([this] { touchAllocButton(); });
    unlockButton->onTap([this] { touchUnlockButton(); });
    if (auto* holder = dynamic_cast<engine::Widget*>(workerHolder)) {
        holder->setTouchEnabled(true);
        holder->onTap([this] { touchSpineWorker(); });
    }
}

int MainBottomBussLayer::Container::Table::slotIndex() const
{
    // Column 2 of row 3 is slot 2 + 4 x 3 = 14; rows, columns and slots count from 0.
    return column + economy::tablesPerRow * row->index;
}

// Changes the display and this table's own fields only; assignment and schedule are up to the
// caller. The gangster must not be null, as its rarity and times are read.
void MainBottomBussLayer::Container::Table::dataSet(stGangsterData* shown)
{
    gangster = shown;
    workerHolder->removeAllChildren();
    worker = workers::gangsterFigure(shown);
    if (worker) {
        worker->setScale(workerScale);
        workers::mixBothWays(worker, "Idle", "Business");
        worker->setAnimation("Business", true);
        worker->setPosition(workerHolder->getContentSize().width / 2, 0);
        worker->setRootScaleX(-1);
        workerHolder->addChild(worker);
    }
    state = working;
    hireButton->setVisible(false);
    workBarBack->setVisible(true);
    workers::showStars(firstStar, shown->getRarity(), 0, firstStar->getPositionX());
    const float cycle = shown->businessCycle;
    // A cycle of 0 leaves the bar empty instead of dividing by zero; 15 seconds into a cycle of 60
    // fill it to 25 per cent.
    workBar->setPercent(cycle > 0 ? std::min(fullPercent, shown->businessElapsed / cycle * fullPercent) : 0);
    shownSeconds = static_cast<int>(cycle);
    timeText->setString(AUtil::toStringMMSS(shownSeconds));
}

void MainBottomBussLayer::Container::Table::showProgress()
{
    const float cycle = gangster->businessCycle;
    workBar->setPercent(cycle > 0 ? std::min(fullPercent, gangster->businessElapsed / cycle * fullPercent) : 0);
    // Adding 1 counts a started second as whole: 12.4 seconds into a cycle of 60 leave int(47.6) +
    // 1 = 48. The clamp keeps the very start at 60 instead of 61.
    const int remaining =
        std::clamp(static_cast<int>(cycle - gangster->businessElapsed) + 1, 0, static_cast<int>(cycle));
    if (remaining == shownSeconds)
        return;
    shownSeconds = remaining;
    timeText->setString(AUtil::toStringMMSS(remaining));
}

// Replaces the table's worker; a null `placed` leaves the table free. The worker who leaves is
// taken out of the schedule and loses the assignment before the new one gets the slot. No schedule
// is started here for the new one: allocAllBusinessSlot adds it before the call. `refresh` is only
// passed on to the roster, and the entries that handle all tables give false and reset the roster
// once at their end.
void MainBottomBussLayer::Container::Table::alloc(stGangsterData* placed, bool refresh)
{
    if (stGangsterData* leaving = gangster) {
        TimeManager::getInstance()->removeBusinessSchedule(leaving);
        leaving->setAssignment(assignment::none, 0);
        workerHolder->removeAllChildren();
        worker = nullptr;
        roster::setGsterPart(leaving, refresh);
        gangster = nullptr;
    }
    if (placed) {
        placed->setAssignment(assignment::business, slotIndex());
        workers::hideStars(firstStar);
        dataSet(placed);
        roster::setGsterPart(placed, refresh);
        return;
    }
    showFree();
}

// Sets the look and the state but leaves the worker's fields alone, so whoever removes a worker
// clears those first.
void MainBottomBussLayer::Container::Table::showFree()
{
    widget->setVisible(true);
    workBarBack->setVisible(false);
    unlockButton->setVisible(false);
    hireButton->setVisible(true);
    state = free;
}

// Marks the table that follows the open ones; only in this state does the unlock button ask for a
// purchase.
void MainBottomBussLayer::Container::Table::showToUnlock()
{
    widget->setVisible(true);
    unlockButton->setVisible(true);
    hireButton->setVisible(false);
    state = toUnlock;
}

void MainBottomBussLayer::Container::Table::touchAllocButton()
{
    playButtonSound();
    if (state == free && MainScene::layer)
        MainScene::layer->popupBottomBussAlloc(this);
}

// Leads to the same popup as the hire button, but also from a working table, where that button is
// hidden.
void MainBottomBussLayer::Container::Table::touchSpineWorker()
{
    playButtonSound();
    // A table that is not open yet takes nobody.
    if ((state == working || state == free) && MainScene::layer)
        MainScene::layer->popupBottomBussAlloc(this);
}

void MainBottomBussLayer::Container::Table::touchUnlockButton()
{
    playButtonSound();
    if (state != toUnlock || !MainScene::layer)
        return;
    // The price offered belongs to the count at this moment; onUnlockTableConfirm works it out
    // again when the answer comes.
    const int unlocked = UserDataManager::getInstance()->bussSlot.get();
    MainScene::layer->popupBottomBussSlotAdd(economy::tableUnlockPrice(unlocked), [this](int answer) {
        if (MainBottomBussLayer::layer)
            MainBottomBussLayer::layer->onUnlockTableConfirm(this, answer);
    });
}

// ---- The tab --------------------------------------------------------------------------------------------------------

engine::Ref<MainBottomBussLayer> MainBottomBussLayer::create()
{
    return engine::make<MainBottomBussLayer>();
}

MainBottomBussLayer::MainBottomBussLayer()
{
    layer = this;
    rootNode = engine::loadLayout("MainBottomMenu_2X.csb");
}

MainBottomBussLayer::~MainBottomBussLayer()
{
    // deleteRows must run while templateRow still names the template: with a null there, it would
    // delete the template as an ordinary row, and the next line would have nothing left to name
    // it.
    deleteRows();
    delete templateRow;
    templateRow = nullptr;
    // A newer tab may have registered itself before this one ends, and its entry must stay.
    if (layer == this)
        layer = nullptr;
}

bool MainBottomBussLayer::init()
{
    // The base class goes first, because the code below uses nodes such as listNode, container and
    // scrollView that are not set here.
    if (!MainBottomLayer::init())
        return false;
    setKeypadEnabled(false);

    counter = listNode->child("counter");
    counterLight1 = counter->child("light1");
    counterLight2 = counter->child("light2");
    counterLightCountdown = randomSeconds(counterLightBase, counterLightSpread);
    girlHolder = counter->child<engine::Widget>("spineCounter");
    girlHolder->setTouchEnabled(true);
    girlHolder->onTap([this] { touchSpineCounter(); });
    girlFirstStar = girlHolder->child("star1");
    // This works out the income before its label is looked up further down; dataSet at the end of
    // init writes the text.
    setBusinessGirl();

    for (std::size_t passer = 0; passer < passerHolders.size(); ++passer)
        passerHolders[passer] = counter->child("spinePass" + std::to_string(passer + 1));
    firstStart = passerHolders[0]->getPosition();
    secondStart = passerHolders[1]->getPosition();
    endPoint = counter->child("spineEnd")->getPosition();
    status = listNode->child("status");
    rateText = status->child<engine::Text>("returnOne");

    countLabel = listNode->findChild("businessLabel");
    countText = countLabel ? countLabel->findChild<engine::Text>("businessCnt") : nullptr;
    // Folding takes the counter, the status line and the count label away from their old parent,
    // so the lookups through listNode come before it.
    foldStreetIntoList();

    templateRow = new Container(container, 0);
    container->setUserData(0);
    listSlider.attach(scrollView, slider, sliderBack, {});

    girlTalkCountdown = randomSeconds(girlTalkBase, girlTalkSpread);
    localFitWidthText(status, "label", minimumLabelSize);
    if (countLabel)
        localFitWidthText(countLabel, "workLabel", minimumLabelSize);
    // The template row's texts are put into the player's language once; its clones copy them.
    for (Container::Table& table : templateRow->tables) {
        localFontTTF(table.earnLabel);
        localFitWidthText(table.hireButton, "label", minimumLabelSize);
        localFitWidthText(table.unlockButton, "unlockLabel", minimumLabelSize);
    }
    dataSet();
    return true;
}

void MainBottomBussLayer::onEnterFinished()
{
    MainBottomLayer::onEnterFinished();
    schedule(
        "businessLayerSchedule", [this](float dt) { businessLayerSchedule(dt); }, tickSeconds);
    showTutorial();
    schedule(
        "businessLightSchedule", [this](float dt) { businessLightSchedule(dt); }, lightSeconds);
}

void MainBottomBussLayer::showTutorial()
{
    auto* user = UserDataManager::getInstance();
    if (!MainScene::layer)
        return;
    // One entry shows at most one tutorial: the tables come first, and the girl's waits for a
    // later entry. Each is marked done as soon as it is put up, not when the player has followed
    // it.
    if (user->isShowTutorial(tutorialTables)) {
        MainScene::layer->tutorials[0].dataSet(templateRow->tables.front().hireButton, tableTutorialKey, true,
                                               tableTutorialDelay);
        user->doneTutorial(tutorialTables);
    } else if (user->isShowTutorial(tutorialGirl)) {
        MainScene::layer->tutorials[0].dataSet(girlHolder, girlTutorialKey, true, girlTutorialDelay);
        user->doneTutorial(tutorialGirl);
    }
}

float MainBottomBussLayer::rowHeight() const
{
    return containerSize.height;
}

void MainBottomBussLayer::deleteRows()
{
    list_rows::deleteAllBut(vContainer, templateRow);
}

MainBottomBussLayer::Container* MainBottomBussLayer::cloneRow(Container* from, int index)
{
    // The clone takes over the look of the source, while the new Container binds it afresh with
    // its own index, handlers and hidden tables. The row is owned by the list until deleteRows
    // frees it.
    engine::Ref<engine::Node> widget = from->widget->cloneNode();
    scrollView->addChild(widget);
    auto* row = new Container(widget, index);
    vContainer.push_back(row);
    return row;
}

void MainBottomBussLayer::foldStreetIntoList()
{
    if (!scrollView)
        return;
    // The list starts where the street did: the status line first, the tables below it and the street last.
    const engine::Size street = counter->child("street")->getContentSize();
    const float listTop = counter->getPositionY() + street.height - foldGap;
    const float listWidth = scrollView->getContentSize().width;
    // The street shrinks to the list's width.
    const float streetScale = listWidth / street.width;
    // Both heights enter the inner height that placeRows works out. A street 800 wide and 200 high
    // in a list 400 wide shrinks by half, so the footer is 100 + 8 = 108.
    headerHeight = status->getContentSize().height + foldGap;
    footerHeight = street.height * streetScale + foldGap;
    const engine::Vec2 innerOrigin = scrollNodePos + scrollView->getPosition();
    for (engine::Node* node : {counter, status, countLabel}) {
        if (!node)
            continue;
        // The reference keeps the node alive between the two parents; without it, removal could
        // destroy the node before it is added again.
        const engine::Ref<engine::Node> keep(node);
        node->removeFromParent(false);
        scrollView->addChild(node);
        // The old x counted from outside the list; taking off the list's origin turns it into an x
        // inside, held to the list's width at most.
        node->setPositionX(std::min(node->getPositionX() - innerOrigin.x, listWidth));
        if (node != counter)
            listHeader.push_back(node);
    }
    counter->setScale(streetScale);
    counter->setPositionX(0);
    night = counter->findChild("night");
    // The rows come after the street, so that they stand over its night where it reaches up behind them.
    const engine::Ref<engine::Node> row(container);
    container->removeFromParent(false);
    scrollView->addChild(container);
    // Set only after street and rows share the list, because from now on placeRows counts the
    // visible rows and moves the street.
    streetInList = true;
    scrollNodePos.y = listTop;
    scrollNode->setPositionY(listTop);
    resizeScrollView();
    resizeSlider();
}

void MainBottomBussLayer::placeRows()
{
    const float height = rowHeight();
    // The street follows the rows that show; the rows still hidden stay out of the way below it.
    const auto shown =
        streetInList
            ? std::ranges::count_if(vContainer, [](const Container* row) { return row->workplace->isVisible(); })
            : static_cast<std::ptrdiff_t>(vContainer.size());
    const float rows = static_cast<float>(shown) * height;
    // The inner area is at least as high as the view. A header of 48, five visible rows of 200, a
    // footer of 108 and a button reach of 60 need 1216.
    const float inner = std::max(listSize.height, headerHeight + rows + footerHeight + quickButtonReach);
    scrollView->setInnerContainerSize({scrollView->getInnerContainerSize().width, inner});
    // Rows hang down from `top`: with 1216 and a header of 48, row 0 stands at 1168 and row 2 at
    // 768. When all fits into the view, the computed place of the template is used instead.
    const float top = inner > listSize.height ? inner : containerComputedPos.y;
    for (engine::Node* node : listHeader)
        node->setPositionY(top - headerHeight / 2);
    for (std::size_t r = 0; r < vContainer.size(); ++r)
        vContainer[r]->widget->setPosition(containerComputedPos.x, top - headerHeight - static_cast<float>(r) * height);
    if (!streetInList)
        return;
    // The street follows the last row that shows, or, where the rows leave room, stands at the foot of the list
    // with the night above it.
    const float afterRows = top - headerHeight - rows - footerHeight + foldGap / 2;
    // When the content is higher than the view, afterRows and foot come out equal and the night
    // stays hidden; with room to spare afterRows is larger, so the street drops to the foot and
    // the night fills the gap.
    const float foot = quickButtonReach + foldGap / 2;
    counter->setPositionY(std::min(afterRows, foot));
    if (night)
        night->setVisible(afterRows - foot > 0.5f); // past rounding
}

void MainBottomBussLayer::dataSet()
{
    auto* user = UserDataManager::getInstance();
    auto* clock = TimeManager::getInstance();
    // Holding the count to 0 .. 80 keeps the row figures and slot comparisons below within the
    // rows that can exist.
    const int unlocked = std::clamp(user->bussSlot.get(), 0, economy::maxTables);

    // The list holds the template's pointer too, so it is emptied before the template is deleted.
    deleteRows();
    // The template row is bound again, so that it forgets what it showed.
    delete templateRow;
    templateRow = new Container(container, 0);
    vContainer.push_back(templateRow);
    for (Container::Table& table : templateRow->tables)
        localFontTTF(table.earnLabel);

    // With 16 open slots six rows are built and five shown. Slot 16, the first table of the fifth
    // row, gets the unlock button, and the three after it stay hidden.
    const int built = economy::tableRowsBuilt(unlocked);
    const int shown = economy::tableRowsShown(unlocked);
    for (int r = 1; r < built; ++r)
        cloneRow(templateRow, r);
    placeRows();

    // Worker i of the clock's list sits at table i. Workers beyond the open tables get none;
    // releaseAllBusinessSlot still frees them.
    std::vector<stGangsterData*> working(clock->businessList.begin(), clock->businessList.end());
    for (int r = 0; r < shown && r < built; ++r) {
        Container* row = vContainer[static_cast<std::size_t>(r)];
        for (Container::Table& table : row->tables) {
            const int i = table.slotIndex();
            if (i < unlocked) {
                table.widget->setVisible(true);
                if (i < static_cast<int>(working.size()))
                    table.dataSet(working[static_cast<std::size_t>(i)]);
                else
                    table.showFree();
            } else if (i == unlocked) {
                table.showToUnlock();
            }
        }
        row->workplace->setVisible(true);
    }
    // Placed a second time, since the street follows the visible rows and these were all hidden at
    // the first call.
    if (streetInList)
        placeRows();
    scrollView->jumpToTop();
    listSlider.saveInnerPosition();
    setBussinessStatus();
    startStreet();
    resetBusinessCount();
}

void MainBottomBussLayer::setBusinessGirl()
{
    auto* user = UserDataManager::getInstance();
    auto* clock = TimeManager::getInstance();
    girlLevel = user->businessGirl.get();
    girlRow = DataLoader::getInstance()->getBusinessGirlData(girlLevel);
    // Without a row for this level the rate is 0. The income is worked out again right away,
    // because the rate is part of it.
    clock->girlRate.set(girlRow ? girlRow->gold.get() : 0);
    setBussinessStatus();
    // Without names for the figure the new rate still counts, and the figure shown before stays.
    if (!girlRow || girlRow->data.empty() || girlRow->spine.empty())
        return;
    girlHolder->removeChildByTag(figureTag);
    girl = workers::figureFrom(girlRow->data, girlRow->spine);
    if (girl) {
        girl->setAnimation("Nawabari", true);
        girl->setPosition(girlHolder->getContentSize().width / 2, 0);
        girl->setRootScaleX(-1);
        girlHolder->addChild(girl, 0, figureTag);
    }
    workers::showStars(girlFirstStar, girlLevel, girlStarPitch, girlHolder->getContentSize().width / 2);
}

void MainBottomBussLayer::setBussinessStatus()
{
    auto* user = UserDataManager::getInstance();
    auto* clock = TimeManager::getInstance();
    constexpr double wantedBonus = 0.3;
    // Each matching gangster the player owns adds 0.3, whether or not it works at a table.
    double bonus = 0;
    for (const auto& [uid, gangster] : UserDataManager::mapGangsterData)
        if (gangster->row && user->isSubeGangster(gangster->row->id))
            bonus += wantedBonus;
    user->subeBonus = bonus;
    // The three shares are added before they multiply the value: 1000 with no bonus, a buff rate
    // of 1 and a girl rate of 50 gives 1000 x 1.5 = 1500.
    const double rate = static_cast<double>(clock->businessValue.get()) *
                        (bonus + UserDataManager::rebornToolBuffRate + clock->girlRate.get() * 0.01);
    // Casting a double beyond the 64-bit range is undefined, so the limit is tested first. As a
    // double the maximum rounds up to 2^63, which is why an equal value must be caught too.
    clock->businessIncome = rate >= static_cast<double>(std::numeric_limits<std::int64_t>::max())
                                ? std::numeric_limits<std::int64_t>::max()
                                : static_cast<std::int64_t>(std::max(0.0, rate));
    if (!rateText)
        return;
    rateText->setString(GameMaster::toStringCommaEx(clock->businessIncome));
    AUtil::fitTextCustomSizeWidth(rateText, minimumValueSize);
}

void MainBottomBussLayer::resetBusinessCount()
{
    if (!countText)
        return;
    const auto working = TimeManager::getInstance()->businessList.size();
    countText->setString(std::to_string(working) + "/" +
                         std::to_string(UserDataManager::getInstance()->bussSlot.get()));
}

// Null would match the first visible table without a worker, so the question makes sense only for
// a real gangster.
MainBottomBussLayer::Container::Table* MainBottomBussLayer::tableOf(const stGangsterData* gangster) const
{
    for (Container* row : vContainer) {
        if (!row->workplace->isVisible())
            continue;
        for (Container::Table& table : row->tables)
            if (table.gangster == gangster)
                return &table;
    }
    return nullptr;
}

// Clears the table's side only. Unlike alloc with null, it leaves the gangster's schedule and
// assignment as they are.
void MainBottomBussLayer::freeBussinessGster(stGangsterData* gangster)
{
    Container::Table* table = tableOf(gangster);
    if (!table)
        return;
    table->workerHolder->removeAllChildren();
    table->worker = nullptr;
    table->gangster = nullptr;
    table->showFree();
    resetBusinessCount();
}

void MainBottomBussLayer::reloadGangsterRarity(stGangsterData* gangster)
{
    Container::Table* table = tableOf(gangster);
    if (!table)
        return;
    // The times are set before the table is filled, because dataSet reads the cycle and the
    // elapsed time from the gangster.
    TimeManager::getInstance()->setBusinessTime(gangster, false);
    workers::hideStars(table->firstStar);
    table->dataSet(gangster);
}

void MainBottomBussLayer::addTableSlot(int row, int column)
{
    if (row < 0 || row >= static_cast<int>(vContainer.size()))
        return;
    Container* target = vContainer[static_cast<std::size_t>(row)];
    target->workplace->setVisible(true);
    target->tables[static_cast<std::size_t>(column)].showToUnlock();
    // The row may just have become visible, which moves the street further down.
    if (streetInList)
        placeRows();
    // Reaching the first table of the last built row uses up the row held ready, so the next one
    // is built: with six rows, opening row 5 adds row 6. At twenty rows the list stops growing.
    if (column == 0 && row == static_cast<int>(vContainer.size()) - 1 &&
        static_cast<int>(vContainer.size()) < economy::maxTableRows) {
        cloneRow(target, static_cast<int>(vContainer.size()));
        placeRows();
        listSlider.jumpTo(fullPercent);
    }
}

void MainBottomBussLayer::onUnlockTableConfirm(Container::Table* table, int answer)
{
    if (answer != answerYes)
        return;
    auto* user = UserDataManager::getInstance();
    const int unlocked = user->bussSlot.get();
    // Taken from the count as it is now, which may differ from the one behind the price in the
    // popup.
    const std::int64_t price = economy::tableUnlockPrice(unlocked);
    const std::int64_t marks = user->getMarkValue();
    if (marks == 0 || marks < price) {
        popupBottomModal(modalMessage, 300, textOf("#MarkNeed"), {}, {});
        return;
    }
    // The price was read before the count goes up; afterwards the formula would give that of the
    // next table.
    user->addBussSlotValue(1);
    user->addMarkValue(-price, true);
    if (MainScene::layer)
        MainScene::layer->dataSetMark();
    table->unlockButton->setVisible(false);
    table->showFree();
    // After column 3 the offer moves on to column 0 of the next row. Slot 79 leads to row 20,
    // which is past the limit, so nothing more is offered.
    int r = table->row->index;
    int c = table->column + 1;
    if (c >= economy::tablesPerRow) {
        ++r;
        c = 0;
    }
    // The count is written even when no further table is offered.
    if (r < economy::maxTableRows)
        addTableSlot(r, c);
    resetBusinessCount();
}

void MainBottomBussLayer::releaseAllBusinessSlot()
{
    bool freed = false;
    for (Container* row : vContainer) {
        if (!row->workplace->isVisible())
            continue;
        for (Container::Table& table : row->tables) {
            if (!table.gangster)
                continue;
            // Without a refresh for each table, the roster is brought up to date once by the reset
            // below.
            table.alloc(nullptr, false);
            freed = true;
        }
    }
    auto* clock = TimeManager::getInstance();
    // The clock may still list workers who have no visible table; they lose their assignment here,
    // so that none stays bound to a slot nobody can see.
    if (!clock->businessList.empty()) {
        for (stGangsterData* stray : clock->businessList)
            stray->setAssignment(assignment::none, 0);
        clock->businessList.clear();
        UserDataManager::getInstance()->saveGangsterInfo(false, true, true);
    }
    if (freed) {
        UserDataManager::getInstance()->saveGangsterInfo(false, true, true);
        resetBusinessCount();
        roster::dataReset();
    }
}

void MainBottomBussLayer::allocAllBusinessSlot()
{
    std::vector<stGangsterData*> idle = idleGangsters();
    if (idle.size() < 2)
        return;
    std::ranges::stable_sort(idle, byBossThenEnhance);
    // One idle gangster is kept back, the last in the order: five idle ones fill at most four
    // tables. With a single idle gangster the method has already returned.
    const std::size_t placeable = idle.size() - 1;
    std::size_t placed = 0;
    auto* clock = TimeManager::getInstance();
    for (Container* row : vContainer) {
        if (!row->workplace->isVisible())
            continue;
        for (Container::Table& table : row->tables) {
            // This leaves only the current row; any later rows stop at their first table in the
            // same way.
            if (placed >= placeable)
                break;
            if (table.state != Container::Table::free)
                continue;
            stGangsterData* next = idle[placed++];
            // The schedule comes first, since alloc shows the worker's times but does not start a
            // schedule itself.
            clock->addBusinessSchedule(next);
            table.alloc(next, false);
        }
    }
    if (placed == 0)
        return;
    resetBusinessCount();
    UserDataManager::getInstance()->saveGangsterInfo(false, true, true);
    roster::dataReset();
}

void MainBottomBussLayer::touchQuickMenu(engine::Widget* sender, engine::TouchPhase phase)
{
    if (auto* label = dynamic_cast<engine::Text*>(sender))
        touchQuickEvent(label, phase, quickEntryColor);
    // A label hears each touch phase for its colour, but the entry acts only when the finger is
    // lifted.
    if (phase != engine::TouchPhase::Ended || !sender)
        return;
    playButtonSound();
    // The widget's user data names the entry. An unknown number does nothing, yet the menu still
    // closes.
    switch (static_cast<int>(sender->getUserData())) {
    case quickTop: listSlider.jumpTo(0); break;
    case quickBottom: listSlider.jumpTo(fullPercent); break;
    case quickReleaseAll: releaseAllBusinessSlot(); break;
    case quickAllocAll: allocAllBusinessSlot(); break;
    default: break;
    }
    if (MainScene::layer)
        MainScene::layer->hideQuickMenu();
}

void MainBottomBussLayer::touchSpineCounter()
{
    playButtonSound();
    if (MainScene::layer)
        MainScene::layer->popupBottomBussCounter(girlLevel);
}

// The time step is ignored: progress is read from the gangster's own fields, so a late tick shows
// the right state and loses no working time.
void MainBottomBussLayer::businessLayerSchedule(float)
{
    const std::int64_t payout = static_cast<std::int64_t>(
        static_cast<double>(TimeManager::getInstance()->businessIncome) * UserDataManager::rebornToolBuffRate);
    for (Container* row : vContainer) {
        if (!row->workplace->isVisible())
            continue;
        for (Container::Table& table : row->tables) {
            stGangsterData* g = table.gangster;
            if (!g)
                continue;
            const float cycle = g->businessCycle;
            table.workBar->setPercent(cycle > 0 ? std::min(fullPercent, g->businessElapsed / cycle * fullPercent) : 0);
            const int remaining =
                std::clamp(static_cast<int>(cycle - g->businessElapsed) + 1, 0, static_cast<int>(cycle));
            // Several ticks fall within one second, so the text is set only when the whole second
            // changes.
            if (remaining != table.shownSeconds) {
                table.shownSeconds = remaining;
                table.timeText->setString(AUtil::toStringMMSS(remaining));
            }
            if (!g->businessPaid)
                continue;
            // Clearing the flag makes a payment show once. It is cleared even while the label is
            // still rising from an earlier payment, and then no second label appears.
            g->businessPaid = false;
            if (!table.earnLabel->isVisible())
                list_rows::riseEarning(table.earnLabel, table.earnLabelHome, GameMaster::toStringHarfText(payout),
                                       [] { DataLoader::getInstance()->playSound("sfx_ingame_business"); });
            if (table.worker) {
                // Idle plays once and the working loop is queued behind it, so no later tick has
                // to send the worker back.
                table.worker->setAnimation("Idle", false);
                table.worker->addAnimation("Business", true, backToWorkDelay);
            }
        }
    }
}

void MainBottomBussLayer::activeBottomLayer()
{
    if (girl)
        girl->resume();
    for (Container* row : vContainer) {
        if (!row->workplace->isVisible())
            continue;
        for (Container::Table& table : row->tables) {
            if (table.worker)
                table.worker->resume();
            // Bars and texts catch up at once instead of showing the values from before the tab
            // was hidden until the next tick.
            if (table.gangster)
                table.showProgress();
        }
    }
    // The income may have changed while the tab was away, for instance through a gangster gained
    // elsewhere.
    setBussinessStatus();
    // Each pause in hideBottomLayer needs its match here, for the figure and for its holder; one
    // left out would stand still after the return.
    for (engine::Node* holder : passerHolders) {
        if (engine::Node* figure = holder->getChildByTag(figureTag))
            figure->resume();
        holder->resume();
    }
    resume();
    MainBottomLayer::activeBottomLayer();
}

void MainBottomBussLayer::hideBottomLayer()
{
    // The base class hides the tab first and the layer pauses itself last; activeBottomLayer runs
    // the other way round, with the base class at the end.
    MainBottomLayer::hideBottomLayer();
    if (girl)
        girl->pause();
    for (Container* row : vContainer) {
        if (!row->workplace->isVisible())
            continue;
        for (Container::Table& table : row->tables)
            if (table.worker)
                table.worker->pause();
    }
    for (engine::Node* holder : passerHolders) {
        if (engine::Node* figure = holder->getChildByTag(figureTag))
            figure->pause();
        holder->pause();
    }
    pause();
}
