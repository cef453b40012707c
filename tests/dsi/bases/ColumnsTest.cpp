// Columns and column lists: the metadata defaults, what a column answers,
// lookup by position and name, ownership, and the column log lines.
#include "dsi/bases/TestErrors.h"
#include "dsi/TestSettings.h"
#include "platform/TempDirectory.h"

#include "dsi/collation/DSIBinaryCollation.h"
#include "dsi/columns/DSIColumnMetadata.h"
#include "dsi/columns/DSICustomMetadataColumn.h"
#include "dsi/columns/DSIResultSetColumn.h"
#include "dsi/columns/DSIResultSetColumns.h"
#include "dsi/log/DSIFileLogger.h"
#include "support/InvalidArgumentException.h"
#include "typeddata/SqlTypeMetadata.h"
#include "typeddata/SqlTypeMetadataFactory.h"

#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>

using namespace Kolvo::DSI;
using namespace Kolvo::Support;
using namespace KolvoTest;

namespace
{
    // The caller takes over the returned raw pointer, by handing it to an owning list or to a
    // unique_ptr. The metadata moves into the column, so the column keeps it for as long as it
    // lives. in_length shows in the column size only for types that use it, as
    // SizesAndTheCollationCheck traces.
    DSIResultSetColumn* NewColumn(const wchar_t* in_name, short in_sqlType = SQL_VARCHAR, unsigned int in_length = 0)
    {
        AutoPtr<DSIColumnMetadata> metadata(new DSIColumnMetadata());
        metadata->Name = kolvo_wstring(in_name);
        metadata->ColumnLength = in_length;
        return new DSIResultSetColumn(SqlTypeMetadataFactory().CreateNewSqlTypeMetadata(in_sqlType), std::move(metadata));
    }

    // GetName fills its argument instead of returning the name. Converting to a UTF-8 std::string
    // lets the tests compare against plain literals.
    std::string NameOf(IColumn* in_column)
    {
        kolvo_wstring name;
        in_column->GetName(name);
        return name.GetAsAnsiString(ENC_UTF8);
    }
}

TEST(Columns, MetadataDefaults)
{
    DSIColumnMetadata metadata;
    // ASSERT rather than EXPECT, because the next line dereferences the collation.
    ASSERT_FALSE(metadata.Collation.IsNull());
    EXPECT_EQ(kolvo_wstring(L"BINARY"), metadata.Collation->GetCollationName());
    // Null and empty are different answers: an unset label is null, while an unset name is a real
    // string of length zero.
    EXPECT_TRUE(metadata.Label.IsNull());
    EXPECT_FALSE(metadata.Name.IsNull());
    EXPECT_TRUE(metadata.Name.IsEmpty());

    DSIResultSetColumn column(SqlTypeMetadataFactory().CreateNewSqlTypeMetadata(SQL_VARCHAR), AutoPtr<DSIColumnMetadata>(new DSIColumnMetadata()));
    // Starts with a value, so GetLabel has to overwrite it with null, and GetName then has to turn
    // that null back into a string.
    kolvo_wstring text(L"x");
    column.GetLabel(text);
    EXPECT_TRUE(text.IsNull());
    column.GetName(text);
    EXPECT_FALSE(text.IsNull());
    EXPECT_EQ(DSI_NULLABLE_UNKNOWN, column.IsNullable());
    EXPECT_EQ(3, column.GetSearchable());
    EXPECT_EQ(0, column.GetUpdatable());
    EXPECT_EQ(2, column.GetCollatingCoercibility());
    EXPECT_TRUE(column.IsUnnamed());
    EXPECT_TRUE(column.IsSortable());
    EXPECT_FALSE(column.IsAutoUnique());
    EXPECT_FALSE(column.IsCaseSensitive());
    // Compares addresses: the column shares the one default collation object instead of holding an
    // equal copy.
    EXPECT_EQ(DSIColumnMetadata::GetDefaultCollation().Get(), column.GetCollation().Get());
}

