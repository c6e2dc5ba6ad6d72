/*
 * Shows a player's notes in a popup of five tabs: received notes, sent notes, player search,
 * favourites and blocked players. Opening a tab points the shared slider at its list and asks the
 * notes functions for data; the reply replaces the page's list and fills a pool of reusable rows.
 * Search differs: it asks when its button is tapped. Rows keep pointers into those lists. Replies
 * reach the popup through the static layer pointer, so one that arrives when no popup is open is
 * dropped. The compose panel and the modal messages share one backing node, feedPanel.
 */
#include "social/FullNotePopup.h"

#include "app/BottomModalPopupLayer.h"
#include "app/MainBottomLayer.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "app/kit/ListLayout.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextField.h"
#include "state/UserDataManager.h"

namespace {

constexpr float closeZoom = -0.1f;
constexpr float rowZoom = -0.05f;
constexpr float pageZoom = -0.025f;
// Given to the fitting calls for the layout's fixed words; dataFloor serves the texts that change
// from row to row.
constexpr float labelFloor = 12;
constexpr float dataFloor = 14;
/// Rows stand 10 apart, with 10 kept beyond them, and the first 10 below the top whether or not the list grew.
constexpr ListLayout rowLayout{.gap = 10, .padding = 10, .firstRowInset = 10};
// NoteRow::dataSet puts this size and messageFontSize on the label before each text, so they
// override whatever the layout file gives it.
constexpr engine::Size messageArea{400, 80};
constexpr float messageFontSize = 24;
constexpr float modalHeight = 350;
/// On a tall screen the popup stops this far above the tab bar.
constexpr float tabBarGap = 6;
// ListPage::setWidget builds this many rows in advance and hides them. It is no limit: show()
// clones more when a list is longer.
constexpr int rowsAtFirst = 4;
constexpr float nameGap = 12;
constexpr engine::Color litButton{255, 255, 255, 255};
constexpr engine::Color dimmedButton{100, 100, 100, 255};
constexpr std::string_view activeTabImage = "button_bottom_active.png";
constexpr std::string_view idleTabImage = "button_bottom_inactive.png";

void playButtonSound()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
}

// The sound comes before the handler, so it plays even when the handler returns early, as
// touchFeedButton does on empty text. Row icons and tab menus don't come through here and play the
// sound in their own handlers.
void bindButton(engine::Button* button, float zoom, std::function<void()> handler)
{
    button->setZoomScale(zoom);
    button->onTap([handler = std::move(handler)] {
        playButtonSound();
        handler();
    });
}

// The colour follows the enabled state, so a dark button is one that is switched off. Rows and the
// compose panel are reused, so whoever fills them again must also call this with true where an
// earlier reply or tap has switched a button off.
void enableButton(engine::Button* button, bool on)
{
    button->setEnabled(on);
    button->setColor(on ? litButton : dimmedButton);
}

/// The portrait of a table gangster; a gangster the table lacks keeps the picture shown before.
void showPortrait(engine::ImageView* icon, int gangster)
{
    if (const stGangster* row = DataLoader::getInstance()->getGangsterData(gangster))
        icon->loadTexture(row->portraitSuper);
}

/// A typing line's hint in the player's language, and the device's font for what is typed.
void localField(engine::TextField* field)
{
    field->setPlaceholder(DataLoader::getInstance()->getLocalizedString(field->getPlaceholder(), true));
    BaseLayer::localFontSystem(field);
}

void fitWidth(std::initializer_list<engine::Text*> texts)
{
    for (engine::Text* text : texts)
        AUtil::fitTextCustomSizeWidth(text, dataFloor);
}

/// A reply for the popup that is still open, or nothing once it closed.
template <class... Args>
auto whileOpen(std::type_identity_t<std::function<void(FullNotePopup&, Args...)>> handle)
{
    // The popup is looked up when the reply arrives, not when the request is made, so handlers
    // take it as a parameter and capture no popup pointer of their own. The type_identity_t in the
    // signature keeps Args from being deduced: callers name the reply's types, as in
    // whileOpen<bool, int>, and can then pass a plain lambda.
    return [handle = std::move(handle)](Args... args) {
        if (FullNotePopup::layer)
            handle(*FullNotePopup::layer, std::forward<Args>(args)...);
    };
}

} // namespace

FullNotePopup* FullNotePopup::layer = nullptr;

engine::Ref<FullNotePopup> FullNotePopup::create()
{
    return engine::make<FullNotePopup>();
}

FullNotePopup::FullNotePopup()
{
    layer = this;
    // A layout that fails to load is not reported here; init() returns false when rootNode is
    // null.
    rootNode = engine::loadLayout(layoutFile);
}

FullNotePopup::~FullNotePopup()
{
    // A newer popup may have taken the pointer over already. Clearing it without the comparison
    // would make replies for that popup be dropped.
    if (layer == this)
        layer = nullptr;
}

// ---- Lists and rows ------------------------------------------------------------------------------------------------

