// Names compare alike in every locale: the same outcomes under the C locale
// and under the Turkish and Azerbaijani ones, whose i and I map to İ and ı,
// set both as the C library's locale (LC_CTYPE, as an application sets it)
// and as the Unicode library's default locale (as LANG sets it).
#include "support/NameCase.h"

#include "support/ICUUtils.h"
#include "support/NarrowStringUtilities.h"
#include "support/kolvo_wstring.h"
#include "platform/KolvoStringCaseInsensitiveComparator.h"
#include "support/EveryLocale.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

using namespace Kolvo::Support;

namespace
{
    // The length passed on counts bytes, not characters: ß is two bytes in the std::string and one
    // character in the result.
    kolvo_wstring U8(const std::string& in_text)
    {
        kolvo_wstring text;
        text.SetFromUTF8(in_text.data(), static_cast<int>(in_text.size()));
        return text;
    }

    // Written as byte escapes, so the tests do not depend on the encoding the compiler assumes for
    // the source.
    const char* const DOTLESS_I = "\xC4\xB1";  // ı
    const char* const DOTTED_I = "\xC4\xB0";   // İ

    // Two UTF-8 names and the outcome of comparing left with right. The checks use equality on
    // order, so a comparison must return exactly -1, 0 or 1, not just a value of the right sign.
    struct Pair
    {
        std::string left;
        std::string right;
        int order;
    };

    // Outcomes of the rule: what matches under the C locale matches in every
    // locale, and beyond ASCII by the root locale's upper case, folded.
    const Pair PAIRS[] = {
        { "uid", "UID", 0 },
        { "Uid", "UID", 0 },
        { std::string("u") + DOTLESS_I + "d", "UID", 0 },
        { std::string("U") + DOTTED_I + "D", "UID", 1 },
        { "Driver", "DRIVER", 0 },
        { "info", "INFO", 0 },
        { "LogLevel", "LOGLEVEL", 0 },
        { "localhost", "LOCALHOST", 0 },
        { "pa\xC5\xBF\xC5\xBFword", "PASSWORD", 0 },  // paſſword
        { "pa\xC3\x9Fword", "PASSWORD", 0 },          // paßword
        { "Stra\xC3\x9F" "e", "STRASSE", 0 },
        { "uid", "uidx", -1 },
        { "UTF8", "UTF-8", 1 },
        { "B", "a", 1 },
        { "_", "a", -1 },
    };

    // The locale is global to the process, so it is put back in TearDown, which runs even when a
    // check has failed; otherwise a Turkish locale could leak into the next test.
    class NameCaseTest : public ::testing::Test
    {
    protected:
        void TearDown() override { KolvoTest::LeaveLocales(); }

        static void InEveryLocale(const std::function<void()>& in_check) { KolvoTest::InEveryLocale(in_check); }
    };
}

