#include "app/MainBottomLayer.h"
#include "app/ScreenTools.h"
#include "core/DataLoader.h"
#include "engine/render/SpriteFrame.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Layout.h"
#include "engine/ui/ScrollView.h"
#include "social/TopUserInfoPopup.h"
#include "state/UserDataManager.h"

#include <sstream>

namespace {

constexpr float buttonZoom = -0.05f;
constexpr char noCountry[] = "xx";
/// The picture of the "no country" cell; the code itself stays as it is stored and sent.
constexpr char noCountryFlag[] = "flag_none.png";
constexpr engine::Color unchosen{150, 150, 150, 255};
constexpr engine::Color chosen{255, 255, 255, 255};
/// Room above the first row and below the last.
constexpr float gridMargin = 20;
constexpr float firstRowInset = 6.5f;

constexpr char countryList[] =
    "xx ad ae af ag ai al am an ao aq ar as at au aw az ba bb bd be bf bg bh bi bj bm bn bo br bs bt bw by bz ca cd cf "
    "cg ch ci ck cl cm cn co cr cu cv cy cz de dj dk dm do dz ec ee eg eh er es et fi fj fm fo fr ga gb gd ge gg gh gi "
    "gl gm gn gp gq gr gt gu gw gy hk hn hr ht hu id ie il im in iq ir is it je jm jo jp ke kg kh ki km kn kp kr kw ky "
    "kz la lb lc li lk lr ls lt lu lv ly ma mc md me mg mh mk ml mm mn mo mq mr ms mt mu mv mw mx my mz na nc ne ng ni "
    "nl no np nr nz om pa pe pf pg ph pk pl pr ps pt pw py qa re ro rs ru rw sa sb sc sd se sg si sk sl sm sn so sr st "
    "sv sy sz tc td tg th tj tl tm tn to tr tt tv tw tz ua ug us uy uz va vc ve vg vi vn vu ws ye za zm zw";

} // namespace

std::string TopUserInfoCountryPopup::flagPicture(const std::string& code)
{
    return code == noCountry ? std::string(noCountryFlag) : code + ".png";
}

const std::vector<std::string>& TopUserInfoCountryPopup::countryCodes()
{
    static const std::vector<std::string> codes = [] {
        std::vector<std::string> list;
        std::istringstream words(countryList);
        for (std::string code; words >> code;)
            list.push_back(code);
        return list;
    }();
    return codes;
}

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
    if (layer == this)
        layer = nullptr;
}

bool TopUserInfoCountryPopup::init()
{
    if (!BaseLayer::init() || !rootNode)
        return false;
    setKeypadEnabled(true);
    popup = rootNode->child("popup");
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
    const auto rows = static_cast<int>((codes.size() + columns - 1) / columns);
    const float needed = gridMargin + static_cast<float>(rows) * (cellSize.height + gap);
    const engine::Size inner = scrollView->getInnerContainerSize();
    engine::Vec2 start = templatePos;
    if (inner.height < needed) {
        scrollView->setInnerContainerSize({inner.width, needed});
        start.y = needed - firstRowInset;
    }

    storedCode = UserDataManager::getInstance()->getCountry();
    if (storedCode.empty())
        storedCode = noCountry;
    cells.clear();
    cells.reserve(codes.size());
    selected = nullptr;
    for (std::size_t index = 0; index < codes.size(); ++index) {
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
    if (selected)
        selected->cell->setColor(unchosen);
    cell->cell->setColor(chosen);
    selected = cell;
}

void TopUserInfoCountryPopup::touchSelectButton()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
    if (selected && selected->code != storedCode) {
        const std::string code = selected->code;
        UserDataManager* user = UserDataManager::getInstance();
        user->setCountry(code);
        user->saveSettingFile(true);
        if (TopUserInfoPopup::layer)
            TopUserInfoPopup::layer->setFlag(code);
        sendRequest(countryRequest, {{"country", code}}, {});
    }
    removeFromParent();
}

void TopUserInfoCountryPopup::touchCloseButton()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
    removeFromParent();
}

void TopUserInfoCountryPopup::onKeyReleased(engine::Key key)
{
    if (key == engine::Key::Back && BackKey::take())
        removeFromParent();
}
