/*
 * Runs the main scene's top bar: it lays out the buttons of the left and right corner nodes, fits
 * their labels to language and screen, and turns taps into screens. A tap goes through
 * touchTopButton, for the online entries through checkEntry and perhaps a server request, and on
 * to touchTopMenuHandler, which makes the screen from a static table of factories. Replies arrive
 * later, so their callbacks reach the scene through the static layer pointer and test it first.
 * chooseTopMenuForm picks the labelled bar or the row of icons and then records how low the bar
 * reaches. Most layout steps move nodes relative to where they stand, so repeating them on the
 * same nodes adds up.
 */
#include "BuildSettings.h"
#include "app/BottomLoadingPopup.h"
#include "app/MainScene.h"
#include "app/ScreenTools.h"
#include "app/TitleScene.h"
#include "battle/TalkBubbles.h"
#include "core/AUtil.h"
#include "core/DataLoader.h"
#include "core/GameMaster.h"
#include "core/plain/GameTypes.h"
#include "core/plain/Records.h"
#include "engine/ui/Button.h"
#include "net/ANetManager.h"
#include "state/PlayerRecords.h"
#include "state/UserDataManager.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

namespace {

// Height given to tellMessage for the first-rebirth notice in checkEntry; the other refusals there
// pass no height.
constexpr float firstRebirthHeight = 300;
// Sent as "version" with the guild request. A reply whose version_c is 1 leads to the question
// that ends the game for an update.
constexpr int versionCode = 1;
/// From this many rebirths the top menu is a row of icons.
constexpr int simpleMenuRebirths = 3;
// Distance in x between neighbours in the icon rows. With the options button at x = -50, the
// buttons to its left stand at -120, -190, -260, -330 and -400.
constexpr float simpleRowStep = 70;
// Counted in topRNode's points, whereas simpleGuildX and simpleEventX count in topLNode's; the two
// must not be mixed without a conversion through world space.
constexpr float simplePostX = -715;
constexpr float simpleGuildX = 105;
constexpr float simpleEventX = 172;
constexpr float simpleMedalX = -48;
// Added to the height of the medal and chat buttons. The outgoing and note buttons get it
// indirectly, because they take the medal's final height.
constexpr float simpleRaise = 25;
constexpr float simpleSmallScale = 0.9f;
// Used when the bar has no medal button to take the row's height from: the row then lies this far
// below the options button.
constexpr float simpleSecondRow = 102;
constexpr float simpleBubbleDrop = 15;
/// The leader's name back in the row of icons: smaller, to leave the row its room.
constexpr engine::Size simpleNameBack{235, 90};
/// Languages whose labelled form draws the second row on the left closer together.
constexpr std::array<int, 4> closeRowLanguages{Language::Japanese, Language::ChineseSimplified,
                                               Language::ChineseTraditional, Language::Korean};
/// Languages whose book buttons name what they collect in a caption over the icon.
constexpr std::array<int, 8> captionLanguages{Language::Indonesian, Language::Vietnamese, Language::German,
                                              Language::Thai,       Language::Russian,    Language::Spanish,
                                              Language::Portuguese, Language::French};
/// Languages whose medal label is the keyed text, in their own font.
/// The labels of the top bar beside the six top buttons, as the language adjustments treat them together.
constexpr std::array otherTopButtons{"topButton2", "eventButton", "medalButton", "outgoingButton",
                                     "noteButton", "chatButton",  "subeButton",  "chusukButton"};
// Floor for the font size when a top or bottom label is shrunk to its room.
constexpr float minimumTopLabel = 12;
/// How far under the top bar's lowest label its shade fades out, in points.
constexpr float topShadeReach = 24;
constexpr float shortTopShadeReach = 4;
/// The height of the left's second row in the simple form, where the guild and the event stay.
constexpr float simpleLeftRowY = -150;
/// The login's event values that show an event button.
constexpr int eventOn = 100;
// Login values from 1 to 4 show the event button. Of these, 1, 3 and 4 open a screen in
// touchChusukButton, while 2 changes the button's picture.
constexpr int chusukEventFirst = 1;
constexpr int chusukEventLast = 4;
/// While a league event runs, the event button wears its face and opens nothing.
constexpr int chusukLeagueEvent = 2;
constexpr int chusukSecondInfo = 3;
constexpr int chusukOtherInfo = 4;
constexpr std::string_view leagueEventPicture = "main_pvp_event.png";

// Takes the named language arrays of any length; the search is linear, which suits lists this
// short.
template <std::size_t N>
bool speaks(const std::array<int, N>& languages, int language)
{
    return std::ranges::find(languages, language) != languages.end();
}

// A braced list cannot deduce the array length of the template above, so calls that write the
// languages in place need this overload.
bool speaks(std::initializer_list<int> languages, int language)
{
    return std::ranges::find(languages, language) != languages.end();
}

/// Buttons closer than this in height stand on one row of the top bar.
constexpr float sameRow = 20;
/// The least space between two neighbouring labels of a row.
constexpr float labelGap = 2;

/// Shrinks each one-line label of the top bar's buttons under `bar` until it clears its neighbours' labels on its row
/// and the screen's sides, however long the language's word.
void fitLabelRows(const engine::Node* bar, const std::function<engine::Text*(std::string_view)>& labelOf,
                  float screenWidth)
{
    // Middles are compared in world space because a label's own position counts from its button,
    // so labels of two buttons could not be compared directly.
    const auto middleOf = [](const engine::Text& label) {
        return label.convertToWorldSpace({label.getContentSize().width / 2, 0}).x;
    };
    // A label with a box of lines stands in the middle of it, as wide as its longest line.
    const auto halfOf = [](const engine::Text& label) {
        // The needed width matters for boxed labels: a box 120 wide whose longest line is 70
        // counts as 70, so its neighbours are not shrunk for empty space.
        const float width = label.getContentSize().width;
        return (label.hasBox() ? std::min(width, label.getNeededSize().width) : width) / 2;
    };
    for (const auto& button : bar->getChildren()) {
        // Children without a label, and wrapped labels, are not shrunk themselves. A wrapped label
        // still counts as a neighbour in the inner loop, since its text takes up room there.
        engine::Text* label = labelOf(button->getName());
        if (!label || label->isWrapping())
            continue;
        const float middle = middleOf(*label);
        // Room is measured as a half width because the label grows evenly from its middle. A
        // middle at 60 on a screen 1280 wide leaves 58 to the nearer side.
        float half = std::min(middle, screenWidth - middle) - labelGap;
        for (const auto& other : bar->getChildren()) {
            // Visibility is not asked here, so the label of a hidden button holds its room too.
            // Carrying on the example, a neighbour with its middle at 160 and a half width of 50
            // leaves 100 - 50 - 2 = 48, and the label gets a width of 96.
            const engine::Text* beside = other == button ? nullptr : labelOf(other->getName());
            if (beside && std::abs(other->getPositionY() - button->getPositionY()) < sameRow)
                half = std::min(half, std::abs(middleOf(*beside) - middle) - halfOf(*beside) - labelGap);
        }
        // Labels are fitted one after another, so a later button is measured against neighbours
        // that have already been through this step; the order of the children can affect the
        // result.
        AUtil::fitTextCustomSizeWidth(label, 2 * half, minimumTopLabel);
    }
}

} // namespace

