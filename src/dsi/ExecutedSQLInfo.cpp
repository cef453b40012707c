/*
 * Defines the constants for the known statement kinds by expanding the header's list macro, so a
 * kind added to that list needs no edit here.
 */
#include "dsi/ExecutedSQLInfo.h"

#include <utility>

namespace Kolvo
{
namespace DSI
{
    using Support::Immortal;
    using Support::kolvo_wstring;

    // Constant-initialised, so usable from every translation unit at any time.
    const Immortal<ExecutedSQLInfo> ExecutedSQLInfo::UNKNOWN_STATEMENT;
// The entry for INSERT becomes ExecutedSQLInfo::INSERT, whose lambda creates the object with code
// 50.
#define KOLVO_EXECUTED_SQL_DEFINE(name, code, text) \
    const Immortal<ExecutedSQLInfo> ExecutedSQLInfo::name([] { return new ExecutedSQLInfo(code, kolvo_wstring(text)); });
    KOLVO_EXECUTED_SQL_KINDS(KOLVO_EXECUTED_SQL_DEFINE)
#undef KOLVO_EXECUTED_SQL_DEFINE

    ExecutedSQLInfo::ExecutedSQLInfo() : m_code(0)
    {
    }

    ExecutedSQLInfo::ExecutedSQLInfo(short in_code, kolvo_wstring in_description) :
        m_code(in_code), m_description(std::move(in_description))
    {
    }
}
}