TEST(Columns, DefaultCollationCanBeReplaced)
{
    // Holds a reference of its own, so the original collation stays alive while another one is the
    // default, and can be put back.
    const SharedPtr<ICollation> binary = DSIColumnMetadata::GetDefaultCollation();
    DSIColumnMetadata before;
    SharedPtr<ICollation> other(new DSIBinaryCollation());
    DSIColumnMetadata::SetDefaultCollation(other);
    DSIColumnMetadata after;
    // The default is shared by the whole process, so it is restored before anything is checked.
    // Metadata picks its collation when it is constructed: "before" keeps the binary one, "after"
    // keeps the other.
    DSIColumnMetadata::SetDefaultCollation(binary);
    EXPECT_EQ(binary.Get(), before.Collation.Get());
    EXPECT_EQ(other.Get(), after.Collation.Get());
    EXPECT_EQ(binary.Get(), DSIColumnMetadata::GetDefaultCollation().Get());
    // Setting the default to the object it already holds must leave that object in place.
    DSIColumnMetadata::SetDefaultCollation(DSIColumnMetadata::GetDefaultCollation());
    EXPECT_EQ(binary.Get(), DSIColumnMetadata::GetDefaultCollation().Get());
}

TEST(Columns, SizesAndTheCollationCheck)
{
    std::unique_ptr<DSIResultSetColumn> text(NewColumn(L"t", SQL_VARCHAR, 4096));
    EXPECT_EQ(4096u, text->GetColumnSize());
    // The length of 4096 counts for the VARCHAR column above, but an INTEGER column ignores it and
    // reports its 10 decimal digits.
    std::unique_ptr<DSIResultSetColumn> number(NewColumn(L"n", SQL_INTEGER, 4096));
    EXPECT_EQ(10u, number->GetColumnSize());

    DSIColumnMetadata* cleared = new DSIColumnMetadata();
    cleared->Collation.Reset();
    // The constructor takes raw pointers, hence Detach. It refuses metadata without a collation,
    // and the first parameter of the error names the source that raised it.
    const RaisedError error = ErrorOf([&]() { DSIColumn(SqlTypeMetadataFactory().CreateNewSqlTypeMetadata(SQL_CHAR).Detach(), cleared); });
    EXPECT_EQ("InvalidArgument", error.m_key);
    EXPECT_EQ(DSI_ERROR, error.m_component);
    ASSERT_EQ(2u, error.m_params.size());
    EXPECT_EQ("dsi/columns/DSIColumn", error.m_params[0]);

    DSICustomMetadataColumn custom(SqlTypeMetadataFactory().CreateNewSqlTypeMetadata(SQL_CHAR).Detach(), new DSIColumnMetadata(), 42);
    EXPECT_EQ(42, custom.GetCustomMetadataColumnTag());
}

TEST(Columns, LookupByPositionAndName)
{
    // With true the list owns its columns, so nothing here deletes what NewColumn made.
    DSIResultSetColumns columns(true);
    columns.AddColumn(NewColumn(L"a"));
    columns.AddColumn(NewColumn(L"B"));
    columns.AddColumn(NewColumn(L"a"));
    EXPECT_EQ(3, columns.GetColumnCount());
    // The name "a" stands at positions 0 and 2, and the lookup answers with the first.
    EXPECT_EQ(0, columns.GetColumnIndex(kolvo_wstring(L"a")));
    EXPECT_EQ(1, columns.GetColumnIndex(std::string("B")));
    EXPECT_EQ(columns.GetColumn(1), columns.GetColumn(std::string("B")));

    // Names match by case: "b" does not find "B", and a miss raises an error instead of returning
    // a special index.
    const RaisedError name = ErrorOf([&]() { columns.GetColumnIndex(kolvo_wstring(L"b")); });
    EXPECT_EQ("InvalidColumnName", name.m_key);
    EXPECT_EQ(std::vector<std::string>{"b"}, name.m_params);
    // The cast picks the overload that takes a position. Positions count from 0, so with three
    // columns 3 is the first invalid one.
    const RaisedError position = ErrorOf([&]() { columns.GetColumn(static_cast<unsigned short>(3)); });
    EXPECT_EQ("InvalidColumnNum", position.m_key);
    EXPECT_EQ(DIAG_GENERAL_ERROR, position.m_state);
    EXPECT_EQ(std::vector<std::string>{"3"}, position.m_params);
    EXPECT_EQ("InvalidColumnName", ErrorOf([&]() { columns.RemoveColumn(kolvo_wstring(L"zz")); }).m_key);
    EXPECT_EQ(3, columns.GetColumnCount());
}

