#pragma once

#include "app/MainBottomLayer.h"
#include "engine/ui/ScrollView.h"
#include "net/wire/Channels.h"
#include "net/wire/Json.h"

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Button;
class EditBox;
class ImageView;
class Text;
class Widget;
} // namespace engine

/// One chat message as a packet of the main channel carries it.
struct stMessage {
    int id = 0;
    int uid = 0;
    std::string name;
    std::string msg;
    std::string date;
    std::string tm;
    int grade = 0;
    std::int64_t power = 0;
    int lang = 0;

    static stMessage fromPacket(const Json& packet);
};

/// The world and guild chat: the last messages of the world's room and of the player's guild room with their senders'
/// portraits, names, powers and times, how many are present in each, an input line above the keyboard and a mute
/// list kept in the settings. The main scene keeps it while it is hidden, and it goes on hearing its rooms.
class BottomChatPopup : public MainBottomLayer {
public:
    static constexpr int channelCount = 2;
    static constexpr int worldChannel = 0;
    static constexpr int guildChannel = 1;
    static constexpr int worldMessage = wire::channel::worldMessage;
    static constexpr int guildMessage = wire::channel::guildMessage;
    static constexpr std::size_t maxRows = 50;
    /// Bytes a message may reach in the languages of wide characters, and in the others.
    static constexpr int wideMaxLength = 60;
    static constexpr int maxLength = 120;
    enum KeyboardState { keyboardClosed = 0, keyboardAsked = 1, keyboardRaised = 2 };

    /// One row of a list.
    struct Container {
        engine::Widget* widget = nullptr;
        engine::ImageView* icon = nullptr;
        engine::ImageView* ban = nullptr;
        engine::Text* name = nullptr;
        engine::Text* msg = nullptr;
        engine::Text* tm = nullptr;
        engine::Text* power = nullptr;
        std::unique_ptr<stMessage> message;
        BottomChatPopup* chat = nullptr;

        void setWidget(engine::Widget* rowWidget);
        void dataSet(std::unique_ptr<stMessage> shown);
        void setListMode(bool overKeyboard);
        /// Shows the sender's text, or the mark of a muted sender in its place.
        void showMuted(bool muted);
        void touchBanButton();
    };

    static BottomChatPopup* layer;
    /// People present and room sizes of the world's room and the guild's room.
    static std::array<int, channelCount> user_count;
    static std::array<int, channelCount> user_max_count;
    /// The rooms' history as the main channel's answer handed it over, shown when the chat next enters.
    static std::vector<Json> oldCountryChatMsg;
    static std::vector<Json> oldGuildChatMsg;

    static engine::Ref<BottomChatPopup> create() { return engine::make<BottomChatPopup>(); }

    BottomChatPopup();
    ~BottomChatPopup() override;
    bool init() override;
    void onEnter() override;
    void onEnterFinished() override;
    void onExit() override;
    void onKeyReleased(engine::Key key) override;

    /// Shows the kept chat again.
    void reSet();
    /// Handles one packet of the main channel; history packets are the rooms' past.
    void jsonParse(const Json& packet, bool history);
    /// Handles every packet that the server client queued.
    void onPacket();
    /// The main channel closed, or the player left it.
    void onClose();
    /// Sends one message to the current room.
    void inputedMsg(const std::string& text);
    void resizeListArea();
    /// Stands the empty room's note at the top of the list area, shown while the room shown is empty.
    void showEmptyNote();
    void onAttachWithIME();
    void onDetachWithIME();
    /// The sending rule: the input line reports its whole text after each change.
    void textChanged(const std::string& text);

    /// Scrolling away from the newest row holds the list where the player left it, until it is back at the bottom.
    void onEventListView(engine::ScrollView* list, engine::ScrollView::Event event);

    void touchCloseButton();
    void touchKeyboardButton();
    void touchDisconnectButton();
    void touchTopMenuButton(int channel);

    int getChannel() const { return channel; }
    int getServerIndex() const { return serverIndex; }
    const std::deque<std::unique_ptr<Container>>& rowsOf(int which) const { return rooms[which].rows; }
    engine::ListView* listOf(int which) const { return rooms[which].list; }
    engine::EditBox* getInput() const { return input; }

private:
    struct Room {
        engine::ListView* list = nullptr;
        engine::Ref<engine::Widget> rowTemplate;
        std::deque<std::unique_ptr<Container>> rows;
        /// Set while the player has scrolled away from the newest row.
        bool hold = false;
    };

    bool hasGuild() const;
    void tellNoGuild();
    /// Shows the room's tab, list and count, and makes it the current room.
    void selectTab(int which);
    void showCount(int which);
    void hide();
    /// Every row of the sender, in both rooms, shows its text or the mute mark.
    void showMutedRows(int uid, bool muted);
    void pollKeyboard();

    std::array<Room, channelCount> rooms;
    std::vector<engine::Ref<engine::Widget>> pool;
    std::array<engine::Button*, channelCount> tabs{};
    std::array<engine::Text*, channelCount> counts{};
    engine::Button* closeButton = nullptr;
    engine::Button* keyboardButton = nullptr;
    engine::Button* disconButton = nullptr;
    engine::Widget* listArea = nullptr;
    /// Says that the room shown holds no message yet, near the top of the list area.
    engine::Node* noMessage = nullptr;
    engine::Node* textFieldBack = nullptr;
    engine::Node* inputBack = nullptr;
    engine::EditBox* input = nullptr;
    int channel = worldChannel;
    std::string powerFormat;
    int language = 0;
    int maxBytes = maxLength;
    std::string lastFullText;
    int serverIndex = -1;
    int keyboard = keyboardClosed;
    engine::Vec2 restingAreaPosition;
    engine::Size restingAreaSize;
    engine::Size restingListSize;
    engine::Size restingInputSize;
    float fieldHeight = 0;
};
