/*
 * Loads the guild's log from the server and shows it as a scrolling list. onEnterFinished hides
 * the list and sends the request; the reply fills history and calls dataSet, which drops the old
 * rows and builds new ones from the container template. The rows keep pointers into history, so a
 * change to that vector has to be followed by dataSet. On closing, onExit tells the lobby to show
 * its panel.
 */
#include "guild/GuildHistoryPopup.h"

#include "app/ScreenTools.h"
#include "app/kit/GuildRowList.h"
#include "app/kit/ListLayout.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "core/plain/Records.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "guild/GuildLobbyPopup.h"

namespace {

constexpr float minimumDataSize = 14;
constexpr int titleLabels = 4;

} // namespace

GuildHistoryPopup* GuildHistoryPopup::layer = nullptr;

engine::Ref<GuildHistoryPopup> GuildHistoryPopup::create()
{
    return engine::make<GuildHistoryPopup>();
}

GuildHistoryPopup::GuildHistoryPopup()
{
    listAsLaidOut = true;
    layer = this;
    rootNode = engine::loadLayout(layoutFile);
}

GuildHistoryPopup::~GuildHistoryPopup()
{
    // Cleared only if it still points here, so that destroying an old screen does not cut off a
    // newer one.
    if (layer == this)
        layer = nullptr;
}

bool GuildHistoryPopup::init()
{
    if (!MainBottomLayer::init() || !scrollNode || !scrollView || !container)
        return false;
    // Under the lobby raised as far as the name plate, the list gives way to fit above the tab bar.
    fitListAboveTabBar(scrollNode->child("panelBack"), containerSize.height);
    localText(scrollNode->child("titleBack"), "title");
    engine::Node* titlePanel = scrollNode->child("titlePanel");
    for (int n = 1; n <= titleLabels; ++n)
        localText(titlePanel, "label" + std::to_string(n));
    noData = localText(scrollNode, "noData");
    noData->setVisible(false);
    // The names are typed by players and take the device's font, while the other two labels take
    // the game's TTF font.
    for (const char* name : {"name", "you"})
        localFontSystem(container->child<engine::Text>(name));
    for (const char* name : {"desc", "day"})
        localFontTTF(container->child<engine::Text>(name));
    guildrows::finishSetUp(this, scrollNode, container, modalBack, listSlider, scrollView, slider, sliderBack);
    return true;
}

void GuildHistoryPopup::onEnterFinished()
{
    MainBottomLayer::onEnterFinished();
    scrollNode->setVisible(false);
    requestWithIndicator(listNode, logRequest, {}, [](int, bool ok, const engine::ValueMap& reply) {
        // The screen may have closed while the request was under way; its reply is then dropped.
        if (!layer)
            return;
        layer->history.clear();
        // A failed request or a reply without a proper list leaves history empty, and dataSet then
        // shows the noData text.
        if (const auto list = reply.find("list"); ok && list != reply.end() && list->second.isVector())
            for (const engine::Value& item : list->second.asValueVector()) {
                if (!item.isMap())
                    continue;
                const engine::ValueMap& row = item.asValueMap();
                // The values are matched to the fields of stGuildHistory by position, so the order
                // here must follow the order of its declaration.
                layer->history.push_back({intOf(row, "type"), intOf(row, "uid"), textIn(row, "name"),
                                          intOf(row, "uid2"), textIn(row, "name2"), textIn(row, "day"),
                                          intOf(row, "min")});
            }
        layer->scrollNode->setVisible(true);
        layer->dataSet();
    });
}

void GuildHistoryPopup::onExit()
{
    MainBottomLayer::onExit();
    if (GuildLobbyPopup::layer)
        GuildLobbyPopup::layer->showPanel();
}

void GuildHistoryPopup::dataSet()
{
    // A row holds only a plain pointer to its widget, so the widgets are taken out of the scroll
    // view before the rows that know them are destroyed.
    for (const auto& row : rows)
        row->widget->removeFromParent();
    rows.clear();
    const int count = static_cast<int>(history.size());
    noData->setVisible(count == 0);
    scrollView->setVisible(count > 0);
    const float rowHeight = containerSize.height;
    const ListLayout layout = guildrows::layoutFor(container, rowHeight, 10);
    guildrows::fillRows(rows, count, scrollView, container, containerPos, rowHeight, layout, listSlider,
                        [this](Container& row, engine::Node* widget, int i) {
                            // The widget has to be set first, since the row's dataSet looks up its
                            // labels in it.
                            row.setWidget(widget);
                            row.dataSet(history[static_cast<std::size_t>(i)]);
                        });
}

std::string GuildHistoryPopup::eventText(int type)
{
    // The type comes from the server and is used as an index, so it is checked against both ends:
    // 0 to 9 have a text, while -1 or 10 give an empty one.
    if (type < 0 || type >= static_cast<int>(GuildHistoryTypeStrKey.size()))
        return {};
    return textOf(GuildHistoryTypeStrKey[static_cast<std::size_t>(type)]);
}

std::string GuildHistoryPopup::secondParty(const stGuildHistory& entry)
{
    // For a building entry uid2 is a building type and not a player. Type 6 with uid2 3 gives the
    // name of the listed building whose type is 3, and an unlisted type gives an empty text, which
    // hides the label.
    if (entry.type != buildingEntry)
        return entry.name2;
    DataLoader* data = DataLoader::getInstance();
    for (const stGuildBuilding& building : data->guildBuildingList)
        if (building.type == entry.uid2)
            return data->getLocalizedString(building.name, false);
    return {};
}

void GuildHistoryPopup::Container::setWidget(engine::Node* node)
{
    widget = node;
}

void GuildHistoryPopup::Container::dataSet(const stGuildHistory& shown)
{
    // Points into the screen's history and is good only until that vector changes.
    entry = &shown;
    auto* day = widget->child<engine::Text>("day");
    auto* name = widget->child<engine::Text>("name");
    auto* desc = widget->child<engine::Text>("desc");
    auto* you = widget->child<engine::Text>("you");
    day->setString(GameMaster::toStringTimeLeft(shown.min));
    name->setString(shown.name);
    desc->setString(eventText(shown.type));
    const std::string second = secondParty(shown);
    you->setString(second);
    you->setVisible(!second.empty());
    // A single long word does not wrap: it shrinks to the width as well.
    for (engine::Text* text : {day, name, desc, you}) {
        AUtil::fitTextCustomSizeWidth(text, minimumDataSize);
        AUtil::fitTextCustomSizeHeight(text, minimumDataSize);
    }
}
