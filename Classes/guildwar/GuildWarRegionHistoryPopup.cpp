/*
 * Shows one region's war log a page at a time, with the guild and the names that hold the region
 * above it. Entering hides the content and posts a request for the current page; a good answer
 * fills the holders and the history, and dataSet then writes both to the screen and sets the
 * paging buttons. Those buttons move the page by one and post again. An answer can outlast the
 * popup, so it reaches it through the static layer, which is null once the popup is gone. The
 * opener has to set the region before the request is posted, or key 0 is sent.
 */
#include "guildwar/GuildWarRegionHistoryPopup.h"

#include "app/BottomLoadingPopup.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "app/kit/GuildRowList.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "core/plain/Format.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "guildwar/RegionGrid.h"

#include <array>
#include <utility>

namespace {

constexpr float minimumDataSize = 14;
constexpr float titleMinimum = 12;
constexpr float rowFontSize = 20;
constexpr float pagingZoom = -0.1f;
constexpr int loadingZ = 10000;
constexpr int holderNames = 3;
constexpr int titleLabels = 4;
constexpr float rowGap = 5;
constexpr engine::Color greyed{100, 100, 100, 255};
constexpr engine::Color white{255, 255, 255, 255};

/// The kinds of the region's log, which are the war channel's broadcasts.
enum LogKind {
    attackBegun = 9101,
    attackEnded = 9102,
    captiveFreed = 9104,
    captiveTaken = 9105,
    conquered = 9106,
    supported = 9107
};
/// The colours of the result texts that are no log kind: an attack won and an attack lost.
constexpr int attackWon = 1000;
constexpr int attackLost = 1001;
// The reasons a lost attack carries in its "type" field; with another value the row's text ends
// after the colon.
constexpr int givenUp = 1;
constexpr int connectionLost = 2;

// attackEnded has no colour here, because its rows pass attackWon or attackLost instead. Those two
// codes differ from the log kinds, so one table serves both.
constexpr std::array<std::pair<int, engine::Color>, 7> resultColours{{
    {attackBegun, {255, 78, 78, 255}},
    {attackWon, {144, 238, 144, 255}},
    {attackLost, {255, 192, 203, 255}},
    {captiveFreed, {255, 162, 255, 255}},
    {captiveTaken, {156, 156, 255, 255}},
    {conquered, {255, 255, 0, 255}},
    {supported, {255, 126, 0, 255}},
}};

// Searches the table in order and falls back to white for a code it doesn't list.
engine::Color resultColour(int code)
{
    for (const auto& [kind, colour] : resultColours)
        if (kind == code)
            return colour;
    return white;
}

void playButton()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
}

} // namespace

GuildWarRegionHistoryPopup* GuildWarRegionHistoryPopup::layer = nullptr;

void GuildWarRegionHistoryPopup::Container::setWidget(engine::Node* node)
{
    widget = node;
}

void GuildWarRegionHistoryPopup::Container::setRetText(const std::string& text, int code)
{
    auto* ret = widget->child<engine::Text>("ret");
    // Rows are reused from page to page, so the size goes back to 20 before fitting; a short text
    // would otherwise keep the size a longer one was fitted to.
    ret->setFontSize(rowFontSize);
    ret->setString(text);
    ret->setColor(resultColour(code));
    AUtil::fitTextCustomSizeWidth(ret, minimumDataSize);
}

// Fills the row from one log line: name, guild and age first, then a result text chosen by the
// kind in "p". The kind also picks which further fields are read: "succ" and "type" for an ended
// attack, "id" and "e" for a captive.
void GuildWarRegionHistoryPopup::Container::dataSet(const engine::ValueMap& line)
{
    const std::pair<const char*, std::string> texts[] = {
        {"name", textIn(line, "name")},
        {"guild", textIn(line, "gname")},
        {"day", GameMaster::toStringTimeLeft(intOf(line, "min"))},
    };
    for (const auto& [name, value] : texts) {
        auto* text = widget->child<engine::Text>(name);
        text->setFontSize(rowFontSize);
        text->setString(value);
        AUtil::fitTextCustomSizeWidth(text, minimumDataSize);
    }
    switch (intOf(line, "p")) {
    case attackBegun: setRetText(textOf("IO_War_B_Attack"), attackBegun); break;
    case attackEnded:
        // One kind covers both outcomes: "succ" of 1 is a win, and any other value is a loss that
        // adds its reason.
        if (intOf(line, "succ") == 1) {
            setRetText(textOf("IO_War_B_Attack_S"), attackWon);
        } else {
            const int reason = intOf(line, "type");
            setRetText(textOf("IO_War_B_Attack_F") + " : " +
                           (reason == givenUp          ? textOf("#GiveUp")
                            : reason == connectionLost ? textOf("#Connection")
                                                       : std::string()),
                       attackLost);
        }
        break;
    case captiveFreed: setRetText(textOf("IO_War_B_CaptiveOut"), captiveFreed); break;
    case captiveTaken: {
        // The id may match no gangster in the loaded data; the brackets then hold an empty name
        // and the enhance alone, as in "(+3)".
        const stGangster* gangster = DataLoader::getInstance()->getGangsterData(intOf(line, "id"));
        setRetText(textOf("IO_War_B_CaptiveIn") +
                       formatText(" : [ %s (+%d) ]", {gangster ? gangster->name : std::string(), intOf(line, "e")}),
                   captiveTaken);
        break;
    }
    case conquered: setRetText(textOf("IO_War_B_Conqure"), conquered); break;
    case supported: setRetText(textOf("IO_War_B_Support"), supported); break;
    default: break;
    }
}

