#pragma once

#include "app/MainBottomLayer.h"
#include "app/kit/ListSlider.h"
#include "app/kit/PostBoard.h"
#include "engine/files/Value.h"
#include "engine/ui/TextField.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Button;
class ImageView;
class Text;
class TextField;
class Widget;
} // namespace engine

struct stGangster;

/// One comment of a board as the server lists it.
struct stCommentData {
    std::string fuid;
    int uid = 0;
    int uidx = 0;
    int index = 0;
    std::string name;
    int maingster = 0;
    int maingster_r = 0;
    std::string text;
    std::string tm;
    std::int64_t tmIdx = 0;
    std::string country;
    int min = 0;
    std::string trans;
    std::string det;
    std::string code;
    int like = 0;

    static stCommentData fromReply(const engine::ValueMap& entry);
};

/// The public comment board of one gangster of the table: ten comments a page with their authors, times, flags and
/// likes. Owners of the gangster write, edit and delete their own comments; anyone may like one.
class TopGsterCommentPopup : public MainBottomLayer {
public:
    static constexpr int deleteRequest = 7504;
    static constexpr int likeRequest = 7505;
    static constexpr int pageRequest = 7506;
    static constexpr int writeRequest = 7507;
    static constexpr int editRequest = 7508;
    static constexpr int commentsPerPage = 10;
    /// The skulls a like may pay.
    static constexpr int likeRewardSkulls = 1000;
    /// The main gangster shown when the player's is missing from the table.
    static constexpr int fallbackMainGangster = 100010001;
    enum EditMode { editNew = 0, editModify = 1 };

    /// One row of the board.
    struct Container {
        engine::Node* widget = nullptr;
        engine::ImageView* icon = nullptr;
        engine::Text* name = nullptr;
        engine::Text* text = nullptr;
        engine::Text* tm = nullptr;
        engine::Button* delButton = nullptr;
        engine::Button* modButton = nullptr;
        engine::ImageView* flag = nullptr;
        engine::Button* tranButton = nullptr;
        engine::Widget* likePanel = nullptr;
        engine::Widget* like = nullptr;
        engine::Text* likeCount = nullptr;
        const stCommentData* record = nullptr;
        bool showingTranslation = true;
        bool translatable = false;
        TopGsterCommentPopup* board = nullptr;

        void setWidget(engine::Node* rowWidget);
        void dataSet(const stCommentData* shown);
        void touchLikeButton();
        void touchTranButton();
        void touchModButton();
        void touchDelButton();
    };

    static TopGsterCommentPopup* layer;
    static engine::Ref<TopGsterCommentPopup> create(const stGangster* row);

    explicit TopGsterCommentPopup(const stGangster* row);
    ~TopGsterCommentPopup() override;
    bool init() override;
    void onEnterFinished() override;
    void onExitStarted() override;
    void onKeyReleased(engine::Key key) override;

    /// Asks the server for the current page.
    void reloadDataSet() override;
    /// Fills the rows from the records of the page.
    void dataSet();
    /// Lays out `count` rows.
    void dataSet(int count);

    void touchWriteButton();
    void touchFeedButton();
    void touchCancelButton();
    void touchLeftButton();
    void touchRightButton();
    void touchCloseButton();

    const std::vector<stCommentData>& records() const { return comments; }
    /// The pages of a board with so many comments.
    static int pageCount(int total);

private:
    void applyPage(bool ok, const engine::ValueMap& reply);
    void tell(const std::string& key, float height);
    /// The main gangster a new comment carries: its table id and rarity.
    std::pair<int, int> mainGangster() const;

    const stGangster* row = nullptr;
    int commentPage = 0;
    /// The page the last good reply showed.
    int shownPage = 0;
    std::vector<stCommentData> comments;
    int editMode = editNew;
    const Container* editedRow = nullptr;
    std::string boardLanguageCode;
    std::vector<std::unique_ptr<Container>> rows;
    ListSlider listSlider;
    PageArrows arrows;
    WritePanel writer;

    engine::ImageView* gsterIcon = nullptr;
    engine::Button* writeButton = nullptr;
    engine::Text* noData = nullptr;
    engine::Button* closeButton = nullptr;
};
