#pragma once

#include "items/CollectionBook.h"
#include "items/ItemCells.h"

#include <map>
#include <memory>
#include <vector>

struct stMedal;

namespace engine {
class ImageView;
class Widget;
} // namespace engine

/// Every kind of medal of the table, lit when the player owns one of that kind, with the number owned and the count
/// of kinds owned.
class TopMedalCollectPopup : public CollectionBook {
public:
    /// One kind of medal.
    class Container : public Cell {
    public:
        explicit Container(engine::Widget* cell);
        void dataSet(const stMedal* kind, int owned);

        engine::ImageView* iconEdgeE = nullptr;
        MedalFace face;
        const stMedal* medal = nullptr;
    };

    static TopMedalCollectPopup* layer;
    static std::vector<std::unique_ptr<Container>> vContainer;
    static engine::Ref<TopMedalCollectPopup> create();

    TopMedalCollectPopup();
    ~TopMedalCollectPopup() override;
    bool init() override;
    void onExitStarted() override;
    void dataSet() override;

private:
    std::map<const stMedal*, int> owned;
};