// One factory for each top menu index. An empty slot means there is no screen to open, and it must
// be tested before the call because calling an empty std::function throws.
std::array<std::function<engine::Ref<engine::Node>()>, MainScene::topMenuCount> MainScene::topMenuScreens;
// Makes the naming popup and is handed the function to call with the player's answer. While it is
// empty, checkEntry lets players without a name pass.
std::function<engine::Ref<engine::Node>(std::function<void(int answer, const std::string& name)>)>
    MainScene::createRenamePopup;
// Posts of the latest mailbox reply. It is static, so it outlasts a scene, and touchTopMenuPost
// empties it on every reply, failed ones included.
std::vector<stPostBoxData> MainScene::postBox;
std::array<std::function<engine::Ref<engine::Node>()>, MainScene::eventScreenCount> MainScene::eventScreens;

// Connects the buttons of both corners to their handlers. A missing corner or button is passed
// over, so a layout may leave some of them out.
void MainScene::bindTopMenu()
{
    const auto bind = [this](engine::Node* holder, std::string_view name, int index) {
        auto* button = holder ? holder->findChild<engine::Widget>(name) : nullptr;
        if (!button)
            return;
        // The index is kept on the widget as well as in the tap handler; it is the number that
        // touchTopButton switches on.
        button->setUserData(index);
        if (auto* pressable = dynamic_cast<engine::Button*>(button))
            pressable->setZoomScale(-0.05f);
        button->onTap([this, index] { touchTopButton(index); });
    };
    // Names count from 1 and indices from 0, so topButton3 is bound to 2. Renaming a button in the
    // layout or reordering the top menu indices breaks this pairing.
    for (int index = 0; index < 6; ++index)
        bind(topRNode, "topButton" + std::to_string(index + 1), index);
    bind(topLNode, "iconButton", topMenuProfile);
    bind(topLNode, "eventButton", topMenuGuild);
    bind(topRNode, "chatButton", topMenuChat);
    bind(topRNode, "medalButton", topMenuMedals);
    bind(topLNode, "outgoingButton", topMenuOutgoing);
    bind(topLNode, "noteButton", topMenuNotes);
    bind(topLNode, "subeButton", topMenuWanted);
    // The event buttons have handlers of their own instead of a menu index, so they skip
    // touchTopButton with its tutorial and chat handling. The handler looks layer up at the tap
    // rather than holding on to this scene.
    const auto bindEvent = [](engine::Node* holder, std::string_view name, void (MainScene::*handler)()) {
        if (auto* button = holder ? holder->findChild<engine::Widget>(name) : nullptr)
            button->onTap([handler] {
                if (layer)
                    (layer->*handler)();
            });
    };
    bindEvent(topLNode, "chusukButton", &MainScene::touchChusukButton);
    bindEvent(topLNode, "ostButton", &MainScene::touchOstButton);
    bindEvent(topRNode, "giftButton", &MainScene::touchGiftButton);
}

// The right corner is searched first, so it wins if both hold the same name. Callers can then name
// a button without knowing its corner, but both corner nodes must exist.
engine::Node* MainScene::topBarButton(std::string_view name) const
{
    if (engine::Node* button = topRNode->getChildByName(name))
        return button;
    return topLNode->getChildByName(name);
}

// Three buttons name their label differently from the rest, and this is where the names are
// mapped. The result is null when either the button or its text is missing, and callers test for
// that.
engine::Text* MainScene::topBarLabel(std::string_view name) const
{
    engine::Node* button = topBarButton(name);
    if (!button)
        return nullptr;
    const std::string_view label = name == "eventButton"  ? "eventLabel"
                                   : name == "chatButton" ? "chatLabel"
                                   : name == "giftButton" ? "giftLabel"
                                                          : "label";
    return button->findChild<engine::Text>(label);
}

// Shows the event buttons according to the values of the login. It changes visibility only, so the
// layout keeps a place for a button that is present but hidden.
void MainScene::showEventButtons()
{
    const auto& login = UserDataManager::getInstance()->login;
    if (auto* event = topLNode->findChild<engine::Button>("chusukButton")) {
        event->setVisible(login.chusukEvent >= chusukEventFirst && login.chusukEvent <= chusukEventLast);
        // The picture is loaded for all three button states, so the face stays the same while
        // pressed or disabled, and the separate icon is hidden so that it does not lie over it.
        if (login.chusukEvent == chusukLeagueEvent) {
            event->loadTextures(leagueEventPicture, leagueEventPicture, leagueEventPicture);
            if (engine::Node* icon = event->getChildByName("icon"))
                icon->setVisible(false);
        }
    }
    if (engine::Node* partyGift = topLNode->getChildByName("ostButton"))
        partyGift->setVisible(login.onestGift == eventOn);
    if (engine::Node* gift = topRNode->getChildByName("giftButton"))
        gift->setVisible(login.chusukGift == eventOn);
}

// Opens the screen for the event value as it stands at the tap, not as it was when the button was
// shown. Values without a case, such as the league event, only play the sound.
void MainScene::touchChusukButton()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
    switch (UserDataManager::getInstance()->login.chusukEvent) {
    case chusukEventFirst: showEventScreen(eventChusuk); break;
    case chusukSecondInfo: showEvent2ndInfoPopup(); break;
    case chusukOtherInfo: showEventScreen(eventOtherInfo); break;
    default: break;
    }
}

void MainScene::touchOstButton()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
    showEventOstGiftPopup();
}

void MainScene::touchGiftButton()
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
    showEventScreen(eventChusukGift);
}

