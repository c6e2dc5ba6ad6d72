#pragma once

#include "app/MainBottomLayer.h"
#include "app/kit/ListSlider.h"

#include <array>
#include <memory>
#include <vector>

namespace engine {
class ImageView;
class Text;
class Widget;
} // namespace engine

struct stGangster;
struct stGangsterSet;

/// The gangster sets: every set with its members and the copies of each the player owns, its level, its bonus and
/// the next level's. It shows and changes nothing else.
class BottomGsterSetPopup : public MainBottomLayer {
public:
    static constexpr int memberIcons = 7;

    /// One member of a set entry.
    class IconBack {
    public:
        explicit IconBack(engine::Node* widget);
        void touchIconButton();

        engine::Node* widget = nullptr;
        engine::ImageView* icon = nullptr;
        engine::ImageView* iconEdge = nullptr;
        engine::Text* xLabel = nullptr;
        const stGangster* gangster = nullptr;
        BottomGsterSetPopup* owner = nullptr;
    };

    /// One set entry.
    class Container {
    public:
        Container(BottomGsterSetPopup* owner, engine::Widget* widget);
        void dataSet(const stGangsterSet* set);

        engine::Widget* widget = nullptr;
        engine::Text* title = nullptr;
        engine::Text* desc = nullptr;
        engine::Text* levelValue = nullptr;
        engine::Text* levelNextValue = nullptr;
        std::vector<IconBack> icons;
        const stGangsterSet* set = nullptr;
        int level = 0;
    };

    static BottomGsterSetPopup* layer;
    static engine::Ref<BottomGsterSetPopup> create();
    /// The level a set stands at with these owned counts: the fewest copies of any member, at most its top level.
    static int setLevel(const stGangsterSet& set);

    BottomGsterSetPopup();
    ~BottomGsterSetPopup() override;
    bool init() override;
    void onExit() override;
    void dataSet();
    void dataSet(int count);
    void touchCloseButton();
    void touchInfoButton();
    const std::vector<std::unique_ptr<Container>>& getEntries() const { return entries; }

private:
    std::vector<std::unique_ptr<Container>> entries;
    float entryHeight = 0;
    engine::Vec2 templatePosition;
    ListSlider listSlider;
};
