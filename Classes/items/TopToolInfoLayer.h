#pragma once

#include "app/MainBottomLayer.h"
#include "items/ItemCells.h"

#include <functional>

struct stTool;

/// The detail of one tool of the table, shown when a tool has just been won; it calls back once when closed, so that
/// a caller can chain the next detail.
class TopToolInfoLayer : public MainBottomLayer {
public:
    static TopToolInfoLayer* layer;
    static engine::Ref<TopToolInfoLayer> create();

    TopToolInfoLayer();
    ~TopToolInfoLayer() override;
    bool init() override;
    void dataSet(const stTool* tool, std::function<void()> onClose);
    void touchCloseButton();

private:
    engine::Node* popupBack = nullptr;
    ToolFace face;
    const stTool* tool = nullptr;
    std::function<void()> closeCallback;
};
