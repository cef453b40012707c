/*
 * Matches a cell against a LIKE pattern. The pattern is compiled into a matcher at construction,
 * in the encoding of the cell holder, and Filter feeds that matcher the cell's raw bytes. An empty
 * matcher stands for no restriction. The pattern and escape texts are kept only for questions
 * about the pattern, such as HasSearchPattern, and for the log.
 */
#include "catalog/filters/PVMetadataFilter.h"

#include "catalog/DSIMetadataRestrictionGenerator.h"
#include "dsi/columns/DSIColumnMetadata.h"
#include "support/Trace.h"
#include "typeddata/SqlData.h"

KOLVO_TRACE_FILE("catalog/filters/PVMetadataFilter");

namespace Kolvo
{
namespace DSI
{
    using Support::AutoPtr;
    using Support::kolvo_wstring;

    namespace
    {
        const wchar_t UNDERSCORE[] = L"_";
        const wchar_t PERCENT[] = L"%";
    }

    PVMetadataFilter::PVMetadataFilter(
        IConnection& in_connection,
        const kolvo_wstring& in_pattern,
        const kolvo_wstring& in_escape,
        DSIOutputMetadataColumnTag in_tag,
        bool in_isWide) :
        StringMetadataFilter(in_connection, in_tag, in_isWide),
        m_pattern(in_pattern),
        m_escape(in_escape)
    {
        KOLVO_ENTRANCE();
        // GetEncoding is usable here because the base constructor has already read the encoding
        // from the column's description.
        m_matcher = CreateLikeMatcher(m_pattern, m_escape, GetEncoding());
    }

    // The matcher must be compiled for the column's encoding. Filter looks at the matcher alone,
    // so an empty one passes every row whatever in_pattern says.
    PVMetadataFilter::PVMetadataFilter(
        IConnection& in_connection,
        const kolvo_wstring& in_pattern,
        const kolvo_wstring& in_escape,
        AutoPtr<ILikeMatcher> in_matcher,
        DSIOutputMetadataColumnTag in_tag,
        bool in_isWide) :
        StringMetadataFilter(in_connection, in_tag, in_isWide),
        m_pattern(in_pattern),
        m_escape(in_escape),
        m_matcher(std::move(in_matcher))
    {
        KOLVO_ENTRANCE();
    }

    PVMetadataFilter::~PVMetadataFilter()
    {
    }

    AutoPtr<ILikeMatcher> PVMetadataFilter::CreateLikeMatcher(
        const kolvo_wstring& in_pattern, const kolvo_wstring& in_escape, Support::EncodingType in_encoding)
    {
        KOLVO_ENTRANCE();
        if (in_pattern.IsNull())
        {
            return AutoPtr<ILikeMatcher>();
        }
        Support::IWStringConverter* converter = GetPlatformConverter();
        // Pattern and escape go through the same converter into the same encoding, the one the
        // cells use, because the matcher works on bytes. The lengths passed below are therefore
        // byte counts: in a two-byte encoding the pattern a% has length 4, not 2.
        const Support::AutoArrayPtr<unsigned char> pattern = ConvertToEncoding(in_pattern, in_encoding, converter);
        const Support::AutoArrayPtr<unsigned char> escape = ConvertToEncoding(in_escape, in_encoding, converter);
        const Support::SharedPtr<ICollation> collation = DSIColumnMetadata::GetDefaultCollation();
        return collation->CreateLikeMatcher(
            pattern.Get(),
            static_cast<unsigned int>(pattern.GetLength()),
            escape.Get(),
            static_cast<unsigned int>(escape.GetLength()),
            in_encoding);
    }

    bool PVMetadataFilter::Filter() const
    {
        KOLVO_ENTRANCE();
        // This test comes before the one for a NULL cell, so without a pattern rows with a NULL
        // cell pass too.
        if (m_matcher.IsNull())
        {
            return true;
        }
        if (IsCellNull())
        {
            return false;
        }
        Support::SqlData* data = GetSqlData();
        return m_matcher->Match(data->GetBuffer(), data->GetLength());
    }

    bool PVMetadataFilter::HasSearchPattern() const
    {
        if (m_pattern.IsNull())
        {
            return false;
        }
        return (m_pattern.Find(kolvo_wstring(UNDERSCORE), 0) >= 0) || (m_pattern.Find(kolvo_wstring(PERCENT), 0) >= 0) ||
            (m_pattern.Find(m_escape, 0) >= 0);
    }

    void PVMetadataFilter::LogFilter(Support::ILogger* in_log) const
    {
        WriteFilterLine(in_log, "PVMetadataFilter", [this]() { return "Filter string (in UTF-8) is " + TextForLog(m_pattern); });
    }

    void PVMetadataFilter::Accept(DSIMetadataRestrictionGenerator* in_generator) const
    {
        in_generator->Visit(this);
    }
}
}
