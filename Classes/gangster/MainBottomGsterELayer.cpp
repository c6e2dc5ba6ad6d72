/*
 * Runs the roster tab: a scrolling list with a row for each owned gangster, rows for free slots,
 * and a last row that sells the next slot. A row's data lives apart from its widget, and rows far
 * from the view may have none; scrolling passes widgets on to the rows that come near. dataSet
 * builds the rows, sort orders and places them, and battleScrollViewDataReset hands out widgets.
 * Tapping a portrait stores the row in detailRow, and the reload methods later redraw that row
 * after the details popup changed its gangster.
 */
#include "gangster/MainBottomGsterELayer.h"

#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "app/kit/GangsterSort.h"
#include "app/kit/ListLayout.h"
#include "app/kit/PortraitCell.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "core/plain/GameTypes.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "gangster/RosterRules.h"
#include "state/TimeManager.h"
#include "state/UserDataManager.h"

#include <algorithm>
#include <cmath>

namespace {

/// Rows stand 5 points apart below their own height.
constexpr ListLayout rosterList{5};
/// Rows that get a widget when the list is built; the others get one as they come near the view.
constexpr int builtWidgets = 30;
/// The rows around the one at the scroll percent that hold widgets.
constexpr int windowBefore = 10;
constexpr int windowAfter = 20;
constexpr float fullPercent = 100;
constexpr float minimumValueSize = 14;
constexpr float minimumLabelSize = 12;
constexpr float rowZoom = -0.025f;
constexpr float topButtonZoom = -0.1f;
constexpr float questionHeight = 350;
constexpr float slotQuestionHeight = 300;
constexpr float messageHeight = 300;
constexpr int rebirthRound = 50;
constexpr int quickEntries = 15;
// The quick menu's entry numbers from here to lastSortEntry double as sort modes: quickMenuAction
// stores the number in sortMode unchanged.
constexpr int firstSortEntry = 4;
constexpr int lastSortEntry = 12;

constexpr engine::Color statColour{246, 239, 226};
constexpr engine::Color buffedStatColour{134, 255, 163};
constexpr engine::Color roundPositionColour{246, 239, 226};
constexpr engine::Color leaguePositionColour{255, 197, 61};

constexpr std::array<std::string_view, 3> positionTexts{"#Portrait_1", "#Portrait_2", "#Portrait_3"};
constexpr std::array<std::string_view, 3> positionButtons{"button_first.png", "button_middle.png", "button_last.png"};

/// The roster's quick menu in the main scene, and its entry that switches the positions shown.
constexpr std::string_view quickMenuName = "quickMenu1";
constexpr std::string_view positionsEntryName = "quick14";

bingint::uint128_t wide(std::int64_t value)
{
    // A negative value would wrap when made unsigned, -1 turning into 18446744073709551615, so it
    // is raised to 0 first.
    return bingint::uint128_t(static_cast<std::uint64_t>(std::max<std::int64_t>(0, value)));
}

void show(engine::Node* node, bool visible)
{
    // Rows without a widget and layouts without some part have null pointers here.
    if (node)
        node->setVisible(visible);
}

} // namespace

MainBottomGsterELayer* MainBottomGsterELayer::layer = nullptr;
// Called by freeFromWork so that the workplace lets go of the gangster; an empty function is
// skipped.
std::function<void(stGangsterData*)> MainBottomGsterELayer::freeBussinessGster;
std::function<void(stGangsterData*)> MainBottomGsterELayer::freePartGster;

// ---- Medal slot ---------------------------------------------------------------------------------------------------

void MainBottomGsterELayer::Container::Slot::dataSet(stMedalData* medal)
{
    // A slot of a row without a widget has no icon and draws nothing.
    if (!icon)
        return;
    if (!medal) {
        icon->setVisible(false);
        return;
    }
    if (medal->row && !medal->row->icon.empty())
        icon->loadTexture(medal->row->icon);
    // The grade is used as an index, so grades outside 0 to 7 take the nearest frame.
    if (edge)
        edge->loadTexture(gradeBackFrameImages[static_cast<std::size_t>(std::clamp(medal->grade, 0, 7))]);
    icon->setVisible(true);
}

// ---- Row ----------------------------------------------------------------------------------------------------------

MainBottomGsterELayer::Container::Container(MainBottomGsterELayer* owner) : owner(owner) {}

MainBottomGsterELayer::Container::Container(MainBottomGsterELayer* owner, engine::Widget* widget) : owner(owner)
{
    // A row made with a widget starts as an empty slot, which is what appendSlotRow relies on.
    setWidget(widget, true);
}

// Points the row at a widget and looks up its parts by their layout paths. With asEmpty false the
// row's kind and gangster survive, so that redraw can fill a widget taken from another row. A null
// widget leaves the row without a display.
void MainBottomGsterELayer::Container::setWidget(engine::Widget* newWidget, bool asEmpty)
{
    widget = newWidget;
    if (!widget)
        return;
    engine::Node* root = widget;
    slotAddLabel = part<engine::Text>(root, "slotAddLabel");
    slotAddButton = part<engine::Button>(root, "slotAddButton");
    slotAddValue = part<engine::Text>(root, "slotAddButton/slotAddValue");
    iconButton = part<engine::Button>(root, "iconButton");
    icon = part<engine::ImageView>(root, "iconButton/icon");
    iconEdge = part<engine::ImageView>(root, "iconButton/iconEdge");
    enhanceLabel = part<engine::Text>(root, "iconButton/enhanceLabel");
    levelLabel = part<engine::Text>(root, "levelLabel");
    nameBack = root->getChildByName("nameBack");
    emptyMark = root->getChildByName("emptyMark");
    gsterName = part<engine::Text>(root, "nameBack/gsterName");
    constexpr std::array<std::string_view, 3> panels{"atk", "hp", "skill"};
    constexpr std::array<std::string_view, 3> values{"atk/atkValue", "hp/hpValue", "skill/skillValue"};
    for (std::size_t i = 0; i < panels.size(); ++i) {
        statPanels[i] = root->getChildByName(panels[i]);
        statValues[i] = part<engine::Text>(root, values[i]);
    }
    levelupButton = part<engine::Button>(root, "levelupButton");
    levelupValue = part<engine::Text>(root, "levelupButton/levelupValue");
    portraitButton = part<engine::Button>(root, "portraitButton");
    portraitLabel = part<engine::Text>(root, "portraitButton/portraitLabel");
    for (std::size_t i = 0; i < stars.size(); ++i)
        stars[i] = root->getChildByPath("iconButton/star" + std::to_string(i + 1));
    levelAllButton = part<engine::Button>(root, "levelallButton");
    // The menu and its button are the same node, and the buttons for 20 and 50 levels lie below
    // it, so hiding this one hides the whole menu.
    levelMenu = levelAllButton;
    level20Button = part<engine::Button>(root, "levelallButton/level20Button");
    level50Button = part<engine::Button>(root, "levelallButton/level50Button");
    levelup20Value = part<engine::Text>(root, "levelallButton/level20Button/levelup20Value");
    levelup50Value = part<engine::Text>(root, "levelallButton/level50Button/levelup50Value");
    levelallValue = part<engine::Text>(root, "levelallButton/levelallValue");
    levelupAllValue = part<engine::Text>(root, "levelallButton/levelupAllValue");
    partButton = part<engine::Button>(root, "partButton");
    partValue = part<engine::Text>(root, "partButton/partValue");
    for (std::size_t i = 0; i < slots.size(); ++i) {
        Slot& slot = slots[i];
        slot.widget = root->getChildByName("slot" + std::to_string(i + 1));
        slot.icon = slot.widget ? part<engine::ImageView>(slot.widget, "icon") : nullptr;
        slot.edge = slot.icon ? part<engine::ImageView>(slot.icon, "edge") : nullptr;
    }

    // The handlers capture this row, so a widget that comes from another row has to be bound
    // again. Rows are held by unique_ptr, so their addresses survive the sorting of the list.
    const auto bind = [](engine::Button* button, std::function<void()> handler) {
        if (!button)
            return;
        button->setZoomScale(rowZoom);
        button->onTap(std::move(handler));
    };
    bind(slotAddButton, [this] { touchSlotAdd(); });
    bind(iconButton, [this] { touchListIcon(); });
    bind(levelupButton, [this] { touchListLevelup(); });
    bind(portraitButton, [this] { touchListPortrait(); });
    bind(level20Button, [this] { touchLevel20Button(); });
    bind(level50Button, [this] { touchLevel50Button(); });
    bind(levelAllButton, [this] { touchListLevelAll(); });
    bind(partButton, [this] { touchPartButton(); });

    // A widget taken from another row may carry that row's menu, its moved level text and its timer.
    if (levelMenu) {
        levelMenu->unschedule(hideScheduleKey);
        levelMenu->setVisible(false);
    }
    // readTemplate must have stored this position before the first row gets a widget.
    if (levelLabel)
        levelLabel->setPosition(owner->levelLabelRest);
    for (Slot& slot : slots)
        show(slot.icon, false);
    show(partButton, false);
    if (levelupButton)
        levelupButton->setEnabled(true);
    // The widget may show another row's work text. With -1 the next dataSet takes the text as
    // unknown and writes it anew.
    cachedPart = -1;
    isBoss = false;
    if (asEmpty)
        setEmptySlot();
}

