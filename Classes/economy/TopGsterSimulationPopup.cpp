/*
 * Shows two practice teams as lists, lets the player edit them and starts the fight between them.
 * onEnterFinished turns the saved entries into units and builds the first team's rows; the second
 * team's rows wait until its tab is pressed. In a team, rows[i] stands for units[i]: edits change
 * both vectors, dataReset renumbers them, and scrollViewDataReset gives widgets to the rows near
 * the scroll position. Edits set dirty, and onExit then writes both teams back. The battle reads
 * the units through PracticeTeams::team, which init installs and the destructor clears.
 */
#include "economy/TopGsterSimulationPopup.h"

#include "app/BottomLoadingPopup.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "app/kit/FightOverlay.h"
#include "app/kit/HeartStock.h"
#include "app/kit/PortraitCell.h"
#include "battle/ActionLayer.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "core/plain/GameTypes.h"
#include "core/plain/Records.h"
#include "economy/TopGsterSimulIngamePopup.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "state/UserDataManager.h"

#include <algorithm>

TopGsterSimulationPopup* TopGsterSimulationPopup::layer = nullptr;
std::function<void(const stGangster&)> TopGsterSimulationPopup::openDetail;

namespace {

constexpr float pressedZoom = -0.1f;
constexpr float rowPressedZoom = -0.025f;
constexpr float labelMinimum = 12;
constexpr float valueMinimum = 14;
constexpr float errorHeight = 350;
constexpr int practiceFrameRarity = 5;
const char* const refillText = "SimulHeartV";
const char* const chosenOff = "button_main_diable.png";
constexpr std::array<const char*, 3> positionPictures{"button_first.png", "button_middle.png", "button_last.png"};
constexpr std::array<const char*, 3> positionKeys{"#Portrait_1", "#Portrait_2", "#Portrait_3"};

// The stock is built at the first call and outlives the popup, so each opening of the popup works
// on the same object.
HeartStock& practiceHearts()
{
    static HeartStock stock(HeartMode::Simul);
    return stock;
}

void click()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
}

// Anything outside 0 to 2 becomes 0, not the nearest bound: 3 gives 0, and so does -1. The result
// is used as an index into the three portrait buttons and pictures.
int clampedPosition(int p)
{
    return p < 0 || p > 2 ? 0 : p;
}

} // namespace

engine::Ref<TopGsterSimulationPopup> TopGsterSimulationPopup::create()
{
    return engine::make<TopGsterSimulationPopup>();
}

TopGsterSimulationPopup::TopGsterSimulationPopup()
{
    layer = this;
    rootNode = engine::loadLayout("TopGsterSimulationPopup.csb");
}

TopGsterSimulationPopup::~TopGsterSimulationPopup()
{
    // A newer popup may have registered already; its layer and its team source must then stay.
    if (layer == this) {
        layer = nullptr;
        PracticeTeams::team = {};
    }
}

// The pointers are borrowed: they hold only as long as the units stay in the team, so a caller
// must not keep them past an edit or the popup's end. The team must be 0 or 1, as the index is not
// checked.
std::vector<const stSimulationInfo*> TopGsterSimulationPopup::unitsOf(int team) const
{
    std::vector<const stSimulationInfo*> units;
    for (const auto& unit : teams[static_cast<std::size_t>(team)].units)
        units.push_back(unit.get());
    return units;
}

