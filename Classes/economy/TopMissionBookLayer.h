#pragma once

#include "app/MainBottomLayer.h"
#include "app/kit/ListSlider.h"

#include <memory>
#include <vector>

struct stQuestData;
namespace engine {
class Button;
class Sprite;
class Text;
class Widget;
} // namespace engine

/// The mission book: every quest with its progress, and the gems it pays once its goal is reached. Cumulative
/// quests pay step after step at rising goals; daily quests once a local day. Claiming needs the network.
class TopMissionBookLayer : public MainBottomLayer {
public:
    static constexpr int tutorialBit = 128;
    /// A claim run pays one step every this many seconds.
    static constexpr float rewardInterval = 0.1f;
    /// The files are saved on every this many steps of a run.
    static constexpr int saveEverySteps = 10;

    /// One quest's row.
    class Container {
    public:
        void setWidget(engine::Widget* row);
        void dataSet(stQuestData* record);
        void touchRewardButton();
        void rewardProcess();
        /// Whether the row's reward can be claimed now.
        bool claimable() const;

        engine::Widget* widget = nullptr;
        engine::Sprite* icon = nullptr;
        engine::Text* name = nullptr;
        engine::Text* desc = nullptr;
        engine::Text* quantityLabel = nullptr;
        engine::Button* rewardButton = nullptr;
        engine::Text* rewardValue = nullptr;
        stQuestData* quest = nullptr;
        int tick = 0;
        bool running = false;

    private:
        void showProgress();
        void rewardTick();
        void endRun(bool saved);
    };

    static TopMissionBookLayer* layer;
    static std::vector<std::unique_ptr<Container>> containers;
    static engine::Ref<TopMissionBookLayer> create();

    TopMissionBookLayer();
    ~TopMissionBookLayer() override;
    bool init() override;
    void onEnterFinished() override;
    void onExit() override;
    void dataSet();
    void touchCloseButton();
    /// Whether any quest pays now; the main scene's mission mark shows while one does.
    static bool anyClaimable();

private:
    Container* claimableEntry = nullptr;
    ListSlider listSlider;
};
