/*
 * Checks the process-wide platform object: its counted start and stop, the switch for copying to
 * standard error, the converters it hands out, and wide-string conversion before, during and after
 * its life. The count, the switch and the driver-manager encoding are static, so the fixture
 * restores them and a test may end with counts still held. Text is compared as UTF-8 through one
 * helper. The pointer conversion test at the end touches none of that state and needs no fixture.
 */
#include "support/IODBCStringConverter.h"
#include "support/IWStreamConverterFactory.h"
#include "support/IWStringConverter.h"
#include "support/ODBCStringConverter.h"
#include "support/Platform.h"
#include "support/VoidPtrConverter.h"
#include "support/equivalent_kolvo_int.h"
#include "support/kolvo_wstring.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

using namespace Kolvo::Support;

namespace
{
    // Leaves the process as it found it: no platform object, copying to
    // standard error off, the driver-manager encoding restored.
    class PlatformTest : public ::testing::Test
    {
    protected:
        PlatformTest() : m_savedEncoding(kolvo_wstring::s_driverManagerEncoding) {}

        ~PlatformTest() override
        {
            // Runs even when a fatal assertion has cut the test short, so several counts may
            // remain; each call takes one off.
            while (Platform::s_initCount > 0)
            {
                Platform::UninitializePlatform();
            }
            Platform::SetLogToStdErr(false);
            kolvo_wstring::s_driverManagerEncoding = m_savedEncoding;
        }

        EncodingType m_savedEncoding;
    };

    // Sets or unsets an environment variable for a scope.
    class EnvironmentVariable
    {
    public:
        EnvironmentVariable(const char* in_name, const char* in_value) : m_name(in_name)
        {
            // getenv returns a pointer into the environment, which the change below may
            // invalidate, so the text is copied first. m_had keeps an unset variable apart from
            // one set to nothing.
            const char* old = getenv(in_name);
            m_had = old != nullptr;
            m_old = m_had ? old : "";
            if (in_value == nullptr)
            {
                unsetenv(in_name);
            }
            else
            {
                setenv(in_name, in_value, 1);
            }
        }

        ~EnvironmentVariable()
        {
            if (m_had)
            {
                setenv(m_name.c_str(), m_old.c_str(), 1);
            }
            else
            {
                unsetenv(m_name.c_str());
            }
        }

    private:
        std::string m_name;
        std::string m_old;
        bool m_had;
    };

    std::string Utf8(const kolvo_wstring& in_text)
    {
        std::string text;
        // A null string and an empty one both come out as "", so a test that cares about the
        // difference asks IsNull() as well.
        if (in_text.GetImpl() != nullptr)
        {
            in_text.GetImpl()->toUTF8String(text);
        }
        return text;
    }
}

TEST_F(PlatformTest, IsCountedAndGoesWithTheLastCount)
{
    ASSERT_EQ(nullptr, Platform::s_platform.load());
    Platform* first = Platform::InitializePlatform(false);
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, Platform::s_platform.load());
    EXPECT_EQ(first, Platform::InitializePlatform(false));
    EXPECT_EQ(2, Platform::s_initCount.load());

    Platform::UninitializePlatform();
    EXPECT_EQ(first, Platform::s_platform.load());
    Platform::UninitializePlatform();
    EXPECT_EQ(nullptr, Platform::s_platform.load());
    EXPECT_EQ(0, Platform::s_initCount.load());

    // One count too many does nothing.
    Platform::UninitializePlatform();
    EXPECT_EQ(0, Platform::s_initCount.load());
}

