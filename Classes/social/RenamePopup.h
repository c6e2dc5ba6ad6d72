#pragma once

#include "app/MainBottomLayer.h"
#include "engine/ui/TextField.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace engine {
class Button;
}

/// The popup in which the player chooses a nickname: free the first time, for gems after that. The name is checked
/// here while it is typed, asked of the server, and confirmed. A text that starts with "##" is a coupon code instead.
/// The popup never stores the name or takes the gems: its caller does, on the answer `renamed`.
class CommonRenamePopup : public MainBottomLayer {
public:
    static constexpr int nameFreeRequest = 4001;
    static constexpr int setNameRequest = 4002;
    /// The row of the constants table that holds the rename price.
    static constexpr int renamePriceKey = 1;
    /// Widths as `nameWidth` counts them: a name is 4 to 20 wide.
    static constexpr int narrowestName = 4;
    static constexpr int widestName = 20;
    static constexpr float messageHeight = 300;
    static constexpr float gemMessageHeight = 350;
    static constexpr float pressedZoom = -0.1f;
    /// The answers the callback gets.
    enum Result { cancelled = 1, renamed = 2 };
    using Callback = std::function<void(int result, const std::string& name)>;

    static CommonRenamePopup* layer;
    /// Redeems a code typed into the popup: its messages stand in `sender` while it is open, and `closeSender` runs
    /// once the player has closed the message of a gift. The coupon exchange sets it.
    using CouponSender =
        std::function<void(const std::string& code, MainBottomLayer* sender, std::function<void()> closeSender)>;
    static CouponSender redeemCoupon;
    static engine::Ref<CommonRenamePopup> create();

    /// The width of a text: letters and digits count 1, and so does a "#" among the first two characters; any other
    /// byte counts 2 and starts a three-byte character. -1 when the text holds a character that names may not.
    static int nameWidth(std::string_view text);
    /// What the next rename costs in gems; the first name is free.
    static std::int64_t renamePrice();

    CommonRenamePopup();
    ~CommonRenamePopup() override;
    bool init() override;
    void onExitStarted() override;
    /// `rename` is the paid form, from the profile; otherwise the first nickname.
    void dataSet(bool rename, Callback callback);

    /// The check while typing: true takes the text as the current one.
    bool checkInputString(const std::string& text);
    /// The full check of the field's text, with its message when it fails; true takes the trimmed text.
    bool checkNicknameString();

    const std::string& getCurrentText() const { return currentText; }
    bool isNameApproved() const { return nameApproved; }

private:
    void textFieldEvent(engine::TextField* field, engine::TextField::Event event);
    void touchCheckButton();
    void touchRenameButton();
    void touchCancelButton();
    void tellFull(std::string_view key);
    /// Closes the popup, then tells the caller.
    void finish(int result, const std::string& name);
    void bindButton(engine::Button* button, std::string_view textName, std::function<void()> handler);

    bool renameMode = false;
    Callback callback;
    std::string currentText;
    bool nameApproved = false;
    engine::Node* popup = nullptr;
    engine::Vec2 popupPosition;
    engine::TextField* input = nullptr;
};