TEST(Columns, InsertAndRemove)
{
    DSIResultSetColumns columns(true);
    columns.AddColumn(NewColumn(L"a"));
    columns.AddColumn(NewColumn(L"b"));
    columns.AddColumn(NewColumn(L"c"));
    columns.InsertColumn(NewColumn(L"first"), 0);
    // A position past the end appends instead of raising, unlike GetColumn. The order is now
    // first, a, b, c, last.
    columns.InsertColumn(NewColumn(L"last"), 99);
    ASSERT_EQ(5, columns.GetColumnCount());
    EXPECT_EQ("first", NameOf(columns.GetColumn(static_cast<unsigned short>(0))));
    EXPECT_EQ("last", NameOf(columns.GetColumn(static_cast<unsigned short>(4))));

    // Removing a column hands it back to the caller even from an owning list, so it must be held
    // or it leaks. The later columns move down, which puts "b" at position 1.
    std::unique_ptr<IColumn> removed(columns.RemoveColumn(static_cast<unsigned short>(1)));
    EXPECT_EQ("a", NameOf(removed.get()));
    EXPECT_EQ("b", NameOf(columns.GetColumn(static_cast<unsigned short>(1))));
    std::unique_ptr<IColumn> byName(columns.RemoveColumn(std::string("c")));
    EXPECT_EQ(3, columns.GetColumnCount());
    columns.RemoveAllColumns();
    EXPECT_EQ(0, columns.GetColumnCount());
}

// A list that does not own its columns deletes none of them (the sanitizer
// would see a second deletion here).
TEST(Columns, NonOwningListLeavesItsColumns)
{
    // Declared outside the block, so both columns outlive the list that refers to them.
    std::unique_ptr<DSIResultSetColumn> a(NewColumn(L"a"));
    std::unique_ptr<DSIResultSetColumn> b(NewColumn(L"b"));
    {
        DSIResultSetColumns columns(false);
        columns.AddColumn(a.get());
        columns.AddColumn(b.get());
        columns.RemoveAllColumns();
        EXPECT_EQ(0, columns.GetColumnCount());
        // Leaves one column in the list, so its destructor is tested as well as RemoveAllColumns.
        columns.AddColumn(a.get());
    }
    EXPECT_EQ("a", NameOf(a.get()));
}

TEST(Columns, LogLinesAreWrittenLiterallyAtTrace)
{
    UseTestSettings();
    TempDirectory directory;
    DSIResultSetColumns columns(true);
    // The name holds printf conversions. Used as a format string it would read arguments that were
    // not passed, so it has to reach the log as plain text.
    columns.AddColumn(NewColumn(L"rate%d%s"));
    {
        // The block destroys the logger before its file is read. At LOG_INFO the column lines are
        // filtered out and the file stays empty.
        DSIFileLogger quiet(kolvo_wstring(directory / "info.log"), LOG_INFO, "");
        columns.LogColumns(&quiet);
    }
    EXPECT_EQ("", TempDirectory::Read(directory / "info.log"));
    {
        DSIFileLogger trace(kolvo_wstring(directory / "trace.log"), LOG_TRACE, "");
        columns.LogColumns(&trace);
    }
    const std::string text = TempDirectory::Read(directory / "trace.log");
    EXPECT_NE(std::string::npos, text.find("DSIResultSetColumns::LogColumns")) << text;
    EXPECT_NE(std::string::npos, text.find("\tName: rate%d%s")) << text;
    EXPECT_NE(std::string::npos, text.find("\tType: VARCHAR")) << text;
}
