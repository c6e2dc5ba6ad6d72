#pragma once

#include "app/BaseLayer.h"
#include "app/MainBottomLayer.h"
#include "app/kit/ListSlider.h"
#include "social/NoteRecords.h"
#include "social/NoteRequests.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Button;
class ImageView;
class ScrollView;
class Slider;
class TextField;
} // namespace engine

/// The notes between players: the inbox and the sent box a page of ten at a time, the player search, the favourites
/// and the block list. From any row the player writes to that player in the compose panel, or blocks him.
class FullNotePopup : public BaseLayer {
public:
    static constexpr std::string_view layoutFile = "FullNotePopup.csb";
    enum Tab { tabInbox, tabSent, tabSearch, tabFavourites, tabBlocks, tabCount };
    /// Where the compose panel was opened from.
    enum ComposeMode { replyInbox = 1, replySent = 2, toSearchResult = 3, toFavourite = 4 };
    /// The question or message over the popup.
    static constexpr int modalTag = 10000;

    /// A list of one page: its scroll view, its row template and the rows made from it, and "noData".
    template <class Row>
    class ListPage {
    public:
        /// Finds the page's widgets and makes its first rows, each handed to `bind` as are the rows made later.
        void setWidget(engine::Node* page, std::function<void(Row&)> bind);
        /// Shows `count` rows, making more from the template when needed, each filled by `fill`; "noData" when none.
        void show(int count, const std::function<void(Row&, int)>& fill);

        engine::Node* widget = nullptr;
        engine::ScrollView* scrollView = nullptr;
        engine::Text* noData = nullptr;
        std::vector<std::unique_ptr<Row>> rows;

    private:
        Row& addRow(engine::Node* widget);

        std::function<void(Row&)> bindRow;
        engine::Node* rowTemplate = nullptr;
        engine::Vec2 templatePosition;
        engine::Size templateSize;
        engine::Size innerSize;
    };

    /// A row of the inbox or the sent box.
    class NoteRow {
    public:
        void setWidget(engine::Node* row);
        void dataSet(const stNoteInfo& shown, bool isNew);

        engine::Node* widget = nullptr;
        engine::ImageView* icon = nullptr;
        engine::Node* recvNew = nullptr;
        engine::Text* name = nullptr;
        engine::Text* tm = nullptr;
        engine::Text* msg = nullptr;
        engine::Button* delButton = nullptr;
        engine::Button* writeButton = nullptr;
        const stNoteInfo* note = nullptr;
    };

    /// A player of the search or the favourites; `second` is the favourite button of the one and the remove button
    /// of the other.
    class PlayerRow {
    public:
        void setWidget(engine::Node* row);
        void dataSet(const stNoteUserInfo& shown);

        engine::Node* widget = nullptr;
        engine::ImageView* icon = nullptr;
        engine::Text* name = nullptr;
        engine::Text* gname = nullptr;
        engine::Text* grade = nullptr;
        engine::Text* power = nullptr;
        engine::Text* gster = nullptr;
        engine::Text* tool = nullptr;
        engine::Button* writeButton = nullptr;
        engine::Button* second = nullptr;
        const stNoteUserInfo* player = nullptr;
    };

    /// A blocked player.
    class BanRow {
    public:
        void setWidget(engine::Node* row);
        void dataSet(const stNoteBan& shown);

        engine::Node* widget = nullptr;
        engine::Text* name = nullptr;
        engine::Text* tm = nullptr;
        engine::Button* freeButton = nullptr;
        const stNoteBan* ban = nullptr;
    };