// Gives the widget away and clears each pointer into it, so that this row's drawing methods no
// longer touch it. Kind, gangster, index and position stay, and redraw can restore the display on
// another widget later. The widget remains a child of the scroll view, and the caller must reuse
// or remove it.
engine::Widget* MainBottomGsterELayer::Container::takeWidget()
{
    engine::Widget* given = widget;
    // The timer hangs on the widget and would otherwise go off after the widget has moved to
    // another row.
    if (given && levelMenu)
        levelMenu->unschedule(hideScheduleKey);
    widget = nullptr;
    levelMenu = nullptr;
    slotAddLabel = nullptr;
    slotAddButton = nullptr;
    slotAddValue = nullptr;
    iconButton = nullptr;
    icon = nullptr;
    iconEdge = nullptr;
    enhanceLabel = nullptr;
    levelLabel = nullptr;
    gsterName = nullptr;
    nameBack = nullptr;
    emptyMark = nullptr;
    statPanels.fill(nullptr);
    statValues.fill(nullptr);
    levelupButton = nullptr;
    levelupValue = nullptr;
    portraitButton = nullptr;
    portraitLabel = nullptr;
    stars.fill(nullptr);
    level20Button = nullptr;
    level50Button = nullptr;
    levelAllButton = nullptr;
    levelup20Value = nullptr;
    levelup50Value = nullptr;
    levelallValue = nullptr;
    levelupAllValue = nullptr;
    partButton = nullptr;
    partValue = nullptr;
    slots = {};
    cachedPart = -1;
    return given;
}

// The common starting point of empty and purchase rows, which then show just their own parts.
// dataSet shows the gangster parts again.
void MainBottomGsterELayer::Container::hideAllGangsterWidgets()
{
    for (engine::Node* node : std::initializer_list<engine::Node*>{slotAddLabel, slotAddButton, iconButton, levelLabel,
                                                                   gsterName, nameBack, enhanceLabel, levelupButton,
                                                                   portraitButton, partButton, levelMenu, emptyMark})
        show(node, false);
    for (engine::Node* panel : statPanels)
        show(panel, false);
    for (engine::Node* star : stars)
        show(star, false);
    for (Slot& slot : slots)
        show(slot.widget, false);
}

void MainBottomGsterELayer::Container::setEmptySlot()
{
    // A price of 0 makes touchSlotAdd return early, so a row that used to sell a slot cannot do so
    // any longer.
    slotPrice.set(0);
    tapCount = 0;
    kind = kindEmptySlot;
    gangster = nullptr;
    // The data is already set at this point, so a row without a widget changes its kind as well.
    if (!widget)
        return;
    widget->setVisible(true);
    hideAllGangsterWidgets();
    show(emptyMark, true);
    cachedPart = -1;
}

void MainBottomGsterELayer::Container::setSlotPurchase()
{
    gangster = nullptr;
    kind = kindSlotPurchase;
    tapCount = 0;
    // The row registers itself here because the confirmed purchase reads its price through
    // addSlotRow.
    owner->addSlotRow = this;
    // The price follows from the current slot count, so this method must run again after the count
    // has changed; sortCell sees to that.
    slotPrice.set(roster::slotPrice(UserDataManager::getInstance()->gsterSlot.get()));
    if (!widget)
        return;
    widget->setVisible(true);
    hideAllGangsterWidgets();
    show(slotAddLabel, true);
    show(slotAddButton, true);
    if (slotAddValue)
        slotAddValue->setString(GameMaster::toStringCommaEx(slotPrice.get()));
    cachedPart = -1;
}

void MainBottomGsterELayer::Container::redraw()
{
    // Draws from the stored kind, for a row that has just received a widget. A spare row is shown
    // as an empty slot.
    switch (kind) {
    case kindGangster: dataSet(gangster); break;
    case kindSlotPurchase: setSlotPurchase(); break;
    default: setEmptySlot(); break;
    }
}

void MainBottomGsterELayer::Container::writeStats()
{
    stGangsterData* g = gangster;
    if (!g)
        return;
    const int level = g->getLevel();
    const int rarity = g->getRarity();
    const int enhance = g->getEnhance();
    // The GameMaster calls also store the stats in the gangster, where the sorts read them.
    const std::array<std::string, 3> texts{GameMaster::toStringAtk(g, level, rarity, enhance),
                                           GameMaster::toStringHp(g, level, rarity, enhance),
                                           GameMaster::toStringSkill(g, level, rarity, enhance)};
    // A global buff above 1 colours the three stats alike, so a change of the buff needs a call of
    // resetGsterAbility.
    const engine::Color colour = GameMaster::globalBuffAbilityup > 1 ? buffedStatColour : statColour;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        if (!statValues[i])
            continue;
        fitValue(statValues[i], texts[i], owner->statFontSize, minimumValueSize);
        statValues[i]->setTextColor(colour);
    }
}

