/*
 * Lets the player pick a target tool and a number of pieces, then carries out the exchange on the
 * tool selected in the tools tab. init wraps the layout's row as the first entry of the static
 * vContainer, and dataSet clones it until each candidate has a row. A tapped row asks for
 * confirmation and hands its tool to changeTool, which applies a free exchange at once and sends
 * the other kind to the server. Late answers and replies reach the popup through the static layer
 * pointer, which is null once the popup has been destroyed.
 */
#include "items/BottomToolSkullChangePopup.h"

#include "app/BottomLoadingPopup.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/plain/Format.h"
#include "core/plain/Records.h"
#include "engine/ui/Button.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "items/ItemRequests.h"
#include "items/MainBottomTool2Layer.h"
#include "state/PlayerRecords.h"
#include "state/UserDataManager.h"

#include <algorithm>

namespace {

constexpr float questionHeight = 350;
constexpr int debuffTool = 1;

void playButtonSound()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
}

// Reads the selection afresh at each call and gives null when there is no tools tab or no selected
// row, so callers must check the result.
const stToolData* sourceRecord()
{
    const MainBottomTool2Layer* tab = MainBottomTool2Layer::layer;
    return tab && tab->selectedRow() ? tab->selectedRow()->record : nullptr;
}

/// Performs an exchange that the server has accepted, whether or not the popup is still open.
void applyAcceptedExchange(int sourceId, const stTool* target, int pieces)
{
    // Takes the source by id rather than by record, because the selection may have changed by the
    // time the reply arrives.
    if (MainBottomTool2Layer* tab = MainBottomTool2Layer::layer)
        tab->changeExpOf(sourceId, target, pieces);
}

} // namespace

BottomToolSkullChangePopup* BottomToolSkullChangePopup::layer = nullptr;
std::vector<std::unique_ptr<BottomToolSkullChangePopup::Container>> BottomToolSkullChangePopup::vContainer;

engine::Ref<BottomToolSkullChangePopup> BottomToolSkullChangePopup::create(bool debuffTools, bool free)
{
    return engine::make<BottomToolSkullChangePopup>(debuffTools, free);
}

// The result points into DataLoader's toolTable, so it holds only while that table stays as it is.
std::vector<const stTool*> BottomToolSkullChangePopup::candidates(bool debuffTools, bool free)
{
    std::vector<const stTool*> found;
    for (const auto& [id, tool] : DataLoader::getInstance()->toolTable) {
        const int skull = tool.skull.get();
        const int debuff = tool.debuff.get();
        // Only the pair debuffTools and free lists debuff skull tools; the other three
        // combinations list plain tools of rarity 5. A tool with skull 2 and debuff 1 fits the
        // first case, one with skull 0, debuff 0 and rarity 5 the second, and one with skull 1 and
        // debuff 0 neither.
        const bool fits = debuffTools && free ? skull >= 1 && debuff == debuffTool
                                              : skull == 0 && debuff == 0 && tool.rarity == candidateRarity;
        if (fits)
            found.push_back(&tool);
    }
    return found;
}

BottomToolSkullChangePopup::BottomToolSkullChangePopup(bool debuffTools, bool free)
    : debuffMode(debuffTools), freeMode(free)
{
    layer = this;
    rootNode = engine::loadLayout("BottomToolSkullChangePopup.csb");
}

BottomToolSkullChangePopup::~BottomToolSkullChangePopup()
{
    vContainer.clear();
    // The constructor of a newer popup has already taken over layer, so only the popup it still
    // points to may reset it.
    if (layer == this)
        layer = nullptr;
}

