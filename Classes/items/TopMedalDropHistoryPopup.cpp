/*
 * Shows a paged history of medal drops, filtered by place or by grade. Tabs set the filters and
 * the arrows move the page; each then calls httpPostHistory, whose reply is parsed by
 * readMedalDrop into `history` and laid out by dataSetHistory. Rows are kept in a static pool that
 * grows from the layout's template. Replies reach the popup through the static `layer` pointer,
 * because it may have been closed while the request was running.
 */
#include "items/TopMedalDropHistoryPopup.h"

#include "app/BottomLoadingPopup.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "core/plain/GameTypes.h"
#include "core/plain/Records.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "items/ItemCells.h"
#include "items/ItemRequests.h"
#include "state/UserDataManager.h"

namespace {

constexpr std::string_view activeTabImage = "button_bottom_active.png";
constexpr std::string_view idleTabImage = "button_bottom_inactive.png";
constexpr engine::Color white{255, 255, 255, 255};
constexpr engine::Color greyed{100, 100, 100, 255};
constexpr engine::Color yellow{255, 255, 0, 255};
constexpr int highestLevel = 2;
/// Places that are not raids show the last drop colour.
constexpr std::size_t otherPlaceColour = 4;
constexpr int grade4 = 4;
constexpr int grade5 = 5;

void playButtonSound()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
}

} // namespace

bool readMedalDrop(const engine::ValueMap& element, stMedalDropHistory& drop)
{
    drop.min = intOf(element, "min");
    drop.uid = intOf(element, "uid");
    drop.name = textIn(element, "name");
    drop.where = intOf(element, "where");
    drop.id = intOf(element, "id");
    drop.rarity = intOf(element, "rarity");
    drop.value = intOf(element, "value");
    drop.level = intOf(element, "level");
    // A level the raids do not have reads as the first.
    if (drop.level < 0 || drop.level > highestLevel)
        drop.level = 0;
    // The grade later picks a colour, so one outside gradeColors is refused here. The drop's
    // fields are already filled by then, so callers must go by the result.
    return drop.rarity >= 0 && drop.rarity < static_cast<int>(gradeColors.size());
}

TopMedalDropHistoryPopup* TopMedalDropHistoryPopup::layer = nullptr;
std::vector<std::unique_ptr<TopMedalDropHistoryPopup::Container>> TopMedalDropHistoryPopup::vContainer;

engine::Ref<TopMedalDropHistoryPopup> TopMedalDropHistoryPopup::create(const stOutgoing* raid)
{
    return engine::make<TopMedalDropHistoryPopup>(raid);
}

TopMedalDropHistoryPopup::TopMedalDropHistoryPopup(const stOutgoing* raid) : outgoing(raid)
{
    layer = this;
    rootNode = engine::loadLayout("TopMedalHistoryPopup.csb");
}

TopMedalDropHistoryPopup::~TopMedalDropHistoryPopup()
{
    // The rows point at widgets of this popup's layout, so they go with it.
    vContainer.clear();
    if (layer == this)
        layer = nullptr;
}

bool TopMedalDropHistoryPopup::init()
{
    if (!MainBottomLayer::init())
        return false;
    vContainer.clear();
    // Row 0 is the template itself; dataSetHistory clones it for the rest.
    vContainer.push_back(std::make_unique<Container>(container));
    coupleListAndSlider(scrollView, slider);
    auto* close = listNode->child<engine::Button>("closeButton");
    close->setZoomScale(pressedZoom);
    close->onTap([this] { touchCloseButton(); });
    engine::Node* topMenu = listNode->child("topMenu");
    for (int tab = 0; tab < tabCount; ++tab) {
        // Tabs count from 0 but the layout's names from 1, so tab 0 is "menu1".
        auto* menu = topMenu->child<engine::ImageView>("menu" + std::to_string(tab + 1));
        menu->setUserData(tab);
        menu->setTouchEnabled(true);
        menu->onTap([this, tab] { touchMenuButton(tab); });
        if (auto* label = menu->findChild<engine::Text>("label"))
            localFitWidthText(label, minimumLabelSize);
        if (auto* label = menu->findChild<engine::Text>("label" + std::to_string(tab + 1)))
            localFitWidthText(label, minimumLabelSize);
        menus[static_cast<std::size_t>(tab)] = menu;
    }
    leftButton = topMenu->child<engine::Button>("leftButton");
    rightButton = topMenu->child<engine::Button>("rightButton");
    for (engine::Button* button : {leftButton, rightButton})
        button->setZoomScale(pageZoom);
    leftButton->onTap([this] { touchLeftButton(); });
    rightButton->onTap([this] { touchRightButton(); });
    localText(listNode, "title");
    noData = listNode->child<engine::Text>("noData");
    localText(noData);
    noData->setVisible(false);
    if (modalBack)
        modalBack->setVisible(true);
    return true;
}