bool TopGsterSimulationPopup::init()
{
    if (!MainBottomLayer::init())
        return false;
    // The function looks the popup up through layer at each call instead of capturing it, and
    // gives an empty team when there is none.
    PracticeTeams::team = [](int team) {
        return layer ? layer->unitsOf(team) : std::vector<const stSimulationInfo*>{};
    };
    // The panel reaches down to the tab bar, as its list does: a short screen keeps the bar in sight below it, and a
    // tall one shows nothing of the screen beneath between the rows.
    if (engine::Node* back = listNode->getChildByName("popupBack")) {
        const float room = GameMaster::getInstance()->getListPos().y - bottomBarHeight;
        back->setContentSize({back->getContentSize().width, room});
    }
    engine::Node* topMenu = listNode->child("topMenu");
    for (int team = 0; team < teamCount; ++team) {
        auto* tab = topMenu->child<engine::Button>("menu" + std::to_string(team + 1));
        tab->setUserData(team);
        tab->onTap([this, team] { touchTopMenuButton(team); });
        tabs[static_cast<std::size_t>(team)] = tab;
        localFitWidthText(tab, "label", labelMinimum);
    }
    teams[0].view = scrollView;
    teams[1].view = scrollNode->child<engine::ScrollView>("scrollView2");
    // The second list takes its size and inner size from the first, so both fill the same area
    // when the tabs switch.
    teams[1].view->setContentSize(scrollView->getContentSize());
    teams[1].view->setInnerContainerSize(scrollView->getInnerContainerSize());
    for (Team& team : teams) {
        auto* row = team.view->child<engine::Widget>("container");
        // The Ref is taken before the row leaves its view further down; without it the view would
        // hold the template alone and removing it could destroy it.
        team.rowTemplate = row;
        // The template's texts are put into the language once; rows are its copies.
        localFontTTF(row, "gsterName");
        localFitWidthText(row->child<engine::Text>("removeButton/label"), labelMinimum);
        for (int p = 0; p < 3; ++p) {
            auto* label = row->child<engine::Text>("portraitButton_" + std::to_string(p) + "/label");
            if (DataLoader::getInstance()->language == layoutLanguage) {
                label->setString(textOf(positionKeys[static_cast<std::size_t>(p)]));
                localFontTTF(label);
            } else {
                localFitWidthText(label, labelMinimum);
            }
        }
        for (const char* value : {"atk/atkValue", "hp/hpValue", "skill/skillValue"})
            localFontTTF(row->child<engine::Text>(value));
        row->setVisible(false);
        row->removeFromParent();
        team.firstRowY = containerComputedPos.y;
    }
    teams[1].view->setVisible(false);
    // The percent is stored in the team as well as used, so that each list finds its own place
    // again after a tab switch. current() is evaluated when the slider moves, not here.
    listSlider.follow(current().view, slider,
                      [this](float) { scrollViewDataReset(current().percent = slider->getPercent()); });

    auto* close = listNode->child<engine::Button>("closeButton");
    close->setZoomScale(pressedZoom);
    close->onTap([this] { touchCloseButton(); });
    auto* start = listNode->child<engine::Button>("titleBack/startButton");
    start->setZoomScale(pressedZoom);
    start->onTap([this] { touchStartButton(); });
    addButton = topMenu->child<engine::Button>("addButton");
    addButton->onTap([this] { touchAddButton(); });
    resetButton = topMenu->child<engine::Button>("resetButton");
    resetButton->onTap([this] { touchResetButton(); });
    countValue = topMenu->child<engine::Text>("countValue");
    localFitWidthText(listNode->child<engine::Text>("titlePlace/title"), labelMinimum);
    localFitWidthText(listNode->child<engine::Text>("info/label1"), labelMinimum);
    localFitWidthText(listNode->child<engine::Text>("info/label3"), labelMinimum);
    for (engine::Node* button : {static_cast<engine::Node*>(start), static_cast<engine::Node*>(addButton),
                                 static_cast<engine::Node*>(resetButton)})
        localFitWidthText(button->child<engine::Text>("label"), labelMinimum);

    heartPanel.bind(listNode->child("heartBack"));
    if (modalBack)
        modalBack->setVisible(true);
    return true;
}

void TopGsterSimulationPopup::onEnterFinished()
{
    MainBottomLayer::onEnterFinished();
    tabs[0]->loadTextureNormal("button_bottom_active.png");
    tabs[1]->loadTextureNormal("button_bottom_inactive.png");
    UserDataManager* user = UserDataManager::getInstance();
    DataLoader* loader = DataLoader::getInstance();
    for (int team = 0; team < teamCount; ++team) {
        const engine::ValueVector* saved = team == 0 ? user->simulInfo1 : user->simulInfo2;
        auto& units = teams[static_cast<std::size_t>(team)].units;
        // Loading starts from empty teams. An absent list leaves its team empty, and entries that
        // are no map or whose id has no table row are skipped, so each unit loaded here has a
        // gangster.
        units.clear();
        if (!saved)
            continue;
        for (const engine::Value& entry : *saved) {
            if (!entry.isMap())
                continue;
            const engine::ValueMap& map = entry.asValueMap();
            const stGangster* row = loader->getGangsterData(intOf(map, "id"));
            if (!row)
                continue;
            // A stored rank outside the three stands first, as in the fight.
            units.push_back(
                std::make_unique<stSimulationInfo>(stSimulationInfo{row, clampedPosition(intOf(map, "p"))}));
        }
    }
    // The units must be loaded by now, since the rows and the count are both made from them. Only
    // the current team gets its rows here.
    dataSetMain();
    setCountValue();
    schedule(
        "remainSec", [this](float) { setHeart(); }, 1.0f);
}

