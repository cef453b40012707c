// A pattern-value argument: the cell must match the pattern as SQL LIKE
// does under the BINARY collation, '%' and '_' as wildcards and the
// connection's search-pattern escape before a literal '%', '_' or itself.
#ifndef KOLVO_CATALOG_PVMETADATAFILTER_H
#define KOLVO_CATALOG_PVMETADATAFILTER_H

#include "catalog/filters/StringMetadataFilter.h"
#include "dsi/interfaces/ILikeMatcher.h"

namespace Kolvo
{
namespace DSI
{
    class PVMetadataFilter : public StringMetadataFilter
    {
    public:
        // Compiles the pattern once; a bad escape raises "InvalidEscapeChar"
        // or "InvalidEscapeSequence".
        PVMetadataFilter(
            IConnection& in_connection,
            const Support::kolvo_wstring& in_pattern,
            const Support::kolvo_wstring& in_escape,
            DSIOutputMetadataColumnTag in_tag,
            bool in_isWide);

        // Takes a matcher already compiled.
        PVMetadataFilter(
            IConnection& in_connection,
            const Support::kolvo_wstring& in_pattern,
            const Support::kolvo_wstring& in_escape,
            Support::AutoPtr<ILikeMatcher> in_matcher,
            DSIOutputMetadataColumnTag in_tag,
            bool in_isWide);

        ~PVMetadataFilter() override;

        // Without a pattern every row passes; a NULL cell fails any pattern.
        bool Filter() const override;
        void LogFilter(Support::ILogger* in_log) const override;
        void Accept(DSIMetadataRestrictionGenerator* in_generator) const override;

        void GetStringFilterValue(Support::kolvo_wstring& out_value) const { out_value = m_pattern; }

        // Whether the pattern holds '_', '%' or the escape text.
        bool HasSearchPattern() const;

        // The default collation's matcher for the pattern in the encoding;
        // empty for a null pattern.
        static Support::AutoPtr<ILikeMatcher> CreateLikeMatcher(
            const Support::kolvo_wstring& in_pattern, const Support::kolvo_wstring& in_escape, Support::EncodingType in_encoding);

    private:
        Support::kolvo_wstring m_pattern;
        Support::kolvo_wstring m_escape;
        Support::AutoPtr<ILikeMatcher> m_matcher;
    };
}
}

#endif
