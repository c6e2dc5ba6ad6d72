/*
 * Runs the world and guild chat on two list views, of which the chosen tab shows one. Packets wait
 * in the net manager's queue until a notification makes onPacket drain it; jsonParse then picks
 * the channel, drops muted senders and adds a row, a Container kept in the room beside its widget.
 * Typed text goes the other way, through textChanged and inputedMsg to the net manager. The list
 * area has a resting layout and a keyboard layout, switched by pollKeyboard and onDetachWithIME.
 * Hiding keeps the rows for reSet, while onClose takes the chat down.
 */
#include "guild/BottomChatPopup.h"

#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "app/kit/Flag.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "core/plain/GameTypes.h"
#include "engine/scene/NotificationCenter.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextField.h"
#include "net/ANative.h"
#include "net/ANetManager.h"
#include "state/TimeManager.h"
#include "state/UserDataManager.h"

#include <algorithm>

namespace {

constexpr char packetEvent[] = "packet";

constexpr float pressedZoom = -0.1f;
constexpr float minimumLabelSize = 12;
constexpr float minimumTextSize = 14;
constexpr float messageFontSize = 24;
constexpr engine::Size messageArea{620, 46};
constexpr float noGuildHeight = 300;
constexpr float muteQuestionHeight = 350;
constexpr float closedHeight = 300;
/// Above the list line: the tabs and buttons.
constexpr float topBand = 70;
/// The lists leave this much of the list area to its edges.
constexpr float listInset = 30;
constexpr float rowGap = 5;
constexpr float dimmedOpacity = 170;
constexpr char keyboardPoll[] = "getKeyboardHeight";
constexpr float keyboardPollSeconds = 0.5f;
constexpr unsigned keyboardPolls = 10;
// Scroll percents, 0 at the top and 100 at the bottom. Strictly between these two a list keeps its
// distance from the bottom when a message arrives; at 20 or below and at 80 or above it jumps to
// the bottom.
constexpr float keepViewLow = 20;
constexpr float keepViewHigh = 80;
constexpr float fullPercent = 100;
constexpr engine::Color ownMessageColor{255, 255, 119, 255};
constexpr engine::Color otherMessageColor{255, 255, 255, 255};
constexpr char activeTab[] = "button_bottom_active.png";
constexpr char inactiveTab[] = "button_bottom_inactive.png";

// With 12 users in a channel that holds 500 the text is "12/500".
std::string countText(int which)
{
    return AUtil::format("%d/%d", {BottomChatPopup::user_count[static_cast<std::size_t>(which)],
                                   BottomChatPopup::user_max_count[static_cast<std::size_t>(which)]});
}

/// The font of the sender's language, where the language has one of its own.
void useLanguageFont(engine::Text* text, int language)
{
    if (const auto font = lookupText(languageFonts, language); font && !font->empty())
        text->setFontName(*font);
}

int ownUid()
{
    return ANetManager::getInstance()->userId;
}

} // namespace

BottomChatPopup* BottomChatPopup::layer = nullptr;
std::array<int, BottomChatPopup::channelCount> BottomChatPopup::user_count{0, 0};
std::array<int, BottomChatPopup::channelCount> BottomChatPopup::user_max_count{500, 65};
// Static, so messages can be kept while no chat popup exists; onEnterFinished turns them into rows
// and empties both lists.
std::vector<Json> BottomChatPopup::oldCountryChatMsg;
std::vector<Json> BottomChatPopup::oldGuildChatMsg;

stMessage stMessage::fromPacket(const Json& packet)
{
    stMessage message;
    message.id = packet["id"].int_value();
    message.uid = packet["uid"].int_value();
    message.name = packet["name"].string_value();
    message.msg = packet["msg"].string_value();
    message.date = packet["date"].string_value();
    message.tm = packet["tm"].string_value();
    message.grade = packet["grade"].int_value();
    // A power past the whole numbers, or not a number, holds at the nearest bound rather than overflowing.
    message.power = packet["power"].int64_value();
    message.lang = packet["lang"].int_value();
    return message;
}

