/*
 * Shows the saves held in the static vAutoSave, one per row, and loads the one the player picks.
 * init binds the rows to the layout and then has dataSet copy the entries in, so vAutoSave must be
 * filled before init runs, or dataSet called again afterwards. A row's button checks the network
 * and asks for a yes; load then sends the save's key and passes the returned data to
 * applyCloudLoad. Answers and replies come later, so their callbacks reach the popup through the
 * static layer pointer and do nothing once it is null.
 */
#include "social/OptionAutoSavePopup.h"
#include "app/BottomModalPopupLayer.h"

#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "social/AccountScreens.h"
#include "social/OptionCloudPopups.h"
#include "state/UserDataManager.h"

namespace {

constexpr float closeZoom = -0.1f;
constexpr float minimumLabelSize = 12;
constexpr float minimumDaySize = 14;
constexpr float questionHeight = 350;
constexpr float shortMessageHeight = 300;
constexpr float longMessageHeight = 400;
constexpr float longWordsReduction = 6;

} // namespace

std::vector<stAutoSaveList> OptionAutoSavePopup::vAutoSave;
OptionAutoSavePopup* OptionAutoSavePopup::layer = nullptr;

engine::Ref<OptionAutoSavePopup> OptionAutoSavePopup::create()
{
    return engine::make<OptionAutoSavePopup>();
}

OptionAutoSavePopup::OptionAutoSavePopup()
{
    layer = this;
    rootNode = engine::loadLayout("OptionAutoLoadPopup.csb");
}

// A second popup may be built before the first one dies, and layer then already points at the
// second. Clearing it without the test would cut the live popup off from its callbacks.
OptionAutoSavePopup::~OptionAutoSavePopup()
{
    if (layer == this)
        layer = nullptr;
}

// Binding also resets the row: index goes back to 0, so init sets it after the assignment, and the
// empty record keeps the button idle until dataSet fills it. The tap handler holds the row's own
// address, so a row must stay where it was bound; the popup's fixed array sees to that.
OptionAutoSavePopup::List& OptionAutoSavePopup::List::operator=(engine::Node* node)
{
    row = node;
    day = node->child<engine::Text>("day");
    gster = node->child<engine::Text>("gster");
    tool = node->child<engine::Text>("tool");
    loadButton = node->child<engine::Button>("loadButton");
    loadLabel = loadButton->child<engine::Text>("loadLabel");
    loadButton->setZoomScale(closeZoom);
    loadButton->onTap([this] { touchLoadButton(); });
    index = 0;
    record = {};
    return *this;
}

bool OptionAutoSavePopup::init()
{
    if (!MainBottomLayer::init())
        return false;
    popup = listNode->child("popup");
    for (int index = 0; index < rowCount; ++index) {
        List& row = rows[static_cast<std::size_t>(index)];
        row = popup->child("list" + std::to_string(index + 1));
        row.index = index;
    }
    auto* closeButton = popup->child<engine::Button>("closeButton");
    closeButton->setZoomScale(closeZoom);
    closeButton->onTap([this] { touchCloseButton(); });
    centrePopup(popup, modalBack);
    localText(popup, "title");
    engine::Node* titlePanel = popup->child("titlePanel");
    for (const char* name : {"label1", "label2", "label3"})
        localText(titlePanel, name);
    const int language = DataLoader::getInstance()->language;
    for (List& row : rows) {
        localText(row.loadLabel);
        localFontTTF(row.day);
        // The reduction is taken from the label's current size, so it must run once per label; a
        // second pass would shrink the text again.
        if (language == Language::German || language == Language::Russian)
            row.loadLabel->setFontSize(row.loadLabel->getFontSize() - longWordsReduction);
    }
    localFitHeightText(popup, "desc", minimumLabelSize);
    localText(closeButton, "closeText");
    dataSet();
    return true;
}

// Rows are hidden first and shown again only when filled. With three entries rows 4 and 5 stay
// hidden; with seven, the first five are shown and the rest are left out.
void OptionAutoSavePopup::dataSet()
{
    for (List& row : rows)
        row.row->setVisible(false);
    const std::size_t shown = std::min(vAutoSave.size(), rows.size());
    for (std::size_t index = 0; index < shown; ++index) {
        List& row = rows[index];
        row.record = vAutoSave[index];
        // An entry with 0 minutes shows its time text as it came; one with 90 shows the text made
        // from 90 minutes, which is then fitted to the label's width.
        if (row.record.minutes < 1) {
            row.day->setString(row.record.timeText);
        } else {
            row.day->setString(GameMaster::toStringTimeLeft(row.record.minutes));
            AUtil::fitTextCustomSizeWidth(row.day, minimumDaySize);
        }
        row.gster->setString(std::to_string(row.record.gsterCount));
        row.tool->setString(std::to_string(row.record.toolCount));
        row.row->setVisible(true);
    }
}

void OptionAutoSavePopup::List::touchLoadButton()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
    // A row has no pointer to its popup, so it goes through layer. An empty key means that there
    // is nothing to ask the server for.
    if (!layer || record.key.empty())
        return;
    // Without a network the list is of no use, so whatever the answer to this message, the popup
    // closes with it.
    if (!UserDataManager::getInstance()->isEnableNet()) {
        layer->popupBottomModal(modalMessage, questionHeight, textOf("#ReqNetwork"), {}, [](int) {
            if (layer)
                layer->removeFromParent();
        });
        return;
    }
    // The record is captured by value: a dataSet call while the question is open may refill the
    // row, but the save loaded is still the one asked about. The question shows the time text even
    // where the row shows an age.
    BottomModalPopupLayer* question = layer->popupBottomModal(modalQuestion, questionHeight, textOf("#LoadQuestion"),
                                                              record.timeText, [record = record](int answer) {
                                                                  if (answer == answerYes && layer)
                                                                      layer->load(record);
                                                              });
    // Loading replaces the gang on this device.
    if (question)
        question->warnOfYes();
}

void OptionAutoSavePopup::load(const stAutoSaveList& record)
{
    engine::Node* host = MainScene::layer ? MainScene::layer->getModalNode() : static_cast<engine::Node*>(this);
    requestWithIndicator(host, loadRequest, {{"key", record.key}}, [](int, bool ok, const engine::ValueMap& reply) {
        // A reply that arrives after the popup has closed is dropped, so its save is not applied.
        if (!layer)
            return;
        // A failed request is told apart first, since its reply holds no result to read. After
        // that ret 1 means that a save came, version_c 1 that the game must be updated, and
        // anything else is shown as the cool-down message. A successful load shows no message.
        if (!ok) {
            layer->popupBottomModal(modalMessage, shortMessageHeight, textOf("#LoadFail"), {}, {});
        } else if (intOf(reply, "ret") == 1) {
            // Held back by no cool-down, but it starts one.
            if (textIn(reply, "data").empty() || !applyCloudLoad(textIn(reply, "data")))
                layer->popupBottomModal(modalMessage, shortMessageHeight, textOf("#LoadFail"), {}, {});
        } else if (intOf(reply, "version_c") == 1) {
            layer->popupBottomModal(modalMessage, longMessageHeight, textOf("#UpdateRequire"), {}, {});
        } else {
            layer->popupBottomModal(modalMessage, shortMessageHeight, textOf("#CloudSaveOverTime"), {}, {});
        }
    });
}

void OptionAutoSavePopup::touchCloseButton()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
    removeFromParent();
}