void TopGsterSimulationPopup::onExit()
{
    MainBottomLayer::onExit();
    // Closing by the button saves too, because removing the popup leads here.
    saveFile();
    if (MainScene::layer)
        MainScene::layer->exitPopup();
}

void TopGsterSimulationPopup::touchCloseButton()
{
    click();
    removeFromParent();
}

// ---- Hearts ----------------------------------------------------------------------------------------------------

void TopGsterSimulationPopup::setHeart()
{
    heartPanel.tick(practiceHearts());
}

void TopGsterSimulationPopup::setHeartInit()
{
    heartPanel.tick(practiceHearts());
}

void TopGsterSimulationPopup::dataSetMain()
{
    setHeartInit();
    dataSet();
}

// ---- Teams -----------------------------------------------------------------------------------------------------

void TopGsterSimulationPopup::setCountValue()
{
    const int owned = static_cast<int>(UserDataManager::mapGangsterData.size());
    // The team limit follows the number of gangsters owned, held between 30 and 100: 12 owned give
    // 30, 57 give 57 and 140 give 100. Adding units relies on this value, and the buttons on the
    // current size, so this runs after each change of the team or the tab.
    maximum = std::clamp(owned, smallestTeam, largestTeam);
    const int size = static_cast<int>(current().units.size());
    countValue->setString(std::to_string(size) + "/" + std::to_string(maximum));
    resetButton->setEnabled(size > 0);
    addButton->setEnabled(size < maximum);
}

float TopGsterSimulationPopup::rowStep() const
{
    // The first team's template sets the step for both lists, so the rows of both must have the
    // same height.
    return teamList.step(teams[0].rowTemplate->getContentSize().height);
}

// The view holds the copy, and the caller gets a plain pointer that is good only while the copy
// stays in the view. The template is hidden; Container::dataSet shows the widget once it is
// filled.
engine::Widget* TopGsterSimulationPopup::newRowWidget(Team& team)
{
    auto copy = engine::clone(team.rowTemplate.get());
    team.view->addChild(copy);
    auto* widget = copy.get();
    return widget;
}

// Row 0 stands at firstRowY and row 3 three steps below it. Position and content are both set
// afresh, because a widget may come from another row and an index may have changed after a
// removal.
void TopGsterSimulationPopup::placeRow(Container& row)
{
    if (!row.widget)
        return;
    const Team& team = teams[static_cast<std::size_t>(row.team)];
    row.widget->setPosition(containerComputedPos.x, team.firstRowY - static_cast<float>(row.index) * rowStep());
    row.dataSet(row.unit ? row.unit->gangster : nullptr, row.unit ? row.unit->p : 0);
}

void TopGsterSimulationPopup::dataSet()
{
    Team& team = current();
    // Marks the rows as built, so that a later tab switch keeps them and the scroll position
    // instead of starting again from the top.
    team.filled = true;
    team.rows.clear();
    for (std::size_t i = 0; i < team.units.size(); ++i) {
        auto row = std::make_unique<Container>();
        row->team = currentTeam;
        row->index = static_cast<int>(i);
        row->unit = team.units[i].get();
        team.units[i]->row = static_cast<int>(i);
        // Only the first 30 rows get a widget straight away; from then on scrollViewDataReset
        // decides which rows hold one.
        if (static_cast<int>(i) < firstBuildWidgets)
            row->setWidget(newRowWidget(team));
        team.rows.push_back(std::move(row));
    }
    // This must be zero before dataReset, which lays the widgets out around the stored percent.
    team.percent = 0;
    dataReset();
    team.view->setVisible(!team.units.empty());
    if (slider)
        slider->setPercent(0);
    team.view->jumpToTop();
}