BottomChatPopup::BottomChatPopup()
{
    layer = this;
    rootNode = engine::loadLayout("BottomChatPopup.csb");
}

BottomChatPopup::~BottomChatPopup()
{
    // Also covers a chat destroyed without passing through onExit, whose observers would otherwise
    // keep a dead pointer.
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
    if (layer == this)
        layer = nullptr;
}

bool BottomChatPopup::init()
{
    if (!MainBottomLayer::init() || !scrollNode)
        return false;
    // Binds a button to a member function, so the three share the press zoom and the tap sound
    // that precedes the handler.
    const auto bindButton = [this](const char* name, void (BottomChatPopup::*handler)()) {
        auto* button = scrollNode->child<engine::Button>(name);
        button->setZoomScale(pressedZoom);
        button->onTap([this, handler] {
            DataLoader::getInstance()->playSound("sfx_ui_button_normal");
            (this->*handler)();
        });
        return button;
    };
    closeButton = bindButton("topMenu/closeButton", &BottomChatPopup::touchCloseButton);
    keyboardButton = bindButton("topMenu/keyboardButton", &BottomChatPopup::touchKeyboardButton);
    disconButton = bindButton("topMenu/disconButton", &BottomChatPopup::touchDisconnectButton);

    engine::Node* topMenu = scrollNode->child("topMenu");
    // Channels count from 0 and the layout's names from 1, so channel 0 has "menu1" and
    // "listView1".
    for (int n = 0; n < channelCount; ++n) {
        auto* tab = topMenu->child<engine::Button>("menu" + std::to_string(n + 1));
        tab->setUserData(n);
        tab->onTap([this, n] {
            DataLoader::getInstance()->playSound("sfx_ui_button_normal");
            touchTopMenuButton(n);
        });
        tabs[static_cast<std::size_t>(n)] = tab;
        counts[static_cast<std::size_t>(n)] = tab->child<engine::Text>("count");
        localFitWidthText(tab, "label", minimumLabelSize);
    }

    listArea = scrollNode->child<engine::Widget>("listArea");
    noMessage = localText(listArea, "noMessage");
    for (int n = 0; n < channelCount; ++n) {
        Room& room = rooms[static_cast<std::size_t>(n)];
        room.list = listArea->child<engine::ListView>("listView" + std::to_string(n + 1));
        room.list->setClippingEnabled(true);
        room.list->setItemsMargin(rowGap);
        room.list->setEventHandler(
            [this](engine::ScrollView* list, engine::ScrollView::Event event) { onEventListView(list, event); });
        // Fetched before the list is emptied. The room's own reference keeps the template alive
        // afterwards, and jsonParse clones it for new rows, which is why the fonts are set on it
        // here.
        room.rowTemplate = room.list->child<engine::Widget>("container");
        room.list->removeAllItems();
        for (const char* name : {"name", "msg", "power", "tm"})
            localFontTTF(room.rowTemplate->child<engine::Text>(name));
        // Lets onEventListView tell which room a scrolled list belongs to.
        room.list->setUserData(n);
        room.list->stopAutoScroll();
    }
    // The localised label doubles as the format string of the power text in both rooms, so it is
    // read only after localText has translated it.
    auto* powerText = rooms[worldChannel].rowTemplate->child<engine::Text>("power");
    localText(powerText);
    powerFormat = powerText->getString();

    textFieldBack = listArea->child("textFieldBack");
    inputBack = textFieldBack->child("back");
    restingInputSize = inputBack->getContentSize();
    // The device's language, not the one chosen in the game. It picks the length limit and travels
    // with each sent message, so that the reader's row can use the font of the writer's language.
    language = DataLoader::deviceLanguage();
    maxBytes = Language::isWideScript(language) ? wideMaxLength : maxLength;
    input = textFieldBack->child<engine::EditBox>("chatInput");
    input->setMaxLength(maxBytes);
    localFontSystem(input);
    if (DataLoader::getInstance()->language != layoutLanguage)
        input->setPlaceholder(DataLoader::getInstance()->getLocalizedString(input->getPlaceholder(), true));
    input->setCascadeOpacityEnabled(false);
    input->setEventHandler([this](engine::TextField* field, engine::TextField::Event event) {
        switch (event) {
        case engine::TextField::Event::Attached: onAttachWithIME(); break;
        case engine::TextField::Event::Detached: onDetachWithIME(); break;
        default: textChanged(std::string(field->getString())); break;
        }
    });
    // Kept for pollKeyboard, which leaves this much room for the input line above the keyboard.
    fieldHeight = textFieldBack->getContentSize().height;

    for (Room& room : rooms)
        room.hold = false;
    counts[guildChannel]->setVisible(false);
    rooms[guildChannel].list->setVisible(false);
    if (modalBack) {
        // A design width of 720 and a list line at 1000 put the back at (-360, -1000), measured
        // from its parent.
        modalBack->setVisible(true);
        modalBack->setPosition(-GameMaster::getInstance()->getDesignResolutionSize().width / 2,
                               -GameMaster::getInstance()->getListPos().y);
    }
    // The board reaches from the list line to the bottom of the screen, whatever its shape.
    if (engine::Node* board = listNode->getChildByName("chatBoard"))
        board->setContentSize({board->getContentSize().width, GameMaster::getInstance()->getListPos().y});
    // Paired with the uncovering in hide and onExit.
    MainScene::coverCurrentTab();
    resizeListArea();
    serverIndex = UserDataManager::getInstance()->serverIndex.get();
    localFitWidthText(disconButton, "label", minimumLabelSize);

    // Only flags the game carries: a code from elsewhere leaves the tab's own picture.
    const std::string country = UserDataManager::getInstance()->getCountry();
    auto* flag = tabs[worldChannel]->findChild<engine::ImageView>("country");
    if (!country.empty())
        showFlag(flag, country);
    return true;
}