template <class Row>
Row& FullNotePopup::ListPage<Row>::addRow(engine::Node* shown)
{
    // Each row is a separate heap object because button handlers keep its address. Storing rows by
    // value would move them when the vector grows and leave those handlers pointing at freed
    // memory. The widget is set before bindRow runs, since binding needs the buttons that
    // setWidget finds.
    rows.push_back(std::make_unique<Row>());
    Row& row = *rows.back();
    row.setWidget(shown);
    if (bindRow)
        bindRow(row);
    return row;
}

template <class Row>
void FullNotePopup::ListPage<Row>::setWidget(engine::Node* page, std::function<void(Row&)> bind)
{
    // Stored before the first rows are made, because addRow calls it for each new row; rows added
    // later by show() get the same handlers.
    bindRow = std::move(bind);
    widget = page;
    scrollView = page->child<engine::ScrollView>("scrollView");
    scrollView->setClippingEnabled(true);
    noData = page->child<engine::Text>("noData");
    localText(noData);
    rowTemplate = scrollView->child("container");
    // Position and size are noted while the template still stands where the layout put it. It
    // becomes the first row itself, so show() will move it, and later placing must not start from
    // the moved position.
    templatePosition = rowTemplate->getPosition();
    templateSize = rowTemplate->getContentSize();
    innerSize = scrollView->getInnerContainerSize();
    // Index 0 uses the template node itself and the other three are clones added beside it. They
    // stay hidden until show() has data for them.
    for (int index = 0; index < rowsAtFirst; ++index) {
        engine::Node* widget_ = rowTemplate;
        if (index > 0) {
            auto copy = engine::clone(rowTemplate);
            scrollView->addChild(copy);
            widget_ = copy.get();
        }
        addRow(widget_);
        widget_->setVisible(false);
    }
}

template <class Row>
void FullNotePopup::ListPage<Row>::show(int count, const std::function<void(Row&, int)>& fill)
{
    // The size is put back first, so that a short list shown after a long one doesn't keep the
    // long one's scrolling range.
    scrollView->setInnerContainerSize(innerSize);
    for (auto& row : rows)
        row->widget->setVisible(false);
    noData->setVisible(count == 0);
    if (count > 0) {
        scrollView->setVisible(true);
        // The pool grows and is not cut back. With 4 rows ready, a list of 7 clones 3 more; a
        // following list of 2 reuses the first two and leaves the other five hidden by the loop
        // above.
        while (static_cast<int>(rows.size()) < count) {
            auto copy = engine::clone(rowTemplate);
            scrollView->addChild(copy);
            addRow(copy.get());
        }
        const float first = rowLayout.fit(*scrollView, count, templateSize.height, templatePosition.y);
        for (int index = 0; index < count; ++index) {
            Row& row = *rows[static_cast<std::size_t>(index)];
            row.widget->setPosition(templatePosition.x, rowLayout.rowY(first, index, templateSize.height));
            row.widget->setVisible(true);
            // Called before show() returns, so callers may hand in a lambda that refers to their
            // local variables.
            fill(row, index);
        }
    }
    scrollView->jumpToTop();
}

void FullNotePopup::NoteRow::setWidget(engine::Node* row)
{
    widget = row;
    icon = row->child<engine::ImageView>("icon");
    icon->setTouchEnabled(true);
    // Looked up with findChild and tested in dataSet, so a page whose rows have no such mark can
    // use the same row type.
    recvNew = row->findChild("recvNew");
    name = row->child<engine::Text>("name");
    tm = row->child<engine::Text>("tm");
    msg = row->child<engine::Text>("msg");
    delButton = row->child<engine::Button>("delButton");
    writeButton = row->child<engine::Button>("writeButton");
    localFitWidthText(delButton, "label", labelFloor);
    localFitWidthText(writeButton, "label", labelFloor);
    localFontSystem(name);
    localFontSystem(msg);
}

void FullNotePopup::NoteRow::dataSet(const stNoteInfo& shown, bool isNew)
{
    // The row keeps a pointer and no copy, so the list that holds the note must stay unchanged
    // while the row shows it. Whoever replaces the list has to fill the rows again straight away,
    // as the reply in fetchBox does.
    note = &shown;
    showPortrait(icon, shown.maingster);
    // Rows are reused, and the fitting below works on the label as it finds it. Starting from the
    // same area and font size each time keeps a long note from affecting the next one shown in
    // this row.
    msg->setContentSize(messageArea);
    msg->setFontSize(messageFontSize);
    name->setString(shown.sname);
    msg->setString(shown.text);
    tm->setString(GameMaster::toStringTimeLeft(shown.min));
    AUtil::fitTextCustomSizeHeight(msg, dataFloor);
    AUtil::fitTextCustomSizeWidth(name, dataFloor);
    if (recvNew)
        recvNew->setVisible(isNew);
}