void MainScene::showEvent2ndInfoPopup()
{
    showEventScreen(eventSecondInfo);
}

void MainScene::showEventOstGiftPopup()
{
    showEventScreen(eventOneStGift);
}

std::array<std::function<engine::Ref<engine::Node>()>, MainScene::rankScreenCount> MainScene::rankScreens;

// Tests twice: the slot may be empty, and the factory may return no screen. In both cases nothing
// is shown. The other two rank popups work alike with their own slots.
void MainScene::showChusukRankPopup()
{
    if (rankScreens[rankChusuk])
        if (auto screen = rankScreens[rankChusuk]())
            addChildBase(screen, eventZ);
}

void MainScene::showEvent20RankPopup()
{
    if (rankScreens[rankEvent20])
        if (auto screen = rankScreens[rankEvent20]())
            addChildBase(screen, eventZ);
}

void MainScene::showEventOtherRankPopup()
{
    if (rankScreens[rankOther])
        if (auto screen = rankScreens[rankOther]())
            addChildBase(screen, eventZ);
}

// Common way in for the event screens: an empty slot or a factory that returns nothing leaves the
// scene as it was. The kind is used directly as an index, so it must stay below eventScreenCount.
void MainScene::showEventScreen(EventScreen kind)
{
    const auto& make = eventScreens[static_cast<std::size_t>(kind)];
    if (!make)
        return;
    if (auto screen = make())
        addChildBase(screen, eventZ);
}

// Chooses the bar's form, lays it out, then measures it. The order matters: the measured floor
// goes to the talk bubbles and the shade, so it has to come after the last move or change of
// scale.
void MainScene::chooseTopMenuForm()
{
    UserDataManager* user = UserDataManager::getInstance();
    // Either the stored setting or the rebirths are enough. A player with 3 rebirths and the
    // setting at 0 gets the icons now, and the block below stores 1 for the next time.
    const bool simple = user->getSimpleTopMenu() == 1 || user->getRebirth() >= simpleMenuRebirths;
    isTopMenuLabel = !simple;
    // Once simple, always simple, even on an older save with fewer rebirths.
    if (simple && user->getSimpleTopMenu() == 0) {
        user->setSimpleTopMenu(1);
        user->saveSettingFile(true);
    }
    if (simple)
        layOutSimpleTopMenu();
    else
        nudgeLabelledTopMenu();
    // On a short screen the labelled bar's two rows would stand on the street's fighters: the bar shrinks towards
    // its corners there.
    if (!simple && visibleSize.height < shortScreenShape * visibleSize.width) {
        // Closing up works in the corners' unscaled points, so it comes before the scaling. It
        // also needs the labels as nudgeLabelledTopMenu left them, because their lower edges
        // decide where the second row goes.
        closeUpShortTopBar();
        for (engine::Node* corner : {topLNode, topRNode})
            if (corner)
                corner->setScale(shortTopBarScale);
    }
    // Done for both forms, since the bottom tabs keep their labels even when the top bar shows
    // icons alone.
    fitBottomMenuLabels();
    // The street's talk bubbles keep below the bar's lowest label; the strong-box offer, parked off the screen's
    // edge between its turns, counts for nothing.
    float lowest = visibleSize.height;
    // Walks the tree and keeps the lowest bottom edge of the visible texts. Returning at a hidden
    // node leaves out its whole subtree, so the labels hidden by the simple form do not hold the
    // ceiling down.
    const std::function<void(const engine::Node*)> reach = [&](const engine::Node* node) {
        if (!node->isVisible())
            return;
        // The box is taken to world space so that texts in either corner, at whatever scale, can
        // be compared with the screen's own edges.
        const engine::Rect box = node->getTransformToWorld() * engine::Rect{{0, 0}, node->getContentSize()};
        if (dynamic_cast<const engine::Text*>(node) && box.left() < visibleSize.width && box.right() > 0)
            lowest = std::min(lowest, box.bottom());
        for (const engine::Ref<engine::Node>& child : node->getChildren())
            reach(child);
    };
    for (const engine::Node* corner : {topLNode, topRNode})
        if (corner)
            reach(corner);
    // With no visible text on the screen, this stays at the screen's full height, which means that
    // the bar takes up no room.
    topBarLowest = lowest;
    TalkBubbles::ceiling = lowest;
    // The shade behind the bar reaches a little past its lowest label, less where the street's back lane comes up
    // close under it.
    if (engine::Node* shade = rootNode->getChildByName("topShade")) {
        // This asks only about the screen's shape, so the icon form on a short screen gets the
        // shorter reach too, although it is not closed up or scaled.
        const bool isShort = visibleSize.height < shortScreenShape * visibleSize.width;
        const float reach = isShort ? shortTopShadeReach : topShadeReach;
        shade->setPosition(0, visibleSize.height);
        // On a screen 720 high with the lowest label ending at 600, the shade is 720 - 600 + 24 =
        // 144 high, or 124 on a short screen.
        shade->setContentSize({visibleSize.width, std::max(0.0f, visibleSize.height - lowest + reach)});
    }
}

