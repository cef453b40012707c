#include "datastore/QMProtobufLog.h"

#include "datastore/QMDriver.h"
#include "datastore/QMGlobals.h"
#include "platform/StepUtilities.h"
#include "support/ILogger.h"
#include "support/ProcessLocal.h"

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
        // The handler's state, one per process and never destroyed, so that
        // the handler and a removal at exit find it whatever the order of the
        // process's tear-down, and a forked child never waits for a line that
        // a thread of its parent was writing.
        struct State
        {
            std::mutex m_lock;
            QMDriver* m_driver = nullptr;
            google::protobuf::LogHandler* m_previous = nullptr;
            // Lines being written to a driver's log outside the lock.
            int m_writers = 0;
            // Told when the last line being written is done.
            std::condition_variable m_writersDone;
        };

        State* MakeState();
        Support::ProcessLocal<State> s_state(&MakeState);

        State* MakeState()
        {
            State* state = new State();
            // A forked child passes the lines it does not take to whoever the
            // parent passed them to: the handler stays installed in protobuf.
            s_state.ForEachInherited([state](const State& in_inherited) {
                state->m_previous = in_inherited.m_previous;
                return false;
            });
            return state;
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
            State& state = s_state.Get();
            QMDriver* driver = nullptr;
            google::protobuf::LogHandler* previous = nullptr;
            {
                std::lock_guard<std::mutex> lock(state.m_lock);
                if (aboutTheProtocol && (nullptr != state.m_driver))
                {
                    driver = state.m_driver;
                    ++state.m_writers;
                }
                else
                {
                    previous = state.m_previous;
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
                std::lock_guard<std::mutex> lock(state.m_lock);
                --state.m_writers;
            }
            state.m_writersDone.notify_all();
        }
    }

    void QMProtobufLog::Install(QMDriver* in_driver)
    {
        State& state = s_state.Get();
        std::lock_guard<std::mutex> lock(state.m_lock);
        if (nullptr == state.m_driver)
        {
            google::protobuf::LogHandler* previous = google::protobuf::SetLogHandler(&Handle);
            // Installed already by the process this one was forked from:
            // what came before it is known.
            if (previous != &Handle)
            {
                state.m_previous = previous;
            }
        }
        state.m_driver = in_driver;
    }

    void QMProtobufLog::Remove(QMDriver* in_driver)
    {
        State& state = s_state.Get();
        std::unique_lock<std::mutex> lock(state.m_lock);
        const bool installed = (in_driver == state.m_driver);
        if (installed)
        {
            state.m_driver = nullptr;
        }
        // A line may still be going into this driver's log: the driver and
        // its log stay until it is written.
        state.m_writersDone.wait(lock, [&state] { return 0 == state.m_writers; });
        if (!installed)
        {
            return;
        }
        // Put back what was there before, unless someone has replaced this
        // handler meanwhile: theirs stays.
        google::protobuf::LogHandler* current = google::protobuf::SetLogHandler(state.m_previous);
        if (current != &Handle)
        {
            google::protobuf::SetLogHandler(current);
        }
    }
}
}
