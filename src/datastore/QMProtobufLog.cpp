#include "datastore/QMProtobufLog.h"

#include "datastore/QMDriver.h"
#include "datastore/QMGlobals.h"
#include "support/ILogger.h"

#include <google/protobuf/stubs/logging.h>

#include <mutex>
#include <string>

namespace Kolvo
{
namespace Quillmarsh
{
    namespace
    {
        // Constant-initialised and never destroyed, so that the handler and
        // the removal at process exit find them whatever the order of the
        // process's tear-down.
        std::mutex g_lock;
        QMDriver* g_driver = nullptr;
        google::protobuf::LogHandler* g_previous = nullptr;

        // The protocol's package: every message and field of it is named so.
        const char PROTOCOL_PACKAGE[] = "PelloxDataMessage.";

        void Handle(google::protobuf::LogLevel in_level, const char* in_file, int in_line, const std::string& in_message)
        {
            std::lock_guard<std::mutex> lock(g_lock);
            if ((nullptr == g_driver) || (std::string::npos == in_message.find(PROTOCOL_PACKAGE)))
            {
                if (nullptr != g_previous)
                {
                    g_previous(in_level, in_file, in_line, in_message);
                }
                return;
            }
            try
            {
                Support::ILogger* log = g_driver->GetDriverLog();
                const std::string text = "libprotobuf " + std::string(in_file) + ":" + std::to_string(in_line) + ": " + in_message;
                switch (in_level)
                {
                case google::protobuf::LOGLEVEL_INFO:
                    log->LogInfo(QM_LOG_NAMESPACE, "QMProtobufLog", "Handle", "%s", text.c_str());
                    break;
                case google::protobuf::LOGLEVEL_FATAL:
                    log->LogFatal(QM_LOG_NAMESPACE, "QMProtobufLog", "Handle", "%s", text.c_str());
                    break;
                default:
                    log->LogWarning(QM_LOG_NAMESPACE, "QMProtobufLog", "Handle", "%s", text.c_str());
                    break;
                }
            }
            catch (...)
            {
                // A line that cannot be written is lost; the runtime goes on.
            }
        }
    }

    void QMProtobufLog::Install(QMDriver* in_driver)
    {
        std::lock_guard<std::mutex> lock(g_lock);
        if (nullptr == g_driver)
        {
            g_previous = google::protobuf::SetLogHandler(&Handle);
        }
        g_driver = in_driver;
    }

    void QMProtobufLog::Remove(QMDriver* in_driver)
    {
        std::lock_guard<std::mutex> lock(g_lock);
        if (in_driver != g_driver)
        {
            return;
        }
        g_driver = nullptr;
        // Put back what was there before, unless someone has replaced this
        // handler meanwhile: theirs stays.
        google::protobuf::LogHandler* current = google::protobuf::SetLogHandler(g_previous);
        if (current != &Handle)
        {
            google::protobuf::SetLogHandler(current);
        }
    }
}
}
