/*
 * Packs save files into one JSON object and unpacks them again. A writer calls `packFile` for each
 * file and `markFormat` once; without that mark the object would be read as the older format.
 * `unpackObject` walks `saveFiles`, passes each selected entry to `unpackFile` and gives up on the
 * whole object at the first bad one. Nothing is written to disk here: the caller receives the
 * bytes with a pointer to the table entry they belong to.
 */
#include "net/wire/CloudSave.h"

#include "core/plain/Crypto.h"
#include "net/wire/FastLz.h"

#include <tinyxml2.h>

namespace cloudsave {

const std::array<SaveFile, 6> saveFiles{{
    {"valueUserInfo.plist", "valueUserInfo", "valueUserInfoSize", userAreaQuest},
    {"valueAreaInfo.plist", "valueAreaInfo", "valueAreaInfoSize", userAreaQuest},
    {"valueGangsterInfo.plist", "valueGangsterInfo", "valueGangsterInfoSize", gangsterMedal},
    {"valueQuestInfo.plist", "valueQuestInfo", "valueQuestInfoSize", userAreaQuest},
    {"valueToolInfo.plist", "valueToolInfo", "valueToolInfoSize", toolPart},
    {"valueMedalInfo.plist", "valueMedalInfo", "valueMedalInfoSize", gangsterMedal},
}};

// `allParts` is 0 and has no bit to test, hence its own comparison. As an example, 3 selects the
// five files marked 1 or 2 and leaves out the tool file.
bool isSelected(int parts, const SaveFile& file)
{
    return parts == allParts || (parts & file.part) != 0;
}

void packFile(Json& object, const SaveFile& file, std::string_view propertyList)
{
    std::string printed(propertyList);
    // The NUL is counted: a list of 100 characters is recorded with size 101.
    printed.push_back('\0');
    object[file.textMember] = Crypto::ByteToHex(fastlz::compress(printed));
    object[file.sizeMember] = static_cast<std::int64_t>(printed.size());
}

void markFormat(Json& object)
{
    object["v2"] = formatVersion;
}

// A missing "v2", or one with another number, means the older format.
bool isCompressedFormat(const Json& object)
{
    const Json& version = object["v2"];
    return version.is_number() && version.number_value() == formatVersion;
}

Unpacked unpackFile(const Json& object, const SaveFile& file)
{
    const std::string& hex = object[file.textMember].string_value();
    if (hex.empty())
        return {};
    // Two digits a byte: a longer member could not hold a file of the largest size, in either format.
    if (hex.size() > 2 * static_cast<std::size_t>(maxFileSize))
        return {Unpacked::Status::damaged, {}};
    std::optional<std::string> bytes = Crypto::HexToByte(hex);
    if (!bytes)
        return {Unpacked::Status::damaged, {}};
    // Older objects hold the stored bytes themselves, so there is no length to check and nothing
    // to decompress.
    if (!isCompressedFormat(object))
        return {Unpacked::Status::ready, std::move(*bytes)};

    // The size comes from the received object and bounds the decompression, so it is checked
    // first.
    const Json& size = object[file.sizeMember];
    if (!size.is_integer() || size.int64_value() < 1 || size.int64_value() > maxFileSize)
        return {Unpacked::Status::damaged, {}};
    const auto length = static_cast<std::size_t>(size.int64_value());
    std::optional<std::string> plain = fastlz::decompress(*bytes, length);
    // Output shorter than the stated size means a damaged block, even if it decompressed without
    // error.
    if (!plain || plain->size() != length)
        return {Unpacked::Status::damaged, {}};
    return {Unpacked::Status::ready, std::move(*plain)};
}

bool isPropertyList(std::string_view text)
{
    tinyxml2::XMLDocument document;
    if (document.Parse(text.data(), text.size()) != tinyxml2::XML_SUCCESS)
        return false;
    const tinyxml2::XMLElement* root = document.RootElement();
    if (!root || std::string_view(root->Name()) != "plist")
        return false;
    // An empty dictionary is no save: restored, it would wipe the player's records.
    const tinyxml2::XMLElement* dictionary = root->FirstChildElement("dict");
    return dictionary && dictionary->FirstChildElement("key");
}

std::optional<std::vector<Restored>> unpackObject(std::string_view text, int parts)
{
    std::optional<Json> object = Json::tryParse(text);
    if (!object || !object->is_object())
        return std::nullopt;
    const bool compressed = isCompressedFormat(*object);
    std::vector<Restored> restored;
    for (const SaveFile& file : saveFiles) {
        if (!isSelected(parts, file))
            continue;
        Unpacked unpacked = unpackFile(*object, file);
        // A file the object lacks is skipped, so an object with none of the selected files gives
        // an empty list, not a refusal.
        if (unpacked.status == Unpacked::Status::absent)
            continue;
        // The property-list check applies to the current format alone; older bytes are passed on
        // as they were stored.
        if (unpacked.status == Unpacked::Status::damaged || (compressed && !isPropertyList(unpacked.bytes)))
            return std::nullopt;
        restored.push_back({&file, std::move(unpacked.bytes)});
    }
    return restored;
}

} // namespace cloudsave