void BottomChatPopup::onEnter()
{
    MainBottomLayer::onEnter();
    // The chat may be taken off the stage and put back; it hears its channel whenever it stands there.
    auto* centre = engine::NotificationCenter::getInstance();
    centre->addObserver(this, "onPacket", [this](const std::any&) { onPacket(); });
    centre->addObserver(this, "onClose", [this](const std::any&) { onClose(); });
}

void BottomChatPopup::onEnterFinished()
{
    // Sets the channel and the visible list before the kept messages come in, since showEmptyNote
    // and the rows' keyboard mode depend on the channel.
    selectTab(worldChannel);
    listArea->setOpacity(255);
    MainBottomLayer::onEnterFinished();
    showCount(worldChannel);
    for (std::vector<Json>* history : {&oldCountryChatMsg, &oldGuildChatMsg}) {
        // Moved to a local and cleared before parsing, so a kept message becomes a row once and
        // not again at the next entry. The clear matters because a moved-from vector is not
        // promised to be empty.
        const std::vector<Json> packets = std::move(*history);
        history->clear();
        for (const Json& packet : packets)
            jsonParse(packet, true);
    }
    keyboard = keyboardClosed;
}

void BottomChatPopup::onExit()
{
    // Undoes the observers of onEnter: off the stage this chat no longer drains the packet queue.
    engine::NotificationCenter::getInstance()->removeAllObservers(this);
    MainBottomLayer::onExit();
    MainScene::uncoverCurrentTab();
}

// With the keyboard up, the first press of Back puts it away and leaves the chat open; the next
// one hides the chat.
void BottomChatPopup::onKeyReleased(engine::Key key)
{
    if (key != engine::Key::Back)
        return;
    // Without a soft keyboard its height never arrives, and the attached input line stands for it.
    if (keyboard == keyboardRaised || input->hasKeyboard()) {
        input->detachKeyboard();
        // Detaching may already have run onDetachWithIME through the input's event handler, which
        // sets the state to closed. The check keeps the layout from being restored twice.
        if (keyboard != keyboardClosed)
            onDetachWithIME();
        BackKey::take();
        return;
    }
    // Visibility is tested first, so a hidden chat does not take the key press from others.
    if (isVisible() && BackKey::take())
        hide();
}