void MainBottomGsterELayer::Container::writeLevel()
{
    if (!gangster)
        return;
    if (levelLabel)
        fitValue(levelLabel, AUtil::format(AUtil::getLvdString(), {gangster->getLevel()}), owner->levelFontSize,
                 minimumValueSize);
    // The cost is read from the gangster as stored; dataSet calls toStringLevelup before it comes
    // here.
    if (levelupValue)
        fitValue(levelupValue, GameMaster::toStringHarfText(gangster->levelupCost.get()), owner->costFontSize,
                 minimumValueSize);
}

void MainBottomGsterELayer::Container::writePosition()
{
    if (!gangster || !portraitButton)
        return;
    const bool round = owner->showRoundPosition;
    // The double remainder also maps negative lines into range. With a lineCount of 3, -1 gives
    // (-1 + 3) % 3 = 2 and 4 gives 1.
    const int position = ((round ? gangster->line : gangster->linePvP) % lineCount + lineCount) % lineCount;
    const auto at = static_cast<std::size_t>(position);
    if (portraitLabel) {
        fitValue(portraitLabel, textOf(positionTexts[at]), owner->positionFontSize, minimumLabelSize);
        // The colour tells the player which of the two positions is shown, the one for the rounds
        // or the one for the league.
        portraitLabel->setTextColor(round ? roundPositionColour : leaguePositionColour);
    }
    portraitButton->loadTextures(positionButtons[at], positionButtons[at], positionButtons[at]);
}

void MainBottomGsterELayer::Container::writeBoss()
{
    if (!gangster)
        return;
    isBoss = gangster->isBeBoss();
    if (iconButton)
        iconButton->loadTextures(portraitBack(isBoss));
}

void MainBottomGsterELayer::Container::writeRarity()
{
    if (!gangster)
        return;
    // Portrait, frame and stars all depend on the rarity, so they are written together.
    const int rarity = gangster->getRarity();
    if (icon)
        icon->loadTexture(portraitOf(gangster->row, rarity));
    if (iconEdge)
        iconEdge->loadTexture(rarityFrame(rarity));
    owner->starRow.show(stars, rarity);
}

void MainBottomGsterELayer::Container::dataSet(stGangsterData* g)
{
    // Without a gangster a purchase row stays one and any other row becomes an empty slot.
    if (!g) {
        if (kind == kindSlotPurchase)
            setSlotPurchase();
        else
            setEmptySlot();
        return;
    }
    gangster = g;
    // These are copies of what the getters return. Code that changes a gangster elsewhere has to
    // refresh them too, as reloadEnhance and reloadEvolution do.
    g->rarityPlain = g->getRarity();
    g->enhancePlain = g->getEnhance();
    g->levelPlain = g->getLevel();
    // Called for what they leave in the gangster, such as the level-up cost that writeLevel and
    // the button check below read.
    GameMaster::toStringEnhance(g, g->getEnhance());
    GameMaster::toStringLevelup(g, g->getLevel());
    kind = kindGangster;
    if (!widget) {
        // The stats are stored for the sorts even while the row shows nothing.
        GameMaster::toStringAtk(g, g->getLevel(), g->getRarity(), g->getEnhance());
        GameMaster::toStringHp(g, g->getLevel(), g->getRarity(), g->getEnhance());
        GameMaster::toStringSkill(g, g->getLevel(), g->getRarity(), g->getEnhance());
        return;
    }
    // The widget may have shown an empty or a purchase row before, so those parts are hidden and
    // the gangster parts shown again.
    widget->setVisible(true);
    show(slotAddLabel, false);
    show(slotAddButton, false);
    show(emptyMark, false);
    for (engine::Node* node : std::initializer_list<engine::Node*>{iconButton, levelLabel, gsterName, nameBack,
                                                                   levelupButton, portraitButton})
        show(node, true);
    for (engine::Node* panel : statPanels)
        show(panel, true);
    writeRarity();
    if (enhanceLabel) {
        // At enhance 0 the label is hidden, so "+0" is never seen.
        enhanceLabel->setVisible(g->getEnhance() > 0);
        enhanceLabel->setString("+" + std::to_string(g->getEnhance()));
    }
    if (gsterName && g->row)
        fitValue(gsterName, g->row->name, owner->nameFontSize, minimumValueSize);
    writeLevel();
    writeStats();
    // Gold is compared in 128 bits, so the cost is widened and not the gold narrowed.
    if (levelupButton)
        levelupButton->setEnabled(wide(g->levelupCost.get()) <= UserDataManager::getInstance()->getGold());
    // Text and pictures of the work button are loaded only when the workplace differs from the one
    // last written on this widget.
    if (g->part != cachedPart) {
        if (g->part != assignment::none) {
            const bool business = g->part == assignment::business;
            if (partValue)
                partValue->setString(textOf(business ? "#GsterBussingS" : "#GsterNawaingS"));
            if (partButton) {
                const std::string_view picture = business ? positionButtons[1] : positionButtons[2];
                partButton->loadTextures(picture, picture, picture);
            }
        }
        cachedPart = g->part;
    }
    // A working gangster trades its level-up button for the one that sends it home.
    show(partButton, g->part != assignment::none);
    show(levelupButton, g->part == assignment::none);
    writePosition();
    for (std::size_t i = 0; i < slots.size(); ++i) {
        show(slots[i].widget, true);
        slots[i].dataSet(g->medals[i]);
    }
    writeBoss();
}

void MainBottomGsterELayer::Container::touchSlotAdd()
{
    playButton();
    UserDataManager* user = UserDataManager::getInstance();
    // At the top slot count the purchase is refused before price or gems are looked at, and the
    // player is pointed to the shop.
    if (user->gsterSlot.get() >= AUtil::getInstance()->getMaxGsterCount()) {
        owner->popupBottomModal(modalQuestion, questionHeight, textOf("#MaxSlot"), textOf("#GoShop"), [](int answer) {
            if (answer == answerYes && MainScene::layer)
                MainScene::layer->moveShopMenu();
        });
        return;
    }
    owner->hideTutorials();
    if (slotPrice.get() <= 0)
        return;
    // Too few gems end in an offer to visit the shop; nothing is taken.
    if (user->getGem() <= 0 || user->getGem() < slotPrice.get()) {
        owner->popupBottomModal(modalQuestion, questionHeight, textOf("#GemNeed"), textOf("#GoShop"), [](int answer) {
            if (answer == answerYes && MainScene::layer)
                MainScene::layer->moveShopMenu();
        });
        return;
    }
    // The answer may come after the roster has gone or its rows were rebuilt. The pointer is
    // therefore compared with layer before it is used, and the row is taken from addSlotRow, not
    // from this.
    MainBottomGsterELayer* roster = owner;
    owner->popupBottomModal(modalQuestion, slotQuestionHeight, textOf("#SlotAddConfirm"), {}, [roster](int answer) {
        if (answer == answerYes && layer == roster && roster->addSlotRow)
            roster->addGsterSlot(roster->addSlotRow, true);
    });
}

