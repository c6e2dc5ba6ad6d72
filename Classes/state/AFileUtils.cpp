/*
 * Turns value maps into enciphered property-list files and back, and picks the stored copy a load
 * uses. A save runs from `printRecordText` through `encodeRecordFile` to `durable::replace`; a
 * load runs from `loadRecordFile` through `readRecordFile` to `decodeRecordFile`, trying one copy
 * after another. Names come from constant tables indexed by record kind and by server. A server
 * without a folder becomes an empty path, which the readers report as missing and the writers
 * refuse. The cloud form holds the same printed text and NUL, but compressed instead of
 * enciphered.
 */
#include "state/AFileUtils.h"

#include "core/plain/Crypto.h"
#include "engine/base/Log.h"
#include "engine/files/PropertyList.h"
#include "net/wire/FastLz.h"
#include "state/DurableFile.h"

#include <array>
#include <cmath>
#include <fmt/format.h>

namespace {

struct RecordFileName {
    SaveFile file;
    std::string_view logical;
    std::string_view stored;
    bool big;
};

// Entries must stand in the order of the `SaveFile` enumerators, because `nameOf` indexes by the
// enumerator's value and does not compare `file`. `SaveFile::Gangsters` is 3 and so takes the
// fourth entry.
constexpr std::array recordFiles{
    RecordFileName{SaveFile::UserInfo, "valueUserInfo.plist", "55c363269bf744bbb3ea7cea9a0a3f90.z", false},
    RecordFileName{SaveFile::Tools, "valueToolInfo.plist", "eb383a8d9b9d40f29809d341ffb60028.z", true},
    RecordFileName{SaveFile::Quests, "valueQuestInfo.plist", "4b5f4db1236d452aa81a51a6adafe12f.z", false},
    RecordFileName{SaveFile::Gangsters, "valueGangsterInfo.plist", "944760a5603c4e1b85d4756cffdd7c7f.z", true},
    RecordFileName{SaveFile::Areas, "valueAreaInfo.plist", "4f4fe69d08d348b08c4a2880e5946b26.z", false},
    RecordFileName{SaveFile::Medals, "valueMedalInfo.plist", "4bbb383a8d9b9b08c4756cf5348b08b1.z", true},
    RecordFileName{SaveFile::Simulation, "valueSimulInfo.plist", "aa83a8a560d9b9d3c48c4341f8bdafe1.z", false},
};

constexpr std::array<std::string_view, 6> serverFolders{"value", "valuet", "valueg", "valuew", "valuex", "valuez"};
// Indexed by the same server number as `serverFolders`, so a new server needs an entry at the same
// place in both.
constexpr std::array<std::string_view, 6> backupFolders{"valueBack",  "valuetBackT", "valueBackG",
                                                        "valueBackW", "valueBackX",  "valueBackZ"};

constexpr std::string_view declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
constexpr std::string_view documentType = "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                                          "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\"/>\n";
constexpr int indentStep = 4;

const RecordFileName& nameOf(SaveFile file)
{
    return recordFiles[static_cast<std::size_t>(file)];
}

// Replaces the five characters XML reserves, so that a nickname such as `A&B` is stored as
// `A&amp;B` and cannot break the tags around it.
void escapeInto(std::string& out, std::string_view text)
{
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c;
        }
    }
}

void indent(std::string& out, int depth)
{
    const int width = depth * indentStep;
    out.append(static_cast<std::size_t>(width), ' ');
}

// Declared ahead because maps and values print each other recursively.
void printValue(std::string& out, const engine::Value& value, int depth);

// Without `escape` the text goes out as it is, which suits only text that cannot hold markup, such
// as the formatted numbers below. Keys and strings must pass true.
void printElement(std::string& out, std::string_view name, std::string_view text, int depth, bool escape = false)
{
    indent(out, depth);
    out += '<';
    out += name;
    out += '>';
    if (escape)
        escapeInto(out, text);
    else
        out += text;
    out += "</";
    out += name;
    out += ">\n";
}

void printMap(std::string& out, const engine::ValueMap& map, int depth)
{
    indent(out, depth);
    if (map.empty()) {
        out += "<dict/>\n";
        return;
    }
    out += "<dict>\n";
    // A null member is dropped together with its key. Printing the key alone would shift the
    // pairing, since a property list matches each key with the element after it.
    for (const auto& [key, member] : map) {
        if (member.isNull())
            continue;
        printElement(out, "key", key, depth + 1, true);
        printValue(out, member, depth + 1);
    }
    indent(out, depth);
    out += "</dict>\n";
}

