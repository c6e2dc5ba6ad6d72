#pragma once

#include "app/MainBottomLayer.h"
#include "app/kit/ListSlider.h"
#include "league/LeagueDescriptor.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Text;
class Widget;
} // namespace engine
struct stPvPReward;

/// A mode's rules and the gems and skulls a season's final rank pays, two rewards to a line. One screen serves every
/// league and the defence; each descriptor names its layout, its rules text and whose season pay it shows.
class BottomPvPRuleRewardLayer : public MainBottomLayer {
public:
    static constexpr float pressedZoom = -0.1f;
    static constexpr int columns = 2;

    /// One reward row: the rank or share it pays for and its rewards; the second column may be absent.
    class Container {
    public:
        void setWidget(engine::Widget* row);
        void dataSet(const stPvPReward& reward, const LeagueDescriptor& league);

        engine::Widget* widget = nullptr;
        engine::Text* rank = nullptr;
        engine::Text* value = nullptr;
        engine::Text* value2 = nullptr;
    };

    static BottomPvPRuleRewardLayer* layer;
    static std::vector<std::unique_ptr<Container>> vContainer;
    static engine::Ref<BottomPvPRuleRewardLayer> create(const LeagueDescriptor& league);

    /// What a reward row pays for: its rank from 1, or else its share of the ranking, as "10%".
    static std::string rankText(const stPvPReward& reward);

    explicit BottomPvPRuleRewardLayer(const LeagueDescriptor& league);
    ~BottomPvPRuleRewardLayer() override;
    bool init() override;
    void onEnterFinished() override;
    void onExit() override;
    void resizeScrollView() override;
    void resizeSlider() override;

    /// Lays out one row for each row of the season rewards.
    void dataSet();
    void touchCloseButton();

    const LeagueDescriptor& getLeague() const { return league; }

private:
    /// How far below the list line the list's top stands, in the layout's points.
    float listTop() const;
    /// Sizes the frame and its list to the room down to the tab bar; where that is too short for one whole row, the
    /// frame, all but the dim back, shrinks about the list line until it holds one.
    void fitFrame();

    const LeagueDescriptor& league;
    /// The frame's scale, below 1 where the room is short.
    float frameScale = 1;
    ListSlider listSlider;
    /// The body of the screen this one was opened over, hidden while this one stands; weak.
    engine::Node* hiddenBelow = nullptr;
};
