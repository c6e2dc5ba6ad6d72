/*
 * Lets a player without a guild create one, browse guilds or search for them, on three tabs that
 * share one slider. The browse and search pages build on RowList, which makes its rows once and
 * refills them from the guilds of the last reply. Requests go through send, which disables the
 * popup and shows a loading layer; whoever handles the reply has to call release, or enterGuild
 * when the player is now a member. Callbacks that can outlast the screen reach it through the
 * static layer.
 */
#include "guild/GuildListPopup.h"
#include "net/wire/GuildAnswers.h"

#include "app/BottomLoadingPopup.h"
#include "app/BottomModalPopupLayer.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "app/kit/Flag.h"
#include "app/kit/GuildRowList.h"
#include "app/kit/ListLayout.h"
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
#include "engine/ui/TextField.h"
#include "guild/GuildEmblem.h"
#include "guild/GuildMarkSelectPopup.h"

#include <cstdlib>

namespace {

using namespace wire::guild;

constexpr float minimumDataSize = 14;
constexpr float minimumLabelSize = 12;
constexpr float rowGap = 10;
constexpr float listPadding = 10;
constexpr std::string_view activeTab = "button_bottom_active.png";
constexpr std::string_view inactiveTab = "button_bottom_inactive.png";
constexpr engine::Color dimmed{100, 100, 100, 255};
constexpr engine::Color lit{255, 255, 255, 255};
/// A search needs more than this many bytes.
constexpr std::size_t shortestKeyword = 2;
/// In language 7 the browse tab's label is smaller.
constexpr int smallTabLanguage = 7;
constexpr float smallTabSize = 18;
constexpr float sliderGap = 20;

// Puts the label's text into the player's language and hands it back as a format string. It has to
// run before a guild is written into that label, or the result would be the guild's own text.
std::string layoutFormat(engine::Node* within, std::string_view name)
{
    auto* text = within->child<engine::Text>(name);
    BaseLayer::localText(text);
    return text->getString();
}

std::string trimmed(std::string text)
{
    AUtil::trim(text);
    return text;
}

// Entries that are not maps are skipped, so the result can be shorter than the server's list.
std::vector<stGuildInfo> guildsIn(const engine::ValueMap& reply)
{
    std::vector<stGuildInfo> guilds;
    for (const engine::Value& row : engine::valueAt(reply, "list").asValueVector())
        if (row.isMap())
            guilds.push_back(guildRowFrom(row.asValueMap()));
    return guilds;
}

} // namespace

void GuildRow::setWidget(engine::Node* node)
{
    widget = node;
    // A ranking's row shows its place where the list's has a join button, and no description.
    joinButton = widget->findChild<engine::Button>("joinButton");
    if (joinButton) {
        joinButton->setZoomScale(-0.05f);
        // The handler captures this, so a GuildRow must not move in memory once its widget is set.
        joinButton->onTap([this] {
            playButton();
            if (onJoin)
                onJoin(*this);
        });
        BaseLayer::localFontTTF(joinButton->child<engine::Text>("joinLabel"));
    }
    // These labels may be absent, depending on which layout the row uses, while the ones in the
    // next loop are expected in both.
    for (const char* name : {"name", "desc", "leader"})
        if (auto* text = widget->findChild<engine::Text>(name))
            BaseLayer::localFontSystem(text);
    for (const char* name : {"stock", "power", "level", "count"})
        BaseLayer::localFontTTF(widget->child<engine::Text>(name));
}