engine::Ref<GuildWarRegionHistoryPopup> GuildWarRegionHistoryPopup::create()
{
    return engine::make<GuildWarRegionHistoryPopup>();
}

GuildWarRegionHistoryPopup::GuildWarRegionHistoryPopup()
{
    // The popup registers itself while it is being built, so answers and callbacks can find it
    // without holding a pointer of their own.
    layer = this;
    rootNode = engine::loadLayout(layoutFile);
}

GuildWarRegionHistoryPopup::~GuildWarRegionHistoryPopup()
{
    // A newer popup may have registered before this one is destroyed; its pointer must survive, so
    // the static is cleared only when it still names this popup.
    if (layer == this)
        layer = nullptr;
}

bool GuildWarRegionHistoryPopup::init()
{
    // The nodes checked here are used below without further tests, so a layout that lacks one of
    // them fails the set-up at once.
    if (!MainBottomLayer::init() || !scrollNode || !scrollView || !container)
        return false;
    fitListAboveTabBar(scrollNode->findChild("panelBack"), containerSize.height);
    noData = localText(scrollNode, "noData");
    noData->setVisible(false);
    conqurePanel = scrollNode->child("conqurePanel");
    localText(conqurePanel, "label");
    localFontSystem(conqurePanel->child<engine::Text>("gname"));
    for (int n = 1; n <= holderNames; ++n)
        localFontSystem(conqurePanel->child<engine::Text>("name" + std::to_string(n)));
    engine::Node* titlePanel = scrollNode->child("titlePanel");
    for (int n = 1; n <= titleLabels; ++n)
        localFitWidthText(titlePanel, "label" + std::to_string(n), titleMinimum);
    localText(scrollNode->child("titleBack"), "title");
    leftButton = titlePanel->child<engine::Button>("leftButton");
    rightButton = titlePanel->child<engine::Button>("rightButton");
    for (auto [button, step] : {std::pair{leftButton, -1}, std::pair{rightButton, 1}}) {
        button->setZoomScale(pagingZoom);
        // The step is copied into the lambda under its own name because a structured binding can't
        // be captured directly before C++20.
        button->onTap([this, step = step] { step < 0 ? touchLeftButton() : touchRightButton(); });
    }
    // The popup opens on page 0, so the left button looks greyed before the first answer sets both
    // buttons properly.
    leftButton->setColor(greyed);
    for (const char* name : {"ret", "day"})
        localFontTTF(container->child<engine::Text>(name));
    for (const char* name : {"name", "guild"})
        localFontSystem(container->child<engine::Text>(name));
    guildrows::finishSetUp(this, scrollNode, container, modalBack, listSlider, scrollView, slider, sliderBack);
    // The layout's own cell serves as the first row, so rows holds one entry before a page
    // arrives.
    rows.push_back(std::make_unique<Container>());
    rows.back()->setWidget(container);
    // Without a main scene the league stays 0, which the request sends as 2.
    if (MainScene::layer)
        league = MainScene::layer->guildSummary.league.get();
    return true;
}

void GuildWarRegionHistoryPopup::resizeScrollView()
{
    if (!scrollView)
        return;
    listSize = scrollView->getContentSize();
    containerComputedPos = containerPos;
}

void GuildWarRegionHistoryPopup::onEnterFinished()
{
    MainBottomLayer::onEnterFinished();
    // The content stays hidden until a good answer has filled it, so the layout's placeholder
    // texts don't show.
    scrollNode->setVisible(false);
    httpPostRegionHistory([] {
        if (layer)
            layer->scrollNode->setVisible(true);
    });
}

