#pragma once

#include "guild/GuildForm.h"
#include "guild/GuildPanelLayer.h"

namespace engine {
class Button;
} // namespace engine

/// Re-founds the player's guild for skulls under a new name, description, emblem and join type. The form opens only
/// when the server allows it and the player holds the price; the name is checked by the rule, then freed by the server.
class GuildReorganizationPopup : public GuildPanelLayer {
public:
    static constexpr std::string_view layoutFile = "GuildReorganizationPopup.csb";
    static constexpr int allowedRequest = 7400;
    static constexpr int nameFreeRequest = 7015;
    static constexpr int refoundRequest = 7401;
    /// Skulls the player must hold for the form to open.
    static constexpr std::int64_t price = 1'000'000;

    static GuildReorganizationPopup* layer;
    static engine::Ref<GuildReorganizationPopup> create();
    GuildReorganizationPopup();
    ~GuildReorganizationPopup() override;
    bool init() override;
    void onExit() override;

    /// Fills the form from the guild, locks it and asks the server whether it may open (7400).
    void dataSet();
    bool checkNicknameString() { return form.checkNicknameString(); }
    /// Shows the emblem the picker chose.
    void reloadMark();
    void touchAutoJoinMenu() { form.setJoinType(0); }
    void touchManualJoinMenu() { form.setJoinType(1); }
    void touchSelectButton();
    void touchCheckButton();
    void touchCompleteButton();

    const GuildForm& getForm() const { return form; }
    int getMarkBack() const { return markBack; }
    int getMarkIcon() const { return markIcon; }

private:
    void tell(const std::string& text, ModalCallback then = {});
    void lock(bool locked);

    GuildForm form;
    engine::Button* completeButton = nullptr;
    engine::Text* countValue = nullptr;
    /// The emblem being chosen; the guild's own stays as it is until the server re-founds it.
    int markBack = 0;
    int markIcon = 0;
};
