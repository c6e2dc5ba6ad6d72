/*
 * Lists the war regions with their holders and vital, and lets the player pick one to move to when
 * the list is made for moving. Set-up lays a cell for each region shown with dashes in it, and the
 * answer to the holders request then fills the cells through the byRegion index. A tap on a cell
 * records the new region at once, calls the hook for a move or for the arena, and closes the list.
 * The region left is kept in a static because the list is gone by the time moveAnswered may have
 * to put it back.
 */
#include "guildwar/GuildWarRegionPopup.h"

#include "app/BottomLoadingPopup.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "app/kit/Flag.h"
#include "app/kit/PortraitCell.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/plain/GameTypes.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "guildwar/GuildWarReadyPopup.h"
#include "guildwar/RegionGrid.h"
#include "guildwar/TrainRecords.h"
#include "league/LeagueRows.h"

#include <utility>

GuildWarRegionPopup* GuildWarRegionPopup::layer = nullptr;
std::function<void(int, int, int)> GuildWarRegionPopup::moveRegion;
std::function<void(int, int)> GuildWarRegionPopup::enterArena;
// The region to return to if the move is refused; 0 means there is nothing to put back.
int GuildWarRegionPopup::regionLeft = 0;

namespace {

constexpr float closeZoom = -0.1f;
constexpr float labelMinimum = 12;
constexpr float dataMinimum = 14;
constexpr int loadingZ = 10000;
constexpr int eliteLeague = 3;
constexpr int defaultLeague = 2;
constexpr double percent = 100;
constexpr engine::Color white{255, 255, 255, 255};

// Maps a league to one the request accepts: 1 and 3 pass through, anything else, such as the 0 of
// a list without a guild summary, becomes 2.
int sentLeague(int league)
{
    return league == 1 || league == eliteLeague ? league : defaultLeague;
}

// Null while there is no main scene, so callers test it before reading the league or the region.
GuildSummary* guild()
{
    return MainScene::layer ? &MainScene::layer->guildSummary : nullptr;
}

int holderPlaces(const stWarRegion& region, int league)
{
    return league == eliteLeague ? region.ownMaxE.get() : region.ownMax.get();
}

/// The vital's figure, which a cell may lack.
engine::Text* vitalText(engine::Node* cell)
{
    engine::Node* vitalMax = cell->findChild("vitalMax");
    return vitalMax ? vitalMax->findChild<engine::Text>("vitalValue") : nullptr;
}

// Holder labels are numbered from 1, so label n belongs to holders[n - 1].
engine::Text* holderRow(engine::Node* cell, int n)
{
    return cell->child<engine::Text>("name" + std::to_string(n));
}

} // namespace

engine::Ref<GuildWarRegionPopup> GuildWarRegionPopup::create(const RegionListDescriptor& list)
{
    return engine::make<GuildWarRegionPopup>(list);
}

GuildWarRegionPopup::GuildWarRegionPopup(const RegionListDescriptor& list) : list(list)
{
    // This has to be set before init, because the cells read the list's descriptor and league
    // through the static layer.
    layer = this;
    listAsLaidOut = true;
    rootNode = engine::loadLayout(list.layout);
}

GuildWarRegionPopup::~GuildWarRegionPopup()
{
    // Leaves the pointer alone if a newer list has already taken it over.
    if (layer == this)
        layer = nullptr;
}

// Settles a move that touchSelectButton has already entered in the summary. After a move from 3 to
// 5, a refusal sets the region back to 3, while an acceptance leaves 5. Either way the kept region
// is cleared, so a later answer can't restore it again.
void GuildWarRegionPopup::moveAnswered(bool accepted)
{
    if (GuildSummary* summary = guild(); summary && regionLeft != 0 && !accepted)
        summary->warRegion = regionLeft;
    regionLeft = 0;
}

bool GuildWarRegionPopup::init()
{
    if (!MainBottomLayer::init() || !scrollNode || !scrollView || !container)
        return false;
    fitListAboveTabBar(scrollNode->findChild("panelBack"), containerSize.height);
    // The layout's cell becomes the first row before the grid is laid.
    seedRows(rows, container);
    localText(scrollNode->child("titleBack"), "title");
    localFontTTF(container->child<engine::Text>("regionName"));
    // The info panel's guild name is touched only on the list that moves, so the other layout need
    // not have that panel.
    if (list.moves)
        localFitHeightText(scrollNode->child("infoPanel"), "gname", labelMinimum);
    if (auto* vitalMax = container->findChild<engine::Text>("vitalMax")) {
        const int language = DataLoader::getInstance()->language;
        // Where the language's word for vital runs long, it keeps one line and shrinks across.
        if (language == Language::Korean || language == Language::Japanese || language == Language::ChineseSimplified ||
            language == Language::ChineseTraditional)
            localFitWidthText(vitalMax, labelMinimum);
        else
            localFitHeightText(vitalMax, labelMinimum);
        if (auto* value = vitalMax->findChild<engine::Text>("vitalValue"))
            localFontTTF(value);
    }
    listSlider.follow(scrollView, slider);
    auto* close = scrollNode->child<engine::Button>("closeButton");
    close->setZoomScale(closeZoom);
    close->onTap([this] { touchCloseButton(); });
    // The league must be known before dataSetRegion runs, since it decides how many holder places
    // a cell shows.
    if (const GuildSummary* summary = guild())
        league = summary->league.get();
    if (modalBack)
        modalBack->setVisible(true);
    // The cells are laid here, ahead of the request, so the answer finds a row for each region
    // shown.
    dataSetRegion();
    return true;
}