void GuildRow::dataSet(const stGuildInfo& shown, const GuildRow::Formats& formats, bool asked)
{
    // The row keeps its own copy, so its join button still knows the guild after the page's vector
    // has been cleared or refilled.
    guild = shown;
    widget->child<engine::Text>("name")->setString(guild.gname);
    if (auto* desc = widget->findChild<engine::Text>("desc"))
        desc->setString(guild.gdesc);
    widget->child<engine::Text>("leader")->setString(formatText(formats.leader, {guild.master_name}));
    widget->child<engine::Text>("count")->setString(formatText("%d/%d", {guild.count, guild.maxCount}));
    widget->child<engine::Text>("stock")->setString(
        formatText(formats.stock, {GameMaster::toStringShortText(static_cast<std::int64_t>(guild.stock))}));
    widget->child<engine::Text>("level")->setString(formatText(formats.level, {guild.buildingLevel}));
    widget->child<engine::Text>("power")->setString(
        formatText(formats.power, {GameMaster::toStringShortText(guild.power)}));
    // Joining differs by type: 0 lets the player in at once, while another value makes the button
    // offer a request.
    if (joinButton) {
        auto* label = joinButton->child<engine::Text>("joinLabel");
        label->setString(textOf(guild.joinType != 0 ? "#ReqJoin" : "#AutoJoin"));
        // The row is used again for other guilds, and showAsked may have disabled its button for
        // the previous one, so it is enabled before asked is looked at.
        joinButton->setEnabled(true);
        if (asked)
            showAsked();
        AUtil::fitTextCustomSizeHeight(label, minimumDataSize);
    }
    // Brings the emblem numbers of the row's copy into range before they are used to draw.
    guild.clampEmblem();
    drawGuildEmblem(widget->child("mark"), guild.markBack, guild.markIcon);
    for (const char* name : {"name", "leader", "power", "stock", "level"})
        AUtil::fitTextCustomSizeWidth(widget->child<engine::Text>(name), minimumDataSize);
    // A guild without a country keeps whatever flag the row showed before.
    if (auto* flag = widget->findChild<engine::ImageView>("flag"); flag && !guild.country.empty())
        showFlag(flag, guild.country);
}

void GuildRow::showAsked()
{
    // Works on joinButton without a test, so it may be called only for a row that has one.
    auto* label = joinButton->child<engine::Text>("joinLabel");
    label->setString(textOf("#ReqComplete"));
    AUtil::fitTextCustomSizeHeight(label, minimumDataSize);
    joinButton->setEnabled(false);
}

void GuildListPopup::RowList::setWidget(GuildListPopup* screen, engine::Node* page)
{
    owner = screen;
    scrollView = page->child<engine::ScrollView>("scrollView");
    scrollView->setClippingEnabled(true);
    initialInner = scrollView->getInnerContainerSize();
    container = scrollView->child("container");
    templateSize = container->getContentSize();
    const float viewHeight = scrollView->getContentSize().height;
    // The layout places the container inside the designed inner area; this keeps its distance from
    // the top when measured in the visible height. With a view of 600, an inner area of 800 and y
    // 700, the result is 500, which is 100 below the top in both.
    templatePos = {container->getPositionX(), viewHeight - initialInner.height + container->getPositionY()};
    container->setPosition(templatePos);
    for (int i = 0; i < pageSize; ++i) {
        // The template itself serves as the first row and the others are clones of it, so that all
        // pageSize rows exist before the first reply.
        engine::Node* widget = container;
        if (i > 0) {
            auto copy = engine::clone(container);
            scrollView->addChild(copy);
            widget = copy;
        }
        // Held by pointer so that the row stays at one address while the vector grows, as its
        // button's handler and a pending join request refer to it.
        auto row = std::make_unique<GuildRow>();
        row->setWidget(widget);
        row->onJoin = [screen](GuildRow& joined) { screen->touchJoinButton(joined); };
        widget->setVisible(false);
        rows.push_back(std::move(row));
    }
}

void GuildListPopup::RowList::hideRows()
{
    for (const auto& row : rows)
        row->widget->setVisible(false);
}

void GuildListPopup::RowList::dataSet(const std::vector<stGuildInfo>& guilds)
{
    // An earlier, longer list may have changed the inner size, so the layout starts again from the
    // designed one.
    scrollView->setInnerContainerSize(initialInner);
    scrollView->jumpToTop();
    hideRows();
    // Only as many guilds are shown as there are rows; further entries in a longer reply are left
    // out.
    const std::size_t shown = std::min(guilds.size(), rows.size());
    // With no guilds the whole scroll view is hidden, and the slider is not reset since
    // listLaidOut is not reached.
    scrollView->setVisible(shown > 0);
    if (shown == 0)
        return;
    // The rows stand on their middles: the first one's lies half a row and the padding's half below the top.
    const float above = templateSize.height * (1 - rows.front()->widget->getAnchorPoint().y) + listPadding / 2;
    // With a row height of 100, an anchor at 0.5 and the padding of 10, above is 50 + 5 = 55.
    const ListLayout layout{rowGap, listPadding, above};
    const int count = static_cast<int>(shown);
    const float firstY = layout.fit(*scrollView, count, templateSize.height, templatePos.y);
    // Without a main scene there is no record of earlier requests, and no row is marked as asked.
    const GuildSummary* summary = MainScene::layer ? &MainScene::layer->guildSummary : nullptr;
    for (int i = 0; i < count; ++i) {
        GuildRow& row = *rows[static_cast<std::size_t>(i)];
        row.widget->setPosition(templatePos.x, layout.rowY(firstY, i, templateSize.height));
        row.widget->setVisible(true);
        const stGuildInfo& guild = guilds[static_cast<std::size_t>(i)];
        row.dataSet(guild, owner->formats(), summary && summary->asked(guild.guid));
    }
    // The view is sent to the top again because fitting the rows may have changed its inner size.
    // The slider is brought in line only after that.
    scrollView->jumpToTop();
    owner->listLaidOut();
}

