#pragma once

#include "app/MainBottomLayer.h"
#include "app/kit/ListSlider.h"
#include "guildwar/TrainRecords.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Button;
class ImageView;
class Text;
class Widget;
} // namespace engine

/// The player's recent fights of a one-to-one ladder, attacks and defences alike; a defence of the last day that has
/// not been answered offers a revenge against its attacker. Guild training and the war's arena each show theirs.
class GuildTrainHistoryPopup : public MainBottomLayer {
public:
    static constexpr std::string_view layoutFile = "GuildTrainHistoryPopup.csb";
    static constexpr int historyRequest = 7306;
    /// A defence older than this, in minutes, is no longer answered.
    static constexpr int revengeMinutes = 1440;

    /// What differs between the ladders: the request of the list, whether the screen beneath still takes revenge,
    /// the revenge itself (true once its fight is asked for) and what the screen beneath shows again when the
    /// history goes.
    struct Ladder {
        int request = historyRequest;
        std::function<bool()> takesRevenge;
        std::function<bool(const stGuildTrainHistory& record, GuildTrainHistoryPopup& history)> revenge;
        std::function<void()> closed;
        /// The history goes once its revenge is asked for.
        bool closesOnRevenge = false;
        /// The title in the player's language; empty keeps the layout's.
        std::string title;
    };
    /// Guild training's ladder.
    static Ladder training();

    /// One fight's row.
    class Container {
    public:
        void setWidget(engine::Widget* row);
        void dataSet(const stGuildTrainHistory& shown);
        void touchRevengeButton();

        engine::Widget* widget = nullptr;
        engine::Text* day = nullptr;
        engine::Text* guild = nullptr;
        engine::Text* name = nullptr;
        engine::Text* ret = nullptr;
        engine::Text* camp = nullptr;
        engine::ImageView* flag = nullptr;
        engine::Button* revengeButton = nullptr;
        stGuildTrainHistory record;
    };

    static GuildTrainHistoryPopup* layer;
    static std::vector<std::unique_ptr<Container>> vContainer;
    static engine::Ref<GuildTrainHistoryPopup> create(Ladder ladder = training());

    explicit GuildTrainHistoryPopup(Ladder ladder);
    ~GuildTrainHistoryPopup() override;
    bool init() override;
    void onEnterFinished() override;
    void onExit() override;
    void resizeScrollView() override;
    void resizeSlider() override;

    void dataSet();
    void touchCloseButton();

    const std::vector<stGuildTrainHistory>& getRows() const { return rows; }

private:
    static void onTrainHistoryReply(bool ok, const Json& reply);

    Ladder ladder;
    std::vector<stGuildTrainHistory> rows;
    engine::Node* noData = nullptr;
    ListSlider listSlider;
};