void GuildWarRegionPopup::resizeSlider()
{
    listSlider.placeBeside();
}

void GuildWarRegionPopup::onEnterFinished()
{
    MainBottomLayer::onEnterFinished();
    scrollNode->setVisible(false);
    // The callback runs after a failed answer as well, so the list then appears with its dashes
    // instead of staying hidden.
    httpConqureList([] {
        if (!layer)
            return;
        layer->scrollNode->setVisible(true);
        // The scroll position kept by the last list to close is restored once the content is
        // visible.
        layer->listSlider.jumpTo(regionGrid::keptScroll());
    });
}

void GuildWarRegionPopup::onExit()
{
    // The position is saved outside the popup, as the next opening creates a new one.
    regionGrid::keepScroll(listSlider.percent());
    MainBottomLayer::onExit();
}

void GuildWarRegionPopup::dataSetRegion()
{
    const GuildSummary* summary = guild();
    // A list for moving leaves out the region stood in, because it is no destination. Other lists
    // use 0 here and leave nothing out on that account.
    const int current = list.moves && summary ? summary->warRegion : 0;
    std::vector<const stWarRegion*> shown;
    for (const stWarRegion* region : DataLoader::getInstance()->warRegionList)
        if (region->key != current)
            shown.push_back(region);
    // The index points into the rows of the previous layout, so it is emptied before the rows are
    // given new regions.
    byRegion.clear();
    // The filler captures the local list by reference, so it is good only for calls made while the
    // grid is being laid.
    regionGrid::lay(rows, *scrollView, containerComputedPos, static_cast<int>(shown.size()), columns,
                    [this, &shown](Container& row, int i) {
                        const stWarRegion* region = shown[static_cast<std::size_t>(i)];
                        row.dataSet(region);
                        byRegion.emplace(region->key, &row);
                    });
    listSlider.saveInnerPosition();
}

// Null for a region without a cell, which callers must expect: the answer can name regions that
// this list leaves out.
GuildWarRegionPopup::Container* GuildWarRegionPopup::rowOf(int region) const
{
    const auto found = byRegion.find(region);
    return found == byRegion.end() ? nullptr : found->second;
}

void GuildWarRegionPopup::httpConqureList(std::function<void()> done)
{
    if (auto loading = BottomLoadingPopup::create())
        listNode->addChild(loading, loadingZ, loadingTag);
    sendRequest(holdersRequest,
                {{"league", engine::Value(sentLeague(league))},
                 {"silmido", engine::Value(1)},
                 {"vitalRegion", engine::Value(1)}},
                [done = std::move(done)](int, bool ok, const engine::ValueMap& reply) {
                    // The list may have been closed before the answer came; nothing of it may be
                    // touched then, and the callback is dropped too.
                    if (!layer)
                        return;
                    layer->listNode->removeChildByTag(loadingTag);
                    if (ok)
                        layer->onHoldersReply(reply);
                    if (done)
                        done();
                });
}

// Sorts the answer into the cells: holders by region first, then the vital shares, and a single
// redraw at the end. Entries that are not maps, or whose region has no cell, are skipped.
void GuildWarRegionPopup::onHoldersReply(const engine::ValueMap& reply)
{
    // Gives an empty list when the key is missing or holds something else, so the loops below need
    // no test of their own. The result is a copy, which the range-for keeps alive for the whole
    // loop.
    const auto items = [&reply](std::string_view key) {
        static const engine::ValueVector none;
        const auto found = reply.find(std::string(key));
        return found != reply.end() && found->second.isVector() ? found->second.asValueVector() : none;
    };
    for (const engine::Value& item : items("list")) {
        if (!item.isMap())
            continue;
        const engine::ValueMap& holder = item.asValueMap();
        stConqureInfo info;
        info.region = intOf(holder, "region");
        info.guid = intOf(holder, "guid");
        info.gname = textIn(holder, "gname");
        info.uid = intOf(holder, "uid");
        info.name = textIn(holder, "name");
        info.country = textIn(holder, "country");
        // The region the player stands in has no cell on the map's list, and its holders are dropped.
        Container* row = rowOf(info.region);
        if (!row)
            continue;
        // The guild is copied out before the holder is moved into the list, as the move may empty
        // its strings. Where a region has several holders, the last one's guild stands.
        row->guid = info.guid;
        row->gname = info.gname;
        row->holders.push_back(std::move(info));
    }
    for (const engine::Value& item : items("vitalRegionList")) {
        if (!item.isMap())
            continue;
        const engine::ValueMap& line = item.asValueMap();
        const auto share = line.find("vitalRegion");
        // The share is a fraction and the cast drops what is left below a whole percent: 0.756
        // becomes 75.
        if (Container* row = rowOf(intOf(line, "region")); row && share != line.end())
            row->vital = static_cast<int>(share->second.asDouble() * percent);
    }
    dataSet();
}