void FullNotePopup::PlayerRow::setWidget(engine::Node* row)
{
    widget = row;
    icon = row->child<engine::ImageView>("icon");
    icon->setTouchEnabled(true);
    name = row->child<engine::Text>("name");
    gname = row->child<engine::Text>("gname");
    grade = row->child<engine::Text>("grade");
    power = row->child<engine::Text>("power");
    gster = row->child<engine::Text>("gster");
    tool = row->child<engine::Text>("tool");
    writeButton = row->child<engine::Button>("writeButton");
    // Search rows and favourite rows share this type. A row with a zzimButton uses that as its
    // second button and otherwise its delButton; bindPlayerRow decides what the button does.
    second = row->findChild<engine::Button>("zzimButton");
    if (!second)
        second = row->child<engine::Button>("delButton");
    localFitWidthText(writeButton, "label", labelFloor);
    localFitWidthText(second, "label", labelFloor);
    localFontSystem(name);
    localFontSystem(gname);
}

void FullNotePopup::PlayerRow::dataSet(const stNoteUserInfo& shown)
{
    player = &shown;
    showPortrait(icon, shown.maingster);
    name->setString(shown.name);
    // An empty guild name and a lone dash both count as no guild, and both are shown as a dash.
    const bool inGuild = !shown.gname.empty() && shown.gname != "-";
    gname->setString(inGuild ? shown.gname : "-");
    grade->setString(gradeText(shown));
    // The prefixes are read from the open popup, so a row may be filled only while layer is set.
    // init() loads them once, before a list can be filled.
    const FullNotePopup* popup = FullNotePopup::layer;
    power->setString(popup->powerPrefix +
                     (shown.power == 0 ? std::string("-") : GameMaster::toStringShortText(shown.power)));
    gster->setString(popup->gangsterPrefix + std::to_string(shown.gster));
    tool->setString(popup->toolPrefix + std::to_string(shown.tool));
    fitWidth({name, power, gster, tool});
}

void FullNotePopup::BanRow::setWidget(engine::Node* row)
{
    widget = row;
    name = row->child<engine::Text>("name");
    tm = row->child<engine::Text>("tm");
    freeButton = row->child<engine::Button>("freeButton");
    localFitWidthText(freeButton, "label", labelFloor);
    localFontSystem(name);
}

void FullNotePopup::BanRow::dataSet(const stNoteBan& shown)
{
    ban = &shown;
    name->setString(shown.bname);
    tm->setString(GameMaster::toStringTimeLeft(shown.min));
    // unblock() switches this button off after a success, and the row may since have been given
    // another player.
    enableButton(freeButton, true);
    fitWidth({name, tm});
}

// ---- Building ------------------------------------------------------------------------------------------------------

bool FullNotePopup::init()
{
    if (!BaseLayer::init() || !rootNode)
        return false;
    setKeypadEnabled(true);
    popup = centerNode->child("popup");
    engine::Node* titleBack = popup->child("titleBack");
    localFitWidthText(titleBack, "title", labelFloor);
    bindButton(titleBack->child<engine::Button>("closeButton"), closeZoom, [this] { touchCloseButton(); });
    engine::Node* scrollNode = popup->child("scrollNode");
    // This must run before the pages are set up, because ListPage::setWidget records the
    // template's position and the inner size. Recorded earlier, they would be the values from
    // before the stretching, and show() would put them back.
    reachTabBar(scrollNode);
    sliderBack = scrollNode->child("sliderBack");
    slider = scrollNode->child<engine::Slider>("slider");
    slider->setMaxPercent(100);
    engine::Node* topMenu = scrollNode->child("topMenu");
    // Names in the layout count from 1 and tabs from 0, so index 0 takes "menu1" and "page1".
    for (int index = 0; index < tabCount; ++index) {
        auto* menu = topMenu->child<engine::Button>("menu" + std::to_string(index + 1));
        menu->setUserData(index);
        menu->onTap([this, index] { touchTopMenuButton(index); });
        localFitWidthText(menu, "label", labelFloor);
        menus[static_cast<std::size_t>(index)] = menu;
        pages[static_cast<std::size_t>(index)] = scrollNode->child("page" + std::to_string(index + 1));
    }
    powerPrefix = textOf("#PowerStr");
    gangsterPrefix = textOf("#GsterCount");
    toolPrefix = textOf("#ToolCount");

    buildPage(page1, pages[tabInbox], notes::Box::inbox);
    buildPage(page2, pages[tabSent], notes::Box::sent);
    page3.setWidget(pages[tabSearch], [this](PlayerRow& row) { bindPlayerRow(row, toSearchResult); });
    page3.input = pages[tabSearch]->child<engine::TextField>("inputPanel/input");
    localField(page3.input);
    auto* searchButton = pages[tabSearch]->child<engine::Button>("searchButton");
    localFitWidthText(searchButton, "searchLabel", labelFloor);
    bindButton(searchButton, closeZoom, [this] { touchSearchButton(); });
    // Before the first search there is no result to call empty. From then on show() decides
    // whether this text is seen.
    page3.noData->setVisible(false);
    page3.initSet();
    page4.setWidget(pages[tabFavourites], [this](PlayerRow& row) { bindPlayerRow(row, toFavourite); });
    page5.setWidget(pages[tabBlocks], [this](BanRow& row) {
        // The row's address is captured, not its data, so the handler acts on whatever player the
        // row shows when it is tapped.
        BanRow* shown = &row;
        bindButton(row.freeButton, rowZoom, [this, shown] { unblock(*shown); });
    });
    localText(page5.noData, "info");
    // The inbox is left out because it is the page shown first; dataSet() at the end of init()
    // fetches it.
    for (engine::Node* page : {pages[tabSent], pages[tabSearch], pages[tabFavourites], pages[tabBlocks]})
        page->setVisible(false);

    feedPanel = centerNode->child("feedPanel");
    feedBack = feedPanel->child("feedBack");
    feedButton = feedBack->child<engine::Button>("feedButton");
    feedCloseButton = feedBack->child<engine::Button>("closeButton");
    localFitWidthText(feedButton, "feedLabel", labelFloor);
    localFitWidthText(feedCloseButton, "label", labelFloor);
    engine::Text* to = localText(feedBack, "to");
    bindButton(feedButton, closeZoom, [this] { touchFeedButton(); });
    bindButton(feedCloseButton, closeZoom, [this] { touchFeedCloseButton(); });
    feedInput = feedBack->child<engine::TextField>("feedInputPanel/feedInput");
    sendName = feedBack->child<engine::Text>("sendName");
    localFontSystem(sendName);
    // The name follows the label, however long the language's word for it.
    sendName->setPositionX(to->getPositionX() + to->getContentSize().width + nameGap);
    localField(feedInput);
    feedPanel->setVisible(false);
    // This comes last because it starts the first request, which works on the pages, the arrows
    // and the slider built above.
    dataSet();
    return true;
}

