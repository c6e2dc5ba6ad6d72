#pragma once

#include "app/MainBottomLayer.h"

#include <array>
#include <string>
#include <vector>

namespace engine {
class Button;
}

/// One automatic save as the server lists it.
struct stAutoSaveList {
    /// The server's key of the save; sent back to load it.
    std::string key;
    /// A local date-time text, or the server's day text.
    std::string timeText;
    int gsterCount = 0;
    int toolCount = 0;
    /// Minutes since the save; below 1 when the time text is to be shown instead.
    int minutes = 0;
};

/// The newest automatic saves that the server keeps of the player; loading one replaces the save files and starts the
/// game again at the title.
class OptionAutoSavePopup : public MainBottomLayer {
public:
    static constexpr int rowCount = 5;
    static constexpr int loadRequest = 35;

    /// The list the options screen last received.
    static std::vector<stAutoSaveList> vAutoSave;
    static OptionAutoSavePopup* layer;
    static engine::Ref<OptionAutoSavePopup> create();

    /// One row of the list.
    struct List {
        List& operator=(engine::Node* row);
        void touchLoadButton();

        engine::Node* row = nullptr;
        engine::Text* day = nullptr;
        engine::Text* gster = nullptr;
        engine::Text* tool = nullptr;
        engine::Button* loadButton = nullptr;
        engine::Text* loadLabel = nullptr;
        int index = 0;
        /// A copy of the entry shown, so that a new list cannot pull it away; empty key until filled.
        stAutoSaveList record;
    };

    OptionAutoSavePopup();
    ~OptionAutoSavePopup() override;
    bool init() override;

    void dataSet();
    void load(const stAutoSaveList& record);
    void touchCloseButton();

private:
    engine::Node* popup = nullptr;
    std::array<List, rowCount> rows;
};
