#pragma once

#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/ui/Text.h"

#include <array>
#include <string_view>

/// The base of every screen and popup: the visible area cached at construction, the layout root with its nine anchors
/// placed at the corners, edge middles and centre, children stacked in the order they are added, and the functions
/// that put layout texts into the player's language.
class BaseLayer : public engine::Layer {
public:
    /// The language the layouts are written in; the text functions leave it alone.
    static constexpr int layoutLanguage = 8;
    /// Languages whose fonts read small: their texts grow by a fifth.
    static constexpr float enlargedShare = 0.2f;

    BaseLayer();

    bool init() override;
    /// Stacks the child above every earlier one.
    void addChild(engine::Node* child) override;
    using engine::Node::addChild;

    /// A picture behind everything, scaled to cover the visible area.
    virtual void addChildBack(engine::Node* node);
    virtual void asyncLoadComplete() {}
    /// Refills the screen after a server reply.
    virtual void reloadDataSet() {}
    /// The main scene's quick-menu entries.
    virtual void touchQuickMenu(engine::Widget* /*sender*/, engine::TouchPhase /*phase*/) {}
    /// Colours a quick-menu text yellow while pressed.
    virtual void touchQuickEvent(engine::Text* text, engine::TouchPhase phase, engine::Color color);

    void resetNodePos();

    static void localText(engine::Text* text);
    static engine::Text* localText(const engine::Node* node, std::string_view name);
    static void localFontTTF(engine::Text* text);
    static engine::Text* localFontTTF(const engine::Node* node, std::string_view name);
    static void localFitWidthText(engine::Text* text, float minSize);
    static engine::Text* localFitWidthText(const engine::Node* node, std::string_view name, float minSize);
    static void localFitHeightText(engine::Text* text, float minSize);
    static engine::Text* localFitHeightText(const engine::Node* node, std::string_view name, float minSize);
    /// Texts that carry what players typed, such as names, use the device's font in every language.
    static void localFontSystem(engine::Text* text);

    /// The anchors, in the order of `anchorNames`.
    enum Anchor { TopL, TopC, TopR, BottomL, BottomC, BottomR, Center, Left, Right, anchorCount };
    static constexpr std::array<std::string_view, anchorCount> anchorNames{"topLNode",    "topCNode",    "topRNode",
                                                                           "bottomLNode", "bottomCNode", "bottomRNode",
                                                                           "centerNode",  "leftNode",    "rightNode"};

protected:
    /// Scales a node uniformly so that it covers the visible area, standing on its bottom edge.
    void coverVisibleArea(engine::Node* node) const;
    /// Shows a centred panel whole in the middle of the visible area, shrunk to fit a short screen, with `dim`
    /// (when given) stretched over all of the area.
    void showPanelWhole(engine::Node* panel, engine::Node* dim) const;
    engine::Node* anchor(Anchor which) const { return anchors[which]; }

    engine::Director* director;
    engine::Size visibleSize;
    engine::Vec2 visibleOrigin;
    engine::Size frameSize;
    int childCount = 1;
    std::array<engine::Node*, anchorCount> anchors{};
    /// Set by the subclass before the base initialisation; null for a screen without a layout.
    engine::Ref<engine::Node> rootNode;
    engine::Node*& topLNode = anchors[TopL];
    engine::Node*& topCNode = anchors[TopC];
    engine::Node*& topRNode = anchors[TopR];
    engine::Node*& bottomLNode = anchors[BottomL];
    engine::Node*& bottomCNode = anchors[BottomC];
    engine::Node*& bottomRNode = anchors[BottomR];
    engine::Node*& centerNode = anchors[Center];
    engine::Node*& leftNode = anchors[Left];
    engine::Node*& rightNode = anchors[Right];
};

/// A node shifted from where its layout put it, which remembers both places.
class ANodeUI {
public:
    virtual ~ANodeUI() = default;
    virtual void init(engine::Size size) { init(size.width, size.height); }
    virtual void init(float dx, float dy);

    engine::Node* node = nullptr;
    engine::Vec2 home;
    engine::Vec2 moved;
};

/// One widget of a list row.
class AWidgetUI {
public:
    void setVisible(bool visible)
    {
        if (widget)
            widget->setVisible(visible);
    }

    engine::Widget* widget = nullptr;
};
