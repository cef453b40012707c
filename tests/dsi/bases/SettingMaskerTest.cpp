// The masks of a connection's settings in log lines, in every locale: the
// user name's key and every key that names a password are masked by the rule
// the driver matches keys by, keys that hold an i among them, which the
// Turkish and Azerbaijani locales map otherwise ("uid" is no "UID" there by
// the C library's or the Unicode library's default rules).
#include "dsi/bases/BaseTestDataStore.h"
#include "support/EveryLocale.h"

#include "dsi/SettingMasker.h"
#include "support/kolvo_wstring.h"

#include <gtest/gtest.h>

#include <string>

using namespace Kolvo::DSI;
using namespace Kolvo::Support;
using namespace KolvoTest;

namespace
{
    kolvo_wstring U8(const std::string& in_text)
    {
        kolvo_wstring text;
        text.SetFromUTF8(in_text.data(), static_cast<int>(in_text.size()));
        return text;
    }

    class SettingMaskerTest : public ::testing::Test
    {
    protected:
        void TearDown() override { LeaveLocales(); }
    };
}

TEST_F(SettingMaskerTest, KeysWithAnIAreMaskedAlikeInEveryLocale)
{
    BaseTestDataStore store;
    const struct
    {
        std::string key;
        // By a connection: the user name's key and the passwords'.
        bool masked;
        // With no connection: the passwords' alone.
        bool namesPassword;
    } cases[] = {
        { "UID", true, false },
        { "uid", true, false },
        { "Uid", true, false },
        { "uId", true, false },
        { "u\xC4\xB1" "d", true, false },  // uıd
        { "U\xC4\xB1" "D", true, false },  // UıD
        { "pwd", true, true },
        { "PWD", true, true },
        { "Password", true, true },
        { "ProxyPwd", true, true },
        { "KeyStorePassword", true, true },
        { "PasswordInfo", true, true },
        { "pa\xC5\xBF\xC5\xBFword", true, true },  // paſſword
        // Not the user name's key: its capital İ is no I, and neither an
        // i's nor a dotless ı's mapping makes the others UID.
        { "U\xC4\xB0" "D", false, false },  // UİD
        { "u\xC4\xB0" "d", false, false },  // uİd
        { "uidx", false, false },
        { "Driver", false, false },
        { "LogLevel", false, false },
        { "ServerInfo", false, false },
        { "p\xC3\xA4ssword", false, false },  // pässword
    };
    InEveryLocale([&] {
        for (const auto& c : cases)
        {
            SCOPED_TRACE(c.key);
            const kolvo_wstring key = U8(c.key);
            const kolvo_wstring value(L"Hush7Word");
            EXPECT_EQ(c.masked ? "***" : "Hush7Word", SettingMasker::ForLog(store.m_connection.get(), key, value, "***"));
            EXPECT_EQ(c.masked, store.m_connection->IsSensitiveAttribute(key));
            EXPECT_EQ(c.namesPassword ? "***" : "Hush7Word", SettingMasker::ForLog(nullptr, key, value, "***"));
            EXPECT_EQ(c.namesPassword, SettingMasker::NamesPassword(key));
        }
    });
}
