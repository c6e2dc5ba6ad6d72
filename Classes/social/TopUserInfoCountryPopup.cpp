/*
 * Builds the country picker, a scrolling grid of flags with one marked, and stores the player's
 * choice. init finds the layout's nodes and calls dataSet, which makes one cell per country code
 * and marks the stored one. A tap on a flag reaches select through the static layer pointer and
 * changes just the marking. The select button then saves a changed code, hands it to an open
 * profile popup and sends it to the server, while closing or the back key drops the marking.
 */
#include "app/MainBottomLayer.h"
#include "app/ScreenTools.h"
#include "app/kit/Flag.h"
#include "core/DataLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "social/TopUserInfoPopup.h"
#include "state/UserDataManager.h"

namespace {

constexpr float buttonZoom = -0.05f;
constexpr char noCountry[] = "xx";
constexpr engine::Color unchosen{150, 150, 150, 255};
constexpr engine::Color chosen{255, 255, 255, 255};
/// Room above the first row and below the last.
constexpr float gridMargin = 20;
constexpr float firstRowInset = 6.5f;

} // namespace

TopUserInfoCountryPopup* TopUserInfoCountryPopup::layer = nullptr;

engine::Ref<TopUserInfoCountryPopup> TopUserInfoCountryPopup::create()
{
    return engine::make<TopUserInfoCountryPopup>();
}

TopUserInfoCountryPopup::TopUserInfoCountryPopup()
{
    layer = this;
    rootNode = engine::loadLayout("TopUserInfoCountryPopup.csb");
}

TopUserInfoCountryPopup::~TopUserInfoCountryPopup()
{
    // A newer popup may already have put itself in layer, and its pointer must survive the end of
    // this one.
    if (layer == this)
        layer = nullptr;
}

bool TopUserInfoCountryPopup::init()
{
    if (!BaseLayer::init() || !rootNode)
        return false;
    setKeypadEnabled(true);
    popup = rootNode->child("popup");
    showPanelWhole(popup, rootNode->child("dimmer"));
    scrollView = popup->child<engine::ScrollView>("scrollView");
    scrollView->setScrollBarEnabled(true);
    auto* selectButton = popup->child<engine::Button>("selectButton");
    selectButton->setZoomScale(buttonZoom);
    selectButton->onTap([this] { touchSelectButton(); });
    localText(selectButton, "selectLabel");
    auto* closeButton = popup->child<engine::Button>("closeButton");
    closeButton->setZoomScale(buttonZoom);
    closeButton->onTap([this] { touchCloseButton(); });
    localText(closeButton, "cloatLabel");
    localText(popup, "title");
    dataSet();
    return true;
}

void TopUserInfoCountryPopup::dataSet()
{
    const std::vector<std::string>& codes = countryCodes();
    engine::Node* first = scrollView->child("container");
    const engine::Vec2 templatePos = first->getPosition();
    const engine::Size cellSize = first->getContentSize();
    // Rounds up so that a part-filled last row still counts: with 5 columns, 11 codes would give
    // (11 + 4) / 5 = 3 rows.
    const auto rows = static_cast<int>((codes.size() + columns - 1) / columns);
    const float needed = gridMargin + static_cast<float>(rows) * (cellSize.height + gap);
    const engine::Size inner = scrollView->getInnerContainerSize();
    engine::Vec2 start = templatePos;
    // The inner container grows but does not shrink. Its origin is at the bottom, so a taller
    // container moves the top up and the first row is measured from there; a short list keeps the
    // template's own place.
    if (inner.height < needed) {
        scrollView->setInnerContainerSize({inner.width, needed});
        start.y = needed - firstRowInset;
    }

    storedCode = UserDataManager::getInstance()->getCountry();
    // An empty country is compared as "xx". If no code in the list matches it, selected stays null
    // and no flag starts out marked.
    if (storedCode.empty())
        storedCode = noCountry;
    cells.clear();
    cells.reserve(codes.size());
    selected = nullptr;
    for (std::size_t index = 0; index < codes.size(); ++index) {
        // The layout's own cell serves the first code and is already in the scroll view, so just
        // the clones are added below.
        engine::Ref<engine::Node> cell = index == 0 ? engine::Ref<engine::Node>(first) : first->cloneNode();
        const auto column = static_cast<float>(index % columns);
        const std::size_t line = index / columns;
        const auto row = static_cast<float>(line);
        cell->setPosition(start.x + column * (cellSize.width + gap), start.y - row * (cellSize.height + gap));
        if (index != 0)
            scrollView->addChild(cell);
        Container& container = cells.emplace_back();
        container.cell = cell.get();
        container.code = codes[index];
        container.flag = cell->child<engine::ImageView>("flag");
        // Loading a picture can change the view's size, so the layout's box is kept and put back.
        const engine::Size box = container.flag->getContentSize();
        container.flag->loadTexture(flagPicture(codes[index]));
        container.flag->setContentSize(box);
    }
    // Bound once the vector stands still: each handler keeps its cell's address.
    for (Container& container : cells) {
        container.flag->onTap([&container] { container.touchFlag(); });
        const bool isStored = container.code == storedCode;
        container.cell->setColor(isStored ? chosen : unchosen);
        if (isStored)
            selected = &container;
    }
    scrollView->jumpToTop();
}

void TopUserInfoCountryPopup::Container::touchFlag()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
    if (layer)
        layer->select(this);
}

void TopUserInfoCountryPopup::select(Container* cell)
{
    if (cell == selected)
        return;
    // Nothing is marked yet when the stored country matched no cell.
    if (selected)
        selected->cell->setColor(unchosen);
    cell->cell->setColor(chosen);
    selected = cell;
}

void TopUserInfoCountryPopup::touchSelectButton()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
    // Compared with the code read when the grid was built: choosing the same country again saves
    // and sends nothing, and the popup just closes.
    if (selected && selected->code != storedCode) {
        const std::string code = selected->code;
        UserDataManager* user = UserDataManager::getInstance();
        user->setCountry(code);
        user->saveSettingFile(true);
        if (TopUserInfoPopup::layer)
            TopUserInfoPopup::layer->setFlag(code);
        sendRequest(countryRequest, {{"country", code}}, {});
    }
    // Comes last because leaving the parent can destroy this popup.
    removeFromParent();
}

void TopUserInfoCountryPopup::touchCloseButton()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
    removeFromParent();
}

void TopUserInfoCountryPopup::onKeyReleased(engine::Key key)
{
    // The order matters: take() is called for the back key alone, and the popup stays open when it
    // returns false.
    if (key == engine::Key::Back && BackKey::take())
        removeFromParent();
}