// Brings back a chat put away by hide, with its rows as they were, and clears the main scene's
// mark for new chat.
void BottomChatPopup::reSet()
{
    setVisible(true);
    if (modalBack)
        modalBack->setVisible(true);
    MainScene::coverCurrentTab();
    if (MainScene::layer)
        MainScene::layer->showChatNew(false);
}

void BottomChatPopup::hide()
{
    setVisible(false);
    MainScene::uncoverCurrentTab();
}

// Also false when there is no main scene, so callers need no check of their own.
bool BottomChatPopup::hasGuild() const
{
    return MainScene::layer && MainScene::layer->guildSummary.guid >= 1;
}

void BottomChatPopup::tellNoGuild()
{
    popupBottomModal(modalMessage, noGuildHeight, textOf("#NoGuild"), {}, {});
}

void BottomChatPopup::showCount(int which)
{
    counts[static_cast<std::size_t>(which)]->setString(countText(which));
}

// Works out the resting layout and remembers it for onDetachWithIME. With the list line at 1000
// and the main scroll node at -70 the height is 930: the area goes to y -930 and is 860 high after
// the top band, and the lists are 830 high after the inset. Without a main scroll node, -70 is
// assumed.
void BottomChatPopup::resizeListArea()
{
    const MainScene* main = MainScene::layer;
    const float line = main ? main->getListNode()->getPositionY() : GameMaster::getInstance()->getListPos().y;
    const engine::Node* mainScroll = main ? main->getListNode()->getChildByName("scrollNode") : nullptr;
    const float height = line + (mainScroll ? mainScroll->getPositionY() : -topBand);
    restingAreaPosition = {listArea->getPositionX(), -height};
    restingAreaSize = {listArea->getContentSize().width, height - topBand};
    restingListSize = {rooms[worldChannel].list->getContentSize().width, height - topBand - listInset};
    listArea->setPosition(restingAreaPosition);
    listArea->setContentSize(restingAreaSize);
    for (Room& room : rooms) {
        room.list->setContentSize(restingListSize);
        room.list->setPositionY(0);
    }
    showEmptyNote();
}

void BottomChatPopup::touchTopMenuButton(int which)
{
    // A tap on the open tab changes nothing, and a player without a guild is told so and stays
    // where he is. selectTab itself has neither check, so onEnterFinished can use it to set up the
    // first tab.
    if (which == channel)
        return;
    if (which == guildChannel && !hasGuild()) {
        tellNoGuild();
        return;
    }
    selectTab(which);
}

void BottomChatPopup::selectTab(int which)
{
    for (int n = 0; n < channelCount; ++n) {
        const auto index = static_cast<std::size_t>(n);
        const bool chosen = n == which;
        tabs[index]->loadTextureNormal(chosen ? activeTab : inactiveTab);
        rooms[index].list->setVisible(chosen);
        counts[index]->setVisible(chosen);
    }
    showCount(which);
    // Set before showEmptyNote, which looks at the rows of the current channel.
    channel = which;
    showEmptyNote();
}

void BottomChatPopup::showEmptyNote()
{
    constexpr float noteDrop = 40;
    if (!noMessage)
        return;
    // The note hangs 40 below the top of the area, so it has to be placed again whenever the area
    // changes height, as well as when rows or tabs change.
    noMessage->setPositionY(listArea->getContentSize().height - noteDrop);
    noMessage->setVisible(rooms[static_cast<std::size_t>(channel)].rows.empty());
}

void BottomChatPopup::touchKeyboardButton()
{
    if (channel == guildChannel && !hasGuild()) {
        tellNoGuild();
        return;
    }
    // Only asked for: the state becomes raised when pollKeyboard first sees a height.
    keyboard = keyboardAsked;
    input->attachKeyboard();
    keyboardButton->setVisible(false);
}

