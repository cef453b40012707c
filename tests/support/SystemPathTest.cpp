// A path crosses between the system's bytes and kolvo_wstring and comes back
// byte for byte, whatever the bytes; U+0000 is never let through.
#include "support/SystemPath.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

using Kolvo::Support::kolvo_wstring;
using Kolvo::Support::SystemPath;

namespace
{
    std::vector<unsigned> Units(const kolvo_wstring& in_text)
    {
        std::vector<unsigned> units;
        for (int32_t i = 0; i < in_text.GetLength(); ++i)
        {
            units.push_back(in_text.CodeUnitAt(i));
        }
        return units;
    }
}

// Each byte string decodes to the units shown and comes back as it was:
// valid UTF-8 as its characters, every byte outside valid UTF-8 (a Latin-1
// name, a cut or overlong sequence, an encoded surrogate, a lead byte that
// never begins one) as U+DC00 plus the byte.
TEST(SystemPath, EveryByteStringComesBackAsItWas)
{
    const struct
    {
        const char* m_name;
        std::string m_bytes;
        std::vector<unsigned> m_units;
    } cases[] = {
        { "empty", "", {} },
        { "ASCII", "/tmp/a b", { '/', 't', 'm', 'p', '/', 'a', ' ', 'b' } },
        { "two, three and four bytes", "\xC3\xBC\xE2\x82\xAC\xF0\x9F\x98\x80", { 0xFC, 0x20AC, 0xD83D, 0xDE00 } },
        { "Latin-1", "s\xFC" "r\xFC" "c\xFC", { 's', 0xDCFC, 'r', 0xDCFC, 'c', 0xDCFC } },
        { "Latin-1 before a continuation", "\xFC\xBC", { 0xDCFC, 0xDCBC } },
        { "cut sequence at the end", "a\xE2\x82", { 'a', 0xDCE2, 0xDC82 } },
        { "cut sequence inside", "\xE2\x82z", { 0xDCE2, 0xDC82, 'z' } },
        { "overlong", "\xC0\xAF\xE0\x80\xAF", { 0xDCC0, 0xDCAF, 0xDCE0, 0xDC80, 0xDCAF } },
        { "encoded surrogate", "\xED\xA0\x80", { 0xDCED, 0xDCA0, 0xDC80 } },
        { "above U+10FFFF", "\xF4\x90\x80\x80", { 0xDCF4, 0xDC90, 0xDC80, 0xDC80 } },
        { "bytes that begin nothing", "\xF5\xFF\x80", { 0xDCF5, 0xDCFF, 0xDC80 } },
        { "highest and lowest of each length", "\x7F\xC2\x80\xEF\xBF\xBF\xF4\x8F\xBF\xBF", { 0x7F, 0x80, 0xFFFF, 0xDBFF, 0xDFFF } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        const kolvo_wstring text = SystemPath::ToText(c.m_bytes);
        EXPECT_FALSE(text.IsNull());
        EXPECT_EQ(c.m_units, Units(text));
        std::string back = "garbage";
        EXPECT_TRUE(SystemPath::ToBytes(text, back));
        EXPECT_EQ(c.m_bytes, back);
        // Cut and joined as paths are.
        const kolvo_wstring joined = text + kolvo_wstring(L"/") + text;
        EXPECT_TRUE(SystemPath::ToBytes(joined, back));
        EXPECT_EQ(c.m_bytes + "/" + c.m_bytes, back);
    }
    EXPECT_TRUE(SystemPath::ToText(static_cast<const char*>(nullptr)).IsNull());
}

// U+0000 anywhere refuses the whole path rather than cut it; a surrogate
// that carries no byte becomes U+FFFD.
TEST(SystemPath, ANulIsRefusedAndAStraySurrogateReplaced)
{
    for (const kolvo_wstring& text : { kolvo_wstring(L"/tmp/victim.txt") + kolvo_wstring(std::wstring(1, L'\0')) + kolvo_wstring(L"/x"),
             kolvo_wstring(std::wstring(1, L'\0')) })
    {
        std::string bytes = "garbage";
        errno = 0;
        EXPECT_FALSE(SystemPath::ToBytes(text, bytes));
        EXPECT_EQ(EINVAL, errno);
        EXPECT_EQ("", bytes);
    }
    kolvo_wstring stray;
    UChar* units = stray.GetWritableBuffer(6 * 2);
    const UChar written[] = { 'a', 0xD800, 'b', 0xDC00, 0xDC7F, 0xDFFF };
    std::copy(std::begin(written), std::end(written), units);
    stray.ReleaseWritableBuffer(6 * 2);
    std::string bytes;
    EXPECT_TRUE(SystemPath::ToBytes(stray, bytes));
    EXPECT_EQ("a\xEF\xBF\xBD" "b\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD", bytes);
    EXPECT_TRUE(SystemPath::ToBytes(kolvo_wstring(), bytes));
    EXPECT_EQ("", bytes);
}