// Packs the two rows of each corner closer together. Heights are negative below the screen's top
// edge, and a button at -100 or lower belongs to the second row. The first row is lifted to the
// margin, its new floor is measured, and the second row is hung under that floor.
void MainScene::closeUpShortTopBar()
{
    // In the corners' own points, before they shrink: the room over the first row and between the rows, and how
    // far each label rises towards its button.
    constexpr float margin = 3;
    constexpr float rowGap = 2;
    constexpr float labelTuck = 6;
    constexpr float secondRowBelow = -100;
    const auto buttons = [](engine::Node* corner) {
        std::vector<engine::Node*> found;
        for (const engine::Ref<engine::Node>& child : corner->getChildren())
            if (dynamic_cast<engine::Button*>(child.get()))
                found.push_back(child);
        return found;
    };
    // Upper edge of a node in its parent's points, whatever its anchor and scale. A button at -50,
    // 80 high and anchored in its middle, has its top at -10.
    const auto top = [](const engine::Node* node) {
        return node->getPositionY() +
               node->getContentSize().height * node->getScaleY() * (1 - node->getAnchorPoint().y);
    };
    const auto bottom = [](const engine::Node* node) {
        return node->getPositionY() - node->getContentSize().height * node->getScaleY() * node->getAnchorPoint().y;
    };
    if (iconButton) {
        // The scale comes first because top() reads it; measured at the old scale, the plate would
        // not end up at the margin.
        iconButton->setScale(shortNamePlateScale);
        iconButton->setPositionY(iconButton->getPositionY() - margin - top(iconButton));
    }
    for (engine::Node* corner : {topLNode, topRNode}) {
        if (!corner)
            continue;
        const std::vector<engine::Node*> row = buttons(corner);
        // The first row hangs from the margin; what the second row must keep under is the lowest of the first
        // row's labels, and the plate in the left corner.
        float firstRowFloor = corner == topLNode && iconButton ? bottom(iconButton) : 0;
        float firstRowLift = 0;
        for (engine::Node* button : row)
            if (button->getPositionY() > secondRowBelow) {
                // One lift, taken from the first button found in the row, serves the whole row, so
                // differences in height within the row stay. With a top at -10 the lift is -3 + 10
                // = 7, and a button at -50 goes to -43.
                firstRowLift = -margin - top(button);
                break;
            }
        for (engine::Node* button : row) {
            engine::Text* label = topBarLabel(button->getName());
            // Labels of both rows rise towards their buttons, whether or not the button itself
            // moves in this loop. This comes before the floor is measured, so the room gained goes
            // to the second row.
            if (label)
                label->setPositionY(label->getPositionY() + labelTuck);
            if (button->getPositionY() <= secondRowBelow)
                continue;
            button->setPositionY(button->getPositionY() + firstRowLift);
            firstRowFloor = std::min(firstRowFloor, bottom(button));
            // The label's edge counts from its button's lower side, so it is brought into the
            // corner's points first; this takes the button as unscaled and anchored in its middle.
            // A button at -43, 80 high, with a label ending at -14, gives -43 - 40 - 14 = -97.
            if (label && label->isVisible())
                firstRowFloor = std::min(firstRowFloor,
                                         button->getPositionY() - button->getContentSize().height / 2 + bottom(label));
        }
        float secondRowLift = 0;
        for (engine::Node* button : row)
            if (button->getPositionY() <= secondRowBelow) {
                // With the floor at -97, the second row's top goes to -99. A button 80 high at
                // -150 has its top at -110, so it rises by 11 to -139.
                secondRowLift = firstRowFloor - rowGap - top(button);
                break;
            }
        // Rows are told apart by height again after the first row has moved, so the first row must
        // still be above -100 here or it would be shifted a second time.
        for (engine::Node* button : row)
            if (button->getPositionY() <= secondRowBelow)
                button->setPositionY(button->getPositionY() + secondRowLift);
    }
}

// World height under which the space below the right corner is free, measured at the medal
// button's label or, where that is hidden as in the icon form, at the button. Without a visible
// medal button it gives the screen's height, so nothing is kept clear.
float MainScene::topMenuFloor() const
{
    const engine::Node* button = topRNode ? topRNode->getChildByName("medalButton") : nullptr;
    if (!button || !button->isVisible())
        return visibleSize.height;
    const engine::Node* label = button->getChildByName("label");
    const engine::Node* lowest = label && label->isVisible() ? label : button;
    return (lowest->getTransformToWorld() * engine::Rect{{0, 0}, lowest->getContentSize()}).bottom();
}

// The same measure for the name plate in the left corner; a missing or hidden plate also gives the
// screen's full height.
float MainScene::namePlateFloor() const
{
    if (!iconButton || !iconButton->isVisible())
        return visibleSize.height;
    return (iconButton->getTransformToWorld() * engine::Rect{{0, 0}, iconButton->getContentSize()}).bottom();
}