std::vector<stGuildInfo> GuildListPopup::Page2::vGuildInfo;
std::vector<stGuildInfo> GuildListPopup::Page3::vGuildInfo;

void GuildListPopup::Page2::setWidget(GuildListPopup* screen, engine::Node* page)
{
    owner = screen;
    RowList::setWidget(screen, page);
    sortPower = page->child<engine::Button>("menu4");
    sortNew = page->child<engine::Button>("menu5");
    localTextOf(sortPower);
    localTextOf(sortNew);
    sortPower->onTap([this] {
        playButton();
        touchPowerButton();
    });
    sortNew->onTap([this] {
        playButton();
        touchNewButton();
    });
    leftButton = page->child<engine::Button>("leftButton");
    rightButton = page->child<engine::Button>("rightButton");
    for (engine::Button* arrow : {leftButton, rightButton})
        arrow->setZoomScale(-0.025f);
    leftButton->onTap([this] {
        playButton();
        touchLeftButton();
    });
    rightButton->onTap([this] {
        playButton();
        touchRightButton();
    });
    pageLabel = page->child<engine::Text>("page");
    BaseLayer::localFontTTF(pageLabel);
}

void GuildListPopup::Page2::localTextOf(engine::Button* button)
{
    BaseLayer::localFitWidthText(button, "label", minimumLabelSize);
}

void GuildListPopup::Page2::showSort()
{
    sortPower->loadTextureNormal(listType == 0 ? activeTab : inactiveTab);
    sortNew->loadTextureNormal(listType == 1 ? activeTab : inactiveTab);
}

void GuildListPopup::Page2::restart()
{
    // shownPage counts from 1 and pageIndex from 0. Starting at 0 and moving forward makes the
    // next dataSet step to page 1.
    shownPage = 0;
    forward = true;
    showSort();
    request(0);
}

void GuildListPopup::Page2::request(int index)
{
    // Kept so that a failed request can undo the change of pageIndex. shownPage needs no such
    // care, since it changes only in dataSet, which a failure does not reach.
    const int previous = pageIndex;
    pageIndex = index;
    // The power list is asked for as type 0 and the new list as type 2. skip counts guilds and not
    // pages, so index 3 passes over three full pages.
    owner->send(listRequest, {{"type", listType * 2}, {"skip", index * pageSize}},
                [this, previous](bool ok, const engine::ValueMap& reply) {
                    vGuildInfo.clear();
                    if (ok) {
                        // Taken before dataSet, which works out the number of pages from it.
                        count = intOf(reply, "count");
                        vGuildInfo = guildsIn(reply);
                        dataSet();
                    } else {
                        // The page stays where it was shown.
                        pageIndex = previous;
                    }
                    owner->release();
                });
}

void GuildListPopup::Page2::dataSet()
{
    // Moves by one step in the direction of the last arrow, so dataSet must run exactly once for a
    // successful reply; calling it just to redraw would change the page number.
    shownPage += forward ? 1 : -1;
    // A count of 0 still gives one page, so the label reads 1/1 and both arrows are off.
    const int pages = count / pageSize + 1;
    pageLabel->setString(formatText("%d/%d", {shownPage, pages}));
    // Disabling the left arrow on page 1 is what keeps touchLeftButton from asking for an index
    // below 0.
    const bool left = shownPage > 1;
    const bool right = shownPage < pages;
    leftButton->setEnabled(left);
    leftButton->setColor(left ? lit : dimmed);
    rightButton->setEnabled(right);
    rightButton->setColor(right ? lit : dimmed);
    RowList::dataSet(vGuildInfo);
}