void BottomChatPopup::touchCloseButton()
{
    hide();
}

void BottomChatPopup::touchDisconnectButton()
{
    // Closes the connection and then takes the same way out as the onClose notification.
    ANetManager::getInstance()->sioClose();
    onClose();
}

void BottomChatPopup::onClose()
{
    // Dropping the chat from the main scene destroys it: it stays alive to the end of this call.
    const engine::Ref<BottomChatPopup> hold(this);
    // Only a chat in view announces the end; a hidden one goes silently. The message belongs to
    // the main scene because this popup is about to leave it.
    if (isVisible() && MainScene::layer)
        MainScene::layer->popupModal(modalMessage, closedHeight, textOf("#OnClose"), {}, {});
    removeFromParent();
    if (MainScene::layer)
        MainScene::layer->dropChat();
}

void BottomChatPopup::onAttachWithIME()
{
    // The keyboard's height is not known at once, so it is polled every half second. The last
    // argument counts the repeats after the first run, hence one less than the ten polls.
    listArea->schedule(
        keyboardPoll, [this](float) { pollKeyboard(); }, keyboardPollSeconds, keyboardPolls - 1);
    listArea->setOpacity(static_cast<int>(dimmedOpacity));
    for (const auto& row : rooms[static_cast<std::size_t>(channel)].rows)
        row->setListMode(true);
}

void BottomChatPopup::pollKeyboard()
{
    if (!layer)
        return;
    const auto height = static_cast<float>(ANative::getInstance()->getKeyboardHeight());
    // No height yet: the layout stays at rest and the next poll tries again.
    if (height <= 0)
        return;
    const float visible = visibleSize.height;
    // With the area resting at y -930, a keyboard of 400 and an input line of 60, the area moves
    // to -470. On a screen 1280 high it is then 820 high and its lists 790.
    listArea->setPositionY(height + restingAreaPosition.y + fieldHeight);
    listArea->setContentSize({restingAreaSize.width, visible - height - fieldHeight});
    for (Room& room : rooms)
        room.list->setContentSize({restingListSize.width, visible - height - fieldHeight - listInset});
    // The first height above zero ends the polling, so the layout is changed once per raising.
    listArea->unschedule(keyboardPoll);
    showEmptyNote();
    engine::ListView* list = rooms[static_cast<std::size_t>(channel)].list;
    list->jumpToPercentVertical(fullPercent);
    list->stopAutoScroll();
    keyboard = keyboardRaised;
}

// Restores the resting layout and drops any unsent text. It also stops the polling, which may
// still be running if no height ever came.
void BottomChatPopup::onDetachWithIME()
{
    listArea->unschedule(keyboardPoll);
    listArea->setPosition(restingAreaPosition);
    listArea->setContentSize(restingAreaSize);
    for (Room& room : rooms)
        room.list->setContentSize(restingListSize);
    showEmptyNote();
    keyboardButton->setVisible(true);
    keyboard = keyboardClosed;
    input->setContentSize(restingInputSize);
    input->setString("");
    engine::ListView* list = rooms[static_cast<std::size_t>(channel)].list;
    // The list has changed height, so it is sent back to its newest message.
    list->jumpToPercentVertical(fullPercent);
    list->stopAutoScroll();
    listArea->setOpacity(255);
    for (const auto& row : rooms[static_cast<std::size_t>(channel)].rows)
        row->setListMode(false);
}

// Decides when typed text is sent. A line break sends what stands before it, so "hello" followed
// by a break and "you" sends "hello" and drops the rest. Otherwise the text goes out by itself on
// reaching the limit, which is compared in bytes: a limit of 60 is met by 20 characters of three
// bytes each.
void BottomChatPopup::textChanged(const std::string& text)
{
    if (const std::size_t newline = text.find('\n'); newline != std::string::npos) {
        inputedMsg(text.substr(0, newline));
        return;
    }
    if (static_cast<int>(text.size()) < maxBytes)
        return;
    // The same full text reported again clears the line instead of sending the message a second
    // time.
    if (text == lastFullText) {
        input->setContentSize(restingInputSize);
        input->setString("");
        return;
    }
    lastFullText = text;
    inputedMsg(text);
}

