/*
 * Shows an event's ranking as a popup with two parts: a board of summed scores on top and a
 * scrolling list of daily places below. A subclass's create() builds the popup, init() finds the
 * layout's nodes and keeps its first rows as templates, and dataSet() sends the request.
 * applyReply() turns the reply into `totals` and `days`, and dataListSet() ranks them and writes
 * them into texts. Three thin subclasses choose the layout and the board form, and each keeps a
 * static `layer` pointer that tells a late reply whether its popup is still the current one.
 */
#include "social/EventRankPopups.h"

#include "app/BottomLoadingPopup.h"
#include "app/MainBottomLayer.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "app/kit/ListLayout.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "state/UserDataManager.h"

#include <algorithm>

namespace {

constexpr int rankingRequest = 6109;
constexpr float buttonZoom = -0.1f;
constexpr float labelFloor = 12;
constexpr float valueFloor = 14;
// The ten and twenty line boards look up nodes "rank1" to "rank10" or "rank20" in init(), so these
// counts must match the layouts.
constexpr std::size_t tenLines = 10;
constexpr std::size_t twentyLines = 20;
/// The rows board holds 33 rows of three.
constexpr std::size_t rowsBoardTotals = 99;
// Must equal the size of RankContainer::texts, since the row count is worked out from this and the
// slots come from that array.
constexpr int totalsPerRow = 3;
constexpr engine::Size totalTextSize{210, 35};
constexpr ListLayout dayLayout{.gap = 5};
constexpr engine::Color oddDay{0, 0, 0, 255};
constexpr engine::Color evenDay{50, 50, 50, 255};
constexpr engine::Color ownRow{255, 255, 115, 255};

void playButtonSound()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
}

} // namespace

// Places are given by comparing each total with the one before it, so the sort has to come first.
// Sums 40, 50, 30, 40 become 50, 40, 40, 30 with places 1, 2, 2, 4.
void rankTotals(std::vector<stEventTotalInfoR>& totals, std::size_t board)
{
    // The stable sort keeps players with equal sums in the order the reply listed them.
    std::stable_sort(totals.begin(), totals.end(),
                     [](const stEventTotalInfoR& a, const stEventTotalInfoR& b) { return a.sum > b.sum; });
    // The cut goes by position and not by place: on a ten-line board an eleventh total is dropped
    // even if it ties with the tenth.
    if (totals.size() > board)
        totals.resize(board);
    // A tie copies the place of its predecessor, which is already set because the loop runs
    // upwards; otherwise the place is the position plus one, which leaves the gap after a tie.
    for (std::size_t index = 0; index < totals.size(); ++index)
        totals[index].rank = index > 0 && totals[index - 1].sum == totals[index].sum ? totals[index - 1].rank
                                                                                     : static_cast<int>(index) + 1;
}

engine::Color twentyBoardColour(int line)
{
    const int step = line - 1;
    return {255, static_cast<std::uint8_t>(255 - 5 * step), static_cast<std::uint8_t>(12.75 * step), 255};
}

// Blue climbs by one step a slot while red falls over the first half of the totals and rises again
// over the second. With 10 totals the step is 25.5: slot 0 is (255, 255, 0), slot 5 is (127, 255,
// 127) and slot 10 is (255, 255, 255).
std::vector<engine::Color> rowsBoardColours(int totals, int slots)
{
    std::vector<engine::Color> colours;
    const double step = totals > 0 ? 255.0 / totals : 0;
    double red = 255;
    double blue = 0;
    for (int slot = 0; slot < slots; ++slot) {
        colours.push_back({static_cast<std::uint8_t>(red), 255, static_cast<std::uint8_t>(blue), 255});
        // Rows are filled up to three slots, so there can be more slots than totals; the limits
        // keep those extra slots inside the byte range.
        blue = std::min(255.0, blue + step);
        red = std::clamp(slot < totals / 2 ? red - step : red + step, 0.0, 255.0);
    }
    return colours;
}