void GuildListPopup::Page2::touchPowerButton()
{
    // Tapping the order already shown sends no request and keeps the current page.
    if (listType == 0)
        return;
    listType = 0;
    restart();
}

void GuildListPopup::Page2::touchNewButton()
{
    if (listType == 1)
        return;
    listType = 1;
    restart();
}

void GuildListPopup::Page2::touchLeftButton()
{
    // Set before the request, because dataSet reads it when the reply arrives.
    forward = false;
    request(pageIndex - 1);
}

void GuildListPopup::Page2::touchRightButton()
{
    forward = true;
    request(pageIndex + 1);
}

void GuildListPopup::Page3::setWidget(GuildListPopup* screen, engine::Node* page)
{
    owner = screen;
    RowList::setWidget(screen, page);
    input = page->child<engine::TextField>("inputPanel/input");
    BaseLayer::localFontSystem(input);
    input->setPlaceholder(DataLoader::getInstance()->getLocalizedString(input->getPlaceholder(), true));
    auto* search = page->child<engine::Button>("searchButton");
    search->setZoomScale(-0.05f);
    BaseLayer::localFitWidthText(search, "searchLabel", minimumLabelSize);
    search->onTap([this] {
        playButton();
        touchSearchButton();
    });
}

void GuildListPopup::Page3::touchSearchButton()
{
    // Spaces at the ends are removed first, so they do not help a keyword reach the length. The
    // length is in bytes: two Latin letters are refused, but one character that takes three bytes
    // in UTF-8 is enough.
    const std::string keyword = trimmed(input->getString());
    if (keyword.size() <= shortestKeyword)
        return;
    input->detachKeyboard();
    owner->send(searchRequest, {{"keyword", keyword}}, [this](bool ok, const engine::ValueMap& reply) {
        // After a failed search the rows stay as they were drawn, and they remain usable because
        // they hold copies of their guilds.
        vGuildInfo.clear();
        if (ok) {
            vGuildInfo = guildsIn(reply);
            dataSet();
        }
        owner->release();
    });
}

void GuildListPopup::Page3::dataSet()
{
    RowList::dataSet(vGuildInfo);
}

GuildListPopup* GuildListPopup::layer = nullptr;

engine::Ref<GuildListPopup> GuildListPopup::create()
{
    return engine::make<GuildListPopup>();
}

GuildListPopup::GuildListPopup()
{
    layer = this;
    rootNode = engine::loadLayout(layoutFile);
}

GuildListPopup::~GuildListPopup()
{
    // A newer screen may already have put itself into layer, and that pointer must survive this
    // destructor.
    if (layer == this)
        layer = nullptr;
}

bool GuildListPopup::init()
{
    if (!BaseLayer::init() || !rootNode)
        return false;
    setKeypadEnabled(true);
    popup = rootNode->child("popup");
    localText(popup->child("titleBack"), "title");
    guildrows::bindClose(this, popup->child("titleBack"));
    engine::Node* scrollNode = popup->child("scrollNode");
    slider = scrollNode->child<engine::Slider>("slider");
    sliderBack = scrollNode->child("sliderBack");
    for (int i = 0; i < tabCount; ++i) {
        // The layout numbers its nodes from 1 and the code from 0, so tab 0 is menu1 with page1.
        auto* button = scrollNode->child<engine::Button>("topMenu/menu" + std::to_string(i + 1));
        button->setTag(i);
        button->onTap([this, i] {
            playButton();
            touchTopMenuButton(i);
        });
        localFitWidthText(button, "label", minimumLabelSize);
        tabs[static_cast<std::size_t>(i)] = button;
        pages[static_cast<std::size_t>(i)] = scrollNode->child("page" + std::to_string(i + 1));
    }
    // Comes after the loop, because localFitWidthText may itself change the size of the label.
    if (DataLoader::getInstance()->language == smallTabLanguage)
        tabs[tabBrowse]->child<engine::Text>("label")->setFontSize(smallTabSize);
    page1.setWidget(this, pages[tabCreate]);
    page2.setWidget(this, pages[tabBrowse]);
    page3.setWidget(this, pages[tabSearch]);
    // This container is also the search page's first row, so the formats have to be read here,
    // before a search writes a guild into its labels. The four texts are passed by position:
    // stock, power, level, leader.
    engine::Node* templateRow = page3.scrollView->child("container");
    rowFormats = {layoutFormat(templateRow, "stock"), layoutFormat(templateRow, "power"),
                  layoutFormat(templateRow, "level"), layoutFormat(templateRow, "leader")};
    // Only the create page is left showing; it has no list, so the slider is hidden with the other
    // pages.
    pages[tabBrowse]->setVisible(false);
    pages[tabSearch]->setVisible(false);
    slider->setVisible(false);
    sliderBack->setVisible(false);
    showPanelWhole(popup, rootNode->child("modalBack"));
    dataSet();
    return true;
}

