// The settings reader for tests of this layer: created once per process over
// an empty settings file (so no file of the machine is read), with scoped
// in-memory values that a test sets and that are restored afterwards.
#ifndef KOLVO_TESTS_DSI_TESTSETTINGS_H
#define KOLVO_TESTS_DSI_TESTSETTINGS_H

#include "platform/KolvoSettingReader.h"

#include <string>

namespace KolvoTest
{
    // Idempotent; call before anything reads a setting.
    void UseTestSettings();

    // The directory of the running test binary, with a trailing "/".
    std::string TestBinaryDirectory();

    // A setting's value for the scope; the previous value comes back after.
    class ScopedSetting
    {
    public:
        ScopedSetting(const std::string& in_key, const std::string& in_value) :
            m_key(in_key)
        {
            UseTestSettings();
            m_previous = Kolvo::Support::KolvoSettingReader::ReadSetting(in_key);
            Kolvo::Support::KolvoSettingReader::SetSetting(in_key, in_value);
        }

        ~ScopedSetting() { Kolvo::Support::KolvoSettingReader::SetSetting(m_key, m_previous); }

        ScopedSetting(const ScopedSetting&) = delete;
        ScopedSetting& operator=(const ScopedSetting&) = delete;

    private:
        std::string m_key;
        std::string m_previous;
    };
}

#endif
