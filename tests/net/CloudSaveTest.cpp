/*
 * Checks the cloud object by itself, with no game or server: property lists are packed into a JSON
 * object, dumped as text and unpacked again. Each file takes two members, a compressed text in
 * hexadecimal and the size of the plain bytes, and one format mark covers the whole object. The
 * tests fix which files come back for a given selection, and that damage to one selected file
 * refuses all of them.
 */
#include "net/wire/CloudSave.h"
#include "core/plain/Crypto.h"
#include "net/wire/FastLz.h"

#include <gtest/gtest.h>

namespace {

// Carries the member's name as its key, so each file's text differs and a mix-up would show. The
// run of 300 equal letters gives the compressor something to shorten.
std::string propertyList(const std::string& name)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
           "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n\t<key>" +
           name + "</key>\n\t<string>" + std::string(300, 'x') + "</string>\n</dict>\n</plist>\n";
}

Json packedObject()
{
    Json object;
    for (const cloudsave::SaveFile& file : cloudsave::saveFiles)
        cloudsave::packFile(object, file, propertyList(std::string(file.textMember)));
    // Adds the thirteenth member, after six texts and six sizes. Without it the texts would be
    // read as the older format.
    cloudsave::markFormat(object);
    return object;
}

// value() throws when the object was refused, so a refusal fails the test and is not mistaken for
// an empty selection.
std::vector<std::string> restoredNames(const std::optional<std::vector<cloudsave::Restored>>& restored)
{
    std::vector<std::string> names;
    for (const auto& file : restored.value())
        names.emplace_back(file.file->textMember);
    return names;
}

TEST(CloudSave, PackedFilesComeBackWithTheirLengths)
{
    const Json object = packedObject();
    EXPECT_EQ(object.size(), 13u);
    const std::string user = propertyList("valueUserInfo");
    // The size counts the plain text and its closing zero byte, not the hexadecimal digits. The
    // zero byte also comes back as part of the restored bytes.
    EXPECT_EQ(object["valueUserInfoSize"].int64_value(), static_cast<std::int64_t>(user.size() + 1));
    EXPECT_NE(object["valueUserInfoSize"].int64_value(),
              static_cast<std::int64_t>(object["valueUserInfo"].string_value().size()));
    const auto restored = cloudsave::unpackObject(object.dump(), cloudsave::allParts);
    ASSERT_EQ(restored.value().size(), 6u);
    EXPECT_EQ(restored->front().bytes, user + '\0');
}

TEST(CloudSave, PartsSelectTheirFiles)
{
    const std::string text = packedObject().dump();
    EXPECT_EQ(restoredNames(cloudsave::unpackObject(text, cloudsave::toolPart)),
              std::vector<std::string>{"valueToolInfo"});
    // Parts combine as bits. The names come back in the order of the save files, not in the order
    // in which the parts were joined.
    EXPECT_EQ(restoredNames(cloudsave::unpackObject(text, cloudsave::userAreaQuest | cloudsave::gangsterMedal)),
              (std::vector<std::string>{"valueUserInfo", "valueAreaInfo", "valueGangsterInfo", "valueQuestInfo",
                                        "valueMedalInfo"}));
}

TEST(CloudSave, OneDamagedMemberRefusesTheWholeObject)
{
    const Json good = packedObject();
    const std::string& tool = good["valueToolInfo"].string_value();
    // The explicit length 6 keeps the zero byte, which a plain literal would lose. The block
    // itself is sound, so only its content can be refused.
    const std::string notAList = Crypto::ByteToHex(fastlz::compress(std::string("hello\0", 6)));
    const std::string emptyText = "<?xml version=\"1.0\"?>\n<plist version=\"1.0\">\n<dict/>\n</plist>\n";
    const std::string emptyList = Crypto::ByteToHex(fastlz::compress(emptyText + '\0'));
    struct Case {
        const char* what;
        const char* member;
        Json value;
    };
    const Case cases[] = {
        {"halved text", "valueToolInfo", Json(tool.substr(0, tool.size() / 2))},
        {"odd length", "valueToolInfo", Json(tool.substr(1))},
        {"not hexadecimal", "valueToolInfo", Json("ZZ" + tool.substr(2))},
        {"size too small", "valueToolInfoSize", Json(10)},
        {"size too large", "valueToolInfoSize", Json(good["valueToolInfoSize"].int64_value() + 1)},
        {"size zero", "valueToolInfoSize", Json(0)},
        {"size beyond the limit", "valueToolInfoSize", Json(cloudsave::maxFileSize + 1)},
        {"size as text", "valueToolInfoSize", Json("300")},
        {"not a property list", "valueToolInfo", Json(notAList)},
        {"an empty property list", "valueToolInfo", Json(emptyList)},
    };
    for (const Case& c : cases) {
        Json damaged = good;
        damaged[c.member] = c.value;
        // The two content cases need a size that fits their text, here 6 and the length of the
        // empty list plus 1. Otherwise the size check would refuse them and the content check
        // would go untested.
        if (std::string_view(c.member) == "valueToolInfo" && std::string_view(c.what) == "not a property list")
            damaged["valueToolInfoSize"] = 6;
        if (std::string_view(c.what) == "an empty property list")
            damaged["valueToolInfoSize"] = static_cast<std::int64_t>(emptyText.size() + 1);
        EXPECT_FALSE(cloudsave::unpackObject(damaged.dump(), cloudsave::allParts)) << c.what;
        // The same damaged object still opens when the selection leaves the tools out, so a file
        // is checked only if it is asked for.
        EXPECT_TRUE(cloudsave::unpackObject(damaged.dump(), cloudsave::userAreaQuest)) << c.what << " unselected";
    }
    EXPECT_FALSE(cloudsave::unpackObject("not json", cloudsave::allParts));
}

TEST(CloudSave, OlderObjectsHoldTheStoredBytes)
{
    // No v2 at all and a v2 of 32 both lead to the older reading.
    for (const Json& version : {Json(), Json(32)}) {
        Json old;
        if (!version.is_null())
            old["v2"] = version;
        // Six digits for the three bytes 00 FF 10. The expected string names its length, because
        // it begins with a zero byte.
        old["valueUserInfo"] = "00FF10";
        old["valueMedalInfo"] = "";
        const auto restored = cloudsave::unpackObject(old.dump(), cloudsave::allParts);
        ASSERT_EQ(restored.value().size(), 1u) << "a missing or empty member leaves its file alone";
        EXPECT_EQ(restored->front().bytes, std::string("\x00\xff\x10", 3));
    }
}

} // namespace
