/*
 * Times the loading of the game's data tables, once over generated tables of fixed size and once
 * over the built assets. The first benchmark writes its enciphered tables to a temporary folder
 * and points the asset lookup there; the second uses the asset folder itself and loads the texts
 * as well. Each iteration uses a fresh DataLoader. The asset folder and the language choice are
 * set outside any loader, so each benchmark sets what it needs before it loads.
 */
#include "core/DataLoader.h"
#include "core/plain/DataTable.h"
#include "engine/files/Files.h"
#include "tests/support/TestPaths.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

/// Rows of `count` records with `fields` numeric fields each, keyed by `key`.
std::string rows(int count, std::string_view key, int fields, std::string_view extra = "")
{
    std::string text = "<root>";
    for (int id = 1; id <= count; ++id) {
        text += "<row><" + std::string(key) + ">" + std::to_string(id) + "</" + std::string(key) + ">";
        // The description is too long for the inline buffer of the common std::string
        // implementations, so holding it takes a heap allocation.
        text += "<name>Row name number " + std::to_string(id) +
                "</name><desc>A description of the row that is a "
                "little longer than thirty characters</desc>";
        // Field n of row id holds n times id: row 3 has 0 in f0, 3 in f1 and 6 in f2.
        for (int field = 0; field < fields; ++field)
            text +=
                "<f" + std::to_string(field) + ">" + std::to_string(field * id) + "</f" + std::to_string(field) + ">";
        // The extra elements go in verbatim and are the same in each row.
        text += std::string(extra) + "</row>";
    }
    return text + "</root>";
}

/// A full set of tables of the size the game ships, and a text file to translate them with.
class ShippedSizeTables {
public:
    // The object owns the folder that the loads read, so it has to outlive them.
    ShippedSizeTables()
    {
        // The key names the element that carries the row number, from 1 up to count.
        const struct {
            const char* table;
            int count;
            const char* key;
            int fields;
            const char* extra;
        } tables[] = {
            {"Gangster.xml", 400, "id", 40,
             "<startRarity>3</startRarity><skillType>Melee_Stun_ExpandSkill_HeadShot</skillType>"},
            {"Tool.xml", 300, "id", 30, "<rarity>2</rarity>"},
            {"Medal.xml", 120, "id", 12,
             "<startRarity>1</startRarity><endRarity>5</endRarity><gradeProb>3</gradeProb>"},
            {"Outgoing.xml", 2, "id", 6, "<dropMedal>AtkAdd,HpAdd</dropMedal><prob1>10,20,30,20,10,10</prob1>"},
            {"Gangster_Price.xml", 9, "rarity", 4, ""},
            {"Business_Girl.xml", 10, "rarity", 4, ""},
            {"Area.xml", 60, "seq", 6, ""},
            {"Item.xml", 50, "id", 2, ""},
            {"Stage.xml", 200, "seq", 14, "<r1>50</r1><r2>50</r2>"},
            {"Stage_List.xml", 20, "seq", 4, ""},
            {"Shop_Gem.xml", 20, "key", 8, ""},
            {"Shop_Item.xml", 30, "seq", 8, ""},
            {"Shop_Package.xml", 30, "key", 20, "<tools>1,2</tools><toolAmount>4</toolAmount>"},
            {"Quest.xml", 40, "seq", 6, ""},
            {"Event.xml", 10, "seq", 2, ""},
            {"Ticket.xml", 9, "seq", 3, "<rewardRate>10</rewardRate>"},
            {"Etc.xml", 5, "systemKey", 2, ""},
            {"Tip.xml", 50, "seq", 1, ""},
            {"Notics.xml", 10, "seq", 2, ""},
            {"PVP_Reward.xml", 30, "seq", 4, ""},
            {"Passive.xml", 30, "id", 4, "<prob>3</prob>"},
            {"Shop_Skull.xml", 20, "key", 8, ""},
            {"GangsterSet.xml", 40, "id", 6, "<listStr>1,2,3</listStr><maxLevel>3</maxLevel>"},
            {"GuildBuilding.xml", 7, "id", 4, "<costStock>1,2,3,4,5,6,7,8,9,10</costStock>"},
            {"WarShop.xml", 20, "key", 5, ""},
            {"WarRegion.xml", 30, "key", 12, ""},
        };
        // A table name that dataFileNames does not know makes at() throw, which ends the setup
        // before anything is timed.
        for (const auto& table : tables)
            write(dataFileNames.at(table.table),
                  DataTable::encipher(rows(table.count, table.key, table.fields, table.extra)));
        engine::files::setAssetFolder(folder.path());
    }

private:
    void write(const std::string& name, const std::string& bytes) const
    {
        // The temporary stream closes at the end of the statement, so the bytes are flushed before
        // a load. Binary mode keeps enciphered bytes from being altered as line ends.
        std::ofstream(folder.path() / name, std::ios::binary) << bytes;
    }

    test::TemporaryFolder folder;
};

/// The worker thread's whole load of the data tables.
void loadAllTables(benchmark::State& state)
{
    // Built outside the loop, so generating and writing the files is not timed.
    ShippedSizeTables tables;
    for (auto _ : state) {
        // A new loader starts with empty tables; its destruction at the end of the iteration is
        // timed too.
        DataLoader loader;
        loader.loadXMLData();
        benchmark::DoNotOptimize(loader.gangsterTable.size());
    }
}
BENCHMARK(loadAllTables)->Unit(benchmark::kMillisecond);

} // namespace

namespace {

/// The same over the tables and English texts that the asset builder made, when they are there.
void loadShippedTables(benchmark::State& state)
{
    // Checked before any setting is changed, so a skipped run leaves the asset folder as it was.
    if (!std::filesystem::exists(test::assetFolder() / "data" / dataFileNames.at("Gangster.xml"))) {
        state.SkipWithError("the built assets hold no tables");
        return;
    }
    engine::files::setAssetFolder(test::assetFolder());
    engine::files::setResolutionOrder({"data"});
    for (auto _ : state) {
        DataLoader loader;
        // Fixed answers of 0 and a setter that does nothing keep the choice the same in each
        // iteration.
        DataLoader::setLanguageChoice({[] { return 0; }, [](int) {}, [] { return 0; }});
        // The texts are loaded before the tables and count in the time, unlike in loadAllTables.
        loader.initLocalText();
        loader.loadXMLData();
        benchmark::DoNotOptimize(loader.gangsterTable.size());
    }
    // Takes the fixed answers away again, so they do not reach code that runs later in the
    // process.
    DataLoader::setLanguageChoice({});
}
BENCHMARK(loadShippedTables)->Unit(benchmark::kMillisecond);

} // namespace
