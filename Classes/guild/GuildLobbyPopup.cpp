/*
 * Shows the lobby of the player's own guild: its figures and notice, the player's card, and
 * buttons that open further screens. init() finds the widgets and takes the text formats from the
 * layout, and dataSet() later writes the filled texts into those widgets. The guild's data lives
 * in MainScene::layer->guildSummary, which reloadGuildInfo() and dataSetFame() also update, so the
 * drawing methods check that the main scene exists before reading it. A tap runs through
 * touchLobbyButton() to the static screens table, whose entry makes the node to put on top. A
 * screen that hides the panel relies on showPanel() to bring it back.
 */
#include "guild/GuildLobbyPopup.h"

#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "app/kit/GuildRowList.h"
#include "app/kit/PortraitCell.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "core/plain/Format.h"
#include "core/plain/Records.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "guild/BottomChatPopup.h"
#include "guild/GuildEmblem.h"
#include "net/ANetManager.h"
#include "state/UserDataManager.h"

#include <charconv>
#include <cmath>

namespace {

constexpr float minimumDataSize = 14;
constexpr float minimumLabelSize = 12;
constexpr float buttonLabelSize = 16;
/// Language 4's average power reads smaller.
constexpr int smallAverageLanguage = 4;
constexpr float smallerAverage = 2;

// localText() runs on the widget before its string is read, so the format returned is the one that
// call leaves there. The named text must exist in the layout.
std::string layoutFormat(engine::Node* within, std::string_view name)
{
    auto* text = within->child<engine::Text>(name);
    BaseLayer::localText(text);
    return text->getString();
}

// The stored index is text. An empty, non-numeric or overflowing string leaves the result at 0,
// and digits are read up to the first other character, so "12x" gives 12.
std::uint64_t storedBoardIndex()
{
    const std::string stored = UserDataManager::getInstance()->getTmIdxMax();
    std::uint64_t index = 0;
    std::from_chars(stored.data(), stored.data() + stored.size(), index);
    return index;
}

} // namespace

GuildLobbyPopup* GuildLobbyPopup::layer = nullptr;
// Indexed by button tag, which is the layout's button number minus one. An entry without a maker
// leaves its button without effect.
std::array<GuildLobbyPopup::Screen, GuildLobbyPopup::buttonCount> GuildLobbyPopup::screens;

engine::Ref<GuildLobbyPopup> GuildLobbyPopup::create()
{
    return engine::make<GuildLobbyPopup>();
}

GuildLobbyPopup::GuildLobbyPopup()
{
    layer = this;
    rootNode = engine::loadLayout(layoutFile);
}

// A newer lobby may have been created before this one is destroyed. The pointer then belongs to
// the newer one and must stay.
GuildLobbyPopup::~GuildLobbyPopup()
{
    if (layer == this)
        layer = nullptr;
}

bool GuildLobbyPopup::init()
{
    // The base class goes first, and scrollNode is tested after it because every lookup below
    // starts there.
    if (!MainBottomLayer::init() || !scrollNode)
        return false;
    guildrows::bindClose(this, scrollNode);
    stockValue = scrollNode->child<engine::Text>("stockBack/stockValue");
    localFontTTF(stockValue);
    fameImage = scrollNode->child("fameBack/fameImage");
    fameValue = scrollNode->child<engine::Text>("fameBack/fameValue");
    localFontTTF(fameValue);
    // The layout's own size and scale are kept because fitting and the fame effect can change the
    // live values.
    fameFontSize = fameValue->getFontSize();
    fameImageScale = fameImage->getScale();

    panel = scrollNode->child("panel");
    localText(panel->child("titleBack"), "title");
    main = panel->child("main");
    notics = panel->child("notics");
    myinfo = panel->child("myinfo");
    // Formats must be read before the first dataSet(), which overwrites these same widgets with
    // filled texts and so loses the placeholders.
    powerFormat = layoutFormat(main, "power");
    powerAvgFormat = layoutFormat(main, "power_avg");
    levelFormat = layoutFormat(main, "level");
    leaderFormat = layoutFormat(main, "leader");
    stockFormat = layoutFormat(main, "stock");
    infoFormat = layoutFormat(notics, "info");
    gradeFormat = layoutFormat(myinfo, "grade");
    mypowerFormat = layoutFormat(myinfo, "mypower");
    for (const char* name : {"name", "desc", "leader"})
        localFontSystem(main->child<engine::Text>(name));
    localFontSystem(notics->child<engine::Text>("info"));
    for (const char* name : {"nick", "intro"})
        localFontSystem(myinfo->child<engine::Text>(name));
    for (const char* name : {"stock", "level", "power", "power_avg", "count"})
        localFontTTF(main->child<engine::Text>(name));
    for (const char* name : {"grade", "mypower"})
        localFontTTF(myinfo->child<engine::Text>(name));
    localFitWidthText(notics, "label", minimumLabelSize);
    if (DataLoader::getInstance()->language == smallAverageLanguage) {
        auto* average = main->child<engine::Text>("power_avg");
        average->setFontSize(average->getFontSize() - smallerAverage);
    }
    // Layout names count from 1 while tags and the screens table count from 0: "button3" gets tag
    // 2 and opens screens[2]. The tap handler captures the tag by value, since the loop variable
    // is gone by then.
    for (int n = 1; n <= buttonCount; ++n) {
        auto* button = panel->child<engine::Button>("button" + std::to_string(n));
        button->setTag(n - 1);
        button->setZoomScale(-0.05f);
        button->onTap([this, tag = n - 1] { touchLobbyButton(tag); });
        localFitWidthText(button, "label", buttonLabelSize);
    }
    giftMark = panel->child("button6/gmark");
    boardMark = panel->child("button2/pmark");
    // hiddenButton is a tag, so one is added to reach the layout name.
    panel->child("button" + std::to_string(hiddenButton + 1))->setVisible(false);
    // The lobby rises over the street and the top menu, but the name plate stays in view above it.
    fitAboveTabBar(panel, TopMenuFrame::namePlateLine());
    // Paired with frame.leave() in onExit(). The height the frame was raised by is used again when
    // touchLobbyButton() stretches a screen's dim.
    frame.enter(panel, modalBack, TopMenuFrame::Ceiling::namePlate);
    if (BottomChatPopup::layer && BottomChatPopup::layer->isVisible())
        BottomChatPopup::layer->setVisible(false);
    return true;
}