// Adjusts the labelled bar for the current language. General changes come first, then the
// language's own case, and the fitting to neighbours last, so that it sees the final positions and
// sizes. Shifts add to the present position, so a second run on the same bar would move the
// buttons again.
void MainScene::nudgeLabelledTopMenu()
{
    const int language = DataLoader::getInstance()->language;
    // Moves the button and its label along with it, while shift below moves the label alone and
    // leaves the button where it is.
    const auto moveButton = [this](std::string_view name, float by) {
        if (engine::Node* button = topBarButton(name))
            button->setPositionX(button->getPositionX() + by);
    };
    const auto topLabel = [this](int number) { return topBarLabel("topButton" + std::to_string(number)); };
    const auto eachOther = [this](const std::function<void(engine::Text&)>& change) {
        for (const char* name : otherTopButtons)
            if (engine::Text* label = topBarLabel(name))
                change(*label);
    };
    const auto sizeOthers = [&eachOther](float size) {
        eachOther([size](engine::Text& label) { label.setFontSize(size); });
    };
    const auto alignOthersTop = [&eachOther] {
        eachOther([](engine::Text& label) {
            label.setAlignment(label.getStyle().horizontal, engine::VerticalAlignment::Top);
        });
    };
    const auto change = [this](std::string_view name, const std::function<void(engine::Text&)>& edit) {
        if (engine::Text* label = topBarLabel(name))
            edit(*label);
    };
    // A label given a box of lines keeps its first line where the one line stood, under the middle of its button.
    const auto box = [](float width, float height) {
        return [width, height](engine::Text& label) {
            // The box grows downwards from the old top edge. A label at 0, 20 high with its anchor
            // in the middle, has its top at 10; a box 50 high is then placed at 10 - 25 = -15, and
            // its top is at 10 again.
            const float rise = 1 - label.getAnchorPoint().y;
            const float top = label.getPositionY() + label.getContentSize().height * rise;
            label.setContentSize({width, height});
            label.setWrapping(true);
            label.setAlignment(engine::HorizontalAlignment::Center, engine::VerticalAlignment::Top);
            label.setPositionY(top - height * rise);
        };
    };
    const auto shift = [](float by) {
        return [by](engine::Text& label) { label.setPositionX(label.getPositionX() + by); };
    };
    const auto size = [](float points) { return [points](engine::Text& label) { label.setFontSize(points); }; };

    // The book buttons' captions say what each book collects where the labels leave it out.
    for (const int number : {5, 6}) {
        engine::Node* button = topBarButton("topButton" + std::to_string(number));
        auto* caption = button ? button->findChild<engine::Text>("top") : nullptr;
        if (!caption)
            continue;
        // English keeps the caption through localText, the caption languages get the keyed text in
        // their font, and the remaining languages hide it.
        if (language == Language::English) {
            localText(caption);
        } else if (speaks(captionLanguages, language)) {
            caption->setString(textOf(number == 5 ? "#ToolTopMenu" : "#GsterTopMenu"));
            localFontTTF(caption);
        } else {
            caption->setVisible(false);
        }
    }
    if (language != Language::Japanese)
        if (engine::Node* options = topBarButton("topButton1"))
            if (engine::Text* label = topLabel(1))
                label->setPositionX(options->getContentSize().width / 2);
    // Languages with wide labels pull the second row of the left together.
    if (speaks(closeRowLanguages, language)) {
        // Each button moves further than the one before, so the gaps narrow by 10, 20, 15 and 15
        // instead of the row moving as a block.
        moveButton("eventButton", -10);
        moveButton("outgoingButton", -20);
        moveButton("noteButton", -40);
        moveButton("subeButton", -55);
        moveButton("chusukButton", -70);
    }
    switch (language) {
    case Language::English:
        // Buttons 3 and 5 copy the size of button 4, so the three read alike. A missing label for
        // button 4 leaves the others as they are.
        if (engine::Text* reference = topLabel(4))
            for (const int number : {3, 5})
                if (engine::Text* label = topLabel(number))
                    label->setFontSize(reference->getFontSize());
        moveButton("subeButton", -12);
        moveButton("chusukButton", -20);
        break;
    case Language::Vietnamese: alignOthersTop(); break;
    case Language::Thai:
        change("subeButton", [](engine::Text& label) {
            label.setPositionY(label.getPositionY() - 2);
            label.setFontSize(14);
        });
        change("noteButton", size(16));
        break;
    case Language::Indonesian:
        change("topButton2", box(120, 50));
        change("topButton2", shift(5));
        moveButton("noteButton", -5);
        moveButton("subeButton", -15);
        moveButton("chusukButton", -20);
        // The common size also reaches the topButton2 label that was boxed above; its box and
        // position stay, and only the letters change.
        sizeOthers(16);
        break;
    case Language::Russian:
        change("chusukButton", box(120, 50));
        change("chusukButton", shift(10));
        break;
    case Language::Spanish:
    case Language::Portuguese:
        alignOthersTop();
        change("topButton2", shift(5));
        change("chatButton", box(100, 50));
        moveButton("noteButton", 10);
        sizeOthers(16);
        break;
    case Language::French:
        change("topButton1", box(100, 35));
        change("topButton1", size(18));
        change("chatButton", box(100, 50));
        change("chusukButton", box(100, 50));
        moveButton("chusukButton", 13);
        // topButton2 is left at its own size here, which is why the loop is written out instead of
        // using sizeOthers.
        for (const char* name : otherTopButtons)
            if (std::string_view(name) != "topButton2")
                change(name, size(16));
        break;
    case Language::German:
        change("topButton2", shift(5));
        change("outgoingButton", shift(-7));
        change("topButton1", size(14));
        for (int number = 2; number <= 6; ++number)
            if (engine::Text* label = topLabel(number))
                label->setFontSize(16);
        sizeOthers(16);
        break;
    case Language::ChineseSimplified:
    case Language::ChineseTraditional:
        if (engine::Text* reference = topLabel(3)) {
            // Read once before the loop, because the loop changes button 3 as well. With button 3
            // at 20, all six labels become 18.
            const float smaller = reference->getFontSize() - 2;
            for (int number = 1; number <= 6; ++number)
                if (engine::Text* label = topLabel(number))
                    label->setFontSize(smaller);
        }
        break;
    default: break;
    }
    const auto labelOf = [this](std::string_view name) { return topBarLabel(name); };
    // Each corner is fitted by itself, so a label is held clear of neighbours in its own corner
    // and of the screen's sides, but not of labels in the other corner.
    fitLabelRows(topLNode, labelOf, visibleSize.width);
    fitLabelRows(topRNode, labelOf, visibleSize.width);
}

// Fits each tab's label to its width first and then evens out sizes between tabs. The order
// matters because the sizes copied below are the results of the fitting, not those of the layout.
void MainScene::fitBottomMenuLabels()
{
    const int language = DataLoader::getInstance()->language;
    const auto labelOf = [this](int tab) {
        engine::Node* button = menuBack->getChildByName(tabNames[static_cast<std::size_t>(tab)]);
        return button ? button->findChild<engine::Text>("label") : nullptr;
    };
    for (int tab = 0; tab < tabCount; ++tab)
        localFitWidthText(labelOf(tab), minimumTopLabel);
    const auto sizeTabs = [&labelOf](std::initializer_list<int> tabs, float size) {
        for (const int tab : tabs)
            if (engine::Text* label = labelOf(tab))
                label->setFontSize(size);
    };
    const auto sizeOf = [&labelOf](int tab) {
        const engine::Text* label = labelOf(tab);
        return label ? label->getFontSize() : 0;
    };
    const std::initializer_list<int> firstFive{tabRoster, tabBusiness, tabTools, tabTurf, tabLeague};
    switch (language) {
    // In English the shop's label matches the tools', so that the row reads even.
    case Language::English: sizeTabs({tabShop}, sizeOf(tabTools)); break;
    case Language::Vietnamese: sizeTabs(firstFive, sizeOf(tabShop)); break;
    case Language::Thai: {
        // Read before sizes are changed. If the roster's label was fitted to 22, the first five
        // tabs get 22 and the league's is then set down to 18; swapping the two calls would undo
        // the smaller league label.
        const float roster = sizeOf(tabRoster);
        sizeTabs(firstFive, roster);
        sizeTabs({tabLeague}, roster - 4);
        break;
    }
    case Language::Indonesian: sizeTabs({tabRoster, tabLeague}, 20); break;
    case Language::Spanish:
    case Language::French: sizeTabs({tabLeague}, 20); break;
    default: break;
    }
    // The timers of the running buffs lie outside the tabs and are reached by path; one that is
    // absent, or is not a text, is passed over.
    if (speaks({Language::Indonesian, Language::Russian}, language))
        for (const char* buff : {"buffGold2X/buffGoldTime", "buffAbility2X/buffAbilityTime",
                                 "buffLevelup/buffLevelupTime", "buffAutoOpen/buffAutoOpenTime"})
            if (auto* time = dynamic_cast<engine::Text*>(overLineNode->getChildByPath(buff)))
                time->setFontSize(14);
}

