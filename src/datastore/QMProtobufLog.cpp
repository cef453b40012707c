#include "datastore/QMProtobufLog.h"

#include "datastore/QMDriver.h"
#include "datastore/QMGlobals.h"
#include "platform/StepUtilities.h"
#include "support/ILogger.h"

#include <google/protobuf/stubs/logging.h>

#include <condition_variable>
#include <mutex>
#include <string>

namespace Kolvo
{
namespace Quillmarsh
{
    using Support::StepUtilities;

    namespace
    {
        // Constant-initialised and never destroyed, so that the handler and
        // the removal at process exit find them whatever the order of the
        // process's tear-down.
        std::mutex g_lock;
        QMDriver* g_driver = nullptr;
        google::protobuf::LogHandler* g_previous = nullptr;
        // Lines being written to a driver's log outside the lock.
        int g_writers = 0;

        // Told when the last line being written is done; never destroyed
        // either.
        std::condition_variable& WritersDone()
        {
            static std::condition_variable* done = new std::condition_variable();
            return *done;
        }

        // The protocol's package: every message and field of it is named so.
        const char PROTOCOL_PACKAGE[] = "PelloxDataMessage.";

        void Write(QMDriver* in_driver, google::protobuf::LogLevel in_level, const char* in_file, int in_line, const std::string& in_message)
        {
            try
            {
                Support::ILogger* log = in_driver->GetDriverLog();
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

        // Only the choice is made under the lock: the handler before may log
        // through protobuf itself, which comes back here on this thread.
        void Handle(google::protobuf::LogLevel in_level, const char* in_file, int in_line, const std::string& in_message)
        {
            const bool aboutTheProtocol = (std::string::npos != in_message.find(PROTOCOL_PACKAGE));
            QMDriver* driver = nullptr;
            google::protobuf::LogHandler* previous = nullptr;
            {
                std::lock_guard<std::mutex> lock(g_lock);
                if (aboutTheProtocol && (nullptr != g_driver))
                {
                    driver = g_driver;
                    ++g_writers;
                }
                else
                {
                    previous = g_previous;
                }
            }
            if (nullptr == driver)
            {
                if (nullptr != previous)
                {
                    previous(in_level, in_file, in_line, in_message);
                }
                return;
            }
            StepUtilities::SendStepMessage("WriteProtobufLine_Handle");
            Write(driver, in_level, in_file, in_line, in_message);
            {
                std::lock_guard<std::mutex> lock(g_lock);
                --g_writers;
            }
            WritersDone().notify_all();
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
        std::unique_lock<std::mutex> lock(g_lock);
        const bool installed = (in_driver == g_driver);
        if (installed)
        {
            g_driver = nullptr;
        }
        // A line may still be going into this driver's log: the driver and
        // its log stay until it is written.
        WritersDone().wait(lock, [] { return 0 == g_writers; });
        if (!installed)
        {
            return;
        }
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