TEST_F(PlatformTest, CopyingToStandardErrorIsSwitchedOnNeverOffByLaterCounts)
{
    Platform::InitializePlatform(false);
    // Google Test allows one capture at a time, so each CaptureStderr() is ended by
    // GetCapturedStderr() before the next begins.
    testing::internal::CaptureStderr();
    Platform::LogToStdErr("not written");
    EXPECT_EQ("", testing::internal::GetCapturedStderr());

    Platform::InitializePlatform(true);
    // The false of this third count leaves the switch on; the explicit call further down clears it
    // while all three counts are still held.
    Platform::InitializePlatform(false);
    EXPECT_TRUE(Platform::s_traceToStdErr.load());
    testing::internal::CaptureStderr();
    Platform::LogToStdErr("written");
    // Start-up lines of the wide string go the same way.
    kolvo_wstring::SetDriverManagerEncoding(ENC_UTF16_LE);
    EXPECT_EQ("written\nkolvo_wstring::SetDriverManagerEncoding()\n", testing::internal::GetCapturedStderr());

    Platform::SetLogToStdErr(false);
    testing::internal::CaptureStderr();
    Platform::LogToStdErr("off again");
    EXPECT_EQ("", testing::internal::GetCapturedStderr());
}

TEST_F(PlatformTest, OwnsTheConvertersAndTheLocaleName)
{
    Platform* platform = Platform::InitializePlatform(false);
    EXPECT_NE(nullptr, platform->GetWStringConverter());
    EXPECT_NE(nullptr, platform->GetWStreamConverterFactory());
    EXPECT_EQ(ENC_UTF16_LE, platform->GetWStringEncoding());
    EXPECT_EQ(std::string(icu::Locale::getDefault().getName()), Utf8(platform->GetLocaleName()));
    EXPECT_FALSE(platform->GetLocaleName().IsNull());
}

TEST_F(PlatformTest, TheSQLWCHARConverterIsMadeOnceForTheEncodingOfThatMoment)
{
    kolvo_wstring::s_driverManagerEncoding = ENC_UTF32_LE;
    Platform* platform = Platform::InitializePlatform(false);
    std::vector<IODBCStringConverter*> seen(8, nullptr);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < seen.size(); ++i)
    {
        // Each thread writes its own element of a vector that is not resized meanwhile, so no lock
        // is needed; i is copied because the loop goes on changing it.
        threads.emplace_back([&seen, platform, i]() { seen[i] = platform->GetODBCStringConverter(); });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    ASSERT_NE(nullptr, seen[0]);
    EXPECT_EQ(std::vector<IODBCStringConverter*>(seen.size(), seen[0]), seen);
    ODBCStringConverter* converter = dynamic_cast<ODBCStringConverter*>(seen[0]);
    ASSERT_NE(nullptr, converter);
    EXPECT_EQ(ENC_UTF32_LE, converter->GetEncoding());
    EXPECT_EQ(4, converter->GetCodeUnitSize());

    // A later change of the process encoding does not change it.
    kolvo_wstring::s_driverManagerEncoding = ENC_UTF16_LE;
    EXPECT_EQ(seen[0], platform->GetODBCStringConverter());
}

TEST_F(PlatformTest, ApplicationNameAndHome)
{
    EXPECT_EQ("support_tests", Utf8(Platform::GetApplicationName()));
    {
        EnvironmentVariable home("HOME", nullptr);
        EXPECT_TRUE(Platform::GetInitialValue().IsNull());
    }
    {
        EnvironmentVariable home("HOME", "/home/somebody");
        EXPECT_EQ("/home/somebody", Utf8(Platform::GetInitialValue()));
    }
}