// Turns the bar into rows of icons: labels are hidden and buttons get new places. Some buttons
// belong to the left corner but stand in the right one's rows, and the other way round; they keep
// their parent, and their place is converted through world space instead. Without the options
// button, from which the rows are measured, nothing is changed.
void MainScene::layOutSimpleTopMenu()
{
    const auto hideLabel = [](engine::Node* button, std::string_view name = "label") {
        if (engine::Node* label = button ? button->getChildByName(name) : nullptr)
            label->setVisible(false);
    };
    engine::Node* first = topRNode->getChildByName("topButton1");
    if (!first)
        return;
    hideLabel(first);
    // The right row runs leftwards from the options, the wanted list among the top buttons.
    float x = first->getPositionX();
    for (const char* name : {"topButton3", "topButton4", "subeButton", "topButton5", "topButton6"}) {
        // The step is taken before the button is looked up, so a missing button leaves a gap and
        // the others keep their usual places.
        x -= simpleRowStep;
        if (engine::Node* button = topRNode->getChildByName(name)) {
            button->setPositionX(x);
            hideLabel(button);
            hideLabel(button, "top");
        } else if (engine::Node* wanted = topLNode->getChildByName(name)) {
            // The wanted list is a child of the left corner. Its place is worked out in the right
            // corner's points and carried over, so it lines up with the row even though the
            // corners have different origins.
            const engine::Vec2 world = topRNode->convertToWorldSpace({x, first->getPositionY()});
            wanted->setPosition(topLNode->convertToNodeSpace(world));
            hideLabel(wanted);
        }
    }
    if (engine::Node* post = topRNode->getChildByName("topButton2")) {
        post->setPositionX(simplePostX);
        hideLabel(post);
    }
    engine::Node* guild = topLNode->getChildByName("eventButton");
    if (guild) {
        guild->setPositionX(simpleGuildX);
        hideLabel(guild, "eventLabel");
    }
    if (engine::Node* event = topLNode->getChildByName("chusukButton")) {
        // Without a guild button, the event moves into the guild's place at 105 instead of leaving
        // a hole there.
        event->setPositionX(guild ? simpleEventX : simpleGuildX);
        hideLabel(event);
    }

    engine::Node* medal = topRNode->getChildByName("medalButton");
    float rowY = first->getPositionY() - simpleSecondRow;
    if (medal) {
        medal->setPosition(simpleMedalX, medal->getPositionY() + simpleRaise);
        medal->setScale(simpleSmallScale);
        hideLabel(medal);
        // Read after the medal has been raised, so the outgoing and note buttons line up with its
        // final height.
        rowY = medal->getPositionY();
    }
    x = simpleMedalX;
    for (const char* name : {"outgoingButton", "noteButton"}) {
        // Counting from -48, the outgoing button stands at -118 and the note button at -188. The
        // chat button below continues from the last x and lands at -258.
        x -= simpleRowStep;
        if (engine::Node* button = topLNode->getChildByName(name)) {
            const engine::Vec2 world = topRNode->convertToWorldSpace({x, rowY});
            button->setPosition(topLNode->convertToNodeSpace(world));
            button->setScale(simpleSmallScale);
            hideLabel(button);
        }
    }
    // The event gifts follow the event on the left's second row, above the street's shop signs.
    float giftX = simpleEventX;
    if (engine::Node* partyGift = topLNode->getChildByName("ostButton")) {
        // The place advances only when the button exists. The first gift stands at 172 + 70 = 242
        // and the second at 312; without the first, the second takes 242. A hidden button still
        // counts as present.
        giftX += simpleRowStep;
        partyGift->setPosition(giftX, simpleLeftRowY);
        partyGift->setScale(simpleSmallScale);
        hideLabel(partyGift);
    }
    if (engine::Node* gift = topRNode->getChildByName("giftButton")) {
        giftX += simpleRowStep;
        // This gift hangs in the right corner but belongs to the left's row, so the conversion
        // runs the opposite way from the one for the wanted list.
        const engine::Vec2 world = topLNode->convertToWorldSpace({giftX, simpleLeftRowY});
        gift->setPosition(topRNode->convertToNodeSpace(world));
        gift->setScale(simpleSmallScale);
        hideLabel(gift, "giftLabel");
    }
    if (engine::Node* chat = topRNode->getChildByName("chatButton")) {
        chat->setPosition(x - simpleRowStep, chat->getPositionY() + simpleRaise);
        hideLabel(chat, "chatLabel");
        if (engine::Node* bubble = chat->getChildByName("chatBack"))
            bubble->setPositionY(bubble->getPositionY() - simpleBubbleDrop);
    }
    // The portrait button is the name's back: it shrinks about its middle, and its texts keep their places.
    if (iconButton) {
        // The old size must be read before it is replaced, since the children's shift comes from
        // the difference. A plate 110 high shrinks to 90, and each child moves down by 10 to stay
        // where it was seen.
        const engine::Size size = iconButton->getContentSize();
        iconButton->setContentSize(simpleNameBack);
        for (const auto& child : iconButton->getChildren())
            child->setPositionY(child->getPositionY() - (size.height - simpleNameBack.height) / 2);
    }
}

// Way in for every indexed top button. A tap on the screen that is already open plays the sound
// and ends there, before tutorials or chat are touched. The online entries run their checks first,
// and the rest go straight to touchTopMenuHandler.
void MainScene::touchTopButton(int index)
{
    DataLoader::getInstance()->playSound("sfx_ui_button_normal");
    if (index == topMenuIndex)
        return;
    hideTutorials();
    // The notes and the wanted list open over the chat; every other screen takes its place.
    const bool chatHidden = index != topMenuNotes && index != topMenuWanted && hideChat();
    switch (index) {
    case topMenuPost: touchTopMenuPost(); break;
    case topMenuGuild:
        // touchTopMenuGuild returns false when a check refuses and also when its request has just
        // been sent, so a chat hidden above is shown again in both cases. The guild screen itself
        // is opened later by the reply.
        if (!touchTopMenuGuild() && chatHidden)
            showChat();
        break;
    case topMenuOutgoing:
        if (touchTopOutgoing())
            touchTopMenuHandler(index);
        break;
    case topMenuNotes:
        if (touchTopNote())
            touchTopMenuHandler(index);
        break;
    case topMenuWanted:
        if (touchTopSube())
            touchTopMenuHandler(index);
        break;
    case topMenuChat:
        if (touchTopMenuChat())
            touchTopMenuHandler(index);
        break;
    default: touchTopMenuHandler(index); break;
    }
}