TEST_F(NameCaseTest, NamesCompareAlikeInEveryLocale)
{
    InEveryLocale([] {
        // Built inside the check, so that both the insertion and the later lookups run under the
        // locale being tried.
        const std::map<std::string, int, KolvoStringCaseInsensitiveComparator> settings = { { "LogLevel", 1 } };
        for (const Pair& pair : PAIRS)
        {
            SCOPED_TRACE(pair.left + " / " + pair.right);
            const kolvo_wstring left = U8(pair.left);
            const kolvo_wstring right = U8(pair.right);
            // Each pair is compared both ways round, and the swapped call must give the negated
            // order. "UTF8" against "UTF-8" gives 1, as '8' (0x38) lies after '-' (0x2D). "_"
            // against "a" gives -1, which holds for the folded 'a' (0x61) but would turn round if
            // 'A' (0x41) were compared with '_' (0x5F).
            EXPECT_EQ(pair.order, left.Compare(right, false));
            EXPECT_EQ(-pair.order, right.Compare(left, false));
            EXPECT_EQ(pair.order, NameCase::Compare(pair.left.data(), pair.left.size(), pair.right.data(), pair.right.size()));
            EXPECT_EQ(-pair.order, NameCase::Compare(pair.right.data(), pair.right.size(), pair.left.data(), pair.left.size()));
            EXPECT_EQ(pair.order == 0, IsEqualCI(pair.left, pair.right));
            // The comparator tells whether one name goes before the other. For equal names both
            // calls say no and agree; for different names just one says yes.
            EXPECT_EQ(pair.order == 0, kolvo_wstring::CaseInsensitiveComparator()(left, right) ==
                                           kolvo_wstring::CaseInsensitiveComparator()(right, left));
        }
        EXPECT_EQ(1u, settings.count("loglevel"));
        EXPECT_EQ(1u, settings.count("LOGLEVEL"));
        EXPECT_TRUE(DoesStringBeginWithCI(std::string("log_info"), std::string("LOG_")));
        // Bytes that are no UTF-8 compare by ASCII rules alone.
        EXPECT_EQ(0, NameCase::Compare("\xFFuid", 4, "\xFFUID", 4));
        // Only a difference is asked for here, not which of the two bytes goes first.
        EXPECT_NE(0, NameCase::Compare("\xFF", 1, "\xFE", 1));
        EXPECT_EQ(ENC_UTF8, ICUUtils::GetEncodingEnum_Internal("utf-8"));
        // "latin1" holds an i, which Turkish upper-casing would turn into İ, and the name would
        // then not be found.
        EXPECT_EQ(ENC_LATIN1, ICUUtils::GetEncodingEnum_Internal("latin1"));
    });
}

TEST_F(NameCaseTest, UpperAndLowerCaseAreTheRootLocales)
{
    InEveryLocale([] {
        const struct
        {
            std::string text;
            std::string upper;
            std::string lower;
        } cases[] = {
            { "uid", "UID", "uid" },
            { "Driver", "DRIVER", "driver" },
            { std::string("u") + DOTLESS_I + "d", "UID", std::string("u") + DOTLESS_I + "d" },
            { "Stra\xC3\x9F" "e", "STRASSE", "stra\xC3\x9F" "e" },
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.text);
            kolvo_wstring text = U8(c.text);
            text.ToUpper();
            EXPECT_EQ(c.upper, text.GetAsAnsiString(ENC_UTF8));
            // Built again from the source, since upper-casing loses information: ı has become I,
            // and lowering that would give i.
            text = U8(c.text);
            text.ToLower();
            EXPECT_EQ(c.lower, text.GetAsAnsiString(ENC_UTF8));
        }
        // The narrow functions change ASCII letters alone, so the two bytes of é come through both
        // calls as they were.
        std::string narrow = "driver=i\xC3\xA9";
        StrToUpper(narrow);
        EXPECT_EQ("DRIVER=I\xC3\xA9", narrow);
        StrToLower(narrow);
        EXPECT_EQ("driver=i\xC3\xA9", narrow);
    });
}

TEST_F(NameCaseTest, AWordIsFoundInANameInEveryLocale)
{
    InEveryLocale([] {
        const struct
        {
            std::string name;
            bool holds;
        } cases[] = {
            { "PWD", true },
            { "ProxyPwd", true },
            { "KeyStorePassword", true },
            { "pa\xC5\xBF\xC5\xBFword", true },
            { "SSLpa\xC3\x9Fword", true },
            { "p\xC3\xA9wd", false },
            { "PW D", false },
            { "UID", false },
            { "", false },
        };
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.name);
            const kolvo_wstring name = U8(c.name);
            // The words are given in upper case and may lie anywhere in the name: "ProxyPwd" ends
            // with one. paſſword and paßword match because ſ upper-cases to S and ß to SS. A
            // character in between, such as é or a space, breaks the word.
            EXPECT_EQ(c.holds, NameCase::Holds(name.GetConstBuffer(), name.GetLength(), { "PWD", "PASSWORD" }));
        }
    });
}
