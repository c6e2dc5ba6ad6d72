#pragma once

#include "guild/GuildForm.h"
#include "guild/GuildPanelLayer.h"

/// The master changes the guild's name (checked by the rule and freed by the server first), its description, its
/// join type and its emblem here.
class GuildSettingPopup : public GuildPanelLayer {
public:
    static constexpr std::string_view layoutFile = "GuildSettingPopup.csb";
    static constexpr int nameFreeRequest = 7015;
    static constexpr int changeRequest = 7007;

    static GuildSettingPopup* layer;
    static engine::Ref<GuildSettingPopup> create();
    GuildSettingPopup();
    ~GuildSettingPopup() override;
    bool init() override;
    void onExit() override;

    /// Fills the form from the guild.
    void dataSet();
    /// Shows the emblem the picker chose, which is the guild's from now on.
    void reloadMark();
    void touchCheckButton();
    void touchCompleteButton();
    void touchSelectButton();

    const GuildForm& getForm() const { return form; }

private:
    void tell(const std::string& text, ModalCallback then = {});

    GuildForm form;
};