// Answers whether the screen may open now. The checks run in the listed order, so without a
// network the player hears of that before a ban or a missing name.
bool MainScene::touchTopOutgoing()
{
    return checkEntry(topMenuOutgoing, {EntryCheck::Network, EntryCheck::Ban, EntryCheck::Nickname});
}

bool MainScene::touchTopNote()
{
    return checkEntry(topMenuNotes, {EntryCheck::Network, EntryCheck::Ban, EntryCheck::Nickname});
}

bool MainScene::touchTopSube()
{
    return checkEntry(topMenuWanted, {EntryCheck::Network});
}

// Returns true only when a chat for the current server is already there and can be shown at once.
// Otherwise it starts the connection behind a loading indicator and returns false, so the caller
// opens nothing yet.
bool MainScene::touchTopMenuChat()
{
    if (!checkEntry(topMenuChat, {EntryCheck::Network, EntryCheck::Nickname, EntryCheck::Ban}))
        return false;
    const int server = UserDataManager::getInstance()->serverIndex.get();
    if (!chatPopups.empty()) {
        // The kept chat belongs to the server it was made for. Showing it after a change of server
        // would mix one server's messages with another's channel.
        if (chatServerIndex == server)
            return true;
        // A chat of another server: its channel closes and the chat is made again.
        ANetManager::getInstance()->sioClose();
        chatPopups.front()->removeFromParent();
        chatPopups.clear();
    }
    // Placed on the scene itself under loadingTag, while other indicators may hang in modalNode;
    // removeLoadingPopup therefore clears both places.
    if (auto indicator = FullLoadingPopup::create())
        engine::Node::addChild(indicator, FullLoadingPopup::sceneZ, loadingTag);
    ANetManager::getInstance()->connectSocketIO();
    return false;
}

std::function<engine::Ref<engine::Node>(const Json&)> MainScene::realTimeMainScreen;

// Takes the server's answer for the real-time main screen. Rank, wins, losses and the wanted list
// are stored before the screen is made, so the screen can already read them from the scene.
void MainScene::popupBottomRealMainLayer(const Json& reply)
{
    // A refusal must not leave the indicator blocking the screen for its whole time-out.
    modalNode->removeChildByTag(loadingTag);
    // Anything other than 1 counts as a refusal: the player gets a message and the values shown so
    // far are left alone.
    if (reply["ret"].int_value() != 1) {
        tellMessage(textOf("#GuildModFail"));
        return;
    }
    realRank = reply["rank"].int_value();
    realWin = reply["win"].int_value();
    realLose = reply["lose"].int_value();
    std::vector<int> wanted;
    for (const Json& id : reply["sube_list"].array_items())
        wanted.push_back(id.int_value());
    setSubeView(wanted, reply["sube_week"].int_value());
    if (realTimeMainScreen)
        if (auto screen = realTimeMainScreen(reply))
            hostScreen(screen, false);
}

void MainScene::removeLoadingPopup()
{
    removeChildByTag(loadingTag);
    modalNode->removeChildByTag(loadingTag);
}

// Prefers the gangster standing in the scene, as long as it has its record, and otherwise falls
// back on the id kept in the user data.
int MainScene::leaderGangsterId() const
{
    if (mainGangster && mainGangster->row)
        return mainGangster->row->id;
    return UserDataManager::getInstance()->getMainGster();
}

// Both flags are set before the title scene is created, so it finds them in place from its first
// step.
void MainScene::restartFromTitle()
{
    // The loaded save may be another player's: the title logs in again when it is.
    GameMaster::gameEnterMode = 2;
    TitleScene::isLoadData = false;
    engine::Director::getInstance()->replaceScene(TitleScene::createScene());
}

// Runs the checks in the order given and stops at the first that fails, after telling the player
// why. True means that every check passed. False can also mean that the naming popup has opened,
// in which case the entry may be tried again by itself.
bool MainScene::checkEntry(int index, const std::vector<EntryCheck>& checks)
{
    UserDataManager* user = UserDataManager::getInstance();
    // An empty list lets everything pass. The order decides which message is seen when several
    // checks would fail.
    for (const EntryCheck check : checks) {
        switch (check) {
        case EntryCheck::Network: {
            RequestPort* port = user->getRequestPort();
            if (!port || !port->isEnableNet()) {
                tellMessage(textOf("#ReqNetwork"));
                return false;
            }
            break;
        }
        case EntryCheck::Rebirth:
            if (user->getRebirth() <= 0) {
                tellMessage(textOf("#FirstRebirth"), firstRebirthHeight);
                return false;
            }
            break;
        case EntryCheck::Ban:
            if (user->banUser) {
                tellMessage(textOf("#BlockUser"));
                return false;
            }
            break;
        case EntryCheck::Nickname:
            // A rename count of 0 marks a player who has not yet chosen a name. The retry copies
            // the index and the checks because it runs after this call has returned.
            if (user->getRenameCount() == 0 && createRenamePopup) {
                // The guild and the chat ask the server at once after naming; the others only run their checks
                // again.
                std::function<void()> retry = [index, checks] { layer->checkEntry(index, checks); };
                if (index == topMenuGuild)
                    retry = [] { layer->touchTopMenuGuild(); };
                else if (index == topMenuChat)
                    retry = [] {
                        if (layer->touchTopMenuChat())
                            layer->touchTopMenuHandler(topMenuChat);
                    };
                // The retries use layer without testing it; namingStep does that test before it
                // calls them.
                namingStep(std::move(retry));
                return false;
            }
            break;
        }
    }
    return true;
}

// Asks for a name and runs the retry once it is given. The caller must have made sure that
// createRenamePopup is set. If no popup can be made, or the player answers other than OK, the
// retry is dropped.
void MainScene::namingStep(std::function<void()> retry)
{
    auto popup = createRenamePopup([retry = std::move(retry)](int answer, const std::string& name) {
        if (answer != answerOk || !layer)
            return;
        UserDataManager* user = UserDataManager::getInstance();
        layer->showNickName(name);
        user->setNickName(name);
        // Must come before the retry: with the count still at 0, the nickname check would fail
        // again and open the naming popup once more.
        user->setRenameCount(1);
        user->saveUserInfo(true, true, true);
        if (retry)
            retry();
    });
    if (popup)
        modalNode->addChild(popup);
}

