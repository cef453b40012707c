// A message source of fixed texts: "<key>" becomes "text of <key>" with the
// parameters after it, native code 7; keys marked missing give "no message
// <key>" and -1, as a message source answers for a key it lacks. It counts
// its lookups.
#ifndef KOLVO_TESTS_ODBC_FIXEDMESSAGESOURCE_H
#define KOLVO_TESTS_ODBC_FIXEDMESSAGESOURCE_H

#include "support/IMessageSource.h"

#include <atomic>
#include <set>
#include <string>
#include <vector>

namespace KolvoTest
{
    // Answers message lookups with text built from the key and parameters, so tests can predict it
    // without real message files. The shorter LoadMessage overloads pass on to the full one,
    // supplying an empty parameter list or a native code they throw away. The full one does the
    // counting and decides whether a message is missing.
    class FixedMessageSource : public Kolvo::Support::IMessageSource
    {
    public:
        explicit FixedMessageSource(std::set<std::string> in_missing = {}) : m_missing(std::move(in_missing)), m_lookups(0) {}

        // Gives 7 even for a key marked missing, and does not count as a lookup.
        int GetNativeErrorCode(const Kolvo::Support::kolvo_wstring&, int) override { return 7; }

        void LoadMessage(const std::string& in_locale, const Kolvo::Support::kolvo_wstring& in_key, int in_componentId,
            Kolvo::Support::kolvo_wstring& out_text) override
        {
            int native = 0;
            LoadMessage(in_locale, in_key, in_componentId, {}, out_text, native);
        }

        void LoadMessage(const std::string& in_locale, const Kolvo::Support::kolvo_wstring& in_key, int in_componentId,
            Kolvo::Support::kolvo_wstring& out_text, int& out_nativeErrCode) override
        {
            LoadMessage(in_locale, in_key, in_componentId, {}, out_text, out_nativeErrCode);
        }

        void LoadMessage(const std::string& in_locale, const Kolvo::Support::kolvo_wstring& in_key, int in_componentId,
            const std::vector<Kolvo::Support::kolvo_wstring>& in_params, Kolvo::Support::kolvo_wstring& out_text) override
        {
            int native = 0;
            LoadMessage(in_locale, in_key, in_componentId, in_params, out_text, native);
        }

        void LoadMessage(const std::string& in_locale,
            const Kolvo::Support::kolvo_wstring& in_key,
            int,
            const std::vector<Kolvo::Support::kolvo_wstring>& in_params,
            Kolvo::Support::kolvo_wstring& out_text,
            int& out_nativeErrCode) override
        {
            // Every overload ends here exactly once, so one load adds one, whether or not the
            // message is found.
            ++m_lookups;
            const std::string key = in_key.GetAsAnsiString(Kolvo::Support::ENC_UTF8);
            // The set is also compared with the locale: putting a locale's name in it makes all
            // lookups in that locale fail.
            if (m_missing.count(key) != 0 || m_missing.count(in_locale) != 0)
            {
                out_text = Kolvo::Support::kolvo_wstring("no message " + key);
                out_nativeErrCode = -1;
                return;
            }
            std::string text = "text of " + key;
            // Parameters follow in order, each after a blank: key K with a and b gives "text of K
            // a b".
            for (const Kolvo::Support::kolvo_wstring& param : in_params)
            {
                text += " " + param.GetAsAnsiString(Kolvo::Support::ENC_UTF8);
            }
            out_text = Kolvo::Support::kolvo_wstring(text);
            out_nativeErrCode = 7;
        }

        int GetLookups() const { return m_lookups.load(); }

    private:
        // Filled by the constructor and only read afterwards.
        std::set<std::string> m_missing;
        // Atomic so that lookups from several threads are all counted.
        std::atomic<int> m_lookups;
    };
}

#endif