// init() leaves the raw formats in the texts, and this call fills them in.
void GuildLobbyPopup::onEnterFinished()
{
    dataSet();
    MainBottomLayer::onEnterFinished();
}

void GuildLobbyPopup::onExit()
{
    MainBottomLayer::onExit();
    frame.leave({}, false);
    // The main scene may already be gone when the lobby leaves, so it is told only if it still
    // exists.
    if (MainScene::layer)
        MainScene::layer->exitPopup();
}

void GuildLobbyPopup::dataSet()
{
    if (!MainScene::layer)
        return;
    GuildSummary& guild = MainScene::layer->guildSummary;
    // Not const, because clampEmblem() below works on the shared summary itself rather than on a
    // copy.
    stGuildInfo& info = guild.info;
    resetGuildBuilding();
    main->child<engine::Text>("name")->setString(info.gname);
    main->child<engine::Text>("desc")->setString(info.gdesc);
    main->child<engine::Text>("leader")->setString(formatText(leaderFormat, {info.master_name}));
    main->child<engine::Text>("power")->setString(formatText(powerFormat, {GameMaster::toStringShortText(info.power)}));
    main->child<engine::Text>("power_avg")
        ->setString(formatText(powerAvgFormat, {GameMaster::toStringShortText(info.power_avg)}));
    auto* notice = notics->child<engine::Text>("info");
    // A guild without a notice gets the layout's default text with the guild's name put in.
    notice->setString(info.notics.empty() ? formatText(infoFormat, {info.gname}) : info.notics);
    AUtil::fitTextCustomSizeHeight(notice, minimumDataSize);
    // Must come before the drawing, which takes the emblem's two numbers from the same info.
    info.clampEmblem();
    drawGuildEmblem(main->child("mark"), info.markBack, info.markIcon);

    UserDataManager* user = UserDataManager::getInstance();
    auto* nick = myinfo->child<engine::Text>("nick");
    nick->setString(user->getNickName());
    AUtil::fitTextCustomSizeWidth(nick, minimumDataSize);
    myinfo->child<engine::Text>("mypower")->setString(
        formatText(mypowerFormat, {GameMaster::toStringShortText(PowerFigures::myTotalPower.get())}));
    // The grade's name is looked up by key: grade 2 asks for "#GuildGrade_2".
    myinfo->child<engine::Text>("grade")->setString(
        formatText(gradeFormat, {textOf("#GuildGrade_" + std::to_string(guild.grade))}));
    myinfo->child<engine::Text>("intro")->setString(guild.intro);
    // Without a main gangster, or without a portrait for it, the icon keeps the picture it has.
    if (const auto [row, rarity] = MainScene::mainGangsterShown(); row) {
        const std::string_view portrait = portraitOf(row, rarity);
        if (auto* icon = myinfo->child<engine::ImageView>("iconBack/icon"); !portrait.empty()) {
            // Loading a texture can resize the image to the picture's own size, so the layout's
            // box is noted first and put back afterwards.
            const engine::Size box = icon->getContentSize();
            icon->loadTexture(portrait);
            icon->setContentSize(box);
        }
    }
    giftMark->setVisible(guild.gift != 0);
    showBoardMark();
    // Fitting depends on the current string, so it waits until these texts are set.
    for (engine::Text* text :
         {main->child<engine::Text>("leader"), main->child<engine::Text>("desc"),
          myinfo->child<engine::Text>("mypower"), stockValue, myinfo->child<engine::Text>("intro")})
        AUtil::fitTextCustomSizeWidth(text, minimumDataSize);
    dataSetFame(guild.fame.get());
}

