#pragma once

#include "app/MainBottomLayer.h"

#include <functional>
#include <string>

namespace engine {
class Text;
} // namespace engine

/// The end of a defence fight: the gems and marks it paid and the kills it made. Closing it runs the callback with
/// 2 for its button and 1 for the back key.
class BottomDefResultPopup : public MainBottomLayer {
public:
    static constexpr int closedByButton = 2;
    static constexpr int closedByBack = 1;

    static BottomDefResultPopup* layer;
    static engine::Ref<BottomDefResultPopup> create();

    BottomDefResultPopup();
    ~BottomDefResultPopup() override;
    bool init() override;
    void onKeyReleased(engine::Key key) override;
    void resizeScrollView() override {}
    void resizeSlider() override {}

    void dataSet(const std::string& gems, const std::string& marks, const std::string& kills,
                 std::function<void(int)> onClose);
    void touchOkButton();

private:
    void close(int how);

    engine::Text* value = nullptr;
    engine::Text* value2 = nullptr;
    engine::Text* desc = nullptr;
    std::function<void(int)> closed;
};
