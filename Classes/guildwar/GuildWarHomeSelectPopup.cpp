/*
 * Shows the war's regions as a grid of cells and turns a tap on one into a request for a new home.
 * The constructor publishes `layer` and loads the layout; init() reads the texts and the league
 * that the cells need and then calls dataSet(), which fills the cells. A tap runs
 * touchSelectButton(), a yes to its question leads to httpHomeSelect(), and the reply ends in
 * onHomeReply(), which updates the guild summary and closes the popup. Cells and late callbacks
 * reach the popup through the static `layer` and do nothing once it is null.
 */
#include "guildwar/GuildWarHomeSelectPopup.h"

#include "app/BottomLoadingPopup.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "app/kit/PortraitCell.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/plain/Format.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "guildwar/GuildWarReadyPopup.h"
#include "guildwar/RegionGrid.h"
#include "guildwar/WarPayoutText.h"
#include "league/LeagueRows.h"

GuildWarHomeSelectPopup* GuildWarHomeSelectPopup::layer = nullptr;

namespace {

constexpr float closeZoom = -0.1f;
constexpr float dataMinimum = 14;
constexpr float eliteFameSize = 20;
constexpr float questionHeight = 350;
constexpr float refusalHeight = 300;
constexpr int loadingZ = 10000;
constexpr int eliteLeague = 3;
constexpr engine::Size arenaRewardSize{315, 55};
constexpr engine::Color arenaHoldersColour{30, 144, 255, 255};
constexpr engine::Color yellow{255, 255, 0, 255};
constexpr engine::Color green{0, 255, 0, 255};

/// Refusals of a home, as the server numbers them.
enum HomeRefusal { tooFewSkulls = 1, noGuild = 2, holdsARegion = 3 };

GuildSummary* guild()
{
    return MainScene::layer ? &MainScene::layer->guildSummary : nullptr;
}

} // namespace

engine::Ref<GuildWarHomeSelectPopup> GuildWarHomeSelectPopup::create()
{
    return engine::make<GuildWarHomeSelectPopup>();
}

GuildWarHomeSelectPopup::GuildWarHomeSelectPopup()
{
    // Has to be set before init() runs: init() calls dataSet(), and Container::dataSet() returns
    // without filling its cell while `layer` is null.
    layer = this;
    listAsLaidOut = true;
    rootNode = engine::loadLayout(layoutFile);
}

GuildWarHomeSelectPopup::~GuildWarHomeSelectPopup()
{
    // A newer popup may already have put itself here, and its pointer must survive the destruction
    // of this one.
    if (layer == this)
        layer = nullptr;
}

bool GuildWarHomeSelectPopup::init()
{
    if (!MainBottomLayer::init() || !scrollNode || !scrollView || !container)
        return false;
    fitListAboveTabBar(scrollNode->findChild("panelBack"), containerSize.height);
    seedRows(rows, container);
    for (const char* name : {"name", "ownText", "label", "fameText1", "fameText2"})
        localFontTTF(container->child<engine::Text>(name));
    localText(scrollNode->child("titleBack"), "title");
    warPayout::show(scrollNode->child("infoPanel")->child<engine::Text>("info1"), "##WarRewardDesc1", dataMinimum);

    ownMaxFormat = textOf("#OwnMax");
    // The localized text of the laid-out cell becomes the arena's holder line, so it is read
    // before dataSet() writes holder numbers into the cells.
    auto* holders = container->child<engine::Text>("ownText");
    localText(holders);
    arenaHolders = holders->getString();
    fameHourText = textOf("#WarReward1");
    fameDayText = textOf("#WarReward2");
    // Read before dataSet(), because the cells choose their figures by it. Without a main scene
    // the league stays 0, which is not the elite league, and the ordinary figures are shown.
    if (const GuildSummary* summary = guild())
        league = summary->league.get();

    listSlider.follow(scrollView, slider);
    auto* close = scrollNode->child<engine::Button>("closeButton");
    close->setZoomScale(closeZoom);
    close->onTap([this] { touchCloseButton(); });
    if (modalBack)
        modalBack->setVisible(true);
    dataSet();
    return true;
}

void GuildWarHomeSelectPopup::resizeSlider()
{
    listSlider.placeBeside();
}

void GuildWarHomeSelectPopup::onExit()
{
    // The scroll position outlives the popup: dataSet() jumps to the kept percentage, so the next
    // opening starts where this one was left.
    regionGrid::keepScroll(listSlider.percent());
    MainBottomLayer::onExit();
}

void GuildWarHomeSelectPopup::dataSet()
{
    const GuildSummary* summary = guild();
    currentHome = summary ? summary->warHomeRegion : 0;
    const std::vector<stWarRegion*>& regions = DataLoader::getInstance()->warRegionList;
    regionGrid::lay(rows, *scrollView, containerComputedPos, static_cast<int>(regions.size()), columns,
                    [&regions](Container& row, int i) { row.dataSet(regions[static_cast<std::size_t>(i)]); });
    listSlider.saveInnerPosition();
    listSlider.jumpTo(regionGrid::keptScroll());
}

void GuildWarHomeSelectPopup::Container::setWidget(engine::Widget* cell)
{
    widget = cell;
    widget->onTap([this] { touchSelectButton(); });
}

