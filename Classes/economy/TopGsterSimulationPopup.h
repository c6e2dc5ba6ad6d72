#pragma once

#include "app/FullSelectPopup.h"
#include "app/MainBottomLayer.h"
#include "app/kit/HeartStock.h"
#include "app/kit/ListLayout.h"
#include "app/kit/ListSlider.h"
#include "state/PlayerRecords.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace engine {
class Button;
class ScrollView;
class Sprite;
class Text;
class Widget;
} // namespace engine

/// Practice battles: two teams of 30 to 100 table gangsters, each unit at its rank, and a start that costs a
/// practice heart. Only the rows near the visible part of a team's list hold widgets; the teams are saved on leaving.
class TopGsterSimulationPopup : public MainBottomLayer, public SelectDelegate {
public:
    static constexpr int teamCount = 2;
    static constexpr int smallestTeam = 30;
    static constexpr int largestTeam = 100;
    /// Rows around the scroll position that hold widgets: this many before it and `windowAfter` after it.
    static constexpr int windowBefore = 10;
    static constexpr int windowAfter = 20;
    static constexpr int firstBuildWidgets = 30;
    /// Rows stand 5 points apart below their own height.
    static constexpr ListLayout teamList{5};
    static constexpr int overlayZ = 20000;

    /// One row object; it exists for every unit and holds a widget only near the visible part.
    class Container {
    public:
        void setWidget(engine::Widget* row);
        void dataSet(const stGangster* gangster, int position);
        void touchListIcon();
        void touchListPortrait(int position);
        void touchListRemove();

        engine::Widget* widget = nullptr;
        engine::Sprite* icon = nullptr;
        engine::Text* gsterName = nullptr;
        engine::Text* atkValue = nullptr;
        engine::Text* hpValue = nullptr;
        engine::Text* skillValue = nullptr;
        std::array<engine::Button*, 3> portraitButtons{};
        const stGangster* gangster = nullptr;
        int position = 0;
        stSimulationInfo* unit = nullptr;
        int index = 0;
        int team = 0;
    };

    /// One practice team: its units, their rows, its list and where the list stands.
    struct Team {
        std::vector<std::unique_ptr<stSimulationInfo>> units;
        std::vector<std::unique_ptr<Container>> rows;
        engine::ScrollView* view = nullptr;
        engine::Ref<engine::Widget> rowTemplate;
        float firstRowY = 0;
        int percent = 0;
        bool filled = false;
    };

    static TopGsterSimulationPopup* layer;
    /// Opens the detail view of a table gangster over the popup; the gangster screens set it.
    static std::function<void(const stGangster&)> openDetail;
    static engine::Ref<TopGsterSimulationPopup> create();

    TopGsterSimulationPopup();
    ~TopGsterSimulationPopup() override;
    bool init() override;
    void onEnterFinished() override;
    void onExit() override;
    void seleceEnd() override;

    void dataSetMain();
    /// Builds the rows of the current team, the first time it is shown.
    void dataSet();
    /// Lays the current team's rows out from the top.
    void dataReset();
    void scrollViewDataReset(int percent);
    void setCountValue();
    void setHeart();
    void setHeartInit();
    void addSimulationInfo(stSimulationInfo* unit);
    void removeContainer(Container* row);
    void saveFile();
    void touchCloseButton();
    void touchStartButton();
    void touchAddButton();
    void touchResetButton();
    void touchTopMenuButton(int team);

    const Team& getTeam(int team) const { return teams[static_cast<std::size_t>(team)]; }
    engine::Node* getScrollNode() const { return scrollNode; }
    /// The practice units of a team, for the battle.
    std::vector<const stSimulationInfo*> unitsOf(int team) const;
    void markDirty() { dirty = true; }

private:
    ListSlider listSlider;
    Team& current() { return teams[static_cast<std::size_t>(currentTeam)]; }
    float rowStep() const;
    void placeRow(Container& row);
    engine::Widget* newRowWidget(Team& team);

    std::array<Team, teamCount> teams;
    std::array<engine::Button*, teamCount> tabs{};
    int currentTeam = 0;
    int maximum = smallestTeam;
    engine::Text* countValue = nullptr;
    engine::Button* addButton = nullptr;
    engine::Button* resetButton = nullptr;
    HeartPanel heartPanel;
    bool dirty = false;
};