void MainBottomGsterELayer::Container::touchListIcon()
{
    playButton();
    if (!gangster)
        return;
    owner->hideTutorials();
    // The reload methods find the row to redraw through this pointer once the popup has changed
    // the gangster.
    owner->detailRow = this;
    if (MainScene::layer)
        MainScene::layer->popupBottomGsterInfo(gangster);
}

void MainBottomGsterELayer::Container::touchListPortrait()
{
    playButton();
    if (!gangster)
        return;
    // Each tap moves the gangster to the next line and wraps after the last. Round and league
    // positions are separate values with their own keys in the entry, and the one now shown is
    // changed.
    if (owner->showRoundPosition) {
        gangster->line = (gangster->line + 1) % lineCount;
        if (gangster->entry)
            (*gangster->entry)["portrait"] = gangster->line;
    } else {
        gangster->linePvP = (gangster->linePvP + 1) % lineCount;
        if (gangster->entry)
            (*gangster->entry)["portraitPvP"] = gangster->linePvP;
    }
    writePosition();
    // The change is only marked here and not saved at once, so quick taps through the lines do not
    // each write the gangsters.
    UserDataManager::getInstance()->gangsterDirty = true;
}

void MainBottomGsterELayer::Container::touchPartButton()
{
    playButton();
    if (!gangster)
        return;
    // freeFromWork reads the current workplace to know what to cancel, so it must run before the
    // assignment is cleared.
    owner->freeFromWork(gangster);
    show(partButton, false);
    show(levelupButton, true);
    gangster->setAssignment(assignment::none, 0);
    // The button is already hidden, and recording that here keeps the cache in step with the
    // widget.
    cachedPart = assignment::none;
    UserDataManager::getInstance()->saveGangsterInfo(false, false, true);
}

// ---- Layer --------------------------------------------------------------------------------------------------------

engine::Ref<MainBottomGsterELayer> MainBottomGsterELayer::create()
{
    // Making a screen initialises it.
    return engine::make<MainBottomGsterELayer>();
}

MainBottomGsterELayer::MainBottomGsterELayer()
{
    rootNode = engine::loadLayout("MainBottomMenu_1Z.csb");
}

MainBottomGsterELayer::~MainBottomGsterELayer()
{
    // onExit normally clears the pointer first; the test protects a newer roster that has taken it
    // over.
    if (layer == this)
        layer = nullptr;
}

bool MainBottomGsterELayer::init()
{
    if (!MainBottomLayer::init() || !scrollNode || !scrollView || !container)
        return false;
    topMenu = scrollNode->getChildByName("topMenu");
    // On scrolling, the position is remembered for later sorts, and the rows that come near the
    // view get their widgets.
    listSlider.attach(scrollView, slider, sliderBack, [this](float percent) {
        listScrollPercent = percent;
        battleScrollViewDataReset(percent);
    });

    if (topMenu) {
        gster = topMenu->getChildByName("gster");
        gsterCnt = gster ? gster->findChild<engine::Text>("gsterCnt") : nullptr;
        rebirthButton = topMenu->findChild<engine::Button>("rebirthButton");
        hireButton = topMenu->findChild<engine::Button>("hireButton");
        setButton = topMenu->findChild<engine::Button>("setButton");
        const auto bind = [](engine::Button* button, std::function<void()> handler) {
            if (!button)
                return;
            button->setZoomScale(topButtonZoom);
            button->onTap(std::move(handler));
            localFitWidthText(button, "label", minimumLabelSize);
        };
        bind(rebirthButton, [this] { touchRebirthButton(); });
        bind(hireButton, [this] { touchHireButton(); });
        bind(setButton, [this] { touchSetButton(); });
        if (gsterCnt)
            localFontTTF(gsterCnt);
    }

    setKeypadEnabled(true);
    // The layout's own row serves as the template and stays hidden; cloneTemplate makes its copies
    // visible.
    container->setVisible(false);
    rowTemplate = dynamic_cast<engine::Widget*>(container);
    // Row height, font sizes and the label position come from here, so the template must be read
    // before dataSet makes any row.
    readTemplate();

    layer = this;
    // dataSet sorts at its end, so the stored mode has to be in place before it.
    sortMode = UserDataManager::getInstance()->getSortGster();
    dataSet();
    return true;
}

// Prepares the template once, so that the clones made from it start with the right fonts and
// labels.
void MainBottomGsterELayer::readTemplate()
{
    for (std::string_view name : {"slotAddLabel", "levelupButton/label", "slotAddButton/label"})
        if (auto* text = dynamic_cast<engine::Text*>(container->getChildByPath(name)))
            localFitWidthText(text, minimumLabelSize);
    for (std::string_view name : {"nameBack/gsterName", "atk/atkValue", "hp/hpValue", "skill/skillValue",
                                  "levelupButton/levelupValue", "portraitButton/portraitLabel",
                                  "levelallButton/levelupAllValue", "levelallButton/level50Button/levelup50Value",
                                  "levelallButton/level20Button/levelup20Value", "partButton/partValue", "levelLabel"})
        if (auto* text = dynamic_cast<engine::Text*>(container->getChildByPath(name)))
            localFontTTF(text);
    // Rows write their values with these sizes as the starting point. A text missing from the
    // layout gives 0.
    const auto sizeOf = [this](std::string_view path) {
        auto* text = dynamic_cast<engine::Text*>(container->getChildByPath(path));
        return text ? text->getFontSize() : 0.0f;
    };
    nameFontSize = sizeOf("nameBack/gsterName");
    statFontSize = sizeOf("atk/atkValue");
    levelFontSize = sizeOf("levelLabel");
    costFontSize = sizeOf("levelupButton/levelupValue");
    positionFontSize = sizeOf("portraitButton/portraitLabel");
    menuFontSize = sizeOf("levelallButton/levelupAllValue");
    if (engine::Node* label = container->getChildByName("levelLabel"))
        levelLabelRest = label->getPosition();
    starRow = StarRow::of(container->getChildByName("iconButton"));
    rowHeight = container->getContentSize().height;
}

void MainBottomGsterELayer::onEnterFinished()
{
    MainBottomLayer::onEnterFinished();
    // Entering starts the list at its top as far as later sorts are concerned.
    listScrollPercent = 0;
    if (MainScene::layer)
        MainScene::layer->initQuickMenu(MainScene::tabRoster, this);
    writePositionsEntry();
    // The roster can finish entering after the player has already gone to another tab: its hints wait for it.
    if (!MainScene::layer || MainScene::layer->getCurrentTab() != MainScene::tabRoster)
        return;
    UserDataManager* user = UserDataManager::getInstance();
    // The hire hint comes first and ends the method, so that two hints do not compete for the same
    // frame.
    if (hireButton && user->isShowTutorial(tutorialHire)) {
        MainScene::layer->tutorials[0].dataSet(hireButton, "#Tut_GsterHireButton", false, 0);
        user->doneTutorial(tutorialHire);
        user->saveUserInfo(false, false, true);
        return;
    }
    showTutorials();
}