void BottomChatPopup::inputedMsg(const std::string& text)
{
    // A line break typed first gives empty text, which clears the line and sends nothing.
    if (text.empty()) {
        input->setString("");
        return;
    }
    auto& net = *ANetManager::getInstance();
    // No row is added here, not even for the player's own words: rows come only from packets that
    // pass through jsonParse.
    Json packet;
    packet["p"] = channel == guildChannel ? guildMessage : worldMessage;
    packet["msg"] = text;
    packet["name"] = UserDataManager::getInstance()->getNickName();
    packet["id"] = MainScene::layer ? MainScene::layer->leaderGangsterId() : 0;
    // A power of zero is taken as not worked out yet, so it is asked for before the total is read.
    if (PowerFigures::myPower.get() == 0)
        net.getGangsterPower();
    // Sent as a double, which holds whole numbers exactly up to 2^53.
    packet["power"] = static_cast<double>(PowerFigures::myTotalPower.get());
    packet["lang"] = language;
    if (channel == guildChannel && MainScene::layer)
        packet["grade"] = MainScene::layer->guildSummary.grade;
    net.emit(packetEvent, packet);
    input->setContentSize(restingInputSize);
    input->setString("");
}

void BottomChatPopup::onPacket()
{
    auto& queue = ANetManager::getInstance()->mainPackets;
    // The queue is emptied before the first packet is parsed, so anything added to it meanwhile
    // waits for the next call and cannot disturb the loop.
    const std::vector<Json> packets = std::move(queue);
    queue.clear();
    for (const Json& packet : packets)
        jsonParse(packet, false);
}

