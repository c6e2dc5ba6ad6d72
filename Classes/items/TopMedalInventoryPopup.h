#pragma once

#include "items/MedalGridLayer.h"

/// The medals the player owns and has not given to a gangster, newest first, with the count against the limit. The
/// player sorts them, opens the collection, and sells any number of them for marks.
class TopMedalInventoryPopup : public MedalGridLayer {
public:
    static constexpr int collectionZ = 10000;

    static TopMedalInventoryPopup* layer;
    static std::vector<std::unique_ptr<Cell>> vContainer;
    /// Times the tip has shown since the game started.
    static int showInfo;
    static engine::Ref<TopMedalInventoryPopup> create();

    TopMedalInventoryPopup();
    ~TopMedalInventoryPopup() override;
    bool init() override;
    void onEnterFinished() override;
    void onExitStarted() override;
    void dataSet();
    void touchSelectButton();
    void touchCollectButton();
    void touchSellButton();
    /// Sells the chosen medals and pays their price.
    void sellChosen();

    bool isSelecting() const { return selecting; }
    std::size_t chosenCount() const { return chosen.size(); }

protected:
    void touchContainer(Cell& cell) override;

private:
    void setSelecting(bool on);
    /// Without a free medal only the close and collection buttons act; the grid's window shows its empty places.
    void showEmpty();
    /// Fills the grid's window with empty places after the `owned` medals; without a medal the first line holds the
    /// message that tells how medals are earned.
    void showEmptyPlaces(int owned);
    /// An empty place of the grid: the cell's bare frame, faint and untouchable.
    engine::Ref<engine::Node> makePlaceMould() const;
    std::vector<const stMedalData*> chosenMedals() const;

    engine::Text* medalCount = nullptr;
    engine::Button* selectButton = nullptr;
    engine::Button* sellButton = nullptr;
    engine::Button* collButton = nullptr;
    bool selecting = false;
    std::vector<Cell*> chosen;
    std::vector<engine::Node*> emptyPlaces;
    engine::Ref<engine::Node> placeMould;
};