// Shows at most one hint, on the first row. It needs a gangster and a widget there, and it waits
// while another hint is visible.
void MainBottomGsterELayer::showTutorials()
{
    if (!MainScene::layer || MainScene::layer->tutorials[0].frame->isVisible() || rows.empty())
        return;
    UserDataManager* user = UserDataManager::getInstance();
    Container* first = rows.front().get();
    if (!first->widget || !first->gangster)
        return;
    const bool atTop = !slider || slider->getPercent() == 0;
    int bit = 0;
    engine::Node* target = nullptr;
    // The details hint is given with the list at its top and a first gangster that is not working;
    // otherwise the level-up hint gets its turn. A missing slider counts as the top.
    if (atTop && first->gangster->part == assignment::none && user->isShowTutorial(tutorialDetails)) {
        bit = tutorialDetails;
        target = first->iconButton;
    } else if (user->isShowTutorial(tutorialLevelup)) {
        bit = tutorialLevelup;
        target = first->levelupButton;
    }
    if (!target)
        return;
    MainScene::layer->tutorials[0].dataSet(target, bit == tutorialDetails ? "#Tut_GsterIconClick" : "#Tut_GsterLevelup",
                                           false, 0);
    // The hint counts as done as soon as it appears and is saved at once, so it does not return
    // after a restart.
    user->doneTutorial(bit);
    user->saveUserInfo(false, false, true);
}

void MainBottomGsterELayer::hideTutorials()
{
    if (MainScene::layer)
        MainScene::layer->hideTutorials();
}

void MainBottomGsterELayer::writePositionsEntry() const
{
    if (!MainScene::layer)
        return;
    // The menu belongs to the main scene, so the entry is searched for there each time and no
    // pointer to it is kept.
    engine::Node* menu = findNamed(MainScene::layer, quickMenuName);
    if (auto* entry = menu ? menu->findChild<engine::Text>(positionsEntryName) : nullptr)
        fitValue(entry, textOf(positionsEntryKey()), 0, minimumLabelSize);
}

void MainBottomGsterELayer::onExit()
{
    // Cleared on leaving and not just on destruction, because a reference can keep the object
    // alive longer. Callbacks that test layer then leave it alone.
    if (layer == this)
        layer = nullptr;
    MainBottomLayer::onExit();
}

// Keys are deliberately without effect on the roster itself.
void MainBottomGsterELayer::onKeyReleased(engine::Key) {}

float MainBottomGsterELayer::rowStep() const
{
    return rosterList.step(rowHeight);
}

engine::Ref<engine::Widget> MainBottomGsterELayer::cloneTemplate()
{
    engine::Ref<engine::Widget> widget = engine::clone<engine::Widget>(rowTemplate);
    widget->setVisible(true);
    // The scroll view keeps the widget alive; rows pass it among themselves as a plain pointer.
    scrollView->addChild(widget);
    return widget;
}

void MainBottomGsterELayer::writeCount()
{
    if (!gsterCnt)
        return;
    const auto owned = static_cast<int>(UserDataManager::mapGangsterData.size());
    // Owned gangsters come first and slots second, such as 12/20.
    gsterCnt->setString(AUtil::format("%d/%d", {owned, UserDataManager::getInstance()->gsterSlot.get()}));
}

// Must run before a row is destroyed: it clears the layer's pointers to the row and takes the
// widget out of the scroll view. Removing the row from the list is left to the caller.
void MainBottomGsterELayer::dropRow(Container* row)
{
    if (row == menuRow)
        menuRow = nullptr;
    if (row == detailRow)
        detailRow = nullptr;
    if (row == addSlotRow)
        addSlotRow = nullptr;
    if (engine::Widget* widget = row->takeWidget())
        widget->removeFromParent();
}

// Rebuilds the list from the owned gangsters and the slot count, reusing rows that exist. It fills
// the rows in map order first and leaves the visible order to sort.
void MainBottomGsterELayer::dataSet()
{
    const engine::Size view = listSize;
    scrollView->setContentSize(view);
    scrollView->setInnerContainerSize(view);
    container->setPosition(containerComputedPos);

    // Rows start as spare; those needed lose the mark in the loop below, and whatever still
    // carries it at the end is dropped.
    for (auto& row : rows) {
        row->kind = kindSpare;
        row->gangster = nullptr;
    }
    writeCount();

    UserDataManager* user = UserDataManager::getInstance();
    const int owned = static_cast<int>(UserDataManager::mapGangsterData.size());
    // With 12 gangsters and 15 slots, n is 15: rows 0 to 11 hold gangsters, 12 to 14 are empty and
    // row 15 sells a slot. Owning more than the slots allow raises n, so no gangster is left
    // without a row.
    const int n = std::max(owned, user->gsterSlot.get());
    firstRowPosition = {containerComputedPos.x,
                        rosterList.fit(*scrollView, n + 1, rowHeight, containerComputedPos.y, quickButtonReach)};

    for (int i = 0; i <= n; ++i) {
        Container* row = nullptr;
        if (static_cast<std::size_t>(i) < rows.size()) {
            row = rows[static_cast<std::size_t>(i)].get();
            if (!row->widget)
                row->setWidget(cloneTemplate(), true);
        } else if (i < builtWidgets) {
            rows.push_back(std::make_unique<Container>(this, cloneTemplate()));
            row = rows.back().get();
        } else {
            // Rows from number 30 on start without a widget and get one when they come near the
            // view.
            rows.push_back(std::make_unique<Container>(this));
            row = rows.back().get();
        }
        row->setEmptySlot();
        row->index = i;
        row->position = {firstRowPosition.x, firstRowPosition.y - static_cast<float>(i) * rowStep()};
        if (row->widget)
            row->widget->setPosition(row->position);
    }
    rows[static_cast<std::size_t>(n)]->setSlotPurchase();
    // n is at least the number owned, so the gangsters never reach the purchase row.
    std::size_t next = 0;
    for (auto& [uid, g] : UserDataManager::mapGangsterData)
        rows[next++]->dataSet(g.get());

    sort();
    listSlider.saveInnerPosition();
    // Going backwards keeps the indices of the rows still to be checked valid after an erase.
    for (std::size_t i = rows.size(); i-- > 0;) {
        if (rows[i]->kind != kindSpare)
            continue;
        dropRow(rows[i].get());
        rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(i));
    }
    checkLevelupEnable();
}

void MainBottomGsterELayer::dataReset()
{
    // Rows past the first 30 are dropped before the rebuild, so that dataSet makes them again
    // without widgets.
    while (rows.size() > static_cast<std::size_t>(builtWidgets)) {
        dropRow(rows.back().get());
        rows.pop_back();
    }
    dataSet();
    // The remembered percent, the slider and the widgets are three separate things, and each has
    // to be taken back to the top.
    listScrollPercent = 0;
    if (slider)
        slider->setPercent(0);
    battleScrollViewDataReset(0);
}

