#pragma once

#include "app/BaseLayer.h"
#include "core/plain/AValue.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct stGangster;
struct stTool;

namespace engine {
class Button;
class ScrollView;
class Slider;
} // namespace engine

/// Whoever opens a picker hears through this once the choice is confirmed, and then reads the picker class's
/// `vGster` or `vTool`: one entry a unit picked, in the order of picking.
class SelectDelegate {
public:
    virtual ~SelectDelegate() = default;
    virtual void seleceEnd() = 0;
};

/// What both pickers of table gangsters and table tools share: a grid of the rows of rarity five and up, a count of the
/// units picked against a limit, reset, confirm and close. A subclass keeps its own pick lists and decides what a tap
/// on an entry does.
class TablePicker : public BaseLayer {
public:
    /// What the picker lists.
    enum Kind { kindGangster = 0, kindTool = 1 };
    /// Its place on the main scene.
    static constexpr int sceneZ = 9999;
    /// Rows below this rarity are never offered.
    static constexpr int minimumRarity = 5;
    /// The last rows of the early tables, for openers that leave the later ones out.
    static constexpr int lastEarlyGangster = 100010128;
    static constexpr int lastEarlyTool = 100020074;
    static constexpr int defaultCountLimit = 10;
    static constexpr int entriesPerLine = 5;
    static constexpr float entryGap = 5;
    static constexpr float pressedZoom = -0.1f;

    /// One row of the grid: its widget, the row it shows and how many units of it are picked.
    struct Container {
        engine::Node* widget = nullptr;
        engine::Text* select = nullptr;
        engine::Button* iconButton = nullptr;
        engine::Node* icon = nullptr;
        engine::Node* iconEdge = nullptr;
        engine::Text* xLabel = nullptr;
        engine::Text* gsterName = nullptr;
        stGangster* gangster = nullptr;
        stTool* tool = nullptr;
        int pickCount = 0;
    };

    bool init() override;
    void onEnterFinished() override;
    void onKeyReleased(engine::Key key) override;

    void setCountLimit(int limit) { countLimit.set(limit); }
    int getCountLimit() const { return countLimit.get(); }
    int getSelectCount() const { return selectCount.get(); }
    const std::vector<std::unique_ptr<Container>>& entries() const { return grid; }

    bool exactCount = true;
    bool includeLaterGangsters = true;
    bool includeLaterTools = true;
    int excludeGangsterId = 0;
    SelectDelegate* delegate = nullptr;

    /// Builds the grid from the tables; runs each time the picker has entered the stage.
    void dataSet();
    /// A message with OK inside the picker, above its grid.
    void popupModal(const std::string& text, std::function<void(int)> callback);

protected:
    explicit TablePicker(std::string_view layoutName);

    /// The picker class's own lists and kind.
    virtual int kind() const = 0;
    virtual std::vector<stGangster*>& gangsterPicks() = 0;
    virtual std::vector<stTool*>& toolPicks() = 0;
    /// A tap on an entry.
    virtual void touchSelectIcon(Container& entry) = 0;
    virtual void touchResetButton();
    void touchCloseButton();
    void touchEndButton();

    /// Adds one unit of the entry when the limit allows; false (and a blink of the count) when the picks are full.
    bool addUnit(Container& entry);
    /// The entry without picks: grey mark, no count, no tint.
    static void restLook(Container& entry);
    void refreshCount();
    void blinkCount();
    void clearPicks();
    void close();

    AValue<int> countLimit;
    AValue<int> selectCount;
    std::vector<std::unique_ptr<Container>> grid;
    engine::Node* popup = nullptr;
    engine::Text* title = nullptr;
    engine::Text* countValue = nullptr;
    engine::Button* endButton = nullptr;
    engine::ScrollView* scrollView = nullptr;

private:
    void bindButton(std::string_view name, std::function<void()> handler);
    void fill(Container& entry);
};

/// The picker in which every tap on an entry picks one more unit of it.
class FullSelectPopup : public TablePicker {
public:
    static FullSelectPopup* layer;
    static int selectType;
    static std::vector<stGangster*> vGster;
    static std::vector<stTool*> vTool;

    static engine::Ref<FullSelectPopup> create();

    FullSelectPopup();
    ~FullSelectPopup() override;

protected:
    int kind() const override { return selectType; }
    std::vector<stGangster*>& gangsterPicks() override { return vGster; }
    std::vector<stTool*>& toolPicks() override { return vTool; }
    void touchSelectIcon(Container& entry) override;
};

/// The practice teams' picker: a tap picks one unit, and the slider then sets how many units of the last tapped
/// entry are picked. It comes back at the list position where it was left.
class FullSimulSelectPopup : public TablePicker {
public:
    static FullSimulSelectPopup* layer;
    static int selectType;
    static std::vector<stGangster*> vGster;
    static std::vector<stTool*> vTool;

    static engine::Ref<FullSimulSelectPopup> create();

    FullSimulSelectPopup();
    ~FullSimulSelectPopup() override;
    bool init() override;
    void onEnterFinished() override;
    void onExitStarted() override;

    int getScrollPercent() const { return scrollPercent; }

protected:
    int kind() const override { return selectType; }
    std::vector<stGangster*>& gangsterPicks() override { return vGster; }
    std::vector<stTool*>& toolPicks() override { return vTool; }
    void touchSelectIcon(Container& entry) override;
    void touchResetButton() override;
    void onEventSliderCount();
    void onEventScrollView();

private:
    void setSliderOn(bool on);

    engine::Slider* sliderCount = nullptr;
    Container* currentEntry = nullptr;
    int scrollPercent = 0;
    float recordedInnerY = 0;
};
