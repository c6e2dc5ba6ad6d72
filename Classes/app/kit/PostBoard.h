#pragma once

#include "engine/scene/Node.h"

#include <string>

namespace engine {
class Button;
class Text;
class TextField;
} // namespace engine

/// The arrows and the "page/pages" label of a board that the server hands out a page at a time.
struct PageArrows {
    engine::Button* left = nullptr;
    engine::Button* right = nullptr;
    engine::Text* label = nullptr;

    /// Shows page `page` (from 0) of `pages`, each arrow usable while there is a page its way; no pages hide the
    /// label and grey both arrows.
    void show(int page, int pages) const;
    /// An arrow usable in white, or unusable in grey.
    static void enable(engine::Button* arrow, bool usable);
};

/// The panel a post is written in. It goes when the keyboard leaves its field, unless the tap that took the keyboard
/// was on the panel's own send button, which calls `keep` first.
class WritePanel {
public:
    /// `host` runs the panel's schedule; `panel` holds `field`.
    void bind(engine::Node* host, engine::Node* panel, engine::TextField* field);
    /// Shows the panel with `text` in the field and the keyboard up.
    void open(const std::string& text);
    /// Hides the panel and lets the keyboard go.
    void close();
    /// Keeps the panel that the keyboard's leaving was about to hide.
    void keep();
    /// Lets the keyboard go as the screen leaves.
    void leave();
    std::string text() const;

private:
    engine::Node* host = nullptr;
    engine::Node* panel = nullptr;
    engine::TextField* field = nullptr;
};