void FullNotePopup::buildPage(BoxPage& page, engine::Node* widget, notes::Box box)
{
    // The page is captured by reference in the handlers below, so it must be a member that lives
    // as long as its buttons, as page1 and page2 are. Handlers test shown->note first, since a row
    // holds none until it has been filled.
    page.box = box;
    page.setWidget(widget, [this, &page](NoteRow& row) {
        NoteRow* shown = &row;
        bindButton(shown->delButton, rowZoom, [this, &page, shown] {
            // Passes the address of the note's id; askToDelete copies the id before the question
            // is put, so the list may change while the player decides.
            if (shown->note)
                askToDelete(page, &shown->note->fuid);
        });
        bindButton(shown->writeButton, rowZoom, [this, &page, shown] {
            // The mode records which box the reply was started from. touchFeedButton uses it after
            // sending to decide whether the sent box must be fetched again.
            if (shown->note)
                inputMode(page.box == notes::Box::inbox ? replyInbox : replySent, *shown->note);
        });
        shown->icon->onTap([this, shown] {
            playButtonSound();
            if (shown->note)
                askToBlock(shown->note->suid, shown->note->sname);
        });
    });
    engine::Node* arrows = widget->child("arrows");
    page.leftButton = arrows->child<engine::Button>("leftButton");
    page.rightButton = arrows->child<engine::Button>("rightButton");
    page.pageText = arrows->child<engine::Text>("page");
    // Optional in the layout. When it is absent the pointer is null, and fillBox tests it before
    // switching the button on or off.
    page.allDelButton = widget->findChild<engine::Button>("allDelButton");
    bindButton(page.leftButton, pageZoom, [this, &page] {
        // The pager must turn first, since fetchBox asks it how many notes to skip. If the request
        // fails, fetchBox tells the pager so.
        page.pager.turn(NotePager::previous);
        fetchBox(page);
    });
    bindButton(page.rightButton, pageZoom, [this, &page] {
        page.pager.turn(NotePager::next);
        fetchBox(page);
    });
    if (page.allDelButton) {
        localFitWidthText(page.allDelButton, "label", labelFloor);
        bindButton(page.allDelButton, pageZoom, [this, &page] { touchAllDelButton(page); });
    }
}

void FullNotePopup::bindPlayerRow(PlayerRow& row, int mode)
{
    PlayerRow* shown = &row;
    // The mode does two jobs: it is handed on to inputMode as the way the note was started, and it
    // tells the second button whether to add a favourite or remove one.
    bindButton(row.writeButton, rowZoom, [this, shown, mode] {
        if (shown->player)
            inputMode(mode, *shown->player);
    });
    bindButton(row.second, rowZoom, [this, shown, mode] {
        if (!shown->player)
            return;
        if (mode == toSearchResult)
            touchZzimButton(*shown);
        else
            removeFavourite(shown->player->uid);
    });
    row.icon->onTap([this, shown] {
        playButtonSound();
        if (shown->player)
            askToBlock(shown->player->uid, shown->player->name);
    });
}

void FullNotePopup::dataSet()
{
    enterBox(page1);
}

// ---- The boxes -----------------------------------------------------------------------------------------------------

void FullNotePopup::enterBox(BoxPage& page)
{
    // The pager starts over before fetchBox reads its skip count. The list is hidden until the
    // reply, so notes from an earlier visit aren't seen meanwhile; show() brings it back only when
    // there is something to list.
    page.pager.restart();
    page.scrollView->setVisible(false);
    placeSlider();
    fetchBox(page);
}

void FullNotePopup::touchRecvMenu()
{
    fetchBox(page1);
}

void FullNotePopup::touchSendMenu()
{
    fetchBox(page2);
}

