/*
 * Prepares the test process once and moves text between UTF-8 strings and SQLWCHAR byte buffers.
 * NewMessageSource runs the setup itself; the text helpers only read
 * kolvo_wstring::s_driverManagerEncoding, so a buffer must be written and read under the same
 * value of it.
 */
#include "odbc/OdbcTestSupport.h"

#include "dsi/TestSettings.h"
#include "dsi/messages/DSIMessageSource.h"
#include "support/EncodingInfo.h"
#include "support/Platform.h"

#include <cstring>

namespace KolvoTest
{
    using namespace Kolvo::Support;

    void UseOdbcTestProcess()
    {
        // The initialiser of a local static runs once, on the first call, even if several threads
        // arrive together.
        static const bool ready = [] {
            UseTestSettings();
            Platform::InitializePlatform(false);
            return true;
        }();
        (void)ready;
    }

    SharedPtr<IMessageSource> NewMessageSource()
    {
        UseOdbcTestProcess();
        return SharedPtr<IMessageSource>(new Kolvo::DSI::DSIMessageSource(true));
    }

    int UnitSize()
    {
        return EncodingInfo::GetNumBytesInCodeUnit(kolvo_wstring::s_driverManagerEncoding);
    }

    std::vector<unsigned char> SqlWcharBuffer(size_t in_units)
    {
        // With 2-byte units, 16 units give (16 + 4) * 2 = 40 bytes.
        return std::vector<unsigned char>((in_units + 4) * UnitSize(), 0);
    }

    std::string ReadSqlWchar(const void* in_buffer, int in_units)
    {
        const unsigned char* bytes = static_cast<const unsigned char*>(in_buffer);
        const int unit = UnitSize();
        static const unsigned char zero[4] = {};
        int count = 0;
        if (in_units < 0)
        {
            // Any negative count comes here. The scan has no bound, so the buffer must hold a zero
            // unit.
            while (memcmp(bytes + count * unit, zero, unit) != 0)
            {
                ++count;
            }
        }
        else
        {
            count = in_units;
        }
        return Utf8(kolvo_wstring(bytes, count * unit, kolvo_wstring::s_driverManagerEncoding));
    }

    std::vector<unsigned char> ToSqlWchar(const std::string& in_utf8)
    {
        kolvo_wstring text;
        text.SetFromUTF8(in_utf8);
        std::string encoded = text.GetAsAnsiString(kolvo_wstring::s_driverManagerEncoding);
        // The terminator is one whole unit: "AB" takes 6 bytes with 2-byte units.
        encoded.append(UnitSize(), '\0');
        return std::vector<unsigned char>(encoded.begin(), encoded.end());
    }

    std::string Utf8(const kolvo_wstring& in_text)
    {
        return in_text.GetAsAnsiString(ENC_UTF8);
    }
}
