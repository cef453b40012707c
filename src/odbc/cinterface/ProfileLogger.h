// The first object of every exported function's frame and of the
// dispatcher: it makes sure the driver is initialised and writes the
// call's entry and exit, as trace records and (at TRACE level) as lines of
// the driver log under the empty namespace, the class "CInterface" and the
// exported function's name.
#ifndef KOLVO_ODBC_PROFILELOGGER_H
#define KOLVO_ODBC_PROFILELOGGER_H

namespace Kolvo
{
namespace Support
{
    class ILogger;
}

namespace ODBC
{
    class Driver;

    class ProfileLogger
    {
    public:
        explicit ProfileLogger(const char* in_functionName) noexcept;
        ~ProfileLogger();

        ProfileLogger(const ProfileLogger&) = delete;
        ProfileLogger& operator=(const ProfileLogger&) = delete;

        // Null when the driver could not be initialised.
        Support::ILogger* GetLog() const { return m_log; }
        Driver* GetDriver() const { return m_driver; }

    private:
        const char* m_functionName;
        Driver* m_driver;
        Support::ILogger* m_log;
    };
}
}

#endif