void GuildWarRegionPopup::dataSet()
{
    for (const auto& [key, row] : byRegion)
        row->dataSet();
}

void GuildWarRegionPopup::touchCloseButton()
{
    playButton();
    removeFromParent();
}

void GuildWarRegionPopup::Container::setWidget(engine::Widget* cell)
{
    widget = cell;
    // Cells react to taps only on the list that moves; elsewhere they just show the region.
    if (layer && layer->list.moves)
        widget->onTap([this] { touchSelectButton(); });
    for (int n = 1; n <= holderRows; ++n)
        BaseLayer::localFontSystem(holderRow(widget, n));
    BaseLayer::localFontSystem(widget->child<engine::Text>("gname"));
}

// Gives the cell a region and clears what it held for the last one, so old holders or vital can't
// show under the new name. The other dataSet writes the answer's figures over these dashes.
void GuildWarRegionPopup::Container::dataSet(const stWarRegion* shown)
{
    region = shown;
    auto* name = widget->child<engine::Text>("regionName");
    name->setString(region->name);
    AUtil::fitTextCustomSizeWidth(name, dataMinimum);
    widget->child<engine::Text>("gname")->setString("-");
    // Places beyond the region's number are hidden. With 1 place, only the first label shows.
    const int places = holderPlaces(*region, layer ? layer->league : 0);
    for (int n = 1; n <= holderRows; ++n) {
        engine::Text* holder = holderRow(widget, n);
        holder->setVisible(n <= places);
        holder->setString("-");
    }
    vital = 0;
    guid = 0;
    gname.clear();
    holders.clear();
    if (engine::Text* value = vitalText(widget))
        value->setString("0%");
}

void GuildWarRegionPopup::Container::dataSet()
{
    // Without a guild id no holder was given, and the dash stays.
    if (guid >= 1) {
        auto* guildName = widget->child<engine::Text>("gname");
        guildName->setString(gname);
        AUtil::fitTextCustomSizeWidth(guildName, dataMinimum);
    }
    // Stops at whichever ends first, the labels or the holders, so surplus holders aren't drawn
    // and unfilled places keep their dash.
    for (int n = 1; n <= holderRows && n <= static_cast<int>(holders.size()); ++n) {
        const stConqureInfo& holder = holders[static_cast<std::size_t>(n - 1)];
        engine::Text* row = holderRow(widget, n);
        const std::string name = training::shownName(holder.name, holder.uid);
        // The arena's three are its standings, so they carry their places.
        if (holder.region == GuildWarReadyPopup::arenaRegion) {
            row->setString(std::to_string(n) + ". " + name);
            row->setTextColor(white);
        } else {
            row->setString(name);
        }
        AUtil::fitTextCustomSizeWidth(row, dataMinimum);
        // A holder place shows a flag once a holder with a country stands in it.
        if (!holder.country.empty())
            if (auto* flag = row->findChild<engine::ImageView>("flag"); flag && showFlag(flag, holder.country))
                flag->setVisible(true);
    }
    if (engine::Text* value = vitalText(widget)) {
        value->setString(std::to_string(vital) + "%");
        // Centres the figure on the height of the label it sits in.
        value->setPositionY(value->getParent()->getContentSize().height / 2);
    }
}

void GuildWarRegionPopup::Container::touchSelectButton()
{
    playButton();
    GuildSummary* summary = guild();
    if (!summary || !region || !layer)
        return;
    const int to = region->key;
    const bool arena = to == GuildWarReadyPopup::arenaRegion;
    // The hook for the chosen kind is tested before anything changes; without it the tap ends
    // here, with no loading cover raised and the region as it was.
    if (arena ? !enterArena : !moveRegion)
        return;
    if (MainScene::layer)
        if (auto loading = FullLoadingPopup::create()) {
            loading->dataSet({}, {});
            MainScene::layer->addChild(loading, FullLoadingPopup::sceneZ, loadingTag);
        }
    const int league = sentLeague(summary->league.get());
    const int from = summary->warRegion;
    // The old region is kept before the new one overwrites it, and both happen before the hook
    // runs, so an answer that comes during the call already finds them in place.
    regionLeft = from;
    summary->warRegion = to;
    // The move itself may close this list; the hooks are copied before it goes.
    GuildWarRegionPopup* popup = layer;
    if (arena) {
        auto enter = enterArena;
        enter(from, league);
    } else {
        auto move = moveRegion;
        move(from, to, league);
    }
    // The hook may have destroyed the list and this cell with it, so from here on no member is
    // used. The pointers are compared first, and the list is closed only if it is still the
    // current one.
    if (layer == popup)
        popup->removeFromParent();
}
