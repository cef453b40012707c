// The end of a call's output that may post a record, such as an ANSI
// getter's cut of the text its wide call hands back, with its 01004. Posted
// once the call's frame has let the handle go, the record would land among
// the records of the handle's next call, maybe another thread's, which would
// then answer SQL_SUCCESS_WITH_INFO for it; and that call's clear could
// take it from its own call. So the caller installs the end before it makes
// the call, the first frame the call enters on the thread takes it, and
// that frame finishes it under its lock, into the call's records, before it
// decides the call's answer.
//
// An output may also take the text the call writes into the buffer the
// caller lent it: the writer of a call's text (KolvoWStringHelper) hands
// the text itself over instead, whatever the call's own length types can
// hold.
#ifndef KOLVO_ODBC_CALLOUTPUT_H
#define KOLVO_ODBC_CALLOUTPUT_H

#include <sql.h>

#include <cstdint>

namespace Kolvo
{
namespace Support
{
    class kolvo_wstring;
}

namespace ODBC
{
    class DiagManager;

    class CallOutput
    {
    public:
        CallOutput(const CallOutput&) = delete;
        CallOutput& operator=(const CallOutput&) = delete;

        // This thread's output for the call it makes next, until the scope
        // ends.
        class Installed
        {
        public:
            explicit Installed(CallOutput& io_output) : m_outer(s_installed) { s_installed = &io_output; }
            ~Installed() { s_installed = m_outer; }
            Installed(const Installed&) = delete;
            Installed& operator=(const Installed&) = delete;

        private:
            CallOutput* m_outer;
        };

        // A frame's hold of the output, from the frame's entry: a frame nested
        // in it finds none. in_take false: a frame that leaves the output to
        // the frame nested in it.
        class Taken
        {
        public:
            explicit Taken(bool in_take = true) : m_output(nullptr)
            {
                CallOutput* installed = s_installed;
                if (installed != nullptr && in_take && !installed->m_inFrame)
                {
                    installed->m_inFrame = true;
                    m_output = installed;
                }
            }
            Taken(const Taken&) = delete;
            Taken& operator=(const Taken&) = delete;

            // Under the frame's lock, once the call has answered in_result:
            // the answer with the output finished.
            SQLRETURN Finish(SQLRETURN in_result, DiagManager* io_records)
            {
                return (m_output != nullptr) ? m_output->FinishOnce(in_result, io_records) : in_result;
            }

        private:
            CallOutput* m_output;
        };

        // The output installed on this thread that takes the text written
        // into in_buffer (null too), the buffer it lent the call; null when
        // there is none.
        static CallOutput* TakerOf(const void* in_buffer)
        {
            CallOutput* installed = s_installed;
            return (installed != nullptr && installed->m_lent == in_buffer) ? installed : nullptr;
        }

        // The whole text the call wrote into the lent buffer, taken in place
        // of the buffer (again at each write); whether the output cuts it,
        // and its length as the output counts it.
        virtual bool TakeText(const Support::kolvo_wstring& in_text, int64_t& out_length) = 0;

        // The output finished into io_records (null: they are not the
        // call's, and nothing is posted), for a call that answered in_result;
        // the call's answer. Only the first finish does anything.
        SQLRETURN FinishOnce(SQLRETURN in_result, DiagManager* io_records)
        {
            if (m_finished)
            {
                return in_result;
            }
            m_finished = true;
            return Finish(in_result, io_records);
        }

    protected:
        // in_lent: the buffer lent to the call, whose text the output takes.
        explicit CallOutput(const void* in_lent) : m_lent(in_lent), m_inFrame(false), m_finished(false) {}
        ~CallOutput() = default;

        virtual SQLRETURN Finish(SQLRETURN in_result, DiagManager* io_records) = 0;

    private:
        // The output installed for the thread's call. In the static TLS
        // block, so a read is a load off the thread pointer: every frame
        // reads it, and every write of a call's text. It only ever points at
        // a caller's object on the stack.
        static inline thread_local CallOutput* s_installed __attribute__((tls_model("initial-exec"))) = nullptr;

        const void* m_lent;
        // A frame took the output.
        bool m_inFrame;
        bool m_finished;
    };
}
}

#endif