    /// The inbox or the sent box.
    struct BoxPage : ListPage<NoteRow> {
        notes::Box box = notes::Box::inbox;
        NotePager pager;
        std::vector<stNoteInfo> list;
        engine::Button* leftButton = nullptr;
        engine::Button* rightButton = nullptr;
        engine::Button* allDelButton = nullptr;
        engine::Text* pageText = nullptr;
    };
    using Page1 = BoxPage;
    using Page2 = BoxPage;
    struct Page3 : ListPage<PlayerRow> {
        engine::TextField* input = nullptr;
        std::vector<stNoteUserInfo> list;
        /// Entering the tab: no rows stand while there are no results.
        void initSet();
    };
    struct Page4 : ListPage<PlayerRow> {
        std::map<int, stNoteUserInfo> list;
    };
    struct Page5 : ListPage<BanRow> {
        std::map<int, stNoteBan> list;
    };

    static FullNotePopup* layer;
    static engine::Ref<FullNotePopup> create();

    FullNotePopup();
    ~FullNotePopup() override;
    bool init() override;
    void onExitStarted() override;
    void onKeyReleased(engine::Key key) override;

    void dataSet();
    void touchRecvMenu();
    void touchSendMenu();
    void touchSearchKeywordMenu();
    void touchZzimMenu();
    void touchBlockMenu();
    void touchTopMenuButton(int tab);
    void touchCloseButton();
    /// Opens the compose panel to the other player of a note, or to a listed player.
    void inputMode(int mode, const stNoteInfo& note);
    void inputMode(int mode, const stNoteUserInfo& player);
    void touchFeedButton();
    /// Searches for the typed part of a nickname once it is longer than two bytes.
    void touchSearchButton();
    void touchFeedCloseButton();
    /// A question (type 0) or a message (type 2) over the popup, darkened by the compose panel's back.
    void popupModal(const std::string& text, ModalCallback callback, int type);

    int currentTab() const { return tab; }
    const BoxPage& boxPage(Tab which) const { return which == tabSent ? page2 : page1; }
    const Page3& searchPage() const { return page3; }
    const Page4& favouritesPage() const { return page4; }
    const Page5& blocksPage() const { return page5; }
    bool isComposing() const;

private:
    void buildPage(BoxPage& page, engine::Node* widget, notes::Box box);
    void fetchBox(BoxPage& page);
    void fillBox(BoxPage& page);
    void setArrows(BoxPage& page);
    void enterBox(BoxPage& page);
    void fillSearch();
    void fillFavourites();
    void fillBlocks();
    void askToDelete(BoxPage& page, const std::string* fuid);
    void askToBlock(int uid, const std::string& name);
    void bindPlayerRow(PlayerRow& row, int mode);
    void writeTo(int mode, const stNoteUserInfo& target);
    /// Puts the slider beside the list of the tab shown and couples the two.
    void placeSlider();
    /// On a screen taller than the layout the popup reaches down to the tab bar, and its lists take what it gains.
    void reachTabBar(engine::Node* scrollNode);
    /// The slider back at the top of a list just filled.
    void settleSlider();
    void touchZzimButton(PlayerRow& row);
    void touchAllDelButton(BoxPage& page);
    void removeFavourite(int uid);
    void unblock(BanRow& row);
    BoxPage& box(notes::Box which) { return which == notes::Box::inbox ? page1 : page2; }

    int tab = tabInbox;
    int composeMode = 0;
    stNoteUserInfo target;
    /// The newest inbox note shown while the popup lives.
    std::int64_t highestSeen = 0;
    std::string powerPrefix;
    std::string gangsterPrefix;
    std::string toolPrefix;

    engine::Node* popup = nullptr;
    engine::Slider* slider = nullptr;
    engine::Node* sliderBack = nullptr;
    ListSlider listSlider;
    std::array<engine::Button*, tabCount> menus{};
    std::array<engine::Node*, tabCount> pages{};
    engine::Node* feedPanel = nullptr;
    engine::Node* feedBack = nullptr;
    engine::Button* feedButton = nullptr;
    engine::Button* feedCloseButton = nullptr;
    engine::TextField* feedInput = nullptr;
    engine::Text* sendName = nullptr;
    Page1 page1;
    Page2 page2;
    Page3 page3;
    Page4 page4;
    Page5 page5;
};