// Posts for the page and region held at the time of the call. The answer replaces the history,
// redraws the popup and then runs the callback, which may be empty.
void GuildWarRegionHistoryPopup::httpPostRegionHistory(std::function<void()> done)
{
    if (auto loading = BottomLoadingPopup::create())
        listNode->addChild(loading, loadingZ, loadingTag);
    // Leagues 1 and 3 are sent as they are and anything else becomes 2.
    const int sent = league == 1 || league == 3 ? league : 2;
    sendRequest(historyRequest,
                {{"league", engine::Value(sent)},
                 {"skip", engine::Value(page)},
                 {"region", engine::Value(region ? region->key : 0)}},
                [done = std::move(done)](int, bool ok, const engine::ValueMap& reply) {
                    // The popup may have been closed while the request was on its way; the answer
                    // is then dropped.
                    if (!layer)
                        return;
                    if (ok) {
                        if (const auto found = reply.find("conqure"); found != reply.end() && found->second.isVector())
                            for (const engine::Value& item : found->second.asValueVector())
                                if (item.isMap()) {
                                    const engine::ValueMap& row = item.asValueMap();
                                    layer->holders.push_back({intOf(row, "region"), intOf(row, "guid"),
                                                              textIn(row, "gname"), intOf(row, "uid"),
                                                              textIn(row, "name")});
                                }
                        // The log holds a single page, so the previous page's lines go before the
                        // new ones are read. An answer without a "list" therefore leaves it empty
                        // and shows the no-data label.
                        layer->history.clear();
                        if (const auto found = reply.find("list"); found != reply.end() && found->second.isVector())
                            for (const engine::Value& item : found->second.asValueVector())
                                if (item.isMap())
                                    layer->history.push_back(item.asValueMap());
                        layer->dataSet();
                        if (done)
                            done();
                    }
                    // The loading cover comes down after a failed answer too, or it would keep
                    // lying over the list.
                    layer->listNode->removeChildByTag(loadingTag);
                });
}

void GuildWarRegionHistoryPopup::setPagingButton(engine::Button* button, bool enabled)
{
    button->setColor(enabled ? white : greyed);
    button->setEnabled(enabled);
}

void GuildWarRegionHistoryPopup::dataSet()
{
    // League 3 has its own number of holder places. A popup without a region has none, which hides
    // all the name labels.
    const int seats = region ? (league == 3 ? region->ownMaxE.get() : region->ownMax.get()) : 0;
    // Labels are reset to a dash first, so a place without a holder shows "-". With 2 places,
    // name1 and name2 are visible and name3 is hidden.
    for (int n = 1; n <= holderNames; ++n) {
        auto* name = conqurePanel->child<engine::Text>("name" + std::to_string(n));
        name->setVisible(n <= seats);
        name->setString("-");
    }
    conqurePanel->child<engine::Text>("gname")->setString(holders.empty() ? "-" : holders.front().gname);
    for (int n = 0; n < holderNames && n < static_cast<int>(holders.size()); ++n) {
        auto* name = conqurePanel->child<engine::Text>("name" + std::to_string(n + 1));
        name->setString(holders[static_cast<std::size_t>(n)].name);
        AUtil::fitTextCustomSizeWidth(name, minimumDataSize);
    }
    const int count = static_cast<int>(history.size());
    // The rows have to be laid before they are filled, since the loop below indexes them up to
    // count.
    layRows(count);
    if (count == 0) {
        // An empty page closes the way forward but leaves the way back open. If page 2 comes back
        // empty, the left button still leads to page 1.
        setPagingButton(leftButton, page > 0);
        setPagingButton(rightButton, false);
        return;
    }
    for (int i = 0; i < count; ++i)
        rows[static_cast<std::size_t>(i)]->dataSet(history[static_cast<std::size_t>(i)]);
    setPagingButton(leftButton, page > 0);
    // The answer gives no total, so any page with lines allows a further step, and the end shows
    // as an empty page.
    setPagingButton(rightButton, true);
}

void GuildWarRegionHistoryPopup::layRows(int count)
{
    noData->setVisible(count == 0);
    scrollView->setVisible(count > 0);
    // The rows of one page are kept for the next: a line that names no result keeps the text its row had.
    const ListLayout layout = guildrows::layoutFor(container, containerSize.height, rowGap);
    // The grid gets one column and a filler that does nothing, because dataSet fills the rows
    // itself afterwards.
    regionGrid::lay(
        rows, *scrollView, containerPos, count, 1, [](Container&, int) {}, layout);
    // A new page starts at its top, and the slider is set to 0 to match.
    scrollView->jumpToTop();
    listSlider.saveInnerPosition();
    listSlider.jumpTo(0);
}

void GuildWarRegionHistoryPopup::touchLeftButton()
{
    playButton();
    // The first page has none before it: a step back from it would ask for a page below 0.
    if (page <= 0)
        return;
    --page;
    httpPostRegionHistory({});
}

void GuildWarRegionHistoryPopup::touchRightButton()
{
    playButton();
    ++page;
    httpPostRegionHistory({});
}
