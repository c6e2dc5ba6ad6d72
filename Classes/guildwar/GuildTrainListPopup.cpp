/*
 * Fills a popup with a ranking or legend list from the server, with a descriptor choosing the
 * request, layout, tabs and paging. Once the popup has entered, a request goes out; trainListRows
 * turns its reply into rows, and dataSet lays them out through a shared vector of row records.
 * Replies look the popup up through the static layer pointer, and one that finds none open is
 * dropped. The tab state changes at the tap, the page number only with a good reply. The war's
 * lists share the frame and dataSet but branch off in init, in onEnterFinished and where a row is
 * filled.
 */
#include "guildwar/GuildTrainListPopup.h"

#include "app/BottomLoadingPopup.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "app/kit/Flag.h"
#include "app/kit/PortraitCell.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "core/plain/Format.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "guildwar/TrainFrame.h"
#include "guildwar/TrainRecords.h"
#include "league/LeagueRows.h"
#include "net/ANetManager.h"

#include <algorithm>

GuildTrainListPopup* GuildTrainListPopup::layer = nullptr;
// The records hold bare pointers to widgets of the open popup, not ownership. The destructor
// empties the vector for that reason: a record kept longer would point at freed nodes.
std::vector<std::unique_ptr<GuildTrainListPopup::Container>> GuildTrainListPopup::vContainer;

namespace {

constexpr float closeZoom = -0.1f;
constexpr float buttonZoom = -0.05f;
constexpr float labelMinimum = 12;
constexpr float dataMinimum = 14;
constexpr float rowGap = 10;
constexpr float firstRowTop = 6.5f;
/// The band of the tabs, the page arrows and the time line under the title.
constexpr float tabsHeight = 80;
constexpr int russian = 7;
constexpr int lowestGrade = 5;
/// Rows of the own tab up to this index stand in the list's first screen.
constexpr int firstScreenRows = 10;
constexpr engine::Color greyed{100, 100, 100, 255};
constexpr engine::Color struckOut{255, 140, 140, 255};

std::string grouped(std::int64_t value)
{
    return GameMaster::toStringCommaEx(value);
}

/// A button that works, or one greyed and still.
void setUsable(engine::Button* button, bool usable)
{
    button->setEnabled(usable);
    button->setColor(usable ? GuildTrainListPopup::otherRow : greyed);
}

} // namespace