void FullNotePopup::fetchBox(BoxPage& page)
{
    // The box is captured as a value, not as a reference to the page, because the page is gone if
    // the popup closes before the reply. The handler finds the matching page in the popup that is
    // open then.
    const notes::Box which = page.box;
    notes::fetchBox(this, which, page.pager.skip(),
                    whileOpen<bool, int, std::vector<stNoteInfo>>(
                        [which](FullNotePopup& popup, bool ok, int count, std::vector<stNoteInfo> list) {
                            BoxPage& shown = popup.box(which);
                            // A failed request leaves the page's list alone. The pager is told,
                            // and the arrows are set again to agree with it.
                            if (!ok) {
                                shown.pager.failed();
                                popup.setArrows(shown);
                                return;
                            }
                            shown.list = std::move(list);
                            // The count goes to the pager for its page total, while the rows
                            // follow the size of the list. This must come before fillBox, whose
                            // first step reads the pager for the arrows.
                            shown.pager.filled(count);
                            popup.fillBox(shown);
                        }));
}

void FullNotePopup::setArrows(BoxPage& page)
{
    // Until one reply has come there is no total to show, so the layout's text stays and the right
    // arrow is off.
    if (page.pager.everFilled())
        page.pageText->setString(formatText("%d/%d", {page.pager.shownPage(), page.pager.totalPages()}));
    enableButton(page.leftButton, page.pager.canGoBack());
    enableButton(page.rightButton, page.pager.everFilled() && page.pager.canGoOn());
}

void FullNotePopup::fillBox(BoxPage& page)
{
    setArrows(page);
    const bool inbox = page.box == notes::Box::inbox;
    // Read before anything is saved, so the notes of this page are all compared with the same
    // mark. With 40 stored and notes 42 and 39 listed, 42 is marked new and 39 is not;
    // highestSeen, if it was lower, becomes 42 and is saved below.
    const std::int64_t lastSeen = UserDataManager::getInstance()->noteTmIdx;
    page.show(static_cast<int>(page.list.size()), [this, &page, inbox, lastSeen](NoteRow& row, int index) {
        const stNoteInfo& note = page.list[static_cast<std::size_t>(index)];
        if (inbox)
            highestSeen = std::max(highestSeen, note.noteTmIdx);
        row.dataSet(note, inbox && note.noteTmIdx > lastSeen);
    });
    if (page.allDelButton)
        enableButton(page.allDelButton, !page.list.empty());
    settleSlider();
    // highestSeen holds the largest index met so far and not the last one, so turning to a page of
    // older notes doesn't lower the saved mark. The sent box leaves the mark alone.
    if (inbox && !page.list.empty())
        UserDataManager::getInstance()->saveNoteTmIdx(highestSeen);
}

void FullNotePopup::askToDelete(BoxPage& page, const std::string* fuid)
{
    // A null fuid means the whole box. The id is copied because the pointer leads into the page's
    // list, which a reply may replace before the player answers; the copy travels with the
    // callback, and a missing one is turned back into null for deleteNotes.
    const notes::Box which = page.box;
    const std::optional<std::string> chosen = fuid ? std::optional<std::string>(*fuid) : std::nullopt;
    popupModal(
        textOf("#PostDelQ"),
        [this, which, chosen](int answer) {
            if (answer != answerYes)
                return;
            notes::deleteNotes(this, which, chosen ? &*chosen : nullptr,
                               whileOpen<bool>([which](FullNotePopup& popup, bool ok) {
                                   if (!ok)
                                       return;
                                   BoxPage& shown = popup.box(which);
                                   // After a deletion the box is fetched again and not edited in
                                   // place, so rows, page count and arrows come from the same
                                   // reply.
                                   shown.pager.again();
                                   popup.fetchBox(shown);
                               }));
        },
        modalQuestion);
}

// ---- Tabs ----------------------------------------------------------------------------------------------------------

void FullNotePopup::touchTopMenuButton(int touched)
{
    playButtonSound();
    // Tapping the open tab plays the sound and nothing more, so it doesn't fetch again.
    if (touched == tab || touched < 0 || touched >= tabCount)
        return;
    menus[static_cast<std::size_t>(tab)]->loadTextures(idleTabImage, idleTabImage, idleTabImage);
    menus[static_cast<std::size_t>(touched)]->loadTextures(activeTabImage, activeTabImage, activeTabImage);
    pages[static_cast<std::size_t>(tab)]->setVisible(false);
    pages[static_cast<std::size_t>(touched)]->setVisible(true);
    // Set after the old tab's menu and page were switched off, which needs the old value, and
    // before the switch below, where placeSlider picks its list by the new one.
    tab = touched;
    switch (tab) {
    case tabInbox: enterBox(page1); break;
    case tabSent: enterBox(page2); break;
    case tabSearch:
        // This tab makes no request on entry. Earlier results stay listed, and their rows are
        // hidden only when there are none.
        page3.initSet();
        placeSlider();
        break;
    case tabFavourites:
        page4.scrollView->setVisible(false);
        placeSlider();
        touchZzimMenu();
        break;
    case tabBlocks:
        page5.scrollView->setVisible(false);
        placeSlider();
        touchBlockMenu();
        break;
    default: break;
    }
}