// The layout is loaded before init() runs, and init() returns false if there is no root node.
EventRankPopup::EventRankPopup(std::string_view layout, Board board) : board(board)
{
    rootNode = engine::loadLayout(layout);
}

std::size_t EventRankPopup::boardSize() const
{
    return board == Board::ten ? tenLines : board == Board::twenty ? twentyLines : rowsBoardTotals;
}

// Looks up the nodes the later steps write to and hides everything that has no data yet. The first
// board row and the first day row of the layout stay as entry 0 of their vectors, serving both as
// real rows and as the source of clones.
bool EventRankPopup::init()
{
    if (!BaseLayer::init() || !rootNode)
        return false;
    setKeypadEnabled(true);
    popup = centerNode->child("popup");
    localFitWidthText(popup->child("titleBack"), "title", labelFloor);
    engine::Node* scrollNode = popup->child("scrollNode");
    topMenu = scrollNode->child("topMenu");
    topMenu->setVisible(false);
    localFitWidthText(topMenu, "title", labelFloor);
    if (board == Board::rows) {
        rankListView = topMenu->child<engine::ListView>("rankListView");
        rankListView->setClippingEnabled(true);
        auto first = std::make_unique<RankContainer>();
        first->widget = rankListView->child("rank1");
        // The row widget is itself the first text, and each further text is a child of the one
        // before, so hiding a text also hides those after it in the row.
        first->texts[0] = dynamic_cast<engine::Text*>(first->widget);
        first->texts[1] = first->texts[0]->child<engine::Text>("label2");
        first->texts[2] = first->texts[1]->child<engine::Text>("label3");
        first->widget->setVisible(false);
        rankRows.push_back(std::move(first));
    } else {
        // The fixed boards have all their lines in the layout, so `lines` is complete here; the
        // rows board fills it in setRankMaxContainer() once the number of totals is known.
        for (std::size_t line = 1; line <= boardSize(); ++line) {
            auto* text = topMenu->child<engine::Text>("rank" + std::to_string(line));
            text->setVisible(false);
            if (board == Board::ten)
                localFontSystem(text);
            lines.push_back(text);
        }
    }
    scrollView = scrollNode->child<engine::ScrollView>("page2/scrollView");
    scrollView->setClippingEnabled(true);
    engine::Node* rowTemplate = scrollView->child("container");
    // Position and height are read from the untouched template, because dataListSet() moves that
    // row and places every day row from these values.
    templatePosition = rowTemplate->getPosition();
    templateHeight = rowTemplate->getContentSize().height;
    auto first = std::make_unique<Container>();
    first->widget = rowTemplate;
    first->leagueName = localFontTTF(rowTemplate, "leagueName");
    first->nickName = rowTemplate->child<engine::Text>("nickName");
    first->leagueValue = localFontTTF(rowTemplate, "leagueValue");
    localFontSystem(first->nickName);
    rowTemplate->setVisible(false);
    rows.push_back(std::move(first));
    auto* okButton = scrollNode->child<engine::Button>("okButton");
    okButton->setZoomScale(buttonZoom);
    localFitWidthText(okButton, "label", labelFloor);
    okButton->onTap([this] { touchCloseButton(); });
    noData = localText(scrollNode, "noData");
    noData->setVisible(false);
    auto* slider = scrollNode->child<engine::Slider>("page2/slider");
    slider->setMaxPercent(100);
    listSlider.attach(scrollView, slider, scrollNode->child("page2/sliderBack"), {});
    return true;
}

// Locks the popup's panel behind a loading layer and sends the request; applyReply() undoes both.
// It uses nodes found by init(), so it must come after it.
void EventRankPopup::dataSet()
{
    if (auto loading = FullLoadingPopup::create()) {
        // The weak reference lets the loading layer's callback run harmlessly after the panel has
        // been destroyed.
        engine::Weak<engine::Node> panel(popup);
        loading->dataSet(
            [panel] {
                if (auto* live = dynamic_cast<engine::Widget*>(panel.get()))
                    live->setEnabled(true);
            },
            "");
        addChild(loading, FullLoadingPopup::sceneZ, loadingTag);
    }
    if (auto* panel = dynamic_cast<engine::Widget*>(popup))
        panel->setEnabled(false);
    engine::ValueMap body;
    if (board == Board::rows)
        body["v2"] = 1;
    // Two checks guard a late reply: the weak reference is empty if this popup is gone, and
    // isLive() is false if a newer popup of the same class has taken over `layer`.
    engine::Weak<EventRankPopup> self(this);
    sendRequest(rankingRequest, std::move(body), [self](int, bool ok, const engine::ValueMap& reply) {
        EventRankPopup* live = self.get();
        if (live && live->isLive())
            live->applyReply(ok, reply);
    });
}

