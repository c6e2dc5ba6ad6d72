#pragma once

#include "app/MainBottomLayer.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace engine {
class Button;
class ImageView;
} // namespace engine

/// The list of rewards that the server keeps for the player, a page at a time, each row taken on its own: the post
/// box and the guild's gift box. What tells them apart is a few rules.
namespace rewardlist {

inline constexpr int rowCount = 7;
inline constexpr int basePageSize = 5;

/// How one box stands its rows and shows a picture number that has no picture.
struct Rules {
    /// From one row to the next, in points.
    float rowPitch = 120;
    /// The row picture for a number that the reward icons lack.
    std::string_view fallbackIcon;
    /// Whether such a row shows its "gm" badge.
    bool badgeOnFallback = false;
};

/// What one row shows, worked out by its box.
struct Shown {
    std::string name;
    std::string desc;
    int icon = 0;
    int kind = 0;
    std::int64_t value = 0;
    int minutes = 0;
    bool updateNotice = false;
    /// Whether its take button is spent.
    bool spent = false;
};

/// One row: its picture with frame and badge, name, text, time left and take button with the reward on it.
class Row : public AWidgetUI {
public:
    void bind(engine::Widget* row, std::function<void()> touched);
    void show(const Shown& shown, const Rules& rules);

    engine::ImageView* icon = nullptr;
    engine::ImageView* iconEdge = nullptr;
    engine::Node* gm = nullptr;
    engine::Text* name = nullptr;
    engine::Text* desc = nullptr;
    engine::Text* timeLeft = nullptr;
    engine::Button* rewardButton = nullptr;
    engine::ImageView* rewardIcon = nullptr;
    engine::Text* rewardValue = nullptr;

private:
    /// The layout's size of `desc`, which a long text shrinks from.
    float descFontSize = 0;
};

/// The rows of a page, its counter and its two page buttons. `fill` shows entry `index` in row `row`; `clear`
/// empties a row.
class Pages {
public:
    using Fill = std::function<void(int row, int index)>;
    using Clear = std::function<void(int row)>;

    /// Binds "panelDetail" with its "leftButton", "rightButton", "introText" and "page" in `panel`.
    void bind(engine::Node* panel, Fill fill, Clear clear);
    /// Shows one or two more rows a page when `spare` points below the panel hold them; the page's foot and the
    /// panel's back move with them.
    void fitRows(float spare, float rowPitch);
    /// The list has `entries` now; shows the page it stands on.
    void show(int entries);
    /// Once the list came: hides the counter, the buttons and the intro when it is empty, and disables the right
    /// button when one page holds it all.
    void settle(int entries);

    int pageSize() const { return size; }
    int page() const { return current; }
    engine::Text* introText = nullptr;

private:
    void setPageCount();
    void enable(engine::Button* button, bool enabled);
    void touchRight();
    void touchLeft();

    engine::Node* panel = nullptr;
    engine::Node* panelDetail = nullptr;
    engine::Button* leftButton = nullptr;
    engine::Button* rightButton = nullptr;
    engine::Text* pageText = nullptr;
    Fill fill;
    Clear clear;
    int size = basePageSize;
    int current = 0;
    int entries = 0;
};

/// Binds the rows "postList1" to "postList7" of `panel` and the pages over `entries`: a row shows an entry through
/// its `dataSet`, and an emptied row hides and lets `forget` drop what it showed.
template <class Rows, class Entries, class Forget>
void bindPage(Pages& pages, engine::Node* panel, Rows& rows, Entries& entries, Forget forget)
{
    for (std::size_t index = 0; index < rows.size(); ++index) {
        rows[index].setWidget(panel->child<engine::Widget>("postList" + std::to_string(index + 1)));
        rows[index].setVisible(false);
    }
    pages.bind(
        panel,
        [&rows, &entries](int row, int index) {
            rows[static_cast<std::size_t>(row)].dataSet(&entries[static_cast<std::size_t>(index)]);
        },
        [&rows, forget](int row) {
            rows[static_cast<std::size_t>(row)].setVisible(false);
            forget(rows[static_cast<std::size_t>(row)]);
        });
}

} // namespace rewardlist
