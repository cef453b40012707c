#include "dsi/ExecutedSQLInfo.h"

#include <utility>

namespace Kolvo
{
namespace DSI
{
    using Support::kolvo_wstring;

    const ExecutedSQLInfo ExecutedSQLInfo::UNKNOWN_STATEMENT(ConstantTag(), 0, nullptr);
#define KOLVO_EXECUTED_SQL_DEFINE(name, code, text) const ExecutedSQLInfo ExecutedSQLInfo::name(ConstantTag(), code, text);
    KOLVO_EXECUTED_SQL_KINDS(KOLVO_EXECUTED_SQL_DEFINE)
#undef KOLVO_EXECUTED_SQL_DEFINE

    ExecutedSQLInfo::ExecutedSQLInfo() : m_code(0), m_text(nullptr), m_description(new kolvo_wstring())
    {
    }

    ExecutedSQLInfo::ExecutedSQLInfo(short in_code, kolvo_wstring in_description) :
        m_code(in_code),
        m_text(nullptr),
        m_description(new kolvo_wstring(std::move(in_description)))
    {
    }

    ExecutedSQLInfo::ExecutedSQLInfo(const ExecutedSQLInfo& in_other) :
        m_code(in_other.m_code),
        m_text(nullptr),
        m_description(new kolvo_wstring(in_other.GetDescription()))
    {
    }

    ExecutedSQLInfo& ExecutedSQLInfo::operator=(const ExecutedSQLInfo& in_other)
    {
        if (this != &in_other)
        {
            kolvo_wstring* copy = new kolvo_wstring(in_other.GetDescription());
            m_code = in_other.m_code;
            m_text = nullptr;
            delete m_description.exchange(copy);
        }
        return *this;
    }

    ExecutedSQLInfo::~ExecutedSQLInfo()
    {
        delete m_description.load();
    }

    const kolvo_wstring& ExecutedSQLInfo::GetDescription() const
    {
        kolvo_wstring* description = m_description.load(std::memory_order_acquire);
        if (description == nullptr)
        {
            // Two first readers may race: one string wins, the other is dropped.
            kolvo_wstring* made = new kolvo_wstring(m_text);
            if (m_description.compare_exchange_strong(description, made, std::memory_order_acq_rel))
            {
                description = made;
            }
            else
            {
                delete made;
            }
        }
        return *description;
    }
}
}