// A failed reply shows the top part with its lines still hidden and leaves the lists as they were.
// The panel is unlocked and the loading layer removed on every path, so the popup can still be
// closed.
void EventRankPopup::applyReply(bool ok, const engine::ValueMap& reply)
{
    topMenu->setVisible(true);
    if (ok) {
        const engine::ValueVector& total = engine::valueAt(reply, "total").asValueVector();
        if (total.empty()) {
            // The day list goes with its slider: a slider beside nothing would say there is more to see.
            scrollView->getParent()->setVisible(false);
            scrollView->setVisible(false);
            if (rankListView)
                rankListView->setVisible(false);
            for (engine::Text* line : lines)
                line->setVisible(false);
            noData->setVisible(true);
        } else {
            // Must come before dataListSet(), which writes through `lines`; on the rows board that
            // vector is empty until this call. The count is capped at 99, so 120 totals still make
            // 33 rows.
            if (board == Board::rows)
                setRankMaxContainer(static_cast<int>(std::min(total.size(), rowsBoardTotals)));
            for (const engine::Value& each : total) {
                const engine::ValueMap& entry = each.asValueMap();
                stEventTotalInfoR read;
                const engine::Value& id = engine::valueAt(entry, "_id");
                // `_id` comes in two shapes: a map with the uid and the name, or the bare uid. In
                // the second case the name stays empty here.
                if (id.isMap()) {
                    read.uid = intOf(id.asValueMap(), "uid");
                    read.name = textIn(id.asValueMap(), "name");
                } else {
                    read.uid = id.asInt();
                }
                read.sum = intOf(entry, "sum");
                totals.push_back(std::move(read));
            }
            for (const engine::Value& each : engine::valueAt(reply, "list").asValueVector()) {
                const engine::ValueMap& entry = each.asValueMap();
                days.push_back({intOf(entry, "type"), intOf(entry, "eventNo"), intOf(entry, "uid"),
                                textIn(entry, "name"), textIn(entry, "title"), intOf(entry, "rank"),
                                textIn(entry, "rankStr"), intOf(entry, "rankValue")});
            }
            dataListSet();
        }
    }
    if (auto* panel = dynamic_cast<engine::Widget*>(popup))
        panel->setEnabled(true);
    removeChildByTag(loadingTag);
}

// The row count is rounded up, with at least one row: 10 totals give (10 + 2) / 3 = 4 rows and 12
// slots. Rows are added by cloning the first and are not removed.
void EventRankPopup::setRankMaxContainer(int count)
{
    const int rowCount = std::max(1, (count + totalsPerRow - 1) / totalsPerRow);
    for (engine::Text* text : rankRows.front()->texts)
        text->setContentSize(totalTextSize);
    while (static_cast<int>(rankRows.size()) < rowCount) {
        auto copy = engine::clone(rankRows.front()->widget);
        auto row = std::make_unique<RankContainer>();
        row->widget = copy.get();
        row->texts[0] = dynamic_cast<engine::Text*>(copy.get());
        row->texts[1] = row->texts[0]->child<engine::Text>("label2");
        row->texts[2] = row->texts[1]->child<engine::Text>("label3");
        for (engine::Text* text : row->texts)
            text->setContentSize(totalTextSize);
        copy->setUserData(static_cast<std::int64_t>(rankRows.size()));
        rankListView->pushBackItem(dynamic_cast<engine::Widget*>(copy.get()));
        rankRows.push_back(std::move(row));
    }
    // Flattens the rows into place order, so that index 3 is the first text of the second row and
    // dataListSet() can treat all boards alike.
    lines.clear();
    for (const auto& row : rankRows)
        for (engine::Text* text : row->texts)
            lines.push_back(text);
    const std::vector<engine::Color> colours = rowsBoardColours(count, static_cast<int>(lines.size()));
    for (std::size_t slot = 0; slot < lines.size(); ++slot) {
        lines[slot]->setTextColor(colours[slot]);
        lines[slot]->setVisible(false);
    }
    // Hiding the slots also hid the rows, since a row is its own first text; this shows them
    // again, and dataListSet() then decides slot by slot.
    for (const auto& row : rankRows)
        row->widget->setVisible(true);
    auto* title = topMenu->child<engine::Text>("title");
    // The range is appended to whatever the title already says, so this function expects to run
    // once per popup.
    title->setString(title->getString() + " [ 1 ~ " + std::to_string(count) + " ]");
}