// Makes sure that the rows around the given percent have widgets. Rows in the window without one
// take it from rows outside, first from those before the window, then from those after it. New
// clones are made only when these run out, so scrolling mostly moves widgets about.
void MainBottomGsterELayer::battleScrollViewDataReset(float percent)
{
    const int count = static_cast<int>(rows.size());
    if (count == 0)
        return;
    const RowWindow window = RowWindow::around(count, percent, windowBefore, windowAfter);
    const int first = window.first;
    const int last = window.last;
    std::vector<Container*> needy;
    // The window includes its last row, hence the <= here and the start at last + 1 further down.
    for (int i = first; i <= last; ++i)
        if (!rows[static_cast<std::size_t>(i)]->widget)
            needy.push_back(rows[static_cast<std::size_t>(i)].get());
    if (needy.empty())
        return;
    std::vector<Container*> donors;
    for (int i = 0; i < first && donors.size() < needy.size(); ++i)
        if (rows[static_cast<std::size_t>(i)]->widget)
            donors.push_back(rows[static_cast<std::size_t>(i)].get());
    for (int i = last + 1; i < count && donors.size() < needy.size(); ++i)
        if (rows[static_cast<std::size_t>(i)]->widget)
            donors.push_back(rows[static_cast<std::size_t>(i)].get());
    for (std::size_t i = 0; i < needy.size(); ++i) {
        Container* row = needy[i];
        engine::Ref<engine::Widget> widget;
        if (i < donors.size())
            widget = donors[i]->takeWidget();
        else
            widget = cloneTemplate();
        // False keeps the row's kind and gangster, which redraw needs on the next line.
        row->setWidget(widget, false);
        row->redraw();
        // The widget still stands where its former row was.
        widget->setPosition(row->position);
    }
}

void MainBottomGsterELayer::jumpToPercent(float percent)
{
    listSlider.jumpTo(percent);
}

void MainBottomGsterELayer::sortCell()
{
    for (std::size_t i = 0; i < rows.size(); ++i) {
        Container* row = rows[i].get();
        row->index = static_cast<int>(i);
        // Rows run downwards, so y falls with the index: from a first y of 1000 and a step of 105,
        // row 3 stands at 685.
        row->position = {firstRowPosition.x, firstRowPosition.y - static_cast<float>(i) * rowStep()};
        if (row->widget)
            row->widget->setPosition(row->position);
        // Setting the row again renews the price, which changes with each slot bought.
        if (row->kind == kindSlotPurchase)
            row->setSlotPurchase();
    }
}

// Sorts by kind first and applies the mode among gangsters alone. In the league view the league
// position is compared in place of the round position.
void MainBottomGsterELayer::sortBy(int mode)
{
    const bool league = !showRoundPosition;
    // Gangsters come first, then empty slots, and the purchase row stays last whatever the mode.
    const auto rank = [](const Container& row) {
        switch (row.kind) {
        case kindGangster: return 0;
        case kindSlotPurchase: return 3;
        case kindEmptySlot: return 1;
        default: return 2;
        }
    };
    // A stable sort keeps gangsters that compare equal in their former order, so the list does not
    // jump when it is sorted again.
    std::stable_sort(rows.begin(), rows.end(), [mode, league, &rank](const auto& a, const auto& b) {
        const int rankA = rank(*a);
        const int rankB = rank(*b);
        if (rankA != rankB)
            return rankA < rankB;
        // Rows of the same kind without gangsters count as equal; returning true both ways would
        // break the ordering the sort requires.
        if (rankA != 0 || !a->gangster || !b->gangster)
            return false;
        return gangster_sort::before(mode, *a->gangster, *b->gangster, league);
    });
    sortCell();
}

void MainBottomGsterELayer::sortEnhance()
{
    sortBy(gangster_sort::enhance);
}
void MainBottomGsterELayer::sortRarity()
{
    sortBy(gangster_sort::rarity);
}
void MainBottomGsterELayer::sortEnter()
{
    sortBy(gangster_sort::position);
}
void MainBottomGsterELayer::sortName()
{
    sortBy(gangster_sort::name);
}
void MainBottomGsterELayer::sortSkill()
{
    sortBy(gangster_sort::skill);
}
void MainBottomGsterELayer::sortHp()
{
    sortBy(gangster_sort::hp);
}
void MainBottomGsterELayer::sortAtk()
{
    sortBy(gangster_sort::attack);
}
void MainBottomGsterELayer::sortPower()
{
    sortBy(gangster_sort::power);
}
void MainBottomGsterELayer::sortAtkType()
{
    sortBy(gangster_sort::attackType);
}
void MainBottomGsterELayer::sortChowal()
{
    sortBy(gangster_sort::bossFirst);
}
void MainBottomGsterELayer::sortNormal()
{
    // Mode 0 also serves any stored mode that the switch in sort does not know.
    sortBy(0);
}

void MainBottomGsterELayer::sort()
{
    switch (sortMode) {
    case gangster_sort::enhance: sortEnhance(); break;
    case gangster_sort::rarity: sortRarity(); break;
    case gangster_sort::position: sortEnter(); break;
    case gangster_sort::name: sortName(); break;
    case gangster_sort::skill: sortSkill(); break;
    case gangster_sort::hp: sortHp(); break;
    case gangster_sort::attack: sortAtk(); break;
    case gangster_sort::power: sortPower(); break;
    case gangster_sort::attackType: sortAtkType(); break;
    case gangster_sort::bossFirst: sortChowal(); break;
    default: sortNormal(); break;
    }
    listScrollPercent = std::max(0.0f, listScrollPercent);
    // Rows have changed places, so some near the view may now lack a widget.
    battleScrollViewDataReset(listScrollPercent);
}

MainBottomGsterELayer::Container* MainBottomGsterELayer::rowOf(const stGangsterData* g) const
{
    for (const auto& row : rows)
        if (row->gangster == g && row->kind == kindGangster)
            return row.get();
    return nullptr;
}

// ---- Slots and gangsters ------------------------------------------------------------------------------------------

void MainBottomGsterELayer::addGsterSlot(Container* row, bool)
{
    UserDataManager* user = UserDataManager::getInstance();
    // Read before the slots grow, because the re-sort in appendSlotRow overwrites the row's price
    // with that of the next slot.
    const std::int64_t price = row ? row->slotPrice.get() : 0;
    user->setGsterSlotValue(user->gsterSlot.get() + 1);
    user->addGem(-static_cast<int>(price), true, true);
    if (MainScene::layer)
        MainScene::layer->dataSetGem();
    appendSlotRow();
}

void MainBottomGsterELayer::addGsterSlotFree()
{
    UserDataManager* user = UserDataManager::getInstance();
    user->setGsterSlotValue(user->gsterSlot.get() + 1);
    appendSlotRow();
}