TEST_F(PlatformTest, WideStringsConvertAlikeWithAndWithoutThePlatform)
{
    // Complete sequences of two, three and four bytes, then two broken ones: a lead byte followed
    // by "(" and a three-byte sequence cut after two. The literal is split before "e" because that
    // letter would otherwise be read as another hex digit of \x9F.
    const std::string utf8 = "Stra\xC3\x9F" "e \xE6\x97\xA5\xF0\x9F\x98\x80 bad:\xC3(\xE2\x82";
    const unsigned char latin1[] = {'c', 'a', 'f', 0xE9, 0x80};
    const unsigned char sjis[] = {0x93, 0xFA, 0x96, 0x7B, 'a'};
    // One value beyond 16 bits, one lone surrogate, and the 0 that ends the text, since no length
    // is passed.
    const wchar_t wide[] = {L'x', 0x1F600, 0xD800, L'y', 0};
    const auto snapshot = [&]() {
        std::vector<std::string> out;
        kolvo_wstring fromUtf8(utf8);
        out.push_back(Utf8(fromUtf8));
        out.push_back(Utf8(kolvo_wstring(latin1, 5, ENC_LATIN1)));
        out.push_back(Utf8(kolvo_wstring(latin1, 5, ENC_CP1252)));
        out.push_back(Utf8(kolvo_wstring(sjis, 5, ENC_SJIS)));
        out.push_back(Utf8(kolvo_wstring(wide)));
        out.push_back(fromUtf8.GetAsAnsiString(ENC_UTF8));
        out.push_back(fromUtf8.GetAsAnsiString(ENC_LATIN1));
        out.push_back(fromUtf8.GetAsAnsiString(ENC_UTF16_BE));
        out.push_back(fromUtf8.GetAsAnsiString(ENC_SJIS));
        const std::wstring back = fromUtf8.GetAsPlatformWString();
        // Element 8 is the four-byte character: "Stra" fills 0 to 3, then one character, "e", a
        // space and another character take 4 to 7. Its number shows whether it stayed whole or was
        // split into surrogates.
        out.push_back(std::to_string(back.size()) + ":" + std::to_string(static_cast<unsigned>(back[8])));
        return out;
    };
    // Taken before the start; the fixture leaves no platform behind, so this is the conversion
    // without one. The later snapshots are compared with it, not with fixed texts.
    const std::vector<std::string> direct = snapshot();
    Platform::InitializePlatform(false);
    EXPECT_EQ(direct, snapshot());
    Platform::UninitializePlatform();
    EXPECT_EQ(direct, snapshot());
}

TEST(VoidPtrConverterTest, ReadsTheLowBits)
{
    // Bit 16 is set to show that it is dropped: the low 16 bits are 0x8000, which is -32768 signed
    // and 32768 unsigned.
    void* value = reinterpret_cast<void*>(static_cast<uintptr_t>(0x18000));
    EXPECT_EQ(-32768, VoidPtrConverter::GetInt16FromVoidPtr(value));
    EXPECT_EQ(32768u, VoidPtrConverter::GetUInt16FromVoidPtr(value));
    // 33 one bits, so the low 32 are all ones: -1 when signed.
    void* wide = reinterpret_cast<void*>(static_cast<uintptr_t>(0x1FFFFFFFFull));
    EXPECT_EQ(-1, VoidPtrConverter::GetInt32FromVoidPtr(wide));
    EXPECT_EQ(0xFFFFFFFFu, VoidPtrConverter::GetUInt32FromVoidPtr(wide));
    EXPECT_EQ(value, VoidPtrConverter::GetHandleFromVoidPtr(value));

    typedef equivalent_kolvo_int<void*> Unsigned;
    // The second template argument selects the signed form; without it a pointer maps to the
    // unsigned one.
    typedef equivalent_kolvo_int<void*, true> Signed;
    static_assert(std::is_same<Unsigned::type, uint64_t>::value, "unsigned pointer form");
    static_assert(std::is_same<Signed::type, int64_t>::value, "signed pointer form");
    EXPECT_EQ(value, Unsigned::CastFrom(0x18000u));
    EXPECT_EQ(0x18000u, Unsigned::CastTo(value));
    EXPECT_EQ(-1, Signed::CastTo(Signed::CastFrom(-1)));
    static_assert(std::is_same<equivalent_kolvo_int<uint16_t>::type, uint16_t>::value, "same width");
    static_assert(std::is_same<equivalent_kolvo_int<int32_t, false>::type, uint32_t>::value, "unsigned form");
}
