#pragma once

#include "app/BaseLayer.h"
#include "app/MainBottomLayer.h"
#include "app/kit/ListSlider.h"
#include "guild/GuildForm.h"
#include "state/GuildState.h"

#include <array>
#include <functional>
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

class GuildListPopup;

/// One guild of a list: its emblem, name, master, figures, flag and join button.
class GuildRow {
public:
    /// The texts that hold a format, taken from the template row's layout.
    struct Formats {
        std::string stock, power, level, leader;
    };

    void setWidget(engine::Node* widget);
    /// Fills the row; `asked` shows the request as sent and disables the button.
    void dataSet(const stGuildInfo& guild, const Formats& formats, bool asked);
    void showAsked();

    engine::Node* widget = nullptr;
    engine::Button* joinButton = nullptr;
    /// A copy: the row keeps what it shows whatever becomes of the list it came from.
    stGuildInfo guild;
    std::function<void(GuildRow&)> onJoin;
};

/// What a player without a guild sees behind the guild button: founding a guild, browsing all guilds in pages of 20
/// (strongest or newest first) and searching them by a part of their name, each with a join button.
class GuildListPopup : public BaseLayer {
public:
    static constexpr std::string_view layoutFile = "GuildListPopup.csb";
    static constexpr int createRequest = 7002;
    static constexpr int listRequest = 7003;
    static constexpr int joinRequest = 7006;
    static constexpr int nameFreeRequest = 7015;
    static constexpr int searchRequest = 7019;
    static constexpr int pageSize = 20;
    static constexpr int messageZ = 10000;
    static constexpr float messageHeight = 350;
    enum Tab { tabCreate, tabBrowse, tabSearch, tabCount };

    /// Founding a guild: name (checked here, then asked of the server), description, join type and emblem.
    class Page1 {
    public:
        void setWidget(GuildListPopup* owner, engine::Node* page);
        bool checkNicknameString() { return form.checkNicknameString(); }
        void touchCheckButton();
        void touchCreateButton();
        void touchAutoJoinMenu() { form.setJoinType(0); }
        void touchManualJoinMenu() { form.setJoinType(1); }
        void touchSelectButton();
        void reloadMark();

        bool nameConfirmed() const { return form.confirmed; }
        int getJoinType() const { return form.getJoinType(); }

    private:
        GuildListPopup* owner = nullptr;
        GuildForm form;
    };

    /// A list of guild rows in a scroll view, laid out from the top.
    class RowList {
    public:
        void setWidget(GuildListPopup* owner, engine::Node* page);
        /// Shows the guilds; none hides the list.
        void dataSet(const std::vector<stGuildInfo>& guilds);
        void hideRows();
        const std::vector<std::unique_ptr<GuildRow>>& getRows() const { return rows; }

        engine::ScrollView* scrollView = nullptr;

    private:
        GuildListPopup* owner = nullptr;
        engine::Node* container = nullptr;
        engine::Vec2 templatePos;
        engine::Size templateSize;
        engine::Size initialInner;
        std::vector<std::unique_ptr<GuildRow>> rows;
    };

    /// Browsing: strongest (0) or newest (1) first, a page at a time.
    class Page2 : public RowList {
    public:
        static std::vector<stGuildInfo> vGuildInfo;
        void setWidget(GuildListPopup* owner, engine::Node* page);
        void dataSet();
        void touchPowerButton();
        void touchNewButton();
        void touchLeftButton();
        void touchRightButton();
        /// Starts again at the first page.
        void restart();

        int listType = 0;
        /// The page on show, from 1; 0 before the first answer.
        int shownPage = 0;
        /// The page index of the request, from 0.
        int pageIndex = 0;
        int count = 0;

    private:
        void request(int index);
        void showSort();
        static void localTextOf(engine::Button* button);

        /// Whether the answer moves the shown page on or back.
        bool forward = true;
        GuildListPopup* owner = nullptr;
        engine::Button* sortPower = nullptr;
        engine::Button* sortNew = nullptr;
        engine::Button* leftButton = nullptr;
        engine::Button* rightButton = nullptr;
        engine::Text* pageLabel = nullptr;
    };

    /// Searching by a part of a name.
    class Page3 : public RowList {
    public:
        static std::vector<stGuildInfo> vGuildInfo;
        void setWidget(GuildListPopup* owner, engine::Node* page);
        void touchSearchButton();
        void dataSet();
        void initSet() { hideRows(); }

    private:
        GuildListPopup* owner = nullptr;
        engine::TextField* input = nullptr;
    };

    static GuildListPopup* layer;
    static engine::Ref<GuildListPopup> create();
    GuildListPopup();
    ~GuildListPopup() override;
    bool init() override;
    void onKeyReleased(engine::Key key) override;

    /// Draws the creation page's emblem anew.
    void dataSet();
    void touchTopMenuButton(int tab);
    /// A message with OK over the list; `then` runs when it closes.
    void popupModal(const std::string& text, std::function<void(int)> then);
    /// Sends a request while the panel stands disabled behind the full-screen indicator; the reply removes the
    /// indicator, and its handler says when the panel is enabled again.
    void send(int request, engine::ValueMap body, std::function<void(bool ok, const engine::ValueMap& reply)> then);
    /// Enables the panel again.
    void release();
    /// The slider starts again at the top of the list just laid out.
    void listLaidOut();
    /// Leaves the list and opens the lobby of the guild the player is now in.
    void enterGuild();
    void touchJoinButton(GuildRow& row);

    int currentTab() const { return tab; }
    Page1& creation() { return page1; }
    Page2& browsing() { return page2; }
    Page3& searching() { return page3; }
    const GuildRow::Formats& formats() const { return rowFormats; }

private:
    void placeSlider(engine::ScrollView* list);

    engine::Node* popup = nullptr;
    std::array<engine::Button*, tabCount> tabs{};
    std::array<engine::Node*, tabCount> pages{};
    engine::Slider* slider = nullptr;
    engine::Node* sliderBack = nullptr;
    ListSlider listSlider;
    GuildRow::Formats rowFormats;
    int tab = tabCreate;
    Page1 page1;
    Page2 page2;
    Page3 page3;
};