// Lengthens the popup downwards until it ends just above the tab bar, then passes the added height
// on to the lists of the five pages. Where there is no height to gain, the layout stays as it was
// loaded.
void FullNotePopup::reachTabBar(engine::Node* scrollNode)
{
    const float bottom = popup->convertToWorldSpace({0, 0}).y;
    // With the popup's bottom at 200 and a bar 100 high, the gain is 200 - 100 - 6 = 94.
    const float gain = bottom - MainBottomLayer::bottomBarHeight - tabBarGap;
    if (gain <= 0)
        return;
    // The panel's top keeps its place: what hangs from it rises with the panel's bottom going down.
    const engine::Size size = popup->getContentSize();
    popup->setContentSize({size.width, size.height + gain});
    // Height grows on both sides of the anchor, so the position drops by the share that lies above
    // it. With the anchor at 0.5 and a gain of 94 it drops 47; the top would have risen 47 and so
    // stays in place.
    popup->setPositionY(popup->getPositionY() - gain * (1 - popup->getAnchorPoint().y));
    for (const auto& child : popup->getChildren())
        child->setPositionY(child->getPositionY() + gain);
    for (int index = 0; index < tabCount; ++index) {
        engine::Node* page = scrollNode->child("page" + std::to_string(index + 1));
        auto* list = page->child<engine::ScrollView>("scrollView");
        // A list's position is taken as its top edge, so the bottom is found by subtracting the
        // height. This has to be read before the list is resized: with the top at 600 and a height
        // of 500, widgets below 100 are moved down.
        const float listBottom = list->getPositionY() - list->getContentSize().height;
        // What stands under the list goes down with the panel's bottom; the list grows down to it.
        for (const auto& widget : page->getChildren())
            if (widget.get() != list && widget->getPositionY() < listBottom)
                widget->setPositionY(widget->getPositionY() - gain);
        const engine::Size outer = list->getContentSize();
        list->setContentSize({outer.width, outer.height + gain});
        const engine::Size inner = list->getInnerContainerSize();
        // The inner container grows by the same amount and the template row rises with it, so the
        // first row keeps its distance from the top.
        list->setInnerContainerSize({inner.width, inner.height + gain});
        if (engine::Node* row = list->getChildByName("container"))
            row->setPositionY(row->getPositionY() + gain);
    }
}

// Called after a list is filled, when show() may have changed the inner size and has jumped to the
// top; the slider goes back to 0 to match.
void FullNotePopup::settleSlider()
{
    listSlider.saveInnerPosition();
    slider->setPercent(0);
}

// One slider serves the five lists, so it must be attached again at each change of tab, after tab
// has been set.
void FullNotePopup::placeSlider()
{
    engine::ScrollView* list = tab == tabInbox        ? page1.scrollView
                               : tab == tabSent       ? page2.scrollView
                               : tab == tabSearch     ? page3.scrollView
                               : tab == tabFavourites ? page4.scrollView
                                                      : page5.scrollView;
    const float length = list->getContentSize().height;
    sliderBack->setContentSize({sliderBack->getContentSize().width, length});
    // The list's height goes into the slider's width, while for the back it goes into the height:
    // the slider's long side is its own x axis.
    slider->setContentSize({length, slider->getContentSize().height});
    slider->setPercent(0);
    listSlider.attach(list, slider, sliderBack, {});
}

// ---- Search, favourites and blocks ---------------------------------------------------------------------------------

void FullNotePopup::touchSearchKeywordMenu()
{
    notes::searchPlayers(this, page3.input->getString(),
                         whileOpen<bool, std::vector<stNoteUserInfo>>(
                             [](FullNotePopup& popup, bool ok, std::vector<stNoteUserInfo> found) {
                                 // On failure the earlier results stay on screen and no message is
                                 // shown.
                                 if (!ok)
                                     return;
                                 popup.page3.list = std::move(found);
                                 popup.fillSearch();
                             }));
}

void FullNotePopup::fillSearch()
{
    const int me = UserDataManager::getInstance()->userId.get();
    page3.show(static_cast<int>(page3.list.size()), [this, me](PlayerRow& row, int index) {
        const stNoteUserInfo& player = page3.list[static_cast<std::size_t>(index)];
        row.dataSet(player);
        const bool mine = player.uid == me;
        // The player's own entry can be neither added nor written to. Someone already among the
        // favourites can't be added again; that is judged by the list the latest favourites reply
        // left in page4, which is empty before the first one.
        enableButton(row.second, !mine && !page4.list.contains(player.uid));
        enableButton(row.writeButton, !mine);
    });
    settleSlider();
}

void FullNotePopup::touchZzimMenu()
{
    // Also called after a favourite is removed, so the list shown comes from a new reply and not
    // from a local change.
    notes::fetchFavourites(this, whileOpen<bool, std::map<int, stNoteUserInfo>>(
                                     [](FullNotePopup& popup, bool ok, std::map<int, stNoteUserInfo> found) {
                                         if (!ok)
                                             return;
                                         popup.page4.list = std::move(found);
                                         popup.fillFavourites();
                                     }));
}