// Fills the cell from the region's row. The elite league takes the row's fields ending in E, any
// other league the plain ones; the arena ignores both and shows fixed texts. The pointer is stored
// even when the cell is not drawn, and touchSelectButton() works from it.
void GuildWarHomeSelectPopup::Container::dataSet(const stWarRegion* shown)
{
    region = shown;
    if (!region || !layer)
        return;
    const GuildWarHomeSelectPopup& popup = *layer;
    if (!region->icon.empty())
        widget->child<engine::ImageView>("icon")->loadTexture(region->icon);
    auto* name = widget->child<engine::Text>("name");
    auto* holders = widget->child<engine::Text>("ownText");
    auto* label = widget->child<engine::Text>("label");
    auto* hourly = widget->child<engine::Text>("fameText1");
    auto* daily = widget->child<engine::Text>("fameText2");
    name->setString(region->name);
    const bool arena = region->key == GuildWarReadyPopup::arenaRegion;
    const bool elite = popup.league == eliteLeague;
    // The arena pays one described reward instead of two fame figures: the hourly text gets a box
    // of 315 by 55 for it and the daily text is hidden. That is why the fitting below goes by
    // height for the arena and leaves its daily text out.
    if (arena) {
        holders->setString(popup.arenaHolders);
        label->setString(textOf("#SilmidoReward"));
        hourly->setContentSize(arenaRewardSize);
        hourly->setString(textOf("#WarSReward"));
        daily->setVisible(false);
        holders->setTextColor(arenaHoldersColour);
        label->setTextColor(yellow);
        hourly->setTextColor(green);
    } else {
        label->setString(textOf("#ConqureReward"));
        daily->setVisible(true);
        holders->setString(formatText(popup.ownMaxFormat, {elite ? region->ownMaxE.get() : region->ownMax.get()}));
        if (elite)
            hourly->setFontSize(eliteFameSize);
        hourly->setString(popup.fameHourText + std::to_string(elite ? region->fameHourE : region->fameHour));
        daily->setString(popup.fameDayText + std::to_string(elite ? region->fameMidnightE : region->fameMidnight));
    }
    for (engine::Text* text : {name, holders, label})
        AUtil::fitTextCustomSizeWidth(text, dataMinimum);
    if (arena)
        AUtil::fitTextCustomSizeHeight(hourly, dataMinimum);
    else
        AUtil::fitTextCustomSizeWidth(hourly, dataMinimum);
    if (!arena)
        AUtil::fitTextCustomSizeWidth(daily, dataMinimum);
}

// A region closed to homes is refused here with a message, and a tap on the present home does
// nothing beyond the click. The home is read afresh from the guild summary to pick the question: 0
// means the guild has none yet, so the free offer appears; with any other value the question shows
// 1000 with the skull picture.
void GuildWarHomeSelectPopup::Container::touchSelectButton()
{
    playButton();
    if (!region || !layer)
        return;
    GuildWarHomeSelectPopup& popup = *layer;
    if (region->enableHome == 0) {
        popup.popupBottomModal(modalMessage, questionHeight, textOf("#HomeDiable"), {}, {});
        return;
    }
    const GuildSummary* summary = guild();
    const int home = summary ? summary->warHomeRegion : 0;
    if (region->key == popup.currentHome)
        return;
    const stWarRegion* chosen = region;
    // The answer comes after this call has returned, so the lambda keeps the region's row rather
    // than the cell and looks up `layer` again before sending.
    const auto onAnswer = [chosen](int answer) {
        if (answer == answerYes && layer)
            layer->httpHomeSelect(chosen);
    };
    if (home == 0)
        popup.popupBottomModal(modalQuestion, questionHeight, textOf("#SelectQ"), textOf("#OneFree"), onAnswer);
    else
        popup.popupBottomModal(modalQuestion, questionHeight, textOf("#SelectQ"), {}, onAnswer,
                               std::string(laterHomeSkulls), "money_skull.png");
}

void GuildWarHomeSelectPopup::httpHomeSelect(const stWarRegion* region)
{
    if (auto loading = BottomLoadingPopup::create())
        listNode->addChild(loading, loadingZ, loadingTag);
    // The popup can be closed while the request is under way; the reply is then dropped. Otherwise
    // the indicator goes first, whatever the outcome, so that a refusal's message does not appear
    // behind it.
    sendRequest(homeRequest, {{"home", engine::Value(region->key)}},
                [region](int, bool ok, const engine::ValueMap& reply) {
                    if (!layer)
                        return;
                    layer->listNode->removeChildByTag(loadingTag);
                    layer->onHomeReply(region, ok, reply);
                });
}

// Success writes the new home to the guild summary before the ready popup is told, and removes
// this popup last, as removal may destroy it. A failed request and an unknown error code both
// leave the popup open without a message.
void GuildWarHomeSelectPopup::onHomeReply(const stWarRegion* region, bool ok, const engine::ValueMap& reply)
{
    if (!ok)
        return;
    if (intOf(reply, "ret") == 1) {
        if (MainScene::layer) {
            const auto skull = reply.find("skull");
            if (skull != reply.end())
                MainScene::layer->dataSetSkull(static_cast<std::int64_t>(skull->second.asDouble()));
        }
        if (GuildSummary* summary = guild()) {
            // The region being viewed moves along with the home, so the war map, which takes its
            // region from warRegion, opens on the new home.
            summary->warHomeRegion = region->key;
            summary->warRegion = region->key;
        }
        if (GuildWarReadyPopup::layer)
            GuildWarReadyPopup::layer->dateSetHome();
        removeFromParent();
        return;
    }
    const char* key = nullptr;
    switch (intOf(reply, "err_code")) {
    case tooFewSkulls: key = "#SkullNeed"; break;
    case noGuild: key = "#NoGuild"; break;
    case holdsARegion: key = "#Conquring"; break;
    default: return;
    }
    popupBottomModal(modalMessage, refusalHeight, textOf(key), {}, {});
}

void GuildWarHomeSelectPopup::touchCloseButton()
{
    playButton();
    removeFromParent();
}
