/*
 * Sets up the player state for a test without a window and takes it through its sessions. The
 * constructor fills or loads the tables and then connects the shared manager instances to this
 * object's clock, folder, listener, port and scheduler; the destructor undoes those links, because
 * the managers outlive the object. start() and restart() load from the save folder, and run()
 * moves device time and income together. runSession() puts a whole session in a child process, so
 * that a test can end it abruptly.
 */
#include "StateWorld.h"

#include "core/DataLoader.h"
#include "core/plain/DataTable.h"
#include "core/plain/GameTypes.h"
#include "engine/base/Tasks.h"
#include "engine/base/WallClock.h"
#include "engine/files/Files.h"

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace {

void addGangster(int id, int startRarity, int battleType)
{
    stGangster row;
    row.id = id;
    row.startRarity = startRarity;
    row.battleType = battleType;
    row.atk = 100;
    row.health = 100;
    row.special = 100;
    row.passive7 = 1;
    DataLoader::getInstance()->gangsterTable[id] = row;
}

void fillTables()
{
    auto& data = *DataLoader::getInstance();
    // Only the first entry names its type; the others take it over. The first digit of an id is
    // its rarity, so 401 is a gangster of rarity 4.
    for (const auto& [id, rarity, type] : {std::tuple{101, 1, 0},
                                           {102, 1, 1},
                                           {103, 1, 2},
                                           {104, 1, 0},
                                           {201, 2, 1},
                                           {202, 2, 2},
                                           {301, 3, 0},
                                           {401, 4, 1},
                                           {501, 5, 2}})
        addGangster(id, rarity, type);
    for (const int id : {11, 12, 13, 14}) {
        auto& tool = data.toolTable[id];
        tool.id = id;
        tool.rarity = 1;
    }
    // Each tool raises a single value, a different one for each, so an effect seen in a test
    // points to one tool.
    data.toolTable[11].atk.set(5);
    data.toolTable[12].criProb.set(34);
    data.toolTable[13].speed.set(50);
    data.toolTable[14].boxSkull.set(7);
    auto& medal = data.medalTable[21];
    medal.id = 21;
    medal.startRarity = 1;
    medal.endRarity = 3;
    // The base value grows with the grade, 10 for grade 0, 20 for grade 1 and so on, while the
    // offset stays 5.
    for (int grade = 0; grade < stMedal::grades; ++grade) {
        medal.baseValues[static_cast<std::size_t>(grade)].set(10 * (grade + 1));
        medal.offsetValues[static_cast<std::size_t>(grade)].set(5);
    }
    for (const int key : {1, 2, 3}) {
        auto& area = data.areaTable[key];
        area.seq = key;
        area.revenueWeight = 900;
        area.levelupWeight = 100;
        area.cool = 60;
    }
    // Set by hand to the highest key filled in above; a further area row needs this raised as
    // well.
    DataLoader::maxAreaKey = 3;
    for (int key = 1; key <= 6; ++key) {
        auto& quest = data.questTable[key];
        quest.seq = key;
        quest.quantity.set(10);
        quest.quantityStep.set(5);
        quest.gem.set(7);
    }
    auto& passive = data.passiveTable[1];
    passive.id = 1;
    passive.minValue.set(50);
    passive.maxValue.set(150);
    for (int level = 1; level <= 6; ++level)
        data.businessGirlTable[level].rarity = level;
    data.textTable["#DefaultNick"] = "Rookie";
}

} // namespace

bool StateWorld::hasShippedTables()
{
    // One table's file stands for the whole set. Its name on disk is looked up in dataFileNames,
    // and at() throws if the entry is gone.
    return std::filesystem::exists(test::assetFolder() / "data" / dataFileNames.at("Gangster.xml"));
}

StateWorld::StateWorld(Tables tables)
{
    if (tables == Tables::Fixture) {
        fillTables();
    } else {
        engine::files::setAssetFolder(test::assetFolder());
        engine::files::setResolutionOrder({"data"});
        auto& loader = *DataLoader::getInstance();
        // English is forced just while the local text loads, so the result doesn't depend on the
        // device; the choice is cleared again before the tables are read.
        DataLoader::setLanguageChoice({[] { return Language::English; }, [](int) {}, [] { return Language::English; }});
        loader.initLocalText();
        DataLoader::setLanguageChoice({});
        loader.loadXMLData();
    }
    // The source reads the member at each call, so advanceClock takes effect at once. It holds a
    // pointer to this object, which is why the destructor has to replace it.
    engine::wallClock::setSource([this] { return nowMilliseconds; });
    user.setSavePath(folder.path());
    user.setListener(&listener);
    user.setRequestPort(&port);
    clock.setScheduler(&scheduler);
    // A fixed seed makes the draws of the drand48 family repeat from run to run.
    srand48(5);
}

StateWorld::~StateWorld()
{
    // Queued work has to finish first, while the folder, listener and port it may use still exist;
    // members are destroyed only after this body.
    engine::backgroundQueue::drain();
    clock.clearTimer();
    clock.setScheduler(nullptr);
    user.setListener(nullptr);
    user.setRequestPort(nullptr);
    engine::wallClock::setSource({});
}

bool StateWorld::start(int server)
{
    user.initValue();
    // A choice already in the settings wins and `server` is then ignored, so restart() comes back
    // to the same server.
    if (user.isServerSelect())
        user.endServerSelect(server);
    const bool loaded = user.loadUserData();
    UserDataManager::waitForSaves();
    return loaded;
}

bool StateWorld::restart()
{
    // Saves still queued must reach the files before memory is cleared and read anew. No save is
    // requested here: a test that wants a change to survive asks for it beforehand.
    UserDataManager::waitForSaves();
    user.clearUserData();
    clock.clearTimer();
    return start();
}

void StateWorld::run(float seconds, float step)
{
    // Half a step of slack keeps rounding in the float sum from adding or losing a tick, and
    // rounds to the nearest count: with a step of 0.25, 1.0 second gives 4 ticks and 1.2 seconds
    // give 5. The clock moves first, so the tick sees the time it covers.
    for (float done = 0; done < seconds - step / 2; done += step) {
        advanceClock(step);
        clock.incomeTick(step);
    }
}

stGangsterData* StateWorld::gangster(int tableId) const
{
    // Records without a table row are passed over, and of several with the same table id the first
    // in map order is returned. The map keeps ownership, so the pointer must be fetched again
    // after a restart.
    for (const auto& [uid, record] : UserDataManager::mapGangsterData)
        if (record->row && record->row->id == tableId)
            return record.get();
    return nullptr;
}

std::vector<std::string> StateWorld::uids() const
{
    std::vector<std::string> all;
    all.reserve(UserDataManager::mapGangsterData.size());
    for (const auto& [uid, record] : UserDataManager::mapGangsterData)
        all.push_back(uid);
    return all;
}

std::filesystem::path StateWorld::file(SaveFile which) const
{
    return user.filePath(which);
}

int runSession(const std::function<int()>& session, int killAfter)
{
    // The child leaves through _exit, so no destructors or exit handlers run and buffers copied
    // from the parent aren't written twice.
    const pid_t child = fork();
    if (child == 0)
        _exit(session());
    // Milliseconds become microseconds for usleep. A child that ended earlier remains a zombie
    // until waitpid, so its own exit code is still what comes back.
    if (killAfter >= 0) {
        usleep(static_cast<useconds_t>(killAfter) * 1000);
        kill(child, SIGKILL);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