// Sorts a packet by its number. Joins and leaves update a count; messages become rows, unless the
// sender is muted or the player has no guild for a guild message. These checks come before any
// widget is taken or made. Kept messages and fresh ones are treated alike.
void BottomChatPopup::jsonParse(const Json& packet, bool /*history*/)
{
    const int number = packet["p"].int_value();
    if (number == wire::channel::worldJoined || number == wire::channel::worldLeft ||
        number == wire::channel::guildJoined || number == wire::channel::guildLeft) {
        const int which =
            number == wire::channel::worldJoined || number == wire::channel::worldLeft ? worldChannel : guildChannel;
        // The packet carries the channel's new total, so it replaces the count for a join and a
        // leave alike.
        user_count[static_cast<std::size_t>(which)] = packet["count"].int_value();
        showCount(which);
        return;
    }
    if (number != worldMessage && number != guildMessage)
        return;
    if (number == guildMessage && !hasGuild())
        return;
    const int which = number == worldMessage ? worldChannel : guildChannel;
    const std::vector<int>& muted = UserDataManager::getInstance()->banChat;
    // Messages dropped here are not kept, so lifting the mute later does not bring them back. Rows
    // that were already there are only covered, by showMutedRows.
    if (std::ranges::find(muted, packet["uid"].int_value()) != muted.end())
        return;

    Room& room = rooms[static_cast<std::size_t>(which)];
    engine::ListView* list = room.list;
    // Measured before the row goes in, because the scroll position to keep is worked out from the
    // old height and offset.
    const float innerBefore = list->getInnerContainerSize().height;
    const float view = list->getContentSize().height;
    const float offset = list->getInnerContainerPosition().y;

    engine::Ref<engine::Widget> widget;
    // Both rooms share one pool, so a widget may return in the other list. A clone is made only
    // when the pool is empty.
    if (!pool.empty()) {
        widget = pool.back();
        pool.pop_back();
    } else {
        widget = engine::clone(room.rowTemplate.get());
    }
    // The tap handlers set by setWidget capture this object's address. Held by a unique_ptr, it
    // stays in place when ownership moves into the room.
    auto row = std::make_unique<Container>();
    row->chat = this;
    row->setWidget(widget.get());
    row->dataSet(std::make_unique<stMessage>(stMessage::fromPacket(packet)));
    row->setListMode(keyboard == keyboardRaised && which == channel);
    list->pushBackItem(widget.get());
    room.rows.push_back(std::move(row));
    showEmptyNote();
    // The list and the room's rows run in the same order, so the oldest is first in both and must
    // leave both together. The pool takes its reference before the list lets go of the widget. The
    // widget's tap handlers still point at the removed Container, so setWidget has to run before
    // it is shown again.
    if (room.rows.size() > maxRows) {
        pool.emplace_back(room.rows.front()->widget);
        list->removeItem(0);
        room.rows.pop_front();
        list->refresh();
    }

    // While the player types, the list follows the newest message whatever its scroll position or
    // hold.
    if (keyboard == keyboardRaised) {
        for (const auto& shown : room.rows)
            shown->setListMode(true);
        list->jumpToPercentVertical(fullPercent);
        list->stopAutoScroll();
    } else if (!room.hold) {
        // Equal heights mean there is nothing to scroll, and the division below would be by zero.
        if (innerBefore == view) {
            list->jumpToPercentVertical(fullPercent);
        } else {
            // The offset is 0 at the bottom and negative above it. A content height of 1000, a
            // view of 600 and an offset of -100 give -100 / 400 * 100 + 100 = 75, so the place is
            // kept. If the new row adds 100 with its gap, the target is -100 / 500 * 100 + 100 =
            // 80, which is again 100 from the bottom.
            const float percent = offset / (innerBefore - view) * fullPercent + fullPercent;
            if (percent > keepViewLow && percent < keepViewHigh) {
                const float innerAfter = innerBefore + room.rowTemplate->getContentSize().height + rowGap;
                list->jumpToPercentVertical(
                    innerAfter == view ? fullPercent : offset / (innerAfter - view) * fullPercent + fullPercent);
            } else {
                list->jumpToPercentVertical(fullPercent);
            }
        }
    }
    // A hidden chat passes the message to the main scene, as in "[Rex] hello". The last row is the
    // one just added, since trimming takes rows from the front.
    if (!isVisible() && MainScene::layer) {
        const stMessage& shown = *room.rows.back()->message;
        MainScene::layer->setMessage(which, "[" + shown.name + "] " + shown.msg, shown.lang);
    }
}

// Scrolling sets the room's hold, and new messages then leave the list where it is. Reaching the
// bottom lifts it, and the list follows again.
void BottomChatPopup::onEventListView(engine::ScrollView* list, engine::ScrollView::Event event)
{
    const std::int64_t which = list->getUserData();
    if (which != worldChannel && which != guildChannel)
        return;
    Room& room = rooms[static_cast<std::size_t>(which)];
    if (event == engine::ScrollView::Event::ReachedBottom)
        room.hold = false;
    else if (event == engine::ScrollView::Event::Scrolling)
        room.hold = true;
}

void BottomChatPopup::showMutedRows(int uid, bool muted)
{
    // Goes through both rooms, as one sender may have rows in each.
    for (Room& room : rooms)
        for (const auto& row : room.rows)
            if (row->message && row->message->uid == uid)
                row->showMuted(muted);
}