// Fills the board first and the day list second, from `totals` and `days` as applyReply() left
// them.
void EventRankPopup::dataListSet()
{
    if (board != Board::rows)
        for (stEventTotalInfoR& total : totals) {
            // The fixed boards take the name from the player's first day entry with the same uid.
            // A player without one gets an empty name.
            const auto day = std::ranges::find(days, total.uid, &stEventInfoR::uid);
            total.name = day != days.end() ? day->name : std::string();
        }
    // The limit is the smaller of the board's size and the texts that exist, which keeps
    // `lines[index]` below in range.
    rankTotals(totals, std::min(boardSize(), lines.size()));
    for (engine::Text* line : lines)
        line->setVisible(false);
    for (std::size_t index = 0; index < totals.size(); ++index) {
        const stEventTotalInfoR& total = totals[index];
        engine::Text* line = lines[index];
        line->setString(board == Board::rows ? formatText("%d: %s:%d", {total.rank, total.name, total.sum})
                                             : formatText("%d: %s(%d)", {total.rank, total.name, total.sum}));
        if (board == Board::twenty)
            line->setTextColor(twentyBoardColour(static_cast<int>(index) + 1));
        line->setVisible(true);
        // Fitting follows setString() because it depends on the width of the new text.
        AUtil::fitTextCustomSizeWidth(line, valueFloor);
    }

    const int count = static_cast<int>(days.size());
    const float first = dayLayout.fit(*scrollView, count, templateHeight, templatePosition.y);
    // The first row already exists, so cloning starts from the second. The scroll view holds the
    // clones as children, while `rows` keeps plain pointers to them.
    while (static_cast<int>(rows.size()) < count) {
        auto copy = engine::clone(rows.front()->widget);
        scrollView->addChild(copy);
        auto row = std::make_unique<Container>();
        row->widget = copy.get();
        row->leagueName = copy->child<engine::Text>("leagueName");
        row->nickName = copy->child<engine::Text>("nickName");
        row->leagueValue = copy->child<engine::Text>("leagueValue");
        rows.push_back(std::move(row));
    }
    // Runs over the rows and not the days, so that with no days the template row is hidden too.
    for (std::size_t index = 0; index < rows.size(); ++index) {
        Container& row = *rows[index];
        const bool used = index < days.size();
        row.widget->setVisible(used);
        if (!used)
            continue;
        row.widget->setPosition(templatePosition.x, dayLayout.rowY(first, static_cast<int>(index), templateHeight));
        row.dataSet(days[index]);
    }
    scrollView->jumpToTop();
    // Comes after the jump to the top, so the position saved is that of the freshly laid out list.
    listSlider.saveInnerPosition();
}