void GuildListPopup::dataSet()
{
    // Picks a random emblem for the new guild. lrand48 never returns a negative number, so the
    // remainder lies between 0 and one less than the number of backs or icons. Both indexes are
    // set before page1 reloads its mark.
    GuildMarkSelectPopup::markBackIndex = static_cast<int>(lrand48() % stGuildInfo::markBacks);
    GuildMarkSelectPopup::markIconIndex = static_cast<int>(lrand48() % stGuildInfo::markIcons);
    page1.reloadMark();
}

void GuildListPopup::touchTopMenuButton(int chosen)
{
    // Tapping the open tab does nothing, so it does not load the list again. The range test guards
    // the array accesses below, which use chosen as an index.
    if (chosen == tab || chosen < 0 || chosen >= tabCount)
        return;
    // The old tab is switched off while tab still holds its index; only then does tab take the new
    // value.
    tabs[static_cast<std::size_t>(tab)]->loadTextureNormal(inactiveTab);
    tabs[static_cast<std::size_t>(chosen)]->loadTextureNormal(activeTab);
    pages[static_cast<std::size_t>(tab)]->setVisible(false);
    pages[static_cast<std::size_t>(chosen)]->setVisible(true);
    tab = chosen;
    const bool listed = tab != tabCreate;
    slider->setVisible(listed);
    sliderBack->setVisible(listed);
    if (tab == tabBrowse) {
        // Hides the rows of the last visit until the reply comes; RowList::dataSet shows the view
        // again if there are guilds.
        page2.scrollView->setVisible(false);
        // The two lists share one slider, so it is attached anew at each change of tab. That has
        // to happen before the request, since listLaidOut moves whatever list is attached.
        listSlider.attach(page2.scrollView, slider, sliderBack, {});
        placeSlider(page2.scrollView);
        page2.restart();
    } else if (tab == tabSearch) {
        page3.initSet();
        listSlider.attach(page3.scrollView, slider, sliderBack, {});
        placeSlider(page3.scrollView);
    }
}

void GuildListPopup::placeSlider(engine::ScrollView* list)
{
    const engine::Vec2 at = list->getPosition();
    const engine::Size size = list->getContentSize();
    // The slider stands to the right of the list, at half its height. A list at (20, 100) of 600
    // by 800 gives x = 20 + 600 + 20 = 640 and y = 100 + 400 = 500.
    const engine::Vec2 centre{at.x + size.width + sliderGap, at.y + size.height / 2};
    sliderBack->setPosition(centre);
    sliderBack->setContentSize({sliderBack->getContentSize().width, size.height});
    slider->setPosition(centre);
    // The slider's length is its own width, so the list's height goes there, while the back takes
    // it as a height.
    slider->setContentSize({size.height, slider->getContentSize().height});
}

void GuildListPopup::popupModal(const std::string& text, std::function<void(int)> then)
{
    if (auto* message = openQuestion<BottomModalPopupLayer>(this, messageZ, false, modalMessage, messageHeight, text,
                                                            std::move(then), {}))
        message->centreOnScreen();
}