void BottomChatPopup::Container::setWidget(engine::Widget* rowWidget)
{
    widget = rowWidget;
    icon = widget->child<engine::ImageView>("icon");
    ban = widget->child<engine::ImageView>("ban");
    name = widget->child<engine::Text>("name");
    msg = widget->child<engine::Text>("msg");
    tm = widget->child<engine::Text>("tm");
    power = widget->child<engine::Text>("power");
    // The portrait and the ban picture lead to the same question, so a covered message can be
    // uncovered from either.
    for (engine::Widget* touchable : {static_cast<engine::Widget*>(icon), static_cast<engine::Widget*>(ban)}) {
        touchable->setTouchEnabled(true);
        touchable->onTap([this] { touchBanButton(); });
    }
    // The row's back fades with the list while its words stay solid.
    widget->setCascadeOpacityEnabled(false);
    for (engine::Node* solid : {static_cast<engine::Node*>(icon), static_cast<engine::Node*>(name),
                                static_cast<engine::Node*>(msg), static_cast<engine::Node*>(ban)})
        solid->setCascadeOpacityEnabled(false);
}

void BottomChatPopup::Container::dataSet(std::unique_ptr<stMessage> shown)
{
    message = std::move(shown);
    const stMessage& m = *message;
    if (const stGangster* row = DataLoader::getInstance()->getGangsterData(m.id))
        icon->loadTexture(row->portraitSuper);
    useLanguageFont(name, m.lang);
    useLanguageFont(msg, m.lang);
    // A pooled widget still has the font size and area that fitting gave its last message, so both
    // are reset before the new text is measured.
    msg->setFontSize(messageFontSize);
    msg->setContentSize(messageArea);
    name->setString(m.name);
    power->setString(AUtil::format(chat->powerFormat, {GameMaster::toStringShortText(m.power)}));
    msg->setString(m.msg);
    // Rows start uncovered, because jsonParse has already turned muted senders away.
    showMuted(false);
    msg->setTextColor(m.uid == ownUid() ? ownMessageColor : otherMessageColor);
    tm->setString(TimeManager::utcTimeToLocalTime2(m.tm));
    // Fitting comes after the texts are set. Name, power and time shrink to their width, while the
    // message shrinks to the height of its area.
    for (engine::Text* text : {name, power, tm})
        AUtil::fitTextCustomSizeWidth(text, minimumTextSize);
    AUtil::fitTextCustomSizeHeight(msg, minimumTextSize);
}

void BottomChatPopup::Container::setListMode(bool overKeyboard)
{
    // Opacity 0 hides only the row's back: the parts set solid in setWidget do not inherit it.
    // Time and power are not among them in this mode and are hidden outright.
    widget->setOpacity(overKeyboard ? 0 : 255);
    tm->setVisible(!overKeyboard);
    power->setVisible(!overKeyboard);
    if (overKeyboard)
        for (engine::Node* solid : {static_cast<engine::Node*>(icon), static_cast<engine::Node*>(name),
                                    static_cast<engine::Node*>(msg), static_cast<engine::Node*>(ban)}) {
            solid->setOpacity(255);
            solid->setCascadeOpacityEnabled(false);
        }
}

// The ban picture's visibility is also the row's record of being muted; touchBanButton reads it
// back to choose between muting and lifting the mute.
void BottomChatPopup::Container::showMuted(bool muted)
{
    msg->setVisible(!muted);
    ban->setVisible(muted);
}

void BottomChatPopup::Container::touchBanButton()
{
    // Players cannot mute themselves.
    if (!message || message->uid == ownUid())
        return;
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
    // The state and the uid are copied for the answer, because the row may have been trimmed from
    // the list while the question was open.
    const bool muted = ban->isVisible();
    const int uid = message->uid;
    BottomChatPopup* owner = chat;
    owner->popupBottomModal(modalQuestion, muteQuestionHeight, textOf(muted ? "#GuildBanR_Q" : "#GuildBan_Q"), {},
                            [muted, uid](int answer) {
                                // Only a yes counts, and only while a chat exists. The static
                                // pointer is read at the time of the answer, so a chat closed
                                // meanwhile is not touched.
                                if (answer != answerYes || !layer)
                                    return;
                                auto& user = *UserDataManager::getInstance();
                                if (muted)
                                    user.removeBanChat(uid);
                                else
                                    user.addBanChat(uid);
                                // Covers or uncovers all rows of this sender, not just the one
                                // tapped.
                                layer->showMutedRows(uid, !muted);
                            });
}