// Adds one row after the slot count has been raised. The new row starts as an empty slot, so sort
// moves it ahead of the purchase row, which gets its new price on the way. The list then jumps to
// its end to show it.
void MainBottomGsterELayer::appendSlotRow()
{
    writeCount();
    UserDataManager* user = UserDataManager::getInstance();
    const int owned = static_cast<int>(UserDataManager::mapGangsterData.size());
    // One more than the slots, for the purchase row: 16 slots need 17 rows.
    const int m = std::max(owned, user->gsterSlot.get()) + 1;
    const float needed = rosterList.needed(m, rowHeight, quickButtonReach);
    const engine::Size inner = scrollView->getInnerContainerSize();
    if (inner.height < needed) {
        scrollView->setInnerContainerSize({inner.width, needed});
        // A taller inner container moves the top of the list, and the sort below places the rows
        // anew from this point.
        firstRowPosition = {containerComputedPos.x, needed - rosterList.firstRowInset};
    } else {
        scrollView->setInnerContainerSize({inner.width, inner.height + rowStep()});
    }
    rows.push_back(std::make_unique<Container>(this, cloneTemplate()));
    sort();
    listSlider.saveInnerPosition();
    jumpToPercent(fullPercent);
}

void MainBottomGsterELayer::addGsterSlotValue(int n)
{
    UserDataManager* user = UserDataManager::getInstance();
    // Only the count and its text change here; rows for the new slots need a dataReset.
    user->setGsterSlotValue(user->gsterSlot.get() + n);
    writeCount();
}

// Adds an owned gangster and shows it in the first empty row, or rebuilds the list if none is
// free. It is not sorted in, so it keeps that place until the next sort. The result is null when
// the gangster could not be added.
stGangsterData* MainBottomGsterELayer::addGster(const stGangster* row, bool save, bool toolBuff, bool boss)
{
    UserDataManager* user = UserDataManager::getInstance();
    stGangsterData* g = user->addGangsterData(row);
    if (!g)
        return nullptr;
    if (boss) {
        g->beBoss.set(bossMarker);
        g->beBossPlain = bossMarker;
        if (g->entry)
            (*g->entry)["beBoss"] = bossMarker;
    }
    // The map already contains the new gangster, so the quest gets the full count.
    user->setQuestInfo(questGangsters, static_cast<std::int64_t>(UserDataManager::mapGangsterData.size()), false, save);
    if (save)
        user->saveGangsterInfo(false, false, true);
    if (toolBuff)
        user->setToolBuffRate();
    const auto empty = std::find_if(rows.begin(), rows.end(), [](const auto& r) { return r->kind == kindEmptySlot; });
    if (empty == rows.end()) {
        dataSet();
    } else {
        Container* target = empty->get();
        target->dataSet(g);
        if (target->levelupButton)
            target->levelupButton->setEnabled(wide(g->levelupCost.get()) <= user->getGold());
    }
    writeCount();
    return g;
}

// Cancels the timer of the gangster's work and tells the workplace. The assignment itself is left
// unchanged, and the caller clears it or removes the gangster.
void MainBottomGsterELayer::freeFromWork(stGangsterData* g)
{
    TimeManager* clock = TimeManager::getInstance();
    if (g->part == assignment::business) {
        clock->removeBusinessSchedule(g);
        if (freeBussinessGster)
            freeBussinessGster(g);
    } else if (g->part == assignment::area) {
        clock->removeAreaSchedule(g);
        if (freePartGster)
            freePartGster(g);
    }
}

// Dismisses a gangster for the given marks. Work, medals and the row are detached first, because
// they point to the gangster, which is gone after delGangster; g must not be used from then on.
void MainBottomGsterELayer::fire(stGangsterData* g, long long marks)
{
    if (!g)
        return;
    freeFromWork(g);
    for (std::size_t i = 0; i < g->medals.size(); ++i) {
        if (stMedalData* medal = g->medals[i]) {
            // Both directions are cut: the medal stays owned and must not keep a wearer that no
            // longer exists.
            medal->wearer = nullptr;
            g->medals[i] = nullptr;
        }
    }
    if (Container* row = rowOf(g)) {
        // With the pointer cleared, a late reload from the details popup finds no row to redraw.
        if (row == detailRow)
            detailRow = nullptr;
        if (row == menuRow)
            menuRow = nullptr;
        row->setEmptySlot();
    }
    UserDataManager* user = UserDataManager::getInstance();
    // A copy, since the original text belongs to the gangster about to be deleted.
    const std::string uid = g->uidText;
    user->delGangster(uid);
    writeCount();
    user->addMarkValue(marks, true);
    if (MainScene::layer)
        MainScene::layer->dataSetMark();
    user->saveGangsterInfo(false, false, true);
    // The emptied row moves behind the remaining gangsters.
    sort();
    user->setToolBuffRate();
    LeaguePowers::clear();
}

// Redraws the work button after the gangster's assignment has changed, so part must be set
// beforehand.
void MainBottomGsterELayer::setGsterPart(stGangsterData* g, bool)
{
    menuRow = nullptr;
    for (const auto& row : rows) {
        // A row without a widget needs nothing: setWidget resets cachedPart, and redraw then
        // writes the current workplace.
        if (row->gangster != g || !row->widget)
            continue;
        if (g->part == assignment::none) {
            show(row->partButton, false);
            show(row->levelupButton, true);
        } else {
            const bool business = g->part == assignment::business;
            if (row->partValue)
                row->partValue->setString(textOf(business ? "#GsterBussingS" : "#GsterNawaingS"));
            if (row->partButton) {
                const std::string_view picture = business ? positionButtons[1] : positionButtons[2];
                row->partButton->loadTextures(picture, picture, picture);
                row->partButton->setVisible(true);
            }
            show(row->levelupButton, false);
            // The level menu opens from a button that a working gangster does not show, so it
            // closes with it.
            if (row->levelMenu)
                row->hideLevelupMenu();
        }
        row->cachedPart = g->part;
    }
}

// ---- Stats and reloads --------------------------------------------------------------------------------------------

void MainBottomGsterELayer::updateGsterAbility(int stat)
{
    // The stat doubles as the index into statValues, so values outside the three are turned away.
    if (stat < statAttack || stat > statSkill)
        return;
    const auto at = static_cast<std::size_t>(stat);
    for (const auto& row : rows) {
        stGangsterData* g = row->gangster;
        if (!g || !row->widget || !row->statValues[at])
            continue;
        const int level = g->getLevel();
        const int rarity = g->getRarity();
        const int enhance = g->getEnhance();
        const std::string text = stat == statAttack ? GameMaster::toStringAtk(g, level, rarity, enhance)
                                 : stat == statHp   ? GameMaster::toStringHp(g, level, rarity, enhance)
                                                    : GameMaster::toStringSkill(g, level, rarity, enhance);
        fitValue(row->statValues[at], text, statFontSize, minimumValueSize);
    }
}