// Disables the popup for the time of the request, so that no second one can be started from it.
// The popup is not enabled again here after a reply: then has to end in release or enterGuild, on
// failure as well as on success.
void GuildListPopup::send(int request, engine::ValueMap body,
                          std::function<void(bool ok, const engine::ValueMap& reply)> then)
{
    // popup is held as a plain node, and only a widget can be disabled, hence the cast.
    if (auto* button = dynamic_cast<engine::Widget*>(popup))
        button->setEnabled(false);
    if (MainScene::layer)
        if (auto indicator = FullLoadingPopup::create()) {
            // The indicator hangs on the main scene and can outlast this screen, so its callback
            // looks up layer and does not capture this.
            indicator->dataSet(
                [] {
                    if (layer)
                        layer->release();
                },
                {});
            MainScene::layer->addChildBase(indicator, FullLoadingPopup::sceneZ);
            indicator->setTag(loadingTag);
        }
    sendRequest(request, std::move(body), [then = std::move(then)](int, bool ok, const engine::ValueMap& reply) {
        // Comes before the test of layer, so that the indicator is removed even if the screen has
        // closed; otherwise it would stay over the main scene.
        if (MainScene::layer)
            MainScene::layer->removeChildByTag(loadingTag);
        if (layer && then)
            then(ok, reply);
    });
}

void GuildListPopup::listLaidOut()
{
    // The slider takes in the list's new position first and is then put to the start, matching the
    // list that was just sent to its top.
    listSlider.saveInnerPosition();
    listSlider.jumpTo(0);
}

void GuildListPopup::release()
{
    if (auto* panel = dynamic_cast<engine::Widget*>(popup))
        panel->setEnabled(true);
}

void GuildListPopup::enterGuild()
{
    // A member has no more use for pending requests, so the list of asked guilds is emptied.
    if (MainScene::layer)
        MainScene::layer->guildSummary.reqlist.clear();
    // This may give up the last reference to the screen, so nothing after it may touch a member;
    // the lines below use only the static MainScene::layer.
    removeFromParent();
    if (MainScene::layer)
        MainScene::layer->touchTopMenuGuild();
}

void GuildListPopup::touchJoinButton(GuildRow& row)
{
    engine::ValueMap body = MainScene::guildProfileBody();
    body["guid"] = row.guild.guid;
    // Copied because the row may be filled with another guild before the reply comes.
    const int guid = row.guild.guid;
    // Rows live as long as the screen, and the reply reaches this only while the screen stands.
    send(joinRequest, std::move(body), [this, guid, &row](bool ok, const engine::ValueMap& reply) {
        if (!ok) {
            release();
            return;
        }
        // A missing answer counts as joined.
        const int ret = reply.contains("ret") ? intOf(reply, "ret") : joinedNow;
        // Runs when the message is answered and ignores which answer it was. The screen is looked
        // up again, since it may have closed while the message stood.
        const auto releaseAfter = [](int) {
            if (layer)
                layer->release();
        };
        const auto enterAfter = [](int) {
            if (layer)
                layer->enterGuild();
        };
        // Where a message is shown, the popup stays disabled until the player answers it. Joining
        // now and already being in a guild both lead on into the guild; the refusals only release
        // the popup.
        switch (ret) {
        case joinedNow: popupModal(textOf("#GuildJoinRet_OK"), enterAfter); break;
        case inAGuild: popupModal(textOf("#GuildJoinRet_Joined"), enterAfter); break;
        case askedBefore: popupModal(textOf("#GuildJoinRet_Reqed"), releaseAfter); break;
        case noSuchGuild: popupModal(textOf("#GuildJoinRet_NotGuild"), releaseAfter); break;
        case requestFiled:
            // Remembered in the summary so that RowList::dataSet can mark this guild as asked when
            // it is listed again.
            if (MainScene::layer)
                MainScene::layer->guildSummary.reqlist.push_back(guid);
            // The row may show another guild by now; only the one that still shows this guild changes.
            if (row.guild.guid == guid)
                row.showAsked();
            release();
            break;
        case guildFull: popupModal(textOf("#GuildJoinRet_MaxUser"), releaseAfter); break;
        case tooManyRequests: popupModal(textOf("#GuildJoinRet_ReqMaxUser"), releaseAfter); break;
        case barred: popupModal(textOf("#GuildJoinRet_Ban"), releaseAfter); break;
        case leftRecently: popupModal(textOf("#GuildJoinRet_Rejoin3D"), releaseAfter); break;
        // An unknown answer shows no message but still has to release the popup, or the screen
        // would stay disabled.
        default: release(); break;
        }
    });
}

void GuildListPopup::onKeyReleased(engine::Key key)
{
    // The order matters: BackKey::take is called only for the back key, so other keys do not use
    // it up.
    if (key == engine::Key::Back && BackKey::take())
        removeFromParent();
}
