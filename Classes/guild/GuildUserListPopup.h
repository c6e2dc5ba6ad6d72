#pragma once

#include "app/kit/ListSlider.h"
#include "guild/GuildPanelLayer.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Button;
class ImageView;
} // namespace engine

/// One member of the player's guild, as the member list reads it.
struct stGuildUser {
    int uid = 0;
    std::string name;
    std::int64_t power = 0;
    int grade = 0;
    std::string intro;
    /// Minutes since joining and since the last connection (0 shows "-").
    int min = 0;
    int minConn = 0;
    int maingster = 0;
    int maingster_r = 0;
    std::string country;
    /// Set once this screen removed the member.
    bool removed = false;
};

/// Every member of the player's guild with the count of each grade; officers change grades and remove members
/// here, and the master hands the guild over.
class GuildUserListPopup : public GuildPanelLayer {
public:
    static constexpr std::string_view layoutFile = "GuildUserListPopup.csb";
    static constexpr int membersRequest = 7004;
    static constexpr int gradeRequest = 7008;
    static constexpr int removeRequest = 7016;
    static constexpr int stepDownRequest = 7203;
    static constexpr int gradeCount = 5;
    /// The sort buttons, by their user data: grade (the master first), then the latest connection, the earliest
    /// joining, the strongest and the name, each the largest first.
    enum Sort { sortByGrade, sortByConnection, sortByJoining, sortByPower, sortByName, sortCount };

    /// One row: the member it shows and, while it has one, its widget.
    class Container {
    public:
        void setWidget(GuildUserListPopup* owner, engine::Node* widget);
        void dataSet();
        void touchModButton();
        void touchGradeButton(int k);
        void hideGrades();

        engine::Node* widget = nullptr;
        stGuildUser member;
        int index = 0;

    private:
        GuildUserListPopup* owner = nullptr;
        engine::Button* modButton = nullptr;
        std::array<engine::Button*, gradeCount> gradeButtons{};
    };

    static std::vector<stGuildUser> vGuildUser;
    static GuildUserListPopup* layer;
    static engine::Ref<GuildUserListPopup> create();
    GuildUserListPopup();
    ~GuildUserListPopup() override;
    bool init() override;
    void onEnterFinished() override;
    void onExit() override;

    /// Fills the rows from `vGuildUser` and counts the grades.
    void dataSet();
    /// Sends a grade change (7008) or a removal (7016) of the member with `uid`; the reply updates the member
    /// whatever became of its row.
    void setGrade(int uid, int grade, int request, int banEver);
    void setHacha();

    int gradeCounter(int grade) const { return grades[static_cast<std::size_t>(grade - 1)]; }
    const std::vector<std::unique_ptr<Container>>& getRows() const { return rows; }
    int secondCount() const { return gradeCounter(2); }
    /// Shows or hides the badge of waiting join requests.
    void showRequestMark(bool shown);
    /// Opens the join requests over the list, which steps aside.
    void touchReqButton();
    /// Shows the sort buttons for three seconds, or hides them.
    void touchSortMenuButton();
    void touchSortButton(int k);

private:
    void countGrades();
    void showCounts();
    Container* rowOf(int uid);

    engine::Node* titlePanel = nullptr;
    engine::Node* reqButton = nullptr;
    engine::Text* userCnt = nullptr;
    std::array<std::string, gradeCount> labelFormats;
    std::string powerFormat, joinFormat, connFormat;
    std::array<int, gradeCount> grades{};
    std::array<engine::Button*, sortCount> sortButtons{};
    std::vector<std::unique_ptr<Container>> rows;
    ListSlider listSlider;
};