// Needs as many units as rows, in the same order. After an edit it fits the list to the new number
// of rows and renumbers both sides: with row 4 removed, the former row 5 becomes 4 and moves up a
// step. The scroll percent is kept.
void TopGsterSimulationPopup::dataReset()
{
    Team& team = current();
    team.firstRowY = teamList.fit(*team.view, static_cast<int>(team.rows.size()),
                                  team.rowTemplate->getContentSize().height, containerComputedPos.y);
    for (std::size_t i = 0; i < team.rows.size(); ++i) {
        team.rows[i]->index = static_cast<int>(i);
        team.rows[i]->unit = team.units[i].get();
        team.units[i]->row = static_cast<int>(i);
    }
    scrollViewDataReset(team.percent);
}

void TopGsterSimulationPopup::scrollViewDataReset(int percent)
{
    Team& team = current();
    const int count = static_cast<int>(team.rows.size());
    const RowWindow window = RowWindow::around(count, static_cast<float>(percent), windowBefore, windowAfter);
    const int first = window.first;
    const int last = window.last;
    // Widgets of rows outside the window move to rows that enter it.
    std::vector<engine::Widget*> spare;
    // Rows that leave the window give up their widgets before others ask for one. If the window
    // moves from rows 20-50 to rows 25-55, rows 20-24 free five widgets and rows 51-55 take them,
    // so nothing is cloned.
    for (int i = 0; i < count; ++i) {
        Container& row = *team.rows[static_cast<std::size_t>(i)];
        if ((i < first || i > last) && row.widget) {
            row.widget->setVisible(false);
            spare.push_back(row.widget);
            // A null widget tells the row that its text and button pointers are no longer its own;
            // dataSet checks it before using them.
            row.widget = nullptr;
        }
    }
    for (int i = first; i <= last; ++i) {
        Container& row = *team.rows[static_cast<std::size_t>(i)];
        if (!row.widget) {
            engine::Widget* widget = nullptr;
            if (!spare.empty()) {
                widget = spare.back();
                spare.pop_back();
            } else {
                widget = newRowWidget(team);
            }
            row.setWidget(widget);
        }
        // Rows that kept their widget are placed again too, since a removal may have changed their
        // index.
        placeRow(row);
    }
    // Widgets that no row took leave the view, so it holds no more of them than the window needs.
    for (engine::Widget* widget : spare)
        widget->removeFromParent();
}

// The unit must already be the last one in the team, or rows and units fall out of step. The new
// row has no widget; the caller's dataReset gives it one if it lies in the window.
void TopGsterSimulationPopup::addSimulationInfo(stSimulationInfo* unit)
{
    Team& team = current();
    auto row = std::make_unique<Container>();
    row->team = currentTeam;
    row->index = static_cast<int>(team.rows.size());
    row->unit = unit;
    team.rows.push_back(std::move(row));
}

void TopGsterSimulationPopup::removeContainer(Container* row)
{
    Team& team = current();
    const auto at = std::ranges::find_if(team.rows, [row](const auto& held) { return held.get() == row; });
    // A row that is not in the current team changes nothing and does not mark the teams for
    // saving.
    if (at == team.rows.end())
        return;
    // The index is taken before the erase, as the unit at the same place goes next. The widget is
    // removed separately because the view holds it, not the row, and the row goes before the unit
    // it points to.
    const auto index = static_cast<std::size_t>(at - team.rows.begin());
    if ((*at)->widget)
        (*at)->widget->removeFromParent();
    team.rows.erase(at);
    team.units.erase(team.units.begin() + static_cast<std::ptrdiff_t>(index));
    dataReset();
    setCountValue();
    dirty = true;
}

void TopGsterSimulationPopup::seleceEnd()
{
    if (FullSimulSelectPopup::vGster.empty())
        return;
    Team& team = current();
    for (stGangster* gangster : FullSimulSelectPopup::vGster) {
        // The limit is checked again for each pick: with 55 units and a maximum of 57, the first
        // two of four picks join and the rest are passed over. A null pick is skipped as well,
        // because saving reads the gangster's id without a check.
        if (!gangster || static_cast<int>(team.units.size()) >= maximum)
            continue;
        team.units.push_back(
            std::make_unique<stSimulationInfo>(stSimulationInfo{gangster, clampedPosition(gangster->battleType)}));
        addSimulationInfo(team.units.back().get());
    }
    // dataSet hides the list of an empty team, so it has to be shown again once units arrive.
    team.view->setVisible(true);
    dataReset();
    setCountValue();
    dirty = true;
}