bool BottomToolSkullChangePopup::init()
{
    if (!MainBottomLayer::init())
        return false;
    // The vector is static, so it is emptied before this popup's template row goes in as entry 0.
    // The font and label steps below use that entry, and dataSet counts it as the first row.
    vContainer.clear();
    vContainer.push_back(std::make_unique<Container>(static_cast<engine::Widget*>(container)));
    coupleListAndSlider(scrollView, slider);
    auto* close = listNode->child<engine::Button>("closeButton");
    close->setZoomScale(pressedZoom);
    close->onTap([this] { touchCloseButton(); });
    engine::Node* setPanel = listNode->child("setPanel");
    sliderCount = setPanel->child<engine::Slider>("sliderCount");
    sliderCount->setEventHandler([this](engine::Slider*, engine::Slider::Event event) {
        if (event == engine::Slider::Event::PercentChanged)
            onEventSliderCount();
    });
    countValue = setPanel->child<engine::Text>("countValue");
    localFitHeightText(setPanel, "title", minimumLabelSize);
    // The template gets its fonts and fitted label here, before dataSet makes clones of it.
    const Container& first = *vContainer.front();
    localFontTTF(first.face.name);
    localFontTTF(first.face.desc);
    localFitWidthText(first.selectButton, "selectLabel", minimumLabelSize);
    changeRemain = listNode->child<engine::Text>("changeRemain");
    localText(changeRemain);
    // Keeps the localized label without a number. dataSet builds its text from this copy each
    // time, so a second call does not append a number to the previous one.
    changeRemainText = changeRemain->getString();
    // Stays hidden until dataSet has written the real count or the free text.
    changeRemain->setVisible(false);
    if (modalBack)
        modalBack->setVisible(true);
    return true;
}

// Hides the list of the tools tab while the popup is open; onExitStarted shows it again, so the
// two must stay paired.
void BottomToolSkullChangePopup::onEnterFinished()
{
    MainBottomLayer::onEnterFinished();
    if (MainBottomTool2Layer::layer)
        MainBottomTool2Layer::layer->getScrollNode()->setVisible(false);
    dataSet();
}

void BottomToolSkullChangePopup::onExitStarted()
{
    MainBottomLayer::onExitStarted();
    if (MainBottomTool2Layer::layer)
        MainBottomTool2Layer::layer->getScrollNode()->setVisible(true);
    if (MainScene::layer)
        MainScene::layer->exitPopup();
}

BottomToolSkullChangePopup::Container::Container(engine::Widget* row)
{
    widget = row;
    face.bind(row);
    selectButton = row->child<engine::Button>("selectButton");
    selectButton->setZoomScale(pressedZoom);
    // The handler keeps a plain pointer to this wrapper. That works because vContainer holds
    // wrappers through unique_ptr: the vector may move its pointers when it grows, but the wrapper
    // stays at its address.
    selectButton->onTap([this] { touchSelectButton(); });
}

void BottomToolSkullChangePopup::Container::dataSet(const stTool* candidate, bool isSource)
{
    tool = candidate;
    face.show(*tool);
    // The tool being given away is listed too, but its button is disabled so that it cannot be
    // exchanged for itself.
    selectButton->setEnabled(!isSource);
    setVisible(true);
}

void BottomToolSkullChangePopup::Container::touchSelectButton()
{
    playButtonSound();
    if (!layer || !tool)
        return;
    // The handler gets its own copy of the tool pointer and checks layer again, since the answer
    // comes later, when this row and the popup may be gone.
    const stTool* target = tool;
    layer->popupBottomModal(modalQuestion, questionHeight, textOf("#ModQuestion"), tool->name, [target](int answer) {
        if (answer == answerYes && layer)
            layer->changeTool(target);
    });
}

