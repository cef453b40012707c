/*
 * Keeps a borrowed value holder and its type together for the derived adaptors.
 */
#include "odbc/dataprocessing/OutputDataSourceAdaptor.h"

#include "typeddata/SqlData.h"

namespace Kolvo
{
namespace ODBC
{
    OutputDataSourceAdaptor::OutputDataSourceAdaptor(Support::SqlData* in_value, unsigned short in_number) :
        m_value(nullptr),
        m_sourceType(nullptr),
        m_number(in_number),
        m_hasMore(true)
    {
        SetValue(in_value);
    }

    OutputDataSourceAdaptor::~OutputDataSourceAdaptor()
    {
    }

    void OutputDataSourceAdaptor::SetValue(Support::SqlData* in_value)
    {
        m_value = in_value;
        // Without a holder there is no source type, and GetSourceType must not be called until one
        // is set.
        m_sourceType = (in_value == nullptr) ? nullptr : in_value->GetMetadata();
    }
}
}
