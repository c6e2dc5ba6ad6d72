/*
 * Lists a league's finished seasons in one of four forms: league or defence, champions or the
 * player's own. The constructor picks the layout by kind, init seeds and binds the rows, and
 * dataSet picks the matching list and lays out a row for each record. A row takes its format texts
 * once in setWidget and fills them in the overload for its record type. Widgets that a layout may
 * lack stay null and are skipped. The rows are static and are emptied when the layer is destroyed.
 */
#include "league/BottomPvPLegendLayer.h"

#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "app/kit/Flag.h"
#include "app/kit/ListLayout.h"
#include "app/kit/TabArea.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"

#include "league/LeagueRows.h"
#include <algorithm>

BottomPvPLegendLayer* BottomPvPLegendLayer::layer = nullptr;
std::vector<std::unique_ptr<BottomPvPLegendLayer::Container>> BottomPvPLegendLayer::vContainer;

namespace {

constexpr float labelMinimum = 12;
constexpr float dataMinimum = 14;
constexpr int russian = 7;

// The format passes through formatEnglishSt together with the number before the number is filled
// in, so the wording can depend on it.
std::string seasonText(const std::string& format, int number)
{
    return formatText(AUtil::formatEnglishSt(format, number), {number});
}

// Russian bypasses the localized format and shows bare figures: 12 wins and 3 losses read "12 /
// 3".
std::string recordText(const std::string& format, int win, int lose)
{
    return formatText(DataLoader::getInstance()->language == russian ? "%d / %d" : format, {win, lose});
}

} // namespace

engine::Ref<BottomPvPLegendLayer> BottomPvPLegendLayer::create(const LeagueDescriptor& league, Kind kind)
{
    return engine::make<BottomPvPLegendLayer>(league, kind);
}

// The layout is chosen from the parameter `kind`, not the member of the same name: the base class
// is built first, when the member has no value yet.
BottomPvPLegendLayer::BottomPvPLegendLayer(const LeagueDescriptor& league, Kind kind)
    : LeagueListLayer(kind == champions ? league.seasons.legendLayout : league.seasons.myLegendLayout), league(league),
      kind(kind)
{
    layer = this;
}

BottomPvPLegendLayer::~BottomPvPLegendLayer()
{
    vContainer.clear();
    // Cleared only while it still points here, so that destroying this layer does not wipe the
    // pointer to another.
    if (layer == this)
        layer = nullptr;
}

bool BottomPvPLegendLayer::init()
{
    if (!MainBottomLayer::init())
        return false;
    // Must come before dataSet, which returns at once while there are no rows.
    seedRows(vContainer, container);
    bindList();
    standInTabArea();
    engine::Node* titles = listNode->child("titlePanel");
    for (int i = 1; i <= 3; ++i)
        localFitWidthText(titles->child<engine::Text>("label" + std::to_string(i)), labelMinimum);
    localFitWidthText(listNode->child<engine::Text>("titleBack/titleText"), labelMinimum);
    // Shows the lists as they stand now; records that arrive later need another call.
    dataSet();
    return true;
}

void BottomPvPLegendLayer::dataSet()
{
    if (!scrollView || vContainer.empty())
        return;
    const bool defence = league.mode == leagueMode::defence;
    const bool champs = kind == champions;
    // The defence has one list of each kind, while the other leagues' are picked by mode. This
    // choice and the one in the row filler below must agree, or a row's index could run past the
    // end of its list.
    const std::size_t rows = defence ? (champs ? LeagueLists::vDefLegend.size() : LeagueLists::vMyDefLegend.size())
                                     : (champs ? LeagueLists::vPvPLegend.of(league.mode).size()
                                               : LeagueLists::vMyPvPLegend.of(league.mode).size());
    const int count = static_cast<int>(rows);
    noData->setVisible(count == 0);
    scrollView->setVisible(count > 0);
    // Either slider part may be missing from the layout.
    for (engine::Node* side : {static_cast<engine::Node*>(slider), sliderBack})
        if (side)
            side->setVisible(count > 0);
    // With no records the notice stands in for the list, and the rows keep their old content
    // behind the hidden view.
    if (count == 0)
        return;
    layOutRows(vContainer, *scrollView, containerComputedPos, count, [&](Container& row, std::size_t index) {
        if (defence && champs)
            row.dataSet(LeagueLists::vDefLegend[index]);
        else if (defence)
            row.dataSet(LeagueLists::vMyDefLegend[index]);
        else if (champs)
            row.dataSet(LeagueLists::vPvPLegend.of(league.mode)[index]);
        else
            row.dataSet(LeagueLists::vMyPvPLegend.of(league.mode)[index]);
    });
    // List and slider go back to the start together, so a refill never leaves them at different
    // places.
    scrollView->jumpToTop();
    listSlider.saveInnerPosition();
    listSlider.jumpTo(0);
}