void MainBottomGsterELayer::resetGsterAbility()
{
    // Writes all three stats and their colour, which updateGsterAbility leaves alone.
    for (const auto& row : rows)
        if (row->gangster && row->widget)
            row->writeStats();
}

void MainBottomGsterELayer::reloadEnhance()
{
    // The details popup may outlive its row, for example after a rebuild of the list; then there
    // is nothing to redraw.
    if (!detailRow || !detailRow->gangster)
        return;
    stGangsterData* g = detailRow->gangster;
    // The copy is refreshed before the widget test, so it is right even for a row that is out of
    // view.
    g->enhancePlain = g->getEnhance();
    if (!detailRow->widget)
        return;
    if (detailRow->enhanceLabel) {
        detailRow->enhanceLabel->setVisible(g->getEnhance() > 0);
        detailRow->enhanceLabel->setString("+" + std::to_string(g->getEnhance()));
    }
    detailRow->writeStats();
}

void MainBottomGsterELayer::reloadEvolution()
{
    if (!detailRow || !detailRow->gangster)
        return;
    stGangsterData* g = detailRow->gangster;
    // The copies of level and enhance are refreshed along with the rarity, so none is left over
    // from before the step.
    g->rarityPlain = g->getRarity();
    g->enhancePlain = g->getEnhance();
    g->levelPlain = g->getLevel();
    if (!detailRow->widget)
        return;
    detailRow->writeRarity();
    detailRow->writeStats();
}

void MainBottomGsterELayer::reloadFaceOff()
{
    if (!detailRow || !detailRow->gangster || !detailRow->widget)
        return;
    stGangsterData* g = detailRow->gangster;
    // Name and portrait come from the gangster's row, which a face-off replaces.
    if (detailRow->gsterName && g->row)
        fitValue(detailRow->gsterName, g->row->name, nameFontSize, minimumValueSize);
    if (detailRow->icon)
        detailRow->icon->loadTexture(portraitOf(g->row, g->getRarity()));
    detailRow->writeStats();
}

void MainBottomGsterELayer::reloadBeBoss()
{
    if (!detailRow || !detailRow->gangster || !detailRow->widget)
        return;
    detailRow->writeBoss();
    detailRow->writeStats();
}

void MainBottomGsterELayer::resetMedalSlot(int slot, stMedalData* medal)
{
    // Slots count from 0 here, while the layout names them from slot1. A null medal is allowed and
    // empties the slot.
    if (!detailRow || !detailRow->widget || slot < 0 || slot >= medalSlotCount)
        return;
    detailRow->slots[static_cast<std::size_t>(slot)].dataSet(medal);
    detailRow->writeStats();
}

// ---- Buttons, quick menu and showing ------------------------------------------------------------------------------

void MainBottomGsterELayer::touchHireButton()
{
    playButton();
    hideTutorials();
    // The list is hidden behind the hire screen; showListAgain brings it back.
    if (scrollNode)
        scrollNode->setVisible(false);
    if (MainScene::layer)
        MainScene::layer->popupBottomGsterHire();
}

void MainBottomGsterELayer::touchSetButton()
{
    playButton();
    hideTutorials();
    if (scrollNode)
        scrollNode->setVisible(false);
    if (MainScene::layer)
        MainScene::layer->popupBottomGsterSet();
}

void MainBottomGsterELayer::touchRebirthButton()
{
    playButton();
    hideTutorials();
    // Rebirth opens from round 50 on; at round 49 the player gets the message and the list stays
    // visible.
    if (UserDataManager::getInstance()->getRoundValue() >= rebirthRound) {
        if (scrollNode)
            scrollNode->setVisible(false);
        if (MainScene::layer)
            MainScene::layer->popupBottomGsterRebirth();
        return;
    }
    popupBottomModal(modalMessage, messageHeight, textOf("#Rebirth50Min"), {}, {});
}

void MainBottomGsterELayer::showListAgain()
{
    if (scrollNode)
        scrollNode->setVisible(true);
}

void MainBottomGsterELayer::touchQuickMenu(engine::Widget* sender, engine::TouchPhase phase)
{
    if (!sender)
        return;
    // The entry's number travels in the widget's user data.
    const int number = static_cast<int>(sender->getUserData());
    if (auto* text = dynamic_cast<engine::Text*>(sender); text && MainScene::layer)
        touchQuickEvent(text, phase, MainScene::layer->rosterQuickColor(number));
    // Every phase updates the text's colour, but the action waits for the finger to lift, so a
    // cancelled touch does nothing.
    if (phase == engine::TouchPhase::Ended)
        quickMenuAction(number);
}

void MainBottomGsterELayer::quickMenuAction(int number)
{
    playButton();
    listScrollPercent = std::max(0.0f, listScrollPercent);
    switch (number) {
    case quickTop: jumpToPercent(0); break;
    case quickBottom: jumpToPercent(fullPercent); break;
    case quickLevelAll: allLevelup(true); break;
    case quickEnhanceAll:
        popupBottomModal(modalQuestion, questionHeight, textOf("#AllEnhanceQ"), {}, [this](int answer) {
            // The modal can be answered after the roster has left, so this is compared with layer
            // before use.
            if (answer == answerYes && layer == this)
                allEnhance();
        });
        break;
    case quickExit:
        if (MainScene::layer)
            MainScene::layer->exitGamePopup();
        break;
    case quickPositions: setProtrait(); break;
    default: break;
    }
    // Boss first has a number outside the run of sort entries and is therefore tested by itself.
    const bool sorts = (number >= firstSortEntry && number <= lastSortEntry) || number == quickBossFirst;
    if (sorts) {
        sortMode = number;
        sort();
        UserDataManager* user = UserDataManager::getInstance();
        // The chosen order is saved, and init reads it back the next time the roster is made.
        user->setSortGster(sortMode);
        user->saveSettingFile(true);
        battleScrollViewDataReset(listScrollPercent);
    }
    if (number >= 0 && number <= quickEntries && MainScene::layer)
        MainScene::layer->hideQuickMenu();
}

void MainBottomGsterELayer::setProtrait()
{
    // Rows without a widget pick up the switch when they are next drawn. The list is not sorted
    // again here, but the next sort by position compares the newly shown one.
    showRoundPosition = !showRoundPosition;
    for (const auto& row : rows)
        if (row->gangster && row->widget)
            row->writePosition();
    writePositionsEntry();
}

std::string MainBottomGsterELayer::positionsEntryKey() const
{
    // The entry names the view that a tap would switch to, not the one being shown.
    return showRoundPosition ? "#PosPvP" : "#PosRound";
}

void MainBottomGsterELayer::activeBottomLayer()
{
    MainBottomLayer::activeBottomLayer();
    // Gold may have changed while another tab was open, so the level-up buttons are checked again.
    checkLevelupEnable();
    // Before the layer runs, the hints are left to onEnterFinished.
    if (isRunning())
        showTutorials();
}

void MainBottomGsterELayer::hideBottomLayer()
{
    MainBottomLayer::hideBottomLayer();
}
