#pragma once

#include "app/MainBottomLayer.h"
#include "engine/files/Value.h"

#include <array>
#include <cstdint>
#include <string>

namespace engine {
class Button;
}

/// What the cloud save and load popups share: a popup with a row for the server account and one for the social id,
/// each with its button, a title, a description and a close button.
class CloudRowsPopup : public MainBottomLayer {
public:
    /// What a row saves or loads by; 0 for a row that was bound but not typed.
    enum RowType { rowNone = 0, rowAccount = 2, rowSocial = 3 };
    static constexpr int rowSlots = 4;
    static constexpr float networkMessageHeight = 350;
    static constexpr float socialLoginHeight = 400;

    /// One row of the popup.
    struct Row {
        /// Binds the row to its widgets; `buttonName` is the row's button. The type is set apart.
        void bind(engine::Node* node, std::string_view buttonName, CloudRowsPopup* owner);

        engine::Node* row = nullptr;
        engine::Text* title = nullptr;
        engine::Text* description = nullptr;
        engine::Button* button = nullptr;
        engine::Text* buttonLabel = nullptr;
        int type = rowNone;
    };

    bool init() override;
    void onExitStarted() override;
    void touchCloseButton();
    /// Heard while the popup is open; the rows need nothing of it.
    void onPlayLogined() {}

    /// Sets the social plug-in up once per process.
    static void initSocial();
    /// Whether the social sign-in stands with a user id.
    static bool socialSignedIn();

protected:
    CloudRowsPopup(std::string_view layoutName, std::string_view rowPrefix, std::string_view buttonName);
    /// The row's button, once the network is known to be up.
    virtual void touchRow(int type) = 0;
    /// Offers the social sign-in; nothing is sent until the player touches the button again.
    void askSocialLogin();
    /// Runs a row's button: the network first.
    void touchRowButton(int type);

    engine::Node* popup = nullptr;
    std::array<Row, rowSlots> rows;

private:
    std::string rowPrefix;
    std::string buttonName;
};

/// Uploads the player's whole save to the server, by account or by social id.
class OptionSavePopup : public CloudRowsPopup {
public:
    using Save = Row;
    static constexpr int accountSaveRequest = 31;
    static constexpr int socialSaveRequest = 36;

    static OptionSavePopup* layer;
    static engine::Ref<OptionSavePopup> create();

    OptionSavePopup();
    ~OptionSavePopup() override;

    void createSave2_2();
    void createSaveFacebook();

protected:
    void touchRow(int type) override;

private:
    /// Brings every save file up to date and builds the common body; null when the save cannot be packed.
    static bool packSave(engine::ValueMap& body);
    void send(int request, engine::ValueMap body);
    void onCloudSaveResponse(bool ok, const engine::ValueMap& reply);
};

/// Fetches a cloud save, shows what it holds and, once the player agrees and the server has logged the load, puts it
/// in place of the local save and starts the game again at the title. Loads are held back for five hours after one.
class OptionLoadPopup : public CloudRowsPopup {
public:
    using Load = Row;
    static constexpr int accountLoadRequest = 32;
    static constexpr int socialLoadRequest = 37;
    static constexpr int loadLogRequest = 52;
    /// Seconds after an applied load before the next may start.
    static constexpr std::int64_t coolDownSeconds = 18000;

    static OptionLoadPopup* layer;
    static engine::Ref<OptionLoadPopup> create();

    OptionLoadPopup();
    ~OptionLoadPopup() override;
    bool init() override;

    void loadSave2_2();
    void loadSaveFacebook();
    /// Whether the cool-down of the last applied load still runs.
    static bool coolingDown();

protected:
    void touchRow(int type) override;

private:
    void send(int request, engine::ValueMap body);
    void onCloudLoadResponse(int request, bool ok, const engine::ValueMap& reply);
    void onCloudLoadConfirm(int request, const engine::ValueMap& reply);
};

/// Puts a received cloud save in place of the local files, starts the cool-down and restarts the game. False, with
/// the files and the cool-down as they were, when the save does not decode.
bool applyCloudLoad(const std::string& data);

/// The text a load question shows for a save: its age or time, then its counts.
std::string cloudSaveDescription(int minutes, const std::string& time, const std::string& day, int gangsters,
                                 int tools);