void TopGsterSimulationPopup::touchAddButton()
{
    click();
    // The picker is limited to the places still free. Its choice does not come back from this call
    // but later, through seleceEnd on the delegate.
    const int room = maximum - static_cast<int>(current().units.size());
    if (room <= 0 || !MainScene::layer)
        return;
    FullSimulSelectPopup::selectType = 0;
    auto picker = FullSimulSelectPopup::create();
    if (!picker)
        return;
    picker->setCountLimit(room);
    picker->exactCount = false;
    picker->delegate = this;
    MainScene::layer->addChildBase(picker, TablePicker::sceneZ);
}

void TopGsterSimulationPopup::touchResetButton()
{
    click();
    Team& team = current();
    // Clearing the rows would leave their widgets in the view, so these are removed first. The
    // rows then go before the units they point to.
    for (auto& row : team.rows)
        if (row->widget)
            row->widget->removeFromParent();
    team.rows.clear();
    team.units.clear();
    setCountValue();
    dirty = true;
}

void TopGsterSimulationPopup::touchTopMenuButton(int team)
{
    click();
    if (team == currentTeam)
        return;
    tabs[static_cast<std::size_t>(currentTeam)]->loadTextureNormal("button_bottom_inactive.png");
    tabs[static_cast<std::size_t>(team)]->loadTextureNormal("button_bottom_active.png");
    // The old list is hidden and disabled while current() still means it; from the change of
    // currentTeam on, current() is the new team. dataSet works on current() as well, so it has to
    // wait for the change.
    current().view->setVisible(false);
    current().view->setEnabled(false);
    currentTeam = team;
    current().view->setVisible(true);
    current().view->setEnabled(true);
    if (!current().filled)
        dataSet();
    listSlider.follow(current().view, slider,
                      [this](float) { scrollViewDataReset(current().percent = slider->getPercent()); });
    // The slider is shared by both lists, so the view and the slider are both set to the percent
    // stored for the new team.
    current().view->jumpToPercentVertical(static_cast<float>(current().percent));
    if (slider)
        slider->setPercent(current().percent);
    setCountValue();
}

void TopGsterSimulationPopup::saveFile()
{
    if (!dirty)
        return;
    UserDataManager* user = UserDataManager::getInstance();
    for (int team = 0; team < teamCount; ++team) {
        engine::ValueVector* saved = team == 0 ? user->simulInfo1 : user->simulInfo2;
        if (!saved)
            continue;
        // Both lists are rewritten whole from the units, even if just one team changed. The keys
        // "id" and "p" are the ones that onEnterFinished reads.
        saved->clear();
        for (const auto& unit : teams[static_cast<std::size_t>(team)].units) {
            engine::ValueMap entry;
            entry["id"] = unit->gangster->id;
            entry["p"] = unit->p;
            saved->emplace_back(std::move(entry));
        }
    }
    user->saveSimulInfo();
    dirty = false;
}

// ---- The fight -------------------------------------------------------------------------------------------------

void TopGsterSimulationPopup::touchStartButton()
{
    click();
    // Checked before a heart is spent: with 30 units against 29, the message appears and the stock
    // stays as it was.
    if (teams[0].units.size() < smallestTeam || teams[1].units.size() < smallestTeam) {
        popupBottomModal(modalMessage, errorHeight, textOf("#SimulError"), {}, {});
        return;
    }
    HeartStock& stock = practiceHearts();
    if (stock.spend()) {
        heartPanel.show(stock.count());
        if (MainScene::layer)
            if (auto indicator = FullLoadingPopup::create()) {
                // The loading popup carries the tag by which the fight overlay finds and removes
                // it once the battle is ready.
                indicator->setTag(loadingTag);
                MainScene::layer->addChildBase(indicator, FullLoadingPopup::sceneZ);
            }
        listNode->addChild(TopGsterSimulIngamePopup::create(), overlayZ);
        return;
    }
    // The practice refill has no price from the server and no offer of the shop.
    offerRefill(this, stock, 0, refillText, false, [] {
        if (layer)
            layer->heartPanel.show(HeartStock::most);
    });
}

