/*
 * Runs the whole asset build: it reads the sources, has pictures, sounds, rigs and maps built,
 * checks tables and texts against the results, and writes the data files last. The steps share one
 * Problems list and go on after a fault, so one run reports as many as it can. Names found by
 * early steps feed the later checks, which fixes their order. Tables, texts, layouts and plain
 * files are written only while that list is empty, and go through writeIfChanged.
 */
#include "tools/assets/Builder.h"

#include "core/plain/DataTable.h"

#include "tools/assets/Cipher.h"
#include "tools/assets/Inventory.h"
#include "tools/assets/Layouts.h"
#include "tools/assets/Rigs.h"
#include "tools/assets/Sheet.h"
#include "tools/assets/Sheets.h"
#include "tools/assets/Sounds.h"
#include "tools/assets/Tables.h"
#include "tools/assets/Texts.h"

#include <fstream>

namespace assets {

namespace fs = std::filesystem;

Builder::Builder(fs::path sources, fs::path output, std::string dataKey)
    : sources(std::move(sources)), output(std::move(output)), dataKey(std::move(dataKey))
{}

bool Builder::build()
{
    Problems problems;
    TextSources texts = TextSources::read(sources / "text", problems);
    checkTexts(texts, problems);
    checkCoreKeys(texts, problems);
    // The icon set is installed beside the sources by the set-up.
    fs::path iconFile = sources.parent_path() / "node_modules/@iconify-json/game-icons/icons.json";
    // buildArt is handed this index first; the rigs and the inventory check use it afterwards, so
    // the art has to come before them.
    FrameIndex frameIndex;
    FrameSet frames = buildArt(sources / "art", iconFile, output / "images", problems, &frameIndex);
    FrameSet files = buildSounds(sources / "sound", output, problems);
    // Sounds, rigs and props end up in one set, against which the tables and the inventory are
    // checked.
    files.merge(buildRigs(sources / "rigs", sources / "art" / "cast", output, frameIndex, problems));
    files.merge(buildProps(sources / "rigs" / "props", iconFile, output, problems));
    FrameSet maps = buildTileMaps(sources / "tiled", output, problems);
    for (std::string_view map : {"tiled/map.tmx", "tiled/road.tmx", "tiled/silmido.tmx", "tiled/guild_map.tmx"})
        if (!maps.contains(map))
            problems.add((sources / "tiled").string(), 0, "no {}: the game shows it", map);
    TableSet tables = TableSet::read(sources / "tables", problems);
    checkTables(tables, texts.korean(), problems, frames, files);
    checkDialogs(tables, texts, problems);
    checkInventory(tables, frameIndex, files, sources, output, problems);
    std::vector<BuiltLayout> layouts = buildLayouts(sources / "layouts", texts.korean(), frames, problems);
    bool written = true;
    if (problems.empty()) {
        // &= does not short-circuit: after a failed write the remaining files are still attempted,
        // and one problem is reported for them all.
        written &= writeTablesAndTexts(tables, texts);
        for (const BuiltLayout& layout : layouts)
            written &= writeIfChanged(output / "layout" / layout.name, layout.document);
        written &= copyPlainFiles();
        if (!written)
            problems.add(output.string(), 0, "could not be written");
    }
    // The reason is passed as an argument, not as the format, so braces in it are kept as plain
    // text.
    for (const Problem& problem : problems.all())
        found.add(problem.file, problem.line, "{}", problem.reason);
    return problems.empty();
}

bool Builder::writeTablesAndTexts(const TableSet& tables, const TextSources& texts)
{
    fs::path data = output / "data";
    bool written = true;
    for (const auto& [name, table] : tables.all())
        written &= writeIfChanged(data / table.schema->storedName(),
                                  encipherDataFile(dataKey, tableDocument(table, texts.korean())));
    for (const Language& language : languages()) {
        // The language with code 8 gets the Korean texts as an enciphered key document under a
        // mapped file name. The others get a document that pairs the Korean texts with their own,
        // written without enciphering.
        if (language.code == 8)
            written &= writeIfChanged(data / dataFileNames.at("Textkey.xml"),
                                      encipherDataFile(dataKey, textkeyDocument(texts.korean())));
        else
            written &=
                writeIfChanged(data / language.file, localTextDocument(texts.korean(), texts.of(language.folder)));
    }
    return written;
}

bool Builder::copyPlainFiles()
{
    bool copied = true;
    std::error_code error;
    for (const auto& entry : fs::recursive_directory_iterator(sources / "shaders", error))
        if (entry.is_regular_file())
            if (auto bytes = readFile(entry.path()))
                copied &= writeIfChanged(output / "shaders" / fs::relative(entry.path(), sources / "shaders"), *bytes);
    if (auto fonts = readFile(sources / "fonts.plist"))
        copied &= writeIfChanged(output / "fonts" / "fonts.plist", *fonts);
    return copied;
}

bool writeIfChanged(const fs::path& path, std::string_view bytes)
{
    // Equal bytes count as success and leave the file's time stamp alone.
    if (auto old = readFile(path); old && *old == bytes)
        return true;
    std::error_code error;
    fs::create_directories(path.parent_path(), error);
    // The new bytes go to a neighbour of the target, in the same folder, so the rename stays on
    // one file system and replaces the old file in one step. A reader sees the old or the new
    // content, not half of it.
    fs::path temporary = path;
    temporary += ".new";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Flushing brings out write errors before the old file is replaced. A stream that could
        // not be opened fails here as well, which also covers a folder that could not be made.
        if (!out.flush())
            return false;
    }
    fs::rename(temporary, path, error);
    return !error;
}

} // namespace assets