void BottomToolSkullChangePopup::dataSet()
{
    const stToolData* source = sourceRecord();
    const int exchanges = UserDataManager::getInstance()->login.changeGemTool;
    changeRemain->setVisible(true);
    if (freeMode) {
        changeRemain->setString(textOf("#Free"));
    } else {
        changeRemain->setString(changeRemainText + std::to_string(exchanges));
        AUtil::fitTextCustomSizeWidth(changeRemain, minimumDataSize);
    }
    const std::vector<const stTool*> found = candidates(debuffMode, freeMode);
    const int owned = source ? source->getCount() : 0;
    // A paid exchange is limited by both the pieces owned and the counts left: 12 owned with 4
    // counts gives 4, while free mode gives 12. The lower bound of 1 keeps the slider usable when
    // either number is 0.
    largest.set(std::max(1, freeMode ? owned : std::min(exchanges, owned)));
    // Each piece takes ten units of the slider, so a largest of 4 sets the maximum to 40 and a
    // largest of 12 sets it to 120.
    sliderCount->setMaxPercent(largest.get() * percentPerPiece);
    sliderCount->setPercent(percentPerPiece);
    count.set(1);
    drawCount();

    // The template already counts as one row, so five candidates need four clones. Each clone
    // stays hidden until its dataSet call shows it.
    while (vContainer.size() < found.size()) {
        auto clone = engine::clone(static_cast<engine::Widget*>(container));
        clone->setVisible(false);
        scrollView->addChild(clone);
        vContainer.push_back(std::make_unique<Container>(clone.get()));
    }
    // With no candidates the loop below never reaches the template, which would otherwise stay
    // visible with its layout texts.
    if (found.empty())
        container->setVisible(false);
    ListGrid grid;
    grid.rowPitch = containerSize.height + rowGap;
    grid.fit(scrollView, static_cast<int>(found.size()), containerComputedPos);
    for (std::size_t index = 0; index < found.size(); ++index) {
        Container& row = *vContainer[index];
        row.widget->setPosition(grid.at(static_cast<int>(index)));
        // Without a source record no row is marked as the source, and every button is enabled.
        row.dataSet(found[index], source && source->toolId == found[index]->id);
    }
    scrollView->jumpToTop();
}

// Whole pieces come from integer division: 37 gives 3. Anything under 10 gives 0, so the slider is
// set back to 10 and the count to 1; an exchange of nothing cannot be chosen here.
void BottomToolSkullChangePopup::onEventSliderCount()
{
    const int pieces = sliderCount->getPercent() / percentPerPiece;
    if (pieces > 0) {
        count.set(std::min(pieces, largest.get()));
    } else {
        sliderCount->setPercent(percentPerPiece);
        count.set(1);
    }
    drawCount();
}

void BottomToolSkullChangePopup::drawCount()
{
    countValue->setString(formatText("%d/%d", {count.get(), largest.get()}));
}

// Runs after the player has confirmed. The free path changes the tools locally and closes; the
// paid path changes nothing until the server has accepted.
void BottomToolSkullChangePopup::changeTool(const stTool* target)
{
    const int pieces = count.get();
    if (freeMode) {
        if (MainBottomTool2Layer::layer)
            MainBottomTool2Layer::layer->changeExp(target, pieces);
        // Leaving the parent may destroy this popup, so the method returns at once without
        // touching a member again.
        removeFromParent();
        return;
    }
    // Selection and counts are read again because either may have changed since dataSet set the
    // slider's limit. If they no longer suffice, nothing is sent and the popup stays open.
    const stToolData* source = sourceRecord();
    if (!source || UserDataManager::getInstance()->login.changeGemTool < pieces)
        return;
    const int sourceId = source->toolId;
    // The handler captures plain values and not this, so it can finish after the popup has been
    // destroyed.
    requestWithIndicator(listNode, toolExchangeRequest, {{"count", pieces}},
                         [sourceId, target, pieces](int, bool ok, const engine::ValueMap& reply) {
                             // The server has spent the counts: the exchange stands even if the popup is gone.
                             if (ok && intOf(reply, "ret") == 1) {
                                 // The remaining counts are taken from the reply instead of being
                                 // subtracted here, which keeps the client equal to the server.
                                 UserDataManager::getInstance()->login.changeGemTool = intOf(reply, "changeGemTool");
                                 applyAcceptedExchange(sourceId, target, pieces);
                             }
                             // A refused or failed request closes the popup as well, only without
                             // changing tools or counts.
                             if (layer)
                                 layer->removeFromParent();
                         });
}

void BottomToolSkullChangePopup::touchCloseButton()
{
    playButtonSound();
    removeFromParent();
}