void TopMedalDropHistoryPopup::onEnterFinished()
{
    MainBottomLayer::onEnterFinished();
    // The list stays hidden until the first reply arrives.
    scrollNode->setVisible(false);
    // With a raid, the first tab takes its name and the request is limited to its place. Without
    // one, whereFilter stays at noFilter and the tab lists drops of all places.
    if (outgoing) {
        menus[tabRaid]->child<engine::Text>("label")->setString(
            DataLoader::getInstance()->getLocalizedString(outgoing->name, false));
        whereFilter = outgoing->outType;
    }
    httpPostHistory({});
}

TopMedalDropHistoryPopup::Container::Container(engine::Node* row)
{
    widget = row;
    min = row->child<engine::Text>("min");
    where = row->child<engine::Text>("where");
    name = row->child<engine::Text>("name");
    medal = row->child<engine::Text>("medal");
    rarity = row->child<engine::Text>("rarity");
}

void TopMedalDropHistoryPopup::Container::dataSet(const stMedalDropHistory& drop)
{
    min->setString(GameMaster::toStringTimeLeft(drop.min));
    // A place without an entry in the table gets an empty text.
    const auto key = lookupText(medalDropTypeText, drop.where);
    where->setString(key ? textOf(*key) : std::string());
    // Only the two raid types use the level as a colour index; readMedalDrop has already brought
    // it into 0 to 2.
    const bool raid = drop.where == MedalDropType::OutClub || drop.where == MedalDropType::OutGroup;
    where->setTextColor(accentColors[raid ? static_cast<std::size_t>(drop.level) : otherPlaceColour]);
    name->setString(drop.name);
    BaseLayer::localFontSystem(name);
    // The player's own drops stand out in yellow.
    name->setTextColor(drop.uid == UserDataManager::getInstance()->userId.get() ? yellow : white);
    const stMedal* row = DataLoader::getInstance()->getMedalData(drop.id);
    // A medal id that the table lacks shows as "-".
    medal->setString(row ? row->name : "-");
    colourByGrade(medal, drop.rarity);
    rarity->setString(std::to_string(drop.rarity));
    for (engine::Text* text : {min, where, name, medal}) {
        // Rows are reused, so the size is reset before fitting; otherwise a row narrowed for a
        // long name would start from the smaller size.
        text->setFontSize(rowFontSize);
        AUtil::fitTextCustomSizeWidth(text, minimumDataSize);
    }
    widget->setVisible(true);
}

void TopMedalDropHistoryPopup::touchMenuButton(int tab)
{
    playButtonSound();
    // Touching the open tab sends no request. It also keeps the picture swap below from setting
    // the same tab active and then idle.
    if (tab == activeTab)
        return;
    menus[static_cast<std::size_t>(tab)]->loadTexture(activeTabImage);
    menus[static_cast<std::size_t>(activeTab)]->loadTexture(idleTabImage);
    activeTab = tab;
    // Both filters are cleared first, so a tab sets at most one of them, and tabAll leaves both
    // off.
    rarityFilter = noFilter;
    whereFilter = noFilter;
    switch (tab) {
    case tabRaid: whereFilter = outgoing ? outgoing->outType : noFilter; break;
    case tabGrade4: rarityFilter = grade4; break;
    case tabGrade5: rarityFilter = grade5; break;
    default: break;
    }
    pageBefore = page;
    page = 0;
    httpPostHistory({});
}