void FullNotePopup::fillFavourites()
{
    // A map can't be reached by position, so its entries are lined up by pointer, in rising order
    // of uid. The rows end up pointing into page4.list itself, so this local vector may go when
    // the function ends.
    std::vector<const stNoteUserInfo*> ordered;
    for (const auto& [uid, player] : page4.list)
        ordered.push_back(&player);
    page4.show(static_cast<int>(ordered.size()), [&ordered](PlayerRow& row, int index) {
        row.dataSet(*ordered[static_cast<std::size_t>(index)]);
        enableButton(row.second, true);
        enableButton(row.writeButton, true);
    });
    settleSlider();
}

void FullNotePopup::touchBlockMenu()
{
    notes::fetchBlocks(this, whileOpen<bool, std::map<int, stNoteBan>>(
                                 [](FullNotePopup& popup, bool ok, std::map<int, stNoteBan> found) {
                                     if (!ok)
                                         return;
                                     popup.page5.list = std::move(found);
                                     popup.fillBlocks();
                                 }));
}

void FullNotePopup::fillBlocks()
{
    std::vector<const stNoteBan*> ordered;
    for (const auto& [uid, ban] : page5.list)
        ordered.push_back(&ban);
    page5.show(static_cast<int>(ordered.size()),
               [&ordered](BanRow& row, int index) { row.dataSet(*ordered[static_cast<std::size_t>(index)]); });
    settleSlider();
}

void FullNotePopup::touchAllDelButton(BoxPage& page)
{
    askToDelete(page, nullptr);
}

void FullNotePopup::touchSearchButton()
{
    // The trimmed keyword is only tested here; touchSearchKeywordMenu reads the field again. When
    // the test fails, the keyboard stays up so the player can go on typing.
    if (!isSearchable(trimmedKeyword(page3.input->getString())))
        return;
    page3.input->detachKeyboard();
    touchSearchKeywordMenu();
}

void FullNotePopup::Page3::initSet()
{
    if (list.empty())
        for (auto& row : rows)
            row->widget->setVisible(false);
}

void FullNotePopup::touchZzimButton(PlayerRow& row)
{
    if (!row.player)
        return;
    // Held weakly because the reply may arrive when this popup is gone and another is open.
    // whileOpen would then still run the handler, but the button would no longer exist.
    engine::Weak<engine::Button> button(row.second);
    notes::addFavourite(this, row.player->uid, whileOpen<bool, int>([button](FullNotePopup& popup, bool ok, int ret) {
                            if (!ok)
                                return;
                            // A result of 0 is told as a full list and -1 as a refusal; other
                            // values count as success.
                            constexpr int full = 0;
                            constexpr int refused = -1;
                            popup.popupModal(textOf(ret == full      ? "#ZzimOver"
                                                    : ret == refused ? "#ZzimFail"
                                                                     : "#ZzimOK"),
                                             {}, modalMessage);
                            if (engine::Button* live = button.get())
                                enableButton(live, false);
                        }));
}

void FullNotePopup::removeFavourite(int uid)
{
    popupModal(
        textOf("#PostDelQ"),
        [this, uid](int answer) {
            if (answer != answerYes)
                return;
            notes::removeFavourite(this, uid, whileOpen<bool>([](FullNotePopup& popup, bool ok) {
                                       if (ok)
                                           popup.touchZzimMenu();
                                   }));
        },
        modalQuestion);
}

void FullNotePopup::unblock(BanRow& row)
{
    if (!row.ban)
        return;
    // The uid is copied before the question is put, since row.ban points into page5.list and a new
    // reply may replace that list before the answer comes.
    const int uid = row.ban->buid;
    engine::Weak<engine::Button> button(row.freeButton);
    popupModal(
        textOf("#GuildBanR_Q"),
        [this, uid, button](int answer) {
            if (answer != answerYes)
                return;
            notes::unblockPlayer(this, uid, whileOpen<bool>([button](FullNotePopup& popup, bool ok) {
                                     if (!ok)
                                         return;
                                     popup.popupModal(textOf("#BanFreeOK"), {}, modalMessage);
                                     // The row stays in the list with its button off. The player
                                     // disappears from it when the tab is next opened and the
                                     // blocks are fetched again.
                                     if (engine::Button* live = button.get())
                                         enableButton(live, false);
                                 }));
        },
        modalQuestion);
}

void FullNotePopup::askToBlock(int uid, const std::string& name)
{
    // The name is copied into the callback because the caller passes a reference to a string
    // inside a list that may be replaced while the question is open.
    popupModal(
        textOf("#GuildBan_Q"),
        [this, uid, name](int answer) {
            if (answer != answerYes)
                return;
            notes::blockPlayer(this, uid, name, whileOpen<bool, int>([](FullNotePopup& popup, bool ok, int ret) {
                                   // A result of 1 means the block is new; another value is told
                                   // as already blocked. Page5 isn't touched, since opening its
                                   // tab fetches it anyway.
                                   if (ok)
                                       popup.popupModal(textOf(ret == 1 ? "#BanOK" : "#BanAlredy"), {}, modalMessage);
                               }));
        },
        modalQuestion);
}

// ---- Writing -------------------------------------------------------------------------------------------------------