// Writes one day entry into the row's texts; an entry with rankValue 120 ends in "(120)". Odd days
// get a black background and even days a dark grey one, so neighbouring days stand apart.
void EventRankPopup::Container::dataSet(const stEventInfoR& row)
{
    nickName->setString(row.name);
    leagueName->setString(std::to_string(row.eventNo) + " " + textOf("#Day"));
    leagueValue->setString(formatText(AUtil::formatEnglishSt(textOf("#Rank"), row.rank), {std::to_string(row.rank)}) +
                           "(" + std::to_string(row.rankValue) + ")");
    for (engine::Text* text : {nickName, leagueName, leagueValue})
        AUtil::fitTextCustomSizeWidth(text, valueFloor);
    if (auto* back = dynamic_cast<engine::Panel*>(widget))
        back->setBackgroundColor(row.eventNo % 2 == 1 ? oddDay : evenDay);
    // The player's own entries are picked out by uid. Both colours are set explicitly, so a row
    // gets the right one whatever it showed before.
    const bool mine = row.uid == UserDataManager::getInstance()->userId.get();
    for (engine::Text* text : {nickName, leagueName, leagueValue})
        text->setTextColor(mine ? ownRow : engine::Color{255, 255, 255, 255});
}

// Goes by each text's own visible flag, so slots without a total are left out and the result is
// empty until a reply has filled the board.
std::vector<std::string> EventRankPopup::boardLines() const
{
    std::vector<std::string> shown;
    for (const engine::Text* line : lines)
        if (line->isVisible())
            shown.push_back(line->getString());
    return shown;
}

void EventRankPopup::touchCloseButton()
{
    playButtonSound();
    removeFromParent();
}

void EventRankPopup::onKeyReleased(engine::Key key)
{
    // The key is compared first, so BackKey::take() is called for the back key alone; the popup
    // closes only if that call returns true.
    if (key == engine::Key::Back && BackKey::take())
        removeFromParent();
}

// ---- The three boards ----------------------------------------------------------------------------------------------

FullEventChusukRankPopup* FullEventChusukRankPopup::layer = nullptr;

// Sends the request only once the popup has been made successfully, since dataSet() needs the
// nodes from init(). The caller receives the popup with its reply still pending.
engine::Ref<FullEventChusukRankPopup> FullEventChusukRankPopup::create()
{
    auto popup = engine::make<FullEventChusukRankPopup>();
    if (popup)
        popup->dataSet();
    return popup;
}

FullEventChusukRankPopup::FullEventChusukRankPopup() : EventRankPopup("FullEventChusukRankPopup.csb", Board::ten)
{
    // The newest popup of the class takes the pointer, which makes isLive() false for an older one
    // still waiting for its reply.
    layer = this;
}

FullEventChusukRankPopup::~FullEventChusukRankPopup()
{
    // An older popup may be destroyed after a newer one has been built; the check keeps it from
    // clearing the newer one's pointer.
    if (layer == this)
        layer = nullptr;
}

FullEvent20RankPopup* FullEvent20RankPopup::layer = nullptr;

// Follows the same steps as the ten-line board, with a `layer` of its own, so popups of different
// classes don't displace each other.
engine::Ref<FullEvent20RankPopup> FullEvent20RankPopup::create()
{
    auto popup = engine::make<FullEvent20RankPopup>();
    if (popup)
        popup->dataSet();
    return popup;
}

FullEvent20RankPopup::FullEvent20RankPopup() : EventRankPopup("FullEvent20RankPopup.csb", Board::twenty)
{
    layer = this;
}

FullEvent20RankPopup::~FullEvent20RankPopup()
{
    if (layer == this)
        layer = nullptr;
}

FullEventOtherRankPopup* FullEventOtherRankPopup::layer = nullptr;

engine::Ref<FullEventOtherRankPopup> FullEventOtherRankPopup::create()
{
    auto popup = engine::make<FullEventOtherRankPopup>();
    if (popup)
        popup->dataSet();
    return popup;
}

// Board::rows makes init() look for the list view, adds `v2` to the request and has the board's
// rows built from the reply.
FullEventOtherRankPopup::FullEventOtherRankPopup() : EventRankPopup("FullEventOtherRankPopup.csb", Board::rows)
{
    layer = this;
}

FullEventOtherRankPopup::~FullEventOtherRankPopup()
{
    if (layer == this)
        layer = nullptr;
}