// ---- One row ---------------------------------------------------------------------------------------------------

void TopGsterSimulationPopup::Container::setWidget(engine::Widget* row)
{
    widget = row;
    icon = row->child<engine::Sprite>("iconButton/icon");
    gsterName = row->child<engine::Text>("gsterName");
    atkValue = row->child<engine::Text>("atk/atkValue");
    hpValue = row->child<engine::Text>("hp/hpValue");
    skillValue = row->child<engine::Text>("skill/skillValue");
    auto* remove = row->child<engine::Button>("removeButton");
    remove->setZoomScale(rowPressedZoom);
    // A widget can come from another row, so its buttons are bound again to this one. The handlers
    // keep the row's address, which stays the same while the vector grows, because the rows are
    // held by unique_ptr.
    remove->onTap([this] { touchListRemove(); });
    for (int p = 0; p < 3; ++p) {
        auto* button = row->child<engine::Button>("portraitButton_" + std::to_string(p));
        button->setTouchEnabled(true);
        button->setUserData(p);
        button->onTap([this, p] { touchListPortrait(p); });
        portraitButtons[static_cast<std::size_t>(p)] = button;
    }
    row->child<engine::Button>("iconButton")->onTap([this] { touchListIcon(); });
}

void TopGsterSimulationPopup::Container::dataSet(const stGangster* shown, int chosen)
{
    gangster = shown;
    position = clampedPosition(chosen);
    // A row without a widget only remembers its values. Without a gangster the widget is left as
    // it is, so one hidden for reuse stays hidden.
    if (!gangster || !widget)
        return;
    showPicture(icon, gangster->portraitNormal);
    if (auto* edge = widget->child<engine::ImageView>("iconButton/iconEdge"))
        edge->loadTexture(rarityFrameImages[practiceFrameRarity]);
    gsterName->setString(gangster->name);
    // The fitting has to follow setString, as it depends on the text now shown.
    AUtil::fitTextCustomSizeWidth(gsterName, valueMinimum);
    const std::array<std::pair<engine::Text*, std::int64_t>, 3> values{
        {{atkValue, GameMaster::getAtkSimulation(gangster)},
         {hpValue, GameMaster::getHpSimulation(gangster)},
         {skillValue, GameMaster::getSkillSimulation(gangster)}}};
    for (const auto& [text, value] : values) {
        text->setString(GameMaster::toStringHarfText(value));
        AUtil::fitTextCustomSizeWidth(text, valueMinimum);
    }
    // Just one of the three buttons shows its own picture: for position 1, the middle one gets
    // "button_middle.png" and the other two get the off picture.
    for (int p = 0; p < 3; ++p)
        portraitButtons[static_cast<std::size_t>(p)]->loadTextureNormal(
            p == position ? positionPictures[static_cast<std::size_t>(p)] : chosenOff);
    widget->setVisible(true);
}

void TopGsterSimulationPopup::Container::touchListPortrait(int chosen)
{
    click();
    if (!gangster || !unit)
        return;
    // The old button goes off before the new one goes on; the other way round, tapping the
    // position already chosen would leave it looking off.
    portraitButtons[static_cast<std::size_t>(position)]->loadTextureNormal(chosenOff);
    portraitButtons[static_cast<std::size_t>(chosen)]->loadTextureNormal(
        positionPictures[static_cast<std::size_t>(chosen)]);
    position = chosen;
    // The unit's value is the one that is saved and handed to the battle, and placeRow fills the
    // row from it again; position is just the row's copy.
    unit->p = chosen;
    if (layer)
        layer->markDirty();
}

void TopGsterSimulationPopup::Container::touchListRemove()
{
    click();
    // removeContainer destroys this row, so nothing of it may be used after the call.
    if (unit && layer)
        layer->removeContainer(this);
}

void TopGsterSimulationPopup::Container::touchListIcon()
{
    click();
    // The gangster detail view opens here once the collection book provides it.
    if (gangster && layer && TopGsterSimulationPopup::openDetail)
        TopGsterSimulationPopup::openDetail(*gangster);
}
