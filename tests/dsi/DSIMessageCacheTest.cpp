/*
 * Tests the message cache first as a plain store and then in front of an XML message reader.
 * Entries are found by locale, key and component, and an entry that exists is not overwritten,
 * whether the second one comes from a direct call or from the reader. In the second test an answer
 * from the cache leaves the reader untouched, a miss makes it read the file, and the return value
 * tells a missing key from a missing file. The calls there depend on each other, because both
 * cache and reader keep their state between them.
 */
#include "TestSettings.h"
#include "platform/TempDirectory.h"

#include "dsi/messages/DSIMessageCache.h"
#include "dsi/messages/DSIXmlMessageReader.h"

#include <gtest/gtest.h>

using namespace Kolvo::DSI;
using Kolvo::Support::kolvo_wstring;

namespace
{
    // Joins text and code, as in "first/1", so that one comparison checks both. The condition is
    // evaluated before either branch, so text and code are filled in by the time they are read.
    std::string Probe(DSIMessageCache& in_cache, const std::string& in_locale, const char* in_key, int in_component)
    {
        kolvo_wstring text;
        int code = 0;
        return in_cache.GetErrorMessage(in_locale, kolvo_wstring(in_key), in_component, text, code)
            ? text.GetAsAnsiString(Kolvo::Support::ENC_UTF8) + "/" + std::to_string(code)
            : "<miss>";
    }
}

TEST(DSIMessageCache, EntriesAreAddedOnceAndClearedByComponentOrWhole)
{
    DSIMessageCache cache;
    cache.AddErrorMessage("en-US", kolvo_wstring(L"K"), 4, kolvo_wstring(L"first"), 1);
    // Same locale, key and component as the entry before: it is ignored without an error, and
    // "first/1" stays.
    cache.AddErrorMessage("en-US", kolvo_wstring(L"K"), 4, kolvo_wstring(L"second"), 2);
    cache.AddErrorMessage("fr-FR", kolvo_wstring(L"K"), 4, kolvo_wstring(L"premier"), 3);
    cache.AddErrorMessage("fr-FR", kolvo_wstring(L"K"), 1, kolvo_wstring(L"odbc"), 4);
    EXPECT_EQ("first/1", Probe(cache, "en-US", "K", 4));
    // Keys are case-sensitive, and a locale that has no entry does not fall back to another one.
    EXPECT_EQ("<miss>", Probe(cache, "en-US", "k", 4));
    EXPECT_EQ("<miss>", Probe(cache, "de-DE", "K", 4));

    // Removes component 4 in both locales but leaves component 1 alone.
    cache.Clear(4);
    EXPECT_EQ("<miss>", Probe(cache, "en-US", "K", 4));
    EXPECT_EQ("<miss>", Probe(cache, "fr-FR", "K", 4));
    EXPECT_EQ("odbc/4", Probe(cache, "fr-FR", "K", 1));

    cache.Clear();
    EXPECT_EQ("<miss>", Probe(cache, "fr-FR", "K", 1));
    // An emptied cache can be filled again, and the key does not count as a duplicate of the
    // removed entry.
    cache.AddErrorMessage("fr-FR", kolvo_wstring(L"K"), 1, kolvo_wstring(L"again"), 5);
    EXPECT_EQ("again/5", Probe(cache, "fr-FR", "K", 1));
}

TEST(DSIMessageCache, ReadsThroughTheReaderOnlyOnAMiss)
{
    TempDirectory directory;
    // Must be in place before the reader looks for its file.
    KolvoTest::ScopedSetting path("ERRORMESSAGESPATH", directory.Path());
    std::filesystem::create_directories(directory / "en-US");
    directory.Write("en-US/Test.xml",
        "<Messages><Package ID=\"1\" DefaultComponent=\"C\">"
        "<Error Key=\"A\" NativeErrorCode=\"1\">a</Error><Error Key=\"B\" NativeErrorCode=\"2\">b</Error>"
        "</Package></Messages>");

    DSIMessageCache cache;
    // An entry already cached never touches the reader.
    cache.AddErrorMessage("en-US", kolvo_wstring(L"A"), 1, kolvo_wstring(L"cached"), 9);
    DSIXmlMessageReader reader(kolvo_wstring(L"Test"), "en-US", true, nullptr);
    kolvo_wstring text;
    int code = 0;
    // Goes in front of texts the reader loads. A text that is already cached is returned as it was
    // stored, without "[V]".
    const kolvo_wstring prefix(L"[V]");
    EXPECT_EQ(DSIMessageCache::MESSAGE_FOUND, cache.GetErrorMessage(reader, "en-US", kolvo_wstring(L"A"), 1, &prefix, text, code));
    EXPECT_EQ("cached", text.GetAsAnsiString(Kolvo::Support::ENC_UTF8));
    // The path stays null until the reader has opened a file, which proves that the first lookup
    // did not touch the disk.
    EXPECT_TRUE(reader.GetActualPath().IsNull());

    EXPECT_EQ(DSIMessageCache::MESSAGE_FOUND, cache.GetErrorMessage(reader, "en-US", kolvo_wstring(L"B"), 1, &prefix, text, code));
    // Built from the prefix, the package's DefaultComponent, the native code in parentheses and
    // the element's text.
    EXPECT_EQ("[V][C] (2) b", text.GetAsAnsiString(Kolvo::Support::ENC_UTF8));
    EXPECT_EQ(2, code);
    // A read by the reader does not replace the entry added first.
    EXPECT_EQ("cached/9", Probe(cache, "en-US", "A", 1));

    // The two calls are the same but answer differently: the first finds that the file has no such
    // key, and after that the reader has no file left to search. Their order matters.
    EXPECT_EQ(DSIMessageCache::MESSAGE_NOT_IN_FILE, cache.GetErrorMessage(reader, "en-US", kolvo_wstring(L"Z"), 1, &prefix, text, code));
    EXPECT_EQ(DSIMessageCache::NO_MESSAGE_FILE, cache.GetErrorMessage(reader, "en-US", kolvo_wstring(L"Z"), 1, &prefix, text, code));
}