std::vector<stTrainListRow> trainListRows(const Json& reply, bool guildIds)
{
    // Members a reply leaves out read as 0 or empty, so one parser serves the lists with all their
    // different fields. Rows keep the order of the reply.
    std::vector<stTrainListRow> rows;
    for (const Json& item : reply["list"].array_items()) {
        stTrainListRow row;
        row.rank = item["rank"].int_value();
        row.uid = item["uid"].int_value();
        row.name = item["name"].string_value();
        row.value = item["value"].int64_value();
        row.win = item["win"].int_value();
        row.lose = item["lose"].int_value();
        row.grade = item["grade"].int_value();
        row.leaqueNo = item["leaqueNo"].int_value();
        row.country = item["country"].string_value();
        row.countryG = item["country_g"].string_value();
        row.guid = item["guid"].int_value();
        row.gname = item["gname"].string_value();
        // In a list grouped by guild the identity sits in "_id" and the total in "sumValue", and
        // these replace what was read above. The type test comes first, so an entry with a missing
        // or mistyped id is skipped as a whole and never becomes a row with guild 0.
        if (guildIds) {
            const Json& id = item["_id"];
            if (!id["guid"].is_number() || !id["gname"].is_string())
                continue;
            row.guid = id["guid"].int_value();
            row.gname = id["gname"].string_value();
            row.countryG = id["country_g"].string_value();
            row.value = item["sumValue"].int64_value();
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

bool isOwnListRow(bool byGuild, const stTrainListRow& row)
{
    // Guilds are compared through the main scene's summary of the player's guild; without a main
    // scene no guild row counts as the player's own.
    if (byGuild)
        return MainScene::layer && row.guid == MainScene::layer->guildSummary.guid;
    return row.uid == ANetManager::getInstance()->userId;
}

namespace {

bool isOwn(const TrainListDescriptor& list, const stTrainListRow& row)
{
    // Among the lists filled by dataSet only the guild ranking compares guilds; the rest compare
    // the user id, even where a row also names a guild.
    return isOwnListRow(list.kind == TrainListDescriptor::guildRank, row);
}

} // namespace

engine::Ref<GuildTrainListPopup> GuildTrainListPopup::create(const TrainListDescriptor& list)
{
    return engine::make<GuildTrainListPopup>(list);
}

GuildTrainListPopup::GuildTrainListPopup(const TrainListDescriptor& list) : list(list)
{
    // The descriptor is held by reference, so it must outlive the popup; the constants in
    // trainLists do, a temporary would not. The layout is loaded here because init needs its
    // nodes.
    layer = this;
    rootNode = engine::loadLayout(list.layout);
}

GuildTrainListPopup::~GuildTrainListPopup()
{
    vContainer.clear();
    // A newer popup may have put itself in layer before this one is destroyed, and its pointer
    // must stay.
    if (layer == this)
        layer = nullptr;
}

bool GuildTrainListPopup::init()
{
    // The base class has to run first: the scroll nodes, the container and its size used below are
    // taken as ready after it.
    if (!MainBottomLayer::init() || !scrollNode || !scrollView || !container)
        return false;
    fitListAboveTabBar(scrollNode->findChild("panelBack"), containerSize.height);
    // The layout's own row becomes the first record, the pattern from which further rows follow.
    seedRows(vContainer, container);
    auto* close = scrollNode->child<engine::Button>("closeButton");
    close->setZoomScale(closeZoom);
    close->onTap([this] { touchCloseButton(); });
    noData = scrollNode->child("noData");
    noData->setVisible(false);
    localText(dynamic_cast<engine::Text*>(noData));
    // The war's layouts have other buttons under topMenu, so this has to branch off before the
    // lookups below. What both kinds need, the close button and the empty notice, is set up by
    // now.
    if (list.war())
        return initWar();
    engine::Node* topMenu = scrollNode->child("topMenu");
    localFitWidthText(topMenu->child<engine::Text>("menu1/label"), labelMinimum);
    menuTop = topMenu->child<engine::Button>("menu4");
    menuMine = topMenu->child<engine::Button>("menu5");
    leftButton = topMenu->child<engine::Button>("leftButton");
    rightButton = topMenu->child<engine::Button>("rightButton");
    rankTime = scrollNode->child<engine::Text>("rankTime");
    // The label's text is itself the format. It is saved here because dataSet writes the finished
    // text over it, and later fills need the placeholder again.
    timeFormat = DataLoader::getInstance()->getLocalizedString(rankTime->getString(), false);
    localFontTTF(rankTime);
    for (auto [button, act] : {std::pair{menuTop, &GuildTrainListPopup::touchTopButton},
                               std::pair{menuMine, &GuildTrainListPopup::touchMyButton},
                               std::pair{leftButton, &GuildTrainListPopup::touchLeftButton},
                               std::pair{rightButton, &GuildTrainListPopup::touchRightButton}}) {
        button->setZoomScale(buttonZoom);
        // The init capture is needed because a C++17 lambda cannot capture a structured binding by
        // its plain name.
        button->onTap([this, act = act] { (this->*act)(); });
    }
    localFitWidthText(menuTop, "label", labelMinimum);
    localFitWidthText(menuMine, "label", labelMinimum);
    for (engine::Button* button : {menuTop, menuMine})
        button->setVisible(list.tabs);
    for (engine::Button* button : {leftButton, rightButton})
        button->setVisible(list.paging);
    rankTime->setVisible(false);
    engine::Node* titles = scrollNode->child("titlePanel");
    // Without tabs the heads and the list move up into their place.
    if (!list.tabs)
        for (engine::Node* node :
             {titles, static_cast<engine::Node*>(scrollView), sliderBack, static_cast<engine::Node*>(slider), noData})
            if (node)
                node->setPositionY(node->getPositionY() + tabsHeight);
    for (int n = 1; n <= 5; ++n)
        localFitHeightText(titles, "label" + std::to_string(n), labelMinimum);
    listSlider.follow(scrollView, slider);
    if (modalBack)
        modalBack->setVisible(true);
    return true;
}

void GuildTrainListPopup::resizeScrollView()
{
    // The list reaches as far down as the room above the tab bar lets the frame reach.
    if (!scrollView)
        return;
    trainFrame::fitListScreen(scrollNode, scrollView, containerSize.height + 2 * rowGap);
    // The inner area is never shorter than the view, nor than one row with a gap above and below:
    // a row 60 high needs at least 60 + 2 * 10 = 80.
    const float height = std::max(scrollView->getContentSize().height, containerSize.height + 2 * rowGap);
    scrollView->setInnerContainerSize({innerSize.width, height});
    // The first row hangs from the top of the inner area, so its place must be worked out again
    // whenever the height changes: at a height of 400 it is 393.5.
    containerComputedPos = {containerPos.x, height - firstRowTop};
}

void GuildTrainListPopup::resizeSlider()
{
    listSlider.placeBeside();
}

void GuildTrainListPopup::onEnterFinished()
{
    MainBottomLayer::onEnterFinished();
    // The frame stays hidden until a good reply has filled it, so the player does not see an
    // unfilled list.
    scrollNode->setVisible(false);
    if (list.war()) {
        httpPostWar([] {
            if (layer)
                layer->scrollNode->setVisible(true);
        });
        return;
    }
    httpPostRank(1, page);
}

void GuildTrainListPopup::httpPostRank(int top, int asked)
{
    if (auto indicator = BottomLoadingPopup::create()) {
        indicator->setTag(loadingTag);
        listNode->addChild(indicator, BottomLoadingPopup::panelZ);
    }
    Json body{Json::object()};
    // A list without tabs sends neither member. The page goes along only for the top, since the
    // rows around the player are not paged.
    if (list.tabs)
        body["top"] = top;
    if (list.paging && top == 1)
        body["skip"] = asked;
    // Nothing captures this, because the popup can be closed while the request is under way. The
    // tab and page asked for travel in the lambda, so the reply can be matched with what is shown
    // by then.
    ANetManager::getInstance()->postHttpRequest(list.request, body, [top, asked](int, bool ok, const Json& reply) {
        if (!layer)
            return;
        // A page that did not come leaves the list on the page it shows.
        if (ok && reply["ret"].int_value() == 1 && (top == 1) == layer->topShown) {
            // Getting here means the reply belongs to the tab still shown. A top page keeps the
            // server's order and becomes the current page; the rows around the player are sorted
            // by rank, with equal ranks left in the order they came.
            layer->rows = trainListRows(reply, layer->list.kind == TrainListDescriptor::guildRank);
            if (top == 1)
                layer->page = asked;
            else
                std::stable_sort(layer->rows.begin(), layer->rows.end(),
                                 [](const stTrainListRow& a, const stTrainListRow& b) { return a.rank < b.rank; });
            layer->dataSet();
            layer->scrollNode->setVisible(true);
        }
        // This stands outside the test above, so the waiting indicator also goes after a failed or
        // outdated reply.
        layer->listNode->removeChildByTag(loadingTag);
    });
}

void GuildTrainListPopup::dataSet()
{
    // Records are reused between fills. Hiding them all first keeps the leftovers of a longer list
    // from showing under a shorter one.
    for (const auto& row : vContainer)
        row->widget->setVisible(false);
    const int count = static_cast<int>(rows.size());
    noData->setVisible(count == 0);
    scrollView->setVisible(count > 0);
    // The war's lists never set this label, hence the test. It is shown again further down, and
    // only for lists with tabs.
    if (rankTime)
        rankTime->setVisible(false);
    showPaging();
    if (count == 0)
        return;
    // Without a row of the player's own this stays 0, which falls under the first-screen limit
    // below and leaves the list at its top.
    int own = 0;
    layOutRows(vContainer, *scrollView, containerComputedPos, count, [this, &own](Container& row, std::size_t i) {
        if (list.war())
            row.dataSetWar(list, rows[i], mode == guilds);
        else
            row.dataSet(list, rows[i]);
        if (isOwnRow(rows[i]))
            own = static_cast<int>(i);
    });
    listSlider.saveInnerPosition();
    // The war's lists start at their top, wherever the player's row stands.
    if (topShown || list.war() || own <= firstScreenRows) {
        scrollView->jumpToTop();
        listSlider.jumpTo(0);
    } else {
        // The slider takes whole percents: row 25 of 80 gives 31.25 and so 31. The division is
        // done in double, as whole numbers would always give 0 here.
        listSlider.jumpTo(static_cast<float>(static_cast<int>(static_cast<double>(own) / count * 100)));
    }
    if (list.tabs) {
        rankTime->setString(formatText(timeFormat, {textOf("#Realtime")}));
        AUtil::fitTextCustomSizeWidth(rankTime, dataMinimum);
        rankTime->setVisible(DataLoader::getInstance()->language != russian);
    }
}

void GuildTrainListPopup::showPaging()
{
    // On the player's own tab the arrows are hidden by touchMyButton, so their state is left alone
    // until a top page arrives.
    if (!list.paging || !topShown)
        return;
    // Page 0 has no page before it, whether or not it holds rows; an empty page has none after it.
    setUsable(leftButton, page > 0);
    // The total number of pages is not known, so the end shows only by an empty page: from a last
    // page with rows one more step is possible, and it turns this arrow off.
    setUsable(rightButton, !rows.empty());
}

void GuildTrainListPopup::touchCloseButton()
{
    playButton();
    // Removal comes last, as it may release the popup, after which no member may be touched.
    removeFromParent();
}

void GuildTrainListPopup::touchTopButton()
{
    playButton();
    if (topShown)
        return;
    // This has to change before the request goes out, because the reply is accepted only if its
    // tab matches this flag.
    topShown = true;
    menuTop->loadTextureNormal(std::string(activeTab));
    menuMine->loadTextureNormal(std::string(idleTab));
    for (engine::Button* button : {leftButton, rightButton})
        button->setVisible(list.paging);
    // The page survives a visit to the own tab, so a player who left from page 3 comes back to
    // page 3.
    httpPostRank(1, page);
}

void GuildTrainListPopup::touchMyButton()
{
    playButton();
    if (!topShown)
        return;
    topShown = false;
    menuMine->loadTextureNormal(std::string(activeTab));
    menuTop->loadTextureNormal(std::string(idleTab));
    for (engine::Button* button : {leftButton, rightButton})
        button->setVisible(false);
    httpPostRank(0, page);
}

void GuildTrainListPopup::touchLeftButton()
{
    playButton();
    // Page 0 is the first, so no negative skip is ever sent, whatever state the button is in.
    if (page <= 0)
        return;
    // The page itself is not changed here. On page 2 a second tap before the reply asks for page 1
    // again, not page 0.
    httpPostRank(1, page - 1);
}

void GuildTrainListPopup::touchRightButton()
{
    playButton();
    httpPostRank(1, page + 1);
}

void GuildTrainListPopup::Container::setWidget(engine::Widget* row)
{
    widget = row;
    // A name the layout lacks gives null. The layouts carry different labels, so the filling code
    // has to test for it.
    const auto text = [row](std::string_view name) { return dynamic_cast<engine::Text*>(row->findChild(name)); };
    rank = text("rank");
    name = text("name");
    gname = text("gname");
    value = text("value");
    win = text("win");
    grade = text("grade");
    leagueName = text("leagueName");
    rankValue = text("rankValue");
    leagueValue = text("leagueValue");
    flag = row->findChild<engine::ImageView>("flag");
    flagG = row->findChild<engine::ImageView>("flag_g");
    if (name)
        nameX = name->getPositionX();
    if (gname)
        gnameX = gname->getPositionX();
    leagueFormat = textOf("#LeagueNo");
    for (engine::Text* figure : {rank, value, win, grade, leagueName, rankValue, leagueValue})
        if (figure)
            localFontTTF(figure);
    for (engine::Text* typed : {name, gname})
        if (typed)
            localFontSystem(typed);
}

void GuildTrainListPopup::Container::dataSet(const TrainListDescriptor& list, const stTrainListRow& shown)
{
    const bool own = isOwn(list, shown);
    // The tint is set for both cases because a reused row may still wear the last one. The guild
    // mates' list marks the player by the colour of the name instead, further down.
    widget->setColor(own && list.kind != TrainListDescriptor::memberRank ? ownRow : otherRow);
    // Labels missing from this layout are passed over. With fit set, a long text is squeezed into
    // its width, with dataMinimum as the lower limit.
    const auto set = [](engine::Text* text, const std::string& content, bool fit) {
        if (!text)
            return;
        text->setString(content);
        if (fit)
            AUtil::fitTextCustomSizeWidth(text, dataMinimum);
    };
    const std::string rankText = shown.rank == 0 ? std::string("-") : grouped(shown.rank);
    switch (list.kind) {
    // A value below 1 counts as not ranked: rank 7 with value 0 shows a dash in both places.
    case TrainListDescriptor::guildRank:
    case TrainListDescriptor::userRank:
        set(rank, shown.value < 1 ? std::string("-") : rankText, false);
        set(value, shown.value < 1 ? std::string("-") : grouped(shown.value), true);
        set(name, training::shownName(shown.name, shown.uid), true);
        set(gname, shown.gname, true);
        set(win, formatText("%d/%d", {shown.win, shown.lose}), false);
        break;
    case TrainListDescriptor::arenaRank:
        // The arena ranks by points, which its rows leave out.
        set(rank, rankText, false);
        set(name, training::shownName(shown.name, shown.uid), true);
        set(gname, shown.gname, true);
        set(win, formatText("%d/%d", {shown.win, shown.lose}), false);
        break;
    case TrainListDescriptor::memberRank: {
        // The sign of the rank carries a state: below 0 gives a tinted X, 0 a dash, and above 0
        // the number. The value shows only for a rank above 0. Both branches set the colour, since
        // the row may have held another member before.
        if (shown.rank < 0) {
            set(rank, "X", false);
            rank->setTextColor(struckOut);
        } else {
            set(rank, rankText, false);
            rank->setTextColor(otherRow);
        }
        set(value, shown.rank <= 0 ? std::string("-") : grouped(shown.value), false);
        set(win, formatText("%d/%d", {shown.win, shown.lose}), false);
        // Grades outside 1 to 5 are shown as the lowest, so a text key always exists within that
        // range: 0 and 9 both become 5, while 3 stays 3.
        const int shownGrade = shown.grade < 1 || shown.grade > lowestGrade ? lowestGrade : shown.grade;
        set(grade, textOf("#GuildGrade_" + std::to_string(shownGrade)), true);
        set(name, training::shownName(shown.name, shown.uid), true);
        if (name)
            name->setTextColor(own ? ownRow : otherRow);
        break;
    }
    case TrainListDescriptor::warRank:
    case TrainListDescriptor::warLegend:
        // The war's lists fill their rows in dataSetWar.
        break;
    case TrainListDescriptor::legend:
    case TrainListDescriptor::myLegend: {
        // The champions' list raises a negative season to 0; the player's own list prints the
        // number as it came.
        const int season = list.kind == TrainListDescriptor::legend ? std::max(0, shown.leaqueNo) : shown.leaqueNo;
        set(leagueName, formatText(AUtil::formatEnglishSt(leagueFormat, season), {season}), true);
        set(gname, shown.gname, true);
        set(value, grouped(shown.value), false);
        set(rankValue, shown.rank == 0 ? std::string("-") : grouped(shown.rank), false);
        set(leagueValue, shown.rank == 0 ? std::string("-") : grouped(shown.value), false);
        break;
    }
    }
    if (flag && !shown.country.empty())
        showFlag(flag, shown.country);
    if (flagG && !shown.countryG.empty())
        showFlag(flagG, shown.countryG);
    // In the guild ranking the guild's country goes into the main flag. It must come after the
    // player's country above, which it replaces.
    if (list.kind == TrainListDescriptor::guildRank && flag && !shown.countryG.empty())
        showFlag(flag, shown.countryG);
}