void TopMedalDropHistoryPopup::touchLeftButton()
{
    playButtonSound();
    // Remembered before the change, so that a failed request can return to this page.
    pageBefore = page;
    --page;
    httpPostHistory({});
}

void TopMedalDropHistoryPopup::touchRightButton()
{
    playButtonSound();
    pageBefore = page;
    ++page;
    httpPostHistory({});
}

void TopMedalDropHistoryPopup::touchCloseButton()
{
    playButtonSound();
    removeFromParent();
}

void TopMedalDropHistoryPopup::httpPostHistory(std::function<void()> then)
{
    // Going left from page 0 gives -1, which is brought back to 0 here before it is sent.
    if (page < 0)
        page = 0;
    // "skip" carries the page number, not a number of rows; filters that are off are left out of
    // the body.
    engine::ValueMap body{{"skip", page}};
    if (rarityFilter != noFilter)
        body["rarity"] = rarityFilter;
    if (whereFilter != noFilter)
        body["where"] = whereFilter;
    // Copied into the callback, so a later touch that changes pageBefore does not alter what this
    // request falls back to.
    const int before = pageBefore;
    requestWithIndicator(listNode, medalHistoryRequest, std::move(body),
                         [then = std::move(then), before](int, bool ok, const engine::ValueMap& reply) {
                             if (!layer)
                                 return;
                             // The list may always be closed again, whatever the answer.
                             layer->scrollNode->setVisible(true);
                             // On failure the rows on screen stay as they were, only the page
                             // number goes back, and `then` is not called.
                             if (!ok) {
                                 layer->page = before;
                                 return;
                             }
                             layer->history.clear();
                             // A reply without a proper "list" counts as an empty page. Elements
                             // that are not maps, or that readMedalDrop refuses, are skipped one
                             // by one.
                             if (const auto list = reply.find("list"); list != reply.end() && list->second.isVector())
                                 for (const engine::Value& element : list->second.asValueVector()) {
                                     stMedalDropHistory drop;
                                     if (element.isMap() && readMedalDrop(element.asValueMap(), drop))
                                         layer->history.push_back(drop);
                                 }
                             layer->dataSetHistory();
                             if (then)
                                 then();
                         });
}

void TopMedalDropHistoryPopup::setButton(engine::Button* button, bool on)
{
    button->setColor(on ? white : greyed);
    button->setEnabled(on);
}

void TopMedalDropHistoryPopup::dataSetHistory()
{
    // The pool only grows. After a page of 20 drops, a page of 5 reuses rows 0 to 4, and the loop
    // below hides rows 5 to 19.
    while (vContainer.size() < history.size()) {
        auto clone = engine::clone(container);
        scrollView->addChild(clone);
        // The row keeps a plain pointer, so the clone must stay a child of scrollView for as long
        // as the row exists.
        vContainer.push_back(std::make_unique<Container>(clone.get()));
    }
    for (std::size_t index = history.size(); index < vContainer.size(); ++index)
        vContainer[index]->widget->setVisible(false);
    if (history.empty()) {
        noData->setVisible(true);
        scrollView->setVisible(false);
        // An empty page after the first means the end was passed, so only the way back is left
        // open.
        if (page > 0) {
            setButton(rightButton, false);
            setButton(leftButton, true);
        }
        return;
    }
    noData->setVisible(false);
    scrollView->setVisible(true);
    ListGrid grid;
    grid.rowPitch = containerSize.height + cellGap;
    // The grid is fitted to the number of drops before at() gives the positions, one row per drop,
    // starting from the template's place.
    grid.fit(scrollView, static_cast<int>(history.size()), containerComputedPos);
    for (std::size_t index = 0; index < history.size(); ++index) {
        vContainer[index]->widget->setPosition(grid.at(static_cast<int>(index)));
        vContainer[index]->dataSet(history[index]);
    }
    scrollView->jumpToTop();
    // The slider is set back to match the list's jump to the top.
    if (slider)
        slider->setPercent(0);
    setButton(leftButton, page > 0);
    // No page count is read from the reply, so the right button stays on after any page with rows;
    // the end shows itself as an empty page.
    setButton(rightButton, true);
}
