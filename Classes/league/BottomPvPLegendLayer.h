#pragma once

#include "app/kit/ListSlider.h"
#include "league/LeagueDescriptor.h"
#include "league/LeagueListLayer.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class ImageView;
class Text;
class Widget;
} // namespace engine

/// A league's finished seasons: the champion of each (the legends), or the player's own final rank and record in
/// each (the player's seasons); the defence's show kills in place of the record. One class serves both lists of the
/// PvP, elite and group leagues and the defence.
class BottomPvPLegendLayer : public LeagueListLayer {
public:
    enum Kind { champions, mine };

    /// One season's row.
    class Container {
    public:
        void setWidget(engine::Widget* row);
        void dataSet(const stPvPLegend& legend);
        void dataSet(const stMyPvPLegend& legend);
        void dataSet(const stDefLegend& legend);
        void dataSet(const stMyDefLegend& legend);

        engine::Widget* widget = nullptr;
        engine::Text* leagueName = nullptr;
        engine::Text* nickName = nullptr;
        engine::Text* rankValue = nullptr;
        engine::Text* leagueValue = nullptr;
        engine::ImageView* flag = nullptr;
        std::string leagueFormat;
        std::string valueFormat;
    };

    static BottomPvPLegendLayer* layer;
    static std::vector<std::unique_ptr<Container>> vContainer;
    static engine::Ref<BottomPvPLegendLayer> create(const LeagueDescriptor& league, Kind kind);

    BottomPvPLegendLayer(const LeagueDescriptor& league, Kind kind);
    ~BottomPvPLegendLayer() override;
    bool init() override;

    void dataSet();
    Kind getKind() const { return kind; }

private:
    const LeagueDescriptor& league;
    Kind kind;
};