// Stores the new fame in the shared summary and draws it. Without a main scene the number is still
// drawn, only not stored.
void GuildLobbyPopup::dataSetFame(std::int64_t fame)
{
    if (MainScene::layer)
        MainScene::layer->guildSummary.fame.set(fame);
    // Back to the layout's size first, or a size shrunk for a long number would carry over to a
    // shorter one.
    fameValue->setFontSize(fameFontSize);
    fameValue->setString(GameMaster::toStringCommaEx(fame));
    AUtil::fitTextCustomSizeWidth(fameValue, minimumDataSize);
}

void GuildLobbyPopup::showFameUpEffect(std::int64_t gained)
{
    // Passes the scale noted in init(), since an effect still running may have changed the current
    // one.
    MainScene::floatFameGain(fameImage->getParent(), fameImage, fameImageScale, gained);
}

void GuildLobbyPopup::reloadGuildInfo(std::function<void()> done)
{
    // The reply may arrive after the lobby has closed, so the handler goes through the static
    // layer and doesn't capture this. The summary is updated even when no lobby is open.
    sendRequest(refreshRequest, {}, [done = std::move(done)](int, bool ok, const engine::ValueMap& reply) {
        // A failed request leaves the guild as it was; the caller still hears the end.
        if (ok && MainScene::layer) {
            GuildSummary& guild = MainScene::layer->guildSummary;
            guild.readRefresh(reply);
            if (layer) {
                // A guid of 0 after the refresh means the player has no guild any more, so the
                // lobby closes. Removal may destroy the lobby, and nothing after it touches the
                // lobby.
                if (guild.guid > 0)
                    layer->dataSet();
                else
                    layer->removeFromParent();
            }
        }
        if (done)
            done();
    });
}

void GuildLobbyPopup::touchLobbyButton(int tag)
{
    playButton();
    // The range is checked before the cast, which would turn a negative tag into a huge index.
    if (tag < 0 || tag >= buttonCount)
        return;
    const Screen& screen = screens[static_cast<std::size_t>(tag)];
    if (!screen.make)
        return;
    engine::Ref<engine::Node> made = screen.make();
    // Tested before the panel is hidden, so a maker that returns nothing leaves the lobby in view.
    if (!made)
        return;
    if (screen.hidesPanel)
        scrollNode->setVisible(false);
    // The area stands raised for the lobby's panel: a screen's dim must reach as far down as the lobby's own, or
    // the lobby's lower buttons stay bright beneath it.
    if (engine::Node* dim = findNamed(made.get(), "modalBack"); dim && frame.raisedHeight() > 0)
        dim->setContentSize({dim->getContentSize().width, dim->getContentSize().height + frame.raisedHeight()});
    listNode->addChild(made, screenZ);
}

// Counterpart to touchLobbyButton() for screens with hidesPanel set, which leave scrollNode
// hidden.
void GuildLobbyPopup::showPanel()
{
    scrollNode->setVisible(true);
}

void GuildLobbyPopup::showBoardMark()
{
    // The mark shows only while the guild's newest index is above the stored one: 42 against 41
    // shows it, 42 against 42 hides it.
    if (MainScene::layer)
        boardMark->setVisible(MainScene::layer->guildSummary.tmIdxMax > storedBoardIndex());
}

// Redraws just the stock, level and member count, so a change in these needs no full dataSet().
// The stock appears twice, in full with commas and in short form.
void GuildLobbyPopup::resetGuildBuilding()
{
    if (!MainScene::layer)
        return;
    const stGuildInfo& info = MainScene::layer->guildSummary.info;
    const auto stock = static_cast<std::int64_t>(info.stock);
    stockValue->setString(GameMaster::toStringCommaEx(stock));
    main->child<engine::Text>("stock")->setString(formatText(stockFormat, {GameMaster::toStringShortText(stock)}));
    main->child<engine::Text>("level")->setString(formatText(levelFormat, {info.buildingLevel}));
    main->child<engine::Text>("count")->setString(formatText("%d/%d", {info.count, info.maxCount}));
    AUtil::fitTextCustomSizeWidth(stockValue, minimumDataSize);
}
