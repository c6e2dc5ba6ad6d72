#pragma once

#include "app/MainBottomLayer.h"
#include "app/kit/HeartStock.h"
#include "app/kit/ListSlider.h"
#include "battle/FightWaves.h"
#include "core/plain/AValue.h"

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct stOutgoing;
namespace engine {
class Button;
class Sprite;
class Text;
class Widget;
} // namespace engine

/// The outgoing campaign: the two campaigns of the data table, each with three levels, the heart stock that pays
/// for fights and its refill. A level's enemy waves come from the server and are kept, with their version, in the
/// player's outgoing info map.
class TopOutgoingPopup : public MainBottomLayer {
public:
    static constexpr int infoRequest = 6201;
    static constexpr int levelRequest = 6204;
    static constexpr int levelCount = 3;
    /// The hints over the list show at this many openings of a run.
    static constexpr int hintOpenings = 3;
    static constexpr int historyZ = 10000;
    static constexpr int overlayZ = 20000;

    /// One campaign's row: its picture, name and five buttons (drops, help, the three levels).
    class Container {
    public:
        static constexpr int buttonCount = 5;
        enum Role { history, help, firstLevel };

        void setWidget(engine::Widget* row);
        void dataSet(stOutgoing& outgoing);
        void touchButton(int role);
        /// Shows the campaign's street in a window this tall above its name, or hides it for 0.
        void showStreet(float height);

        engine::Widget* widget = nullptr;
        engine::Sprite* icon = nullptr;
        engine::Text* title = nullptr;
        engine::Text* season = nullptr;
        std::array<engine::Button*, buttonCount> buttons{};
        stOutgoing* outgoing = nullptr;
        /// The window over the row's name and the two pictures of its street in it.
        engine::Node* scene = nullptr;
        engine::Node* street = nullptr;
        engine::Node* front = nullptr;
    };

    static TopOutgoingPopup* layer;
    static std::vector<std::unique_ptr<Container>> vContainer;
    /// Level key to its waves, parsed once a run.
    static std::map<std::string, std::vector<stOutgoingWave>> mapOutgoingLevel;
    static stOutgoing* selectOutgoing;
    static int maxSelectOutgoingWave;
    static int showInfo;
    /// Makes the medal drop history of a campaign; the medal screens set it.
    static std::function<engine::Ref<engine::Node>(stOutgoing&)> openDropHistory;

    static engine::Ref<TopOutgoingPopup> create();
    TopOutgoingPopup();
    ~TopOutgoingPopup() override;
    bool init() override;
    void onEnterFinished() override;
    void onExit() override;
    void onKeyReleased(engine::Key key) override;

    void dataSetMain();
    void dataSet();
    void setHeart();
    void setHeartInit();
    void httpOutgoingInfo();
    void httpOutgoingLevelInfo(stOutgoing* outgoing, int level, std::function<void(bool)> done);
    void touchFightButton(stOutgoing* outgoing, int level);
    void diableOutgoing(int id);
    void touchCloseButton();
    int getHearts() const { return heartPanel.getHearts(); }
    engine::Node* getScrollNode() const { return scrollNode; }
    std::int64_t getBasePrice() const { return basePrice.get(); }

    /// Parses a level's data into the waves of `key` and the selected campaign's medal weights.
    static void setOutgoingLevelData(const std::string& key, const Json& level);
    static void setLevelButton();
    /// A won level opens the next one.
    static void completeOutgoing();
    /// Wave `index` of the selected level; throws `std::out_of_range` past the last.
    static const stOutgoingWave& getOutgoingWaveData(int index);
    /// Forgets the parsed waves, as after a data reload.
    static void resetLevels();
    /// The info map key of the number of won levels of a campaign.
    static std::string openLevelKey(const stOutgoing& outgoing);

private:
    void startFight(stOutgoing* outgoing);

    HeartPanel heartPanel;
    ListSlider listSlider;
    /// A row's height as laid out, before a tall screen grows it.
    float laidRowHeight = 0;
    AValue<std::int64_t> basePrice;
};