// Fetches the mailbox and opens its screen from the reply. It always returns false because nothing
// is ready to show when it returns.
bool MainScene::touchTopMenuPost()
{
    requestWithIndicator(modalNode, postBoxRequest, {}, [](int, bool ok, const engine::ValueMap& reply) {
        // Emptied before the result is looked at, so a failed request leaves no old posts behind
        // and a good one does not add to them.
        postBox.clear();
        if (!ok || !layer)
            return;
        if (const auto list = reply.find("list"); list != reply.end() && list->second.isVector()) {
            for (const engine::Value& item : list->second.asValueVector()) {
                // An entry that is not a map is skipped, and the remaining posts are still read.
                if (!item.isMap())
                    continue;
                const engine::ValueMap& entry = item.asValueMap();
                stPostBoxData post;
                post.pid = textIn(entry, "pid");
                post.sender = textIn(entry, "sender");
                post.title = textIn(entry, "title");
                post.desc = textIn(entry, "desc");
                post.type.set(intOf(entry, "type"));
                post.value.set(int64Of(entry, "value"));
                post.min = intOf(entry, "min");
                post.leagueRank = intOf(entry, "leagueRank");
                post.update = intOf(entry, "update");
                post.icon = intOf(entry, "icon");
                postBox.push_back(std::move(post));
            }
        }
        // Runs for a good reply even without a list, so an empty mailbox still opens its screen.
        // The posts are filled in first because the screen is made here.
        layer->touchTopMenuHandler(topMenuPost);
    });
    return false;
}

// Asks the server for the player's guild before showing anything. It returns false on both ways
// out; the screen is opened by the reply, after applyGuildReply has stored what the screen depends
// on.
bool MainScene::touchTopMenuGuild()
{
    if (!checkEntry(topMenuGuild, {EntryCheck::Network, EntryCheck::Rebirth, EntryCheck::Ban, EntryCheck::Nickname}))
        return false;
    UserDataManager* user = UserDataManager::getInstance();
    guildSummary.gift = 0;
    engine::ValueMap body = guildProfileBody();
    body["version"] = versionCode;
    body["gem"] = user->getGem();
    requestWithIndicator(this, guildRequest, std::move(body), [](int, bool ok, const engine::ValueMap& reply) {
        if (!layer || !ok)
            return;
        // An answer without members is a failed request, not an empty guild.
        if (reply.empty())
            return;
        // The refusals are tested in order, closed server, then outdated version, then ban, and
        // the first that holds ends the handling, so no guild data is stored from such a reply.
        if (intOf(reply, "close") == 1) {
            layer->tellMessage(textOf("#ServerClosed"));
            return;
        }
        if (intOf(reply, "version_c") == 1) {
            layer->askForcedQuit(textOf("#UpdateRequireQ"), true);
            return;
        }
        if (intOf(reply, "ban") == 1) {
            layer->tellMessage(textOf("#BlockUser"));
            return;
        }
        // Must come before the handler, which reads the stored guid to choose between the
        // full-screen form and the one in the tab area.
        layer->applyGuildReply(reply);
        layer->touchTopMenuHandler(topMenuGuild);
    });
    return false;
}

// Stores the summary and, for a member, the building levels. A guid below 1 means no guild, and
// the levels are then left untouched, as they are when the reply carries no building entry.
void MainScene::applyGuildReply(const engine::ValueMap& reply)
{
    guildSummary.readEntry(reply);
    if (guildSummary.guid < 1)
        return;
    const engine::ValueMap& info = engine::valueAt(reply, "info").asValueMap();
    if (const auto building = info.find("building"); building != info.end())
        setBuildingLevels(building->second);
}

// Opens the screen for an index. The index is used unchecked, so it must be below topMenuCount.
// The notes and the wanted list lie over whatever is open, while the others first clear the
// present popup and the modals, even if no new screen can be made afterwards.
void MainScene::touchTopMenuHandler(int index)
{
    const auto& make = topMenuScreens[static_cast<std::size_t>(index)];
    if (index == topMenuNotes || index == topMenuWanted) {
        // These two leave topMenuIndex alone, because the screen below them stays the open one.
        if (make)
            if (auto screen = make())
                engine::Node::addChild(screen, fullScreenZ);
        return;
    }
    popupNode->removeChildByTag(popupTag);
    modalNode->removeAllChildren();
    hideQuickMenu();
    if (index == topMenuChat) {
        // The chat is made once and kept for the life of the scene.
        const bool kept = !chatPopups.empty();
        if (!kept && make)
            if (auto chat = make())
                chatPopups.push_back(chat);
        if (chatPopups.empty())
            return;
        quickButton->setVisible(false);
        // A kept chat may still hang in popupNode; adding a node that already has a parent is an
        // error, so it is attached only when it is not there.
        if (!popupNode->getChildByTag(chatTag))
            popupNode->addChild(chatPopups.front(), chatZ, chatTag);
        // A chat made just now starts fresh, so only one taken up again is reset.
        if (kept)
            resetChat();
        topMenuIndex = index;
        lightTab(noTab);
        return;
    }
    if (!make)
        return;
    auto screen = make();
    if (!screen)
        return;
    // A player without a guild gets a screen over the whole scene. The index is not recorded, so
    // the guild button is not taken for an open screen and can be tapped again.
    if (index == topMenuGuild && guildSummary.guid < 1) {
        engine::Node::addChild(screen, fullScreenZ);
        return;
    }
    quickButton->setVisible(false);
    popupNode->addChild(screen, popupZ, popupTag);
    topMenuIndex = index;
    // The screen stands in the tab area, and no tab is lit under it.
    lightTab(noTab);
}

// Asks the question and, on yes, saves, opens the store page and ends the game. Any other answer
// closes the matter without effect.
void MainScene::askForcedQuit(const std::string& question, bool unlessBanned)
{
    popupModal(modalQuestion, messageHeight, question, {}, [unlessBanned](int answer) {
        if (answer != answerYes)
            return;
        UserDataManager* user = UserDataManager::getInstance();
        user->saveUserInfo(true, true, true);
        // With unlessBanned set, a banned player's data is saved on the device but not handed to
        // autoSaveOnQuit; in the other cases it runs if it is set. Both steps come before the
        // wait, which gives them time to finish.
        if (!(unlessBanned && user->banUser) && autoSaveOnQuit)
            autoSaveOnQuit();
        // The queued saves and the upload get a short while before the game ends.
        UserDataManager::waitForSaves();
        engine::Director::getInstance()->openAddress(settings::storeAddress);
        engine::Director::getInstance()->end();
    });
}