void FullNotePopup::inputMode(int mode, const stNoteInfo& note)
{
    // A note knows only its sender's uid, name and portrait gangster; the other fields keep their
    // defaults.
    writeTo(mode, {.uid = note.suid, .name = note.sname, .maingster = note.maingster});
}

void FullNotePopup::inputMode(int mode, const stNoteUserInfo& player)
{
    writeTo(mode, player);
}

void FullNotePopup::writeTo(int mode, const stNoteUserInfo& to)
{
    // A banned user gets a message, and the target and mode are left as they were.
    if (UserDataManager::getInstance()->banUser) {
        popupModal(textOf("#BlockUser"), {}, modalMessage);
        return;
    }
    composeMode = mode;
    target = to;
    // touchFeedButton switches both buttons off while a note is being sent, so they must be
    // switched on again for the next one.
    enableButton(feedButton, true);
    enableButton(feedCloseButton, true);
    sendName->setString(to.name);
    feedPanel->setVisible(true);
    // Needed as well as feedPanel, because popupModal hides feedBack to use the panel as a bare
    // backdrop.
    feedBack->setVisible(true);
    feedInput->setString("");
    feedInput->attachKeyboard();
}

bool FullNotePopup::isComposing() const
{
    // The panel alone proves nothing, as it is also visible behind a modal. Composing means both
    // nodes are shown.
    return feedPanel->isVisible() && feedBack->isVisible();
}

void FullNotePopup::touchFeedButton()
{
    const std::string text = feedInput->getString();
    if (text.empty())
        return;
    // With both buttons off, a second tap can't send the note twice, and the panel can't be closed
    // by its button while the reply is awaited.
    enableButton(feedButton, false);
    enableButton(feedCloseButton, false);
    feedInput->detachKeyboard();
    notes::sendNote(this, target, text, whileOpen<bool, int>([](FullNotePopup& popup, bool ok, int ret) {
                        constexpr int blocked = -1;
                        constexpr int refused = 0;
                        if (ok && (ret == blocked || ret == refused)) {
                            // The compose panel stays behind the message and goes with it.
                            popup.popupModal(textOf(ret == blocked ? "#NoteSendBan" : "#GuildModFail"), {},
                                             modalMessage);
                            return;
                        }
                        if (ok)
                            popup.popupModal(
                                textOf("#NoteSendOK"),
                                [](int) {
                                    // This runs when the message is answered, later than the
                                    // reply, so the popup is looked up again. A reply begun in the
                                    // sent box reloads that box from its first page to include the
                                    // new note; notes begun elsewhere need no reload, since
                                    // opening the sent tab fetches it.
                                    FullNotePopup* live = FullNotePopup::layer;
                                    if (live && live->composeMode == replySent)
                                        live->enterBox(live->page2);
                                },
                                modalMessage);
                        // Reached after a success and after a failed request, the latter without a
                        // message. It must follow popupModal, which makes the panel visible.
                        popup.feedPanel->setVisible(false);
                    }));
}

void FullNotePopup::touchFeedCloseButton()
{
    feedInput->detachKeyboard();
    feedPanel->setVisible(false);
}

void FullNotePopup::popupModal(const std::string& text, ModalCallback callback, int type)
{
    // The panel serves as backdrop for the modal, with the compose box hidden so that only the
    // message is seen.
    feedPanel->setVisible(true);
    feedBack->setVisible(false);
    auto modal = BottomModalPopupLayer::create();
    if (!modal)
        return;
    modal->dataSet(
        type, modalHeight, text,
        [callback = std::move(callback)](int answer) {
            // The backdrop is hidden before the callback runs, because the callback may open
            // another modal that shows it again. In the other order the new modal would lose its
            // backdrop.
            if (FullNotePopup* live = FullNotePopup::layer)
                live->feedPanel->setVisible(false);
            if (callback)
                callback(answer);
        },
        "");
    modal->centreOnScreen();
    // The tag lets onKeyReleased find the open modal.
    addChild(modal, modalTag, modalTag);
}

// ---- Leaving -------------------------------------------------------------------------------------------------------

void FullNotePopup::touchCloseButton()
{
    removeFromParent();
}

void FullNotePopup::onExitStarted()
{
    // Placed here and not in touchCloseButton, so the note mark is hidden on leaving by the back
    // key too. MainScene may be gone by then, hence the test.
    BaseLayer::onExitStarted();
    if (MainScene::layer)
        MainScene::layer->hideNoteMark();
}

void FullNotePopup::onKeyReleased(engine::Key key)
{
    // The key is tested first, so BackKey::take() is called for the back key alone.
    if (key != engine::Key::Back || !BackKey::take())
        return;
    // One press closes one level: a modal first, then the compose panel, then the popup. Removing
    // the modal here passes no answer to its callback, so a question counts as not agreed to, and
    // the backdrop the callback would have hidden is hidden by hand.
    if (engine::Node* modal = getChildByTag(modalTag)) {
        modal->removeFromParent();
        feedPanel->setVisible(false);
    } else if (feedPanel->isVisible()) {
        touchFeedCloseButton();
    } else {
        removeFromParent();
    }
}