// The season name and value must exist in every layout, as they are used here unchecked. The
// nickname, rank and flag are optional and are tested before each use.
void BottomPvPLegendLayer::Container::setWidget(engine::Widget* row)
{
    widget = row;
    leagueName = row->child<engine::Text>("leagueName");
    leagueValue = row->child<engine::Text>("leagueValue");
    nickName = row->findChild<engine::Text>("nickName");
    rankValue = row->findChild<engine::Text>("rankValue");
    flag = row->findChild<engine::ImageView>("flag");
    leagueFormat = textOf("#LeagueNo");
    // The layout's own text serves as the format, so it has to be read before a dataSet writes a
    // record over it.
    valueFormat = DataLoader::getInstance()->getLocalizedString(leagueValue->getString(), false);
    localFontTTF(leagueName);
    localFontTTF(leagueValue);
    if (nickName)
        localFontSystem(nickName);
}

void BottomPvPLegendLayer::Container::dataSet(const stPvPLegend& legend)
{
    // A season number below 0 from the server reads as 0.
    const int number = std::max(legend.no, 0);
    leagueName->setString(seasonText(leagueFormat, number));
    AUtil::fitTextCustomSizeWidth(leagueName, dataMinimum);
    if (nickName) {
        nickName->setString(legend.name);
        AUtil::fitTextCustomSizeWidth(nickName, dataMinimum);
    }
    leagueValue->setString(recordText(valueFormat, legend.win, legend.lose));
    AUtil::fitTextCustomSizeWidth(leagueValue, dataMinimum);
    // An empty country leaves the flag image as it was.
    if (flag && !legend.country.empty())
        showFlag(flag, legend.country);
}

void BottomPvPLegendLayer::Container::dataSet(const stMyPvPLegend& legend)
{
    leagueName->setString(seasonText(leagueFormat, legend.leaqueNo));
    AUtil::fitTextCustomSizeWidth(leagueName, dataMinimum);
    // Rank 0 means no rank and shows as a dash.
    if (rankValue)
        rankValue->setString(legend.rank == 0 ? std::string("-")
                                              : GameMaster::toStringCommaEx(std::int64_t{legend.rank}));
    leagueValue->setString(recordText(valueFormat, legend.win, legend.lose));
}

void BottomPvPLegendLayer::Container::dataSet(const stDefLegend& legend)
{
    // As for the league champions, a negative season number reads as 0: -1 becomes 0, while 4
    // stays 4.
    leagueName->setString(seasonText(leagueFormat, std::max(legend.no, 0)));
    AUtil::fitTextCustomSizeWidth(leagueName, dataMinimum);
    if (nickName) {
        nickName->setString(legend.name);
        AUtil::fitTextCustomSizeWidth(nickName, dataMinimum);
    }
    // A single figure takes the place of the win and loss record, so valueFormat goes unused for
    // the defence.
    leagueValue->setString(GameMaster::toStringCommaEx(std::int64_t{legend.kill}));
    if (flag && !legend.country.empty())
        showFlag(flag, legend.country);
}

void BottomPvPLegendLayer::Container::dataSet(const stMyDefLegend& legend)
{
    leagueName->setString(seasonText(leagueFormat, legend.leaqueNo));
    AUtil::fitTextCustomSizeWidth(leagueName, dataMinimum);
    // Here rank 0 is spelled out with a localized text, where the other leagues show a dash.
    if (rankValue)
        rankValue->setString(legend.rank == 0 ? textOf("#NoRank")
                                              : GameMaster::toStringCommaEx(std::int64_t{legend.rank}));
    leagueValue->setString(GameMaster::toStringCommaEx(std::int64_t{legend.kill}));
}
