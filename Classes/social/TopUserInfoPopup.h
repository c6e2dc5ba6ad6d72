#pragma once

#include "app/MainBottomLayer.h"
#include "app/kit/Flag.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace engine {
class Button;
class ImageView;
class ScrollView;
} // namespace engine

struct stGangster;
struct stGangsterData;

/// The player's profile: nickname, the main gangster as a figure with its frame and stars, the counts, four lifetime
/// figures, the creation date, the flag, and the three servers with the player's name on each. From here the player
/// renames, picks the main gangster, picks a country and moves to another server.
class TopUserInfoPopup : public MainBottomLayer {
public:
    static constexpr std::array<int, 3> serverIndexes{2, 3, 5};
    static constexpr int starCount = 9;
    static constexpr float starSpacing = 12.5f;
    static constexpr float pickedStarSpacing = 15;
    static constexpr int serverMoveReportRequest = 39;
    static constexpr float questionHeight = 350;
    /// The panel keeps this much room below the battle.
    static constexpr float roomMargin = 50;
    /// The least room between the panel and the tab bar.
    static constexpr float tabBarGap = 8;

    static TopUserInfoPopup* layer;
    static engine::Ref<TopUserInfoPopup> create();
    /// Makes the gangster chooser that the gangster button opens; the roster sets it.
    static std::function<engine::Ref<engine::Node>()> gangsterChooser;

    /// One server's row.
    struct Server {
        Server& operator=(engine::Node* row);
        void touchMoveButton();

        engine::Node* row = nullptr;
        engine::Text* serverName = nullptr;
        engine::Text* curName = nullptr;
        engine::Button* moveButton = nullptr;
        engine::Text* moveLabel = nullptr;
        int serverIndex = 0;
        std::string nameFormat;
    };

    TopUserInfoPopup();
    ~TopUserInfoPopup() override;
    bool init() override;
    void onEnterFinished() override;
    void onExitStarted() override;

    void dataSet(stGangsterData* data, const stGangster* row);
    void reDataSet(stGangsterData* data);
    void setSpine();
    /// Shows a chosen country's flag.
    void setFlag(const std::string& code);
    void touchCloseButton();
    void touchNickButton();
    void touchMainGsterButton();
    void touchFlagButton();
    /// Saves everything, then starts the game again on the other server.
    void moveToServer(int serverIndex);

private:
    void showStars(float spacing);
    void showRarityFrame();

    engine::Node* panel = nullptr;
    engine::Node* mainBack = nullptr;
    engine::Text* nickName = nullptr;
    engine::Text* gsterCount = nullptr;
    engine::Text* toolCount = nullptr;
    engine::Text* mainGster = nullptr;
    engine::ImageView* flag = nullptr;
    engine::Button* nickButton = nullptr;
    engine::ImageView* iconEdge = nullptr;
    engine::Node* spine = nullptr;
    std::array<engine::Node*, starCount> stars{};
    std::array<Server, 3> servers;
    std::string gsterFormat;
    std::string toolFormat;
    std::string mainFormat;
    stGangsterData* mainData = nullptr;
    const stGangster* mainRow = nullptr;
    int shownStars = 0;
    float listLift = 0;
};

/// The country choice: every flag in a grid; the player picks one and confirms.
class TopUserInfoCountryPopup : public BaseLayer {
public:
    static constexpr int columns = 7;
    static constexpr float gap = 10;
    static constexpr int countryRequest = 70;

    static TopUserInfoCountryPopup* layer;
    static engine::Ref<TopUserInfoCountryPopup> create();

    /// One flag of the grid.
    struct Container {
        void touchFlag();

        engine::Node* cell = nullptr;
        engine::ImageView* flag = nullptr;
        std::string code;
    };

    TopUserInfoCountryPopup();
    ~TopUserInfoCountryPopup() override;
    bool init() override;
    void onKeyReleased(engine::Key key) override;

    void dataSet();
    void select(Container* cell);
    void touchSelectButton();
    void touchCloseButton();

private:
    engine::Node* popup = nullptr;
    engine::ScrollView* scrollView = nullptr;
    std::vector<Container> cells;
    Container* selected = nullptr;
    std::string storedCode;
};