// Prints one value at the given depth, recursing for containers. A null prints nothing, so a null
// item inside an array vanishes and the items after it move up by one.
void printValue(std::string& out, const engine::Value& value, int depth)
{
    using Type = engine::Value::Type;
    switch (value.getType()) {
    case Type::None: break;
    case Type::Boolean:
        indent(out, depth);
        out += value.asBool() ? "<true/>\n" : "<false/>\n";
        break;
    case Type::Integer: printElement(out, "integer", fmt::format("{}", value.asInt64()), depth); break;
    case Type::Real: {
        // A value that does not print as a number would make the whole file unreadable.
        const double real = std::isfinite(value.asDouble()) ? value.asDouble() : 0.0;
        // Fixed notation keeps exponents out of the file: 0.5 becomes `0.5000000000000000`.
        printElement(out, "real", fmt::format("{:.16f}", real), depth);
        break;
    }
    case Type::Single: {
        const float real = std::isfinite(value.asFloat()) ? value.asFloat() : 0.0F;
        // A float shares the `real` tag with a double, so the file itself does not record which of
        // the two it was.
        printElement(out, "real", fmt::format("{:.7f}", real), depth);
        break;
    }
    case Type::String: printElement(out, "string", value.asString(), depth, true); break;
    case Type::Vector:
        indent(out, depth);
        if (value.asValueVector().empty()) {
            out += "<array/>\n";
            break;
        }
        out += "<array>\n";
        for (const auto& item : value.asValueVector())
            printValue(out, item, depth + 1);
        indent(out, depth);
        out += "</array>\n";
        break;
    case Type::Map: printMap(out, value.asValueMap(), depth); break;
    }
}

} // namespace

AFileUtils* AFileUtils::getInstance()
{
    static AFileUtils instance;
    return &instance;
}

// Built from `recordFiles` on the first call and shared afterwards. The transparent comparator
// lets `storedName` search with a string view without building a string.
const std::map<std::string, std::string, std::less<>>& AFileUtils::mapSaveFileName()
{
    static const auto names = [] {
        std::map<std::string, std::string, std::less<>> map;
        for (const auto& name : recordFiles)
            map.emplace(name.logical, name.stored);
        return map;
    }();
    return names;
}

std::string AFileUtils::storedName(std::string_view logical)
{
    const auto& names = mapSaveFileName();
    const auto found = names.find(logical);
    return found == names.end() ? std::string() : found->second;
}

std::string_view AFileUtils::logicalName(SaveFile file)
{
    return nameOf(file).logical;
}

bool AFileUtils::isBigFile(SaveFile file)
{
    return nameOf(file).big;
}

// The index is checked at both ends before the cast, so a negative number or 6 gives an empty name
// instead of reading past the table.
std::string_view AFileUtils::serverFolder(int serverIndex)
{
    return serverIndex >= 0 && serverIndex < static_cast<int>(serverFolders.size())
               ? serverFolders[static_cast<std::size_t>(serverIndex)]
               : std::string_view();
}

std::string_view AFileUtils::backupFolder(int serverIndex)
{
    return serverIndex >= 0 && serverIndex < static_cast<int>(backupFolders.size())
               ? backupFolders[static_cast<std::size_t>(serverIndex)]
               : std::string_view();
}

// For server 2 the result is `savePath/valueg/` and the stored name. An empty `savePath` gives an
// empty path too; otherwise the result would be relative to the working directory.
std::filesystem::path AFileUtils::recordPath(const std::filesystem::path& savePath, int serverIndex, SaveFile file)
{
    const auto folder = serverFolder(serverIndex);
    if (folder.empty() || savePath.empty())
        return {};
    return savePath / folder / nameOf(file).stored;
}

std::filesystem::path AFileUtils::backupPath(const std::filesystem::path& savePath, int serverIndex, SaveFile file)
{
    const auto folder = backupFolder(serverIndex);
    if (folder.empty() || savePath.empty())
        return {};
    // Main and backup copies share the stored name; only the folder differs.
    return savePath / folder / nameOf(file).stored;
}

std::string AFileUtils::printRecordText(const engine::ValueMap& map)
{
    std::string out;
    // Only a starting size; longer records grow the string.
    out.reserve(4096);
    out += declaration;
    out += documentType;
    out += "<plist version=\"1.0\">\n";
    printMap(out, map, 1);
    out += "</plist>\n";
    return out;
}

std::string AFileUtils::encodeRecordFile(const engine::ValueMap& map)
{
    std::string text = printRecordText(map);
    // The NUL is part of the enciphered content, so the file is one byte longer than the printed
    // text.
    text += '\0';
    return Crypto::RC4(text, Crypto::dataKey());
}

std::optional<engine::ValueMap> AFileUtils::decodeRecordFile(std::string_view bytes)
{
    if (bytes.empty())
        return std::nullopt;
    // RC4 combines the data with a key stream, so the call that enciphers also deciphers. A wrong
    // key raises no error there; it shows only when the parser rejects the result.
    return engine::parsePropertyList(Crypto::RC4(bytes, Crypto::dataKey()));
}

