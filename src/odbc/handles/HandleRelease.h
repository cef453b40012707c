// The one way that a free, a disconnect or a reset lets handles go, so that
// none decides after it has waited for anything or changed anything.
//
// The handles to go are sealed first: a call that comes meanwhile waits, and
// each seal tells whether a call other than the releasing call's own was
// inside. Then the release decides:
// - Refuse: the refusal's record, if it has one, is posted while the
//   handles are still sealed, where only the refusing call reads it; then
//   they are opened again. Nothing has changed.
// - Close: calls that come from now on find no handle, as they will once the
//   objects are gone. The releasing call then removes the objects.
// - Close until the end: the same, for a call that removes the objects in a
//   body that may fail (a disconnect, a reset). It forgets each object here
//   before it goes, and the release, as it ends, opens again those left.
// A release that ends undecided (an exception on the way, or handles sealed
// only to be kept still while others go) opens what it sealed.
#ifndef KOLVO_ODBC_HANDLERELEASE_H
#define KOLVO_ODBC_HANDLERELEASE_H

#include <cstdint>
#include <vector>

namespace Kolvo
{
namespace Support
{
    class ErrorException;
}

namespace ODBC
{
    class DiagManager;
    class Driver;
    class Statement;

    class HandleRelease
    {
    public:
        explicit HandleRelease(Driver& io_driver) : m_driver(io_driver) {}
        ~HandleRelease();

        HandleRelease(const HandleRelease&) = delete;
        HandleRelease& operator=(const HandleRelease&) = delete;

        // Each seal answers whether no call was inside the handle but
        // in_ownCalls of the releasing call's (see HandleUse::HeldCalls).
        bool SealEnvironment(void* in_handle);
        bool SealConnection(void* in_handle, uint32_t in_ownCalls);
        // The statement's handle and its implicit descriptors';
        // out_statementIdle: whether no call but those was inside the
        // statement's own handle.
        bool SealStatement(Statement& io_statement, uint32_t in_ownCalls, bool& out_statementIdle);
        bool SealAppDescriptor(void* in_handle, uint32_t in_ownCalls);

        // The record posted to io_records (cleared first) when they are
        // given, then every handle sealed opened again.
        void Refuse(DiagManager* io_records, Support::ErrorException in_error);
        // Opened again, no record: the call inside owns the records.
        void Refuse();
        // Every handle sealed closed.
        void Close();
        // Every handle sealed closed until the release ends, which opens
        // again those not forgotten meanwhile.
        void CloseUntilEnd();
        // The object goes, or went: its handles are not opened again. By
        // handle for any object but a statement, whose implicit
        // descriptors' handles go with it.
        void Forget(const Statement& in_statement);
        void Forget(void* in_handle);
        // Every handle still sealed or closed until the end opened again; the
        // release then has none left, as at its destruction.
        void End();

    private:
        enum Kind
        {
            ENVIRONMENT,
            CONNECTION,
            STATEMENT,
            APP_DESCRIPTOR
        };
        struct Sealed
        {
            Kind m_kind;
            void* m_handle;
            Statement* m_statement;
        };

        // Every handle sealed closed, or opened; the release has none left.
        void EndSeals(bool in_close);
        // One sealed object's handles closed, or opened.
        void CloseOrOpen(const Sealed& in_sealed, bool in_close);

        Driver& m_driver;
        std::vector<Sealed> m_sealed;
    };
}
}

#endif