// Separates a file that is not there from one that is there but unusable, because `loadRecordFile`
// moves only the latter aside. A file of zero bytes counts as damaged, since `decodeRecordFile`
// refuses empty input.
AFileUtils::ReadResult AFileUtils::readRecordFile(const std::filesystem::path& path)
{
    if (path.empty())
        return {};
    std::error_code error;
    // The overload with an error code does not throw; when the check itself fails it returns
    // false, and the copy counts as missing.
    if (!std::filesystem::exists(path, error))
        return {};
    const auto bytes = durable::read(path);
    if (!bytes)
        return {ReadStatus::Damaged, {}};
    auto map = decodeRecordFile(*bytes);
    if (!map)
        return {ReadStatus::Damaged, {}};
    return {ReadStatus::Read, std::move(*map)};
}

AFileUtils::LoadResult AFileUtils::loadRecordFile(const std::filesystem::path& mainPath,
                                                  const std::filesystem::path& backupPath, std::string_view dictionary)
{
    LoadResult result;
    // A parsed file can still hold the wrong shape. With a `dictionary` name, the entry must be a
    // map or null; a null one passes, so a record without that entry is still accepted. An empty
    // name skips this test.
    const auto usable = [&](ReadResult& read) {
        if (read.status != ReadStatus::Read || dictionary.empty())
            return read.status == ReadStatus::Read;
        const auto& inner = engine::valueAt(read.map, dictionary);
        return inner.isNull() || inner.isMap();
    };
    // Tries one copy and fills `result` only on success. `setAside` in the result stays true even
    // when a later copy loads, so the caller can tell a recovered load from an ordinary one.
    const auto attempt = [&](const std::filesystem::path& path, Source source, bool mayMoveAside) {
        auto read = readRecordFile(path);
        if (read.status == ReadStatus::Missing)
            return false;
        if (!usable(read)) {
            if (mayMoveAside && durable::setAside(path))
                result.setAside = true;
            return false;
        }
        result.source = source;
        result.map = std::move(read.map);
        return true;
    };
    // An empty main path means a server without a folder, so the backup is not tried either.
    if (mainPath.empty())
        return result;
    // The order runs from newest to oldest, and the first usable copy ends the search. If nothing
    // loads, `source` stays `None`; `setAside` then tells a lost record from one that never
    // existed.
    if (attempt(mainPath, Source::Main, true) || attempt(durable::previousPath(mainPath), Source::Previous, true))
        return result;
    // The backup folders belong to an older installation and are only ever read.
    if (!backupPath.empty())
        attempt(backupPath, Source::Backup, false);
    return result;
}

engine::ValueMap AFileUtils::getValueMapFromFile(const std::filesystem::path& path)
{
    // The status is dropped here and nothing is moved aside; callers that must tell missing from
    // damaged need `readRecordFile`.
    return readRecordFile(path).map;
}

bool AFileUtils::writeToFile(const engine::ValueMap& map, const std::filesystem::path& path, bool)
{
    if (path.empty())
        return false;
    // The check is applied to the file already on disk, not to the new bytes: a current file that
    // no longer decodes must not displace the good previous version.
    return durable::replace(path, encodeRecordFile(map),
                            [](std::string_view bytes) { return decodeRecordFile(bytes).has_value(); });
}

AFileUtils::Packed AFileUtils::generateZipForDict(const engine::ValueMap& map)
{
    std::string text = printRecordText(map);
    text += '\0';
    // `plainLength` counts the NUL, and it has to travel with the bytes because
    // `fastlz_decompress` accepts only an exact match.
    return {fastlz_compress(text), text.size()};
}

std::vector<std::uint8_t> AFileUtils::fastlz_compress(std::string_view input)
{
    const std::string block = fastlz::compress(input);
    return {block.begin(), block.end()};
}

std::optional<std::string> AFileUtils::fastlz_decompress(std::span<const std::uint8_t> block, std::size_t plainLength)
{
    std::optional<std::string> plain =
        fastlz::decompress({reinterpret_cast<const char*>(block.data()), block.size()}, plainLength);
    // A block that unpacks cleanly but to another length is refused as well, and so is an expected
    // length of zero.
    if (!plain || plain->size() != plainLength || plainLength == 0)
        return std::nullopt;
    return plain;
}

bool AFileUtils::writeDataToFile(std::string_view bytes, const std::filesystem::path& path, bool)
{
    // No check is passed, so the current file becomes the previous version whatever it holds.
    return !path.empty() && durable::replace(path, bytes);
}

bool AFileUtils::writeDataToFile(const std::filesystem::path& path, std::string_view plainText, bool)
{
    // A restored file that would not read back must not replace a good one.
    const std::string bytes = Crypto::RC4(plainText, Crypto::dataKey());
    if (!decodeRecordFile(bytes)) {
        engine::log("A restored save for {} is not a property list; nothing is written", path.string());
        return false;
    }
    return !path.empty() && durable::replace(path, bytes);
}
