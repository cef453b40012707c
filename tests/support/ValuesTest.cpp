/*
 * Checks the value types that carry settings: tagged attribute data, the map that shares it
 * between readers, the text-backed variant, and the connection setting that holds a list of
 * variants. Most tests run a table of inputs through one behaviour and compare values as narrow
 * text, so that numbers, strings and refusals fit the same columns. The attribute factories return
 * raw pointers, which the tests wrap at once in an owning pointer or hand to the map. Exceptions
 * are part of the contract here, so their keys and parameters are compared as well as their types.
 */
#include "support/AttributeData.h"
#include "support/AttributeValueMap.h"
#include "support/ConnectionSetting.h"
#include "support/ErrorException.h"
#include "support/InvalidArgumentException.h"
#include "support/InvalidOperationException.h"
#include "support/NumberConversionInvalidDataException.h"
#include "support/NumberConversionOutOfRangeException.h"
#include "support/Variant.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace Kolvo::Support;

namespace
{
    using Attr = std::unique_ptr<AttributeData>;

    std::string Narrow(const kolvo_wstring& in_text)
    {
        return in_text.GetAsAnsiString(ENC_UTF8);
    }

    // Joins the parameters with commas, so a refused GetInt32Value reads
    // "GetInt32Value,AttributeData,323". The comma depends on the text gathered so far, so an
    // empty first parameter leaves no trace.
    std::string Params(const ErrorException& in_e)
    {
        std::string text;
        for (const kolvo_wstring& p : in_e.GetMessageParams())
        {
            text += (text.empty() ? "" : ",") + Narrow(p);
        }
        return text;
    }

    // ---- AttributeData: every tag against every getter ----

    // The getters, in the column order of the table below.
    const std::vector<std::pair<const char*, std::function<std::string(const AttributeData&)>>> kGetters = {
        {"GetPointerValue", [](const AttributeData& a) { return std::to_string(a.GetPointerValue()); }},
        {"GetWStringValue", [](const AttributeData& a) { return Narrow(*a.GetWStringValue()); }},
        {"GetInt32Value", [](const AttributeData& a) { return std::to_string(a.GetInt32Value()); }},
        {"GetUInt32Value", [](const AttributeData& a) { return std::to_string(a.GetUInt32Value()); }},
        {"GetInt16Value", [](const AttributeData& a) { return std::to_string(a.GetInt16Value()); }},
        {"GetUInt16Value", [](const AttributeData& a) { return std::to_string(a.GetUInt16Value()); }},
        {"GetIntNativeValue", [](const AttributeData& a) { return std::to_string(a.GetIntNativeValue()); }},
        {"GetUIntNativeValue", [](const AttributeData& a) { return std::to_string(a.GetUIntNativeValue()); }},
    };
    // The third message parameter expected when the getter at the same index refuses. The order
    // must follow kGetters, because both are indexed by one counter.
    const char* const kGetterLines[] = {"353", "346", "323", "301", "339", "332", "284", "267"};

    struct TagRow
    {
        AttributeType type;
        // Returns a raw pointer that the caller must own; the loop wraps it before the first
        // assertion, so an early return does not leak it.
        std::function<AttributeData*()> make;
        // One cell per getter: the value as text, or "-" for a refusal.
        std::vector<const char*> cells;
    };

    TEST(AttributeDataTest, GettersWidenOnlyAsListed)
    {
        // The cells show which widenings exist. A 16-bit signed value can also be read as Int32
        // but not as IntNative, and a 16-bit unsigned one as Int32 or UInt32. The 32-bit tags
        // widen only to the native type of their own sign. Extreme values such as 65535 and
        // 4294967295 would come out changed if a getter went through a signed type of the same
        // width.
        const TagRow rows[] = {
            {ATTR_POINTER, [] { return AttributeData::MakeNewPointerAttributeData(0xFFFFFFFFFFFFFFFFull); },
             {"18446744073709551615", "-", "-", "-", "-", "-", "-", "-"}},
            {ATTR_WSTRING, [] { return AttributeData::MakeNewWStringAttributeData(kolvo_wstring("abc")); },
             {"-", "abc", "-", "-", "-", "-", "-", "-"}},
            {ATTR_INT32, [] { return AttributeData::MakeNewInt32AttributeData(-7); },
             {"-", "-", "-7", "-", "-", "-", "-7", "-"}},
            {ATTR_UINT32, [] { return AttributeData::MakeNewUInt32AttributeData(4294967295u); },
             {"-", "-", "-", "4294967295", "-", "-", "-", "4294967295"}},
            {ATTR_INT16, [] { return AttributeData::MakeNewInt16AttributeData(-1); },
             {"-", "-", "-1", "-", "-1", "-", "-", "-"}},
            {ATTR_UINT16, [] { return AttributeData::MakeNewUInt16AttributeData(65535); },
             {"-", "-", "65535", "65535", "-", "65535", "-", "-"}},
            {ATTR_INT_NATIVE, [] { return AttributeData::MakeNewIntNativeAttributeData(std::numeric_limits<long long>::min()); },
             {"-", "-", "-", "-", "-", "-", "-9223372036854775808", "-"}},
            {ATTR_UINT_NATIVE, [] { return AttributeData::MakeNewUIntNativeAttributeData(18446744073709551615ull); },
             {"-", "-", "-", "-", "-", "-", "-", "18446744073709551615"}},
        };
        for (const TagRow& row : rows)
        {
            const Attr attr(row.make());
            ASSERT_EQ(row.type, attr->GetType());
            for (size_t g = 0; g < kGetters.size(); ++g)
            {
                const std::string expected = row.cells[g];
                // Both outcomes are checked against the same cell. A value returned where "-"
                // stands fails the comparison in the try block, and a refusal where a value stands
                // fails the first one in the handler.
                try
                {
                    EXPECT_EQ(expected, kGetters[g].second(*attr)) << "tag " << row.type << ' ' << kGetters[g].first;
                }
                catch (const InvalidOperationException& e)
                {
                    EXPECT_EQ("-", expected) << "tag " << row.type << ' ' << kGetters[g].first;
                    EXPECT_EQ("InvalidOperation", Narrow(e.GetMessageKeyOrText()));
                    EXPECT_EQ(SUPPORT_ERROR, e.GetComponentId());
                    // The parameters name the getter that was called, so a getter that forwards to
                    // another one must still report its own name.
                    EXPECT_EQ(std::string(kGetters[g].first) + ",AttributeData," + kGetterLines[g], Params(e));
                }
            }
        }
    }

    TEST(AttributeDataTest, DefaultIsUnsignedZero)
    {
        const AttributeData attr;
        EXPECT_EQ(ATTR_UINT32, attr.GetType());
        EXPECT_EQ(0u, attr.GetUInt32Value());
        // The unsigned 32-bit tag also answers the native unsigned getter, so the default can be
        // read through either.
        EXPECT_EQ(0u, attr.GetUIntNativeValue());
    }

    TEST(AttributeDataTest, EqualityAndOrder)
    {
        // Same bits, different tags: unequal, and the lower tag first.
        const Attr i32(AttributeData::MakeNewInt32AttributeData(5));
        // The signed tag is the lower of the two, so it sorts first even though both hold 5.
        const Attr u32(AttributeData::MakeNewUInt32AttributeData(5));
        EXPECT_FALSE(*i32 == *u32);
        EXPECT_TRUE(*i32 != *u32);
        EXPECT_TRUE(*i32 < *u32);
        EXPECT_FALSE(*u32 < *i32);

        // Order within a tag follows the tag's signedness.
        const std::function<AttributeData*(long long)> makers[] = {
            [](long long v) { return AttributeData::MakeNewInt32AttributeData(static_cast<int>(v)); },
            [](long long v) { return AttributeData::MakeNewInt16AttributeData(static_cast<short>(v)); },
            [](long long v) { return AttributeData::MakeNewIntNativeAttributeData(v); },
        };
        for (const auto& make : makers)
        {
            // Compared as unsigned numbers, -1 would become the largest value of its width and
            // sort after 1, so this pair exposes a comparison with the wrong sign.
            const Attr minus(make(-1));
            const Attr one(make(1));
            const Attr otherOne(make(1));
            EXPECT_TRUE(*minus < *one);
            EXPECT_FALSE(*one < *minus);
            EXPECT_TRUE(*one == *otherOne);
            EXPECT_FALSE(*one < *otherOne);
        }
        const std::function<AttributeData*(unsigned long long)> unsignedMakers[] = {
            [](unsigned long long v) { return AttributeData::MakeNewUInt32AttributeData(static_cast<unsigned>(v)); },
            [](unsigned long long v) { return AttributeData::MakeNewUInt16AttributeData(static_cast<unsigned short>(v)); },
            [](unsigned long long v) { return AttributeData::MakeNewUIntNativeAttributeData(v); },
            [](unsigned long long v) { return AttributeData::MakeNewPointerAttributeData(v); },
        };
        for (const auto& make : unsignedMakers)
        {
            // The casts in the makers cut the all-ones value to the width of the tag, giving
            // 4294967295 for 32 bits and 65535 for 16. Read as signed it would be -1 and sort
            // below 1.
            const Attr big(make(~0ull));
            const Attr one(make(1));
            EXPECT_TRUE(*one < *big);
            EXPECT_FALSE(*big < *one);
            EXPECT_FALSE(*big == *one);
        }

        const Attr a(AttributeData::MakeNewWStringAttributeData(kolvo_wstring("a")));
        const Attr b(AttributeData::MakeNewWStringAttributeData(kolvo_wstring("b")));
        const Attr otherA(AttributeData::MakeNewWStringAttributeData(kolvo_wstring("a")));
        // The cast selects the overload that takes a pointer. Given null, the attribute still
        // returns a string object from its getter, one whose IsNull is true, so the check below
        // can dereference it.
        const Attr null(AttributeData::MakeNewWStringAttributeData(static_cast<kolvo_wstring*>(nullptr)));
        EXPECT_TRUE(*a < *b);
        EXPECT_TRUE(*a == *otherA);
        // A null text sorts before a text with content and is not equal to it.
        EXPECT_TRUE(*null < *a);
        EXPECT_FALSE(*null == *a);
        EXPECT_TRUE(null->GetWStringValue()->IsNull());
    }

    TEST(AttributeDataTest, CloneCopiesDeeply)
    {
        Attr original(AttributeData::MakeNewWStringAttributeData(new kolvo_wstring("value")));
        const Attr copy(original->Clone());
        EXPECT_TRUE(*original == *copy);
        // The texts are equal but the addresses must differ; a shared string would leave the copy
        // dangling once the original is destroyed.
        EXPECT_NE(original->GetWStringValue(), copy->GetWStringValue());
        // The copy's text outlives the original's.
        original.reset();
        EXPECT_EQ("value", Narrow(*copy->GetWStringValue()));

        // Covers the seven tags that hold no text, each with its own value, so that a clone that
        // mixed up tags or values would compare unequal.
        for (AttributeData* made : {AttributeData::MakeNewPointerAttributeData(1), AttributeData::MakeNewInt32AttributeData(-2),
                                    AttributeData::MakeNewUInt32AttributeData(3), AttributeData::MakeNewInt16AttributeData(-4),
                                    AttributeData::MakeNewUInt16AttributeData(5), AttributeData::MakeNewIntNativeAttributeData(-6),
                                    AttributeData::MakeNewUIntNativeAttributeData(7)})
        {
            const Attr attr(made);
            const Attr clone(attr->Clone());
            EXPECT_EQ(attr->GetType(), clone->GetType());
            EXPECT_TRUE(*attr == *clone);
        }
    }

    TEST(AttributeDataTest, FromBytes)
    {
        // Sixteen bytes are enough for the longest input below, a four-byte count followed by five
        // bytes of text. Values go in through memcpy, which needs no alignment.
        unsigned char bytes[16];
        const int i32 = -123456;
        std::memcpy(bytes, &i32, sizeof(i32));
        // The temporary owner lives until the end of the full expression, so the attribute is
        // still there when the getter reads it and is freed right after.
        EXPECT_EQ(-123456, Attr(AttributeData::MakeNewAttributeDataFromKolvoByte(ATTR_INT32, bytes))->GetInt32Value());
        // As a signed 16-bit number these bytes would read -536, so the check also shows that the
        // tag decides the sign.
        const unsigned short u16 = 65000;
        std::memcpy(bytes, &u16, sizeof(u16));
        EXPECT_EQ(65000, Attr(AttributeData::MakeNewAttributeDataFromKolvoByte(ATTR_UINT16, bytes))->GetUInt16Value());
        const short i16 = -3;
        std::memcpy(bytes, &i16, sizeof(i16));
        EXPECT_EQ(-3, Attr(AttributeData::MakeNewAttributeDataFromKolvoByte(ATTR_INT16, bytes))->GetInt16Value());
        // This is above 2147483647, the largest signed 32-bit value, so a signed reading would
        // turn negative.
        const unsigned int u32 = 4000000000u;
        std::memcpy(bytes, &u32, sizeof(u32));
        EXPECT_EQ(4000000000u, Attr(AttributeData::MakeNewAttributeDataFromKolvoByte(ATTR_UINT32, bytes))->GetUInt32Value());
        // The magnitude needs more than 32 bits, so reading only four of the eight bytes would
        // give another number.
        const long long i64 = -9000000000000ll;
        std::memcpy(bytes, &i64, sizeof(i64));
        EXPECT_EQ(i64, Attr(AttributeData::MakeNewAttributeDataFromKolvoByte(ATTR_INT_NATIVE, bytes))->GetIntNativeValue());
        const unsigned long long u64 = 18000000000000000000ull;
        std::memcpy(bytes, &u64, sizeof(u64));
        EXPECT_EQ(u64, Attr(AttributeData::MakeNewAttributeDataFromKolvoByte(ATTR_UINT_NATIVE, bytes))->GetUIntNativeValue());

        // A byte count, then UTF-16 in machine order; an odd last byte is dropped.
        const char16_t text[] = u"Hé";
        // The count is in bytes, not units: four of the five make up H and é, and the fifth is
        // half a unit. No terminator is copied, so the length can come only from the count.
        const int count = 5;
        std::memcpy(bytes, &count, sizeof(count));
        std::memcpy(bytes + 4, text, 4);
        bytes[8] = 0x41;
        const Attr str(AttributeData::MakeNewAttributeDataFromKolvoByte(ATTR_WSTRING, bytes));
        EXPECT_EQ("Hé", Narrow(*str->GetWStringValue()));

        // A count of zero or less is refused for text, while the other two tags are refused for
        // their type although their count is positive. The two reasons carry different keys but
        // share the state key and the component.
        const struct
        {
            AttributeType type;
            int count;
            const char* key;
        } refusals[] = {
            {ATTR_WSTRING, 0, "ProblemExtractingLength"},
            {ATTR_WSTRING, -2, "ProblemExtractingLength"},
            {ATTR_POINTER, 8, "AttrTypeNotSupported"},
            {ATTR_UNUSED, 8, "AttrTypeNotSupported"},
        };
        for (const auto& r : refusals)
        {
            std::memcpy(bytes, &r.count, sizeof(r.count));
            try
            {
                // If the call returns instead of throwing, the delete frees the result and the
                // failure is then recorded under the expected key.
                delete AttributeData::MakeNewAttributeDataFromKolvoByte(r.type, bytes);
                ADD_FAILURE() << r.key;
            }
            catch (const ErrorException& e)
            {
                EXPECT_EQ(r.key, Narrow(e.GetMessageKeyOrText()));
                EXPECT_EQ(DIAG_GENERAL_ERROR, e.GetStateKey());
                EXPECT_EQ(ODBC_ERROR, e.GetComponentId());
            }
        }
    }

    // ---- AttributeValueMap ----

    // A value read stays whole in its reader's hands while the map replaces
    // it and drops everything; absent keys and a null value.
    TEST(AttributeValueMapTest, AReaderKeepsTheValueItRead)
    {
        AttributeValueMap<int> map;
        map.Set(1, AttributeData::MakeNewWStringAttributeData(kolvo_wstring("first")));
        // The reader takes a share in the value, not a copy of its text, so replacing the entry
        // only drops the map's own share.
        const AttributeValue read = map.Get(1);
        map.Set(1, AttributeData::MakeNewWStringAttributeData(kolvo_wstring("second")));
        EXPECT_EQ("second", Narrow(*map.Get(1)->GetWStringValue()));
        // GetAll returns a map of its own with shares in the values, which is why it still has one
        // entry after Clear.
        const std::map<int, AttributeValue> all = map.GetAll();
        map.Clear();
        EXPECT_EQ("first", Narrow(*read->GetWStringValue()));
        ASSERT_EQ(1u, all.size());
        EXPECT_EQ("second", Narrow(*all.at(1)->GetWStringValue()));

        // Starting from a value that is not null shows that a failed Find leaves its output
        // argument as it was.
        AttributeValue found = read;
        EXPECT_FALSE(map.Find(1, found));
        EXPECT_EQ(read, found);
        // Get returns null for an absent key, and also for a key that holds null, as key 2 does
        // below. Only Find and Contains tell the two apart.
        EXPECT_EQ(nullptr, map.Get(1));
        // A bare nullptr could fit more than one overload of Set; the cast names the one that
        // takes raw attribute data.
        map.Set(2, static_cast<AttributeData*>(nullptr));
        EXPECT_TRUE(map.Find(2, found));
        EXPECT_EQ(nullptr, found);
        EXPECT_TRUE(map.Contains(2));
        // Add stores only under a key that is absent.
        EXPECT_FALSE(map.Add(2, AttributeData::MakeNewUInt32AttributeData(5)));
        // Key 2 counts as present although its value is null, so the add before this one was
        // refused; key 3 is new and gets stored.
        EXPECT_TRUE(map.Add(3, AttributeData::MakeNewUInt32AttributeData(6)));
        EXPECT_EQ(nullptr, map.Get(2));
        EXPECT_EQ(6u, map.Get(3)->GetUInt32Value());
    }

    // Several keys read under one lock, and several values published under
    // one: the values replaced come back alive to the caller, and a share
    // taken before stays with its holder.
    TEST(AttributeValueMapTest, ManyKeysAtOnce)
    {
        AttributeValueMap<int> map;
        map.Set(1, AttributeData::MakeNewUInt32AttributeData(10));
        map.Set(2, static_cast<AttributeData*>(nullptr));
        const AttributeValue first = map.Get(1);

        // The vector is both input and output: Set stores its values in the map and leaves in each
        // pair what the key held before.
        std::vector<std::pair<int, AttributeValue>> values;
        values.emplace_back(1, AttributeValue(AttributeData::MakeNewUInt32AttributeData(11)));
        values.emplace_back(3, AttributeValue(AttributeData::MakeNewWStringAttributeData(kolvo_wstring("three"))));
        map.Set(values);
        ASSERT_EQ(2u, values.size());
        // Key 1 gives back the very object read earlier, and key 3, which had no entry, gives back
        // null.
        EXPECT_EQ(first, values[0].second);
        EXPECT_EQ(nullptr, values[1].second);
        // This drops the shares that Set handed back, so from here only the reader's share keeps
        // the old value 10 alive.
        values.clear();
        EXPECT_EQ(10u, first->GetUInt32Value());

        // The keys are out of order, with one absent and one holding null, so the results must
        // follow the positions in this array rather than the order of the map.
        const int keys[] = {3, 4, 2, 1};
        AttributeValue read[4];
        map.Get(keys, 4, read);
        EXPECT_EQ("three", Narrow(*read[0]->GetWStringValue()));
        EXPECT_EQ(nullptr, read[1]); // absent
        EXPECT_EQ(nullptr, read[2]); // null held
        EXPECT_EQ(11u, read[3]->GetUInt32Value());
        // Equal pointers show that both ways of reading hand out shares in one object, not copies.
        EXPECT_EQ(map.Get(1), read[3]);
    }

    // ---- Variant ----

    struct VariantCase
    {
        Variant value;
        int tag;
        const char* text; // null: the null text
    };

    TEST(VariantTest, ConstructionWritesTextAndTag)
    {
        // The constructor's argument type picks the tag, and the value is stored as text, with
        // booleans as "1" and "0". The casts on the short values matter because a plain literal
        // would be an int. The smallest int is written as a subtraction because 2147483648 does
        // not fit an int before the minus is applied.
        const VariantCase cases[] = {
            {Variant(), Variant::TYPE_NULL, nullptr},
            {Variant(kolvo_wstring("wide")), Variant::TYPE_WSTRING, "wide"},
            {Variant(kolvo_wstring()), Variant::TYPE_WSTRING, nullptr},
            {Variant(L"wchar"), Variant::TYPE_WSTRING, "wchar"},
            {Variant(std::string("narrow")), Variant::TYPE_STRING, "narrow"},
            {Variant("chars"), Variant::TYPE_STRING, "chars"},
            {Variant(static_cast<unsigned short>(65535)), Variant::TYPE_UINT16, "65535"},
            {Variant(4294967295u), Variant::TYPE_UINT32, "4294967295"},
            {Variant(18446744073709551615ull), Variant::TYPE_UINT64, "18446744073709551615"},
            {Variant(static_cast<short>(-5)), Variant::TYPE_INT16, "-5"},
            {Variant(-2147483647 - 1), Variant::TYPE_INT32, "-2147483648"},
            {Variant(std::numeric_limits<long long>::min()), Variant::TYPE_INT64, "-9223372036854775808"},
            {Variant(true), Variant::TYPE_BOOL, "1"},
            {Variant(false), Variant::TYPE_BOOL, "0"},
        };
        for (const VariantCase& c : cases)
        {
            EXPECT_EQ(c.tag, c.value.GetValueType());
            if (c.text == nullptr)
            {
                // The wide getter keeps null apart from empty, whereas the narrow one can only
                // return an empty string for it.
                EXPECT_TRUE(c.value.GetWStringValue().IsNull()) << c.tag;
                EXPECT_EQ("", c.value.GetStringValue());
            }
            else
            {
                EXPECT_EQ(c.text, Narrow(c.value.GetWStringValue()));
                EXPECT_EQ(c.text, c.value.GetStringValue());
            }

            // Assignment gives the same as construction.
            Variant assigned(42);
            // The target already holds 42 with an integer tag, so the assignment has to replace
            // both the text and the tag to pass.
            assigned = c.value;
            EXPECT_EQ(c.tag, assigned.GetValueType());
            EXPECT_TRUE(assigned == c.value);
        }

        Variant v;
        v = static_cast<short>(-7);
        EXPECT_EQ(Variant::TYPE_INT16, v.GetValueType());
        // A pointer to characters converts to bool by a built-in conversion, so this line and the
        // wide one below check that literals are taken as text, not as true.
        v = "text";
        EXPECT_EQ(Variant::TYPE_STRING, v.GetValueType());
        v = 7ull;
        EXPECT_EQ(Variant::TYPE_UINT64, v.GetValueType());
        v = L"w";
        EXPECT_EQ(Variant::TYPE_WSTRING, v.GetValueType());
        v = false;
        EXPECT_EQ(Variant::TYPE_BOOL, v.GetValueType());
        EXPECT_EQ("0", v.GetStringValue());
    }

    TEST(VariantTest, NumericGettersParseTheTextStrictly)
    {
        EXPECT_EQ(65535, Variant(static_cast<unsigned short>(65535)).GetUInt16Value());
        EXPECT_EQ(-5, Variant(static_cast<short>(-5)).GetInt16Value());
        EXPECT_EQ(-5, Variant(static_cast<short>(-5)).GetInt32Value());
        EXPECT_EQ(-5, Variant(static_cast<short>(-5)).GetInt64Value());
        EXPECT_EQ(-5, Variant(static_cast<short>(-5)).GetIntNativeValue());
        EXPECT_EQ(12u, Variant("12").GetUInt32Value());
        EXPECT_EQ(12u, Variant(L"12").GetUInt64Value());
        // The getter parses the text "12", so a signed source can be read as unsigned as long as
        // its number fits.
        EXPECT_EQ(12u, Variant(12).GetUIntNativeValue());
        EXPECT_EQ(1, Variant(true).GetInt32Value());

        // A well-formed number that does not fit is out of range: -5 has no unsigned form, and
        // 70000 exceeds both 65535 and 32767. Text that is not wholly a number, such as "12 " with
        // its space, or a null text, is invalid data instead.
        EXPECT_THROW(Variant(static_cast<short>(-5)).GetUInt16Value(), NumberConversionOutOfRangeException);
        EXPECT_THROW(Variant(70000).GetUInt16Value(), NumberConversionOutOfRangeException);
        EXPECT_THROW(Variant(70000).GetInt16Value(), NumberConversionOutOfRangeException);
        EXPECT_THROW(Variant("12 ").GetInt32Value(), NumberConversionInvalidDataException);
        EXPECT_THROW(Variant().GetInt32Value(), NumberConversionInvalidDataException);
        EXPECT_THROW(Variant().GetInt64Value(), NumberConversionInvalidDataException);
    }

    TEST(VariantTest, BoolValue)
    {
        // Text is false when it is null, empty, "0", or one of the listed spellings of no and
        // false, and the whole text has to match. Hence "00", "off" and "falsey" are true. For
        // numbers the first character decides, so 10 is true by its 1 and -1 by its minus sign.
        const struct
        {
            Variant value;
            bool expected;
        } cases[] = {
            {Variant(), false},
            {Variant(true), true},
            {Variant(false), false},
            {Variant(0), false},
            {Variant(10), true},
            {Variant(-1), true},
            {Variant(0ull), false},
            // Numbers and booleans look at the first character only.
            {Variant(static_cast<unsigned short>(7)), true},
            {Variant("false"), false},
            {Variant("FALSE"), false},
            {Variant(L"No"), false},
            {Variant("n"), false},
            {Variant("N"), false},
            {Variant("f"), false},
            {Variant("F"), false},
            {Variant("0"), false},
            {Variant(""), false},
            {Variant(kolvo_wstring()), false},
            {Variant("off"), true},
            {Variant("00"), true},
            {Variant("yes"), true},
            {Variant("1"), true},
            {Variant("x"), true},
            {Variant("falsey"), true},
        };
        for (const auto& c : cases)
        {
            EXPECT_EQ(c.expected, c.value.GetBoolValue()) << '"' << c.value.GetStringValue() << "\" tag " << c.value.GetValueType();
        }
    }

    TEST(VariantTest, ComparisonUsesTheTextOnly)
    {
        // The tags differ, one wide text and one integer, yet both hold the text "5" and compare
        // equal.
        EXPECT_TRUE(Variant(L"5") == Variant(5));
        EXPECT_TRUE(Variant() == Variant());
        // Null and empty are different values here, and null sorts first.
        EXPECT_TRUE(Variant() != Variant(L""));
        EXPECT_TRUE(Variant() < Variant(L""));
        EXPECT_FALSE(Variant(L"") < Variant());
        EXPECT_TRUE(Variant("A") < Variant("a"));
        // The comparison is between the characters 1 and 9, so 10 comes before 9. Code that needs
        // numeric order must convert first.
        EXPECT_TRUE(Variant(10) < Variant(9)); // text order

        Variant a(1);
        Variant b("text");
        // The free function must exchange the tag together with the text; otherwise a number's tag
        // would end up on "text". The member Swap below then brings "1" back to the first variant.
        swap(a, b);
        EXPECT_EQ(Variant::TYPE_STRING, a.GetValueType());
        EXPECT_EQ("text", a.GetStringValue());
        EXPECT_EQ(Variant::TYPE_INT32, b.GetValueType());
        EXPECT_EQ("1", b.GetStringValue());
        a.Swap(b);
        EXPECT_EQ("1", a.GetStringValue());
    }

    // ---- ConnectionSetting ----

    std::string Texts(const ConnectionSetting& in_setting)
    {
        // A null value held in the list would add a comma with nothing after it: "a", null and 2
        // would read "a,,2". The shorter "a,2" expected below therefore proves that the null was
        // not stored.
        std::string text;
        for (const Variant& v : in_setting.GetValues())
        {
            text += (text.empty() ? "" : ",") + v.GetStringValue();
        }
        return text;
    }

    TEST(ConnectionSettingTest, StatusAndLabel)
    {
        ConnectionSetting setting;
        EXPECT_TRUE(setting.IsOptional());
        EXPECT_EQ(SETTING_OPTIONAL, setting.GetStatus());
        EXPECT_TRUE(setting.GetLabel().IsNull());
        setting.SetStatus(SETTING_REQUIRED);
        EXPECT_TRUE(setting.IsRequired());
        EXPECT_FALSE(setting.IsOptional());
        setting.SetLabel(kolvo_wstring("Server"));
        // GetLabel returns a reference, so appending to it changes the label inside the setting.
        setting.GetLabel() += kolvo_wstring("s");
        EXPECT_EQ("Servers", Narrow(setting.GetLabel()));

        ConnectionSetting processed(SETTING_PROCESSED);
        EXPECT_TRUE(processed.IsProcessed());
        // The assignment replaces the status as well as the label, so the setting is no longer
        // processed. The copy constructor is checked on the result below.
        processed = setting;
        EXPECT_TRUE(processed.IsRequired());
        EXPECT_EQ("Servers", Narrow(ConnectionSetting(processed).GetLabel()));
    }

    TEST(ConnectionSettingTest, ValuesNeverNullAndOneWhenProcessed)
    {
        ConnectionSetting open;
        open.InsertValue(Variant("a"));
        open.InsertValue(Variant());
        open.InsertValue(Variant(2));
        EXPECT_EQ("a,2", Texts(open));
        // An empty list changes nothing, so SetValues cannot be used to clear a setting.
        open.SetValues({});
        EXPECT_EQ("a,2", Texts(open));
        // One null among the values makes the whole list be refused; "x" is not stored either.
        open.SetValues({Variant("x"), Variant()});
        EXPECT_EQ("a,2", Texts(open));
        open.SetValues({Variant("x"), Variant("y"), Variant("z")});
        EXPECT_EQ("x,y,z", Texts(open));
        // The argument is the setting's own list. Clearing the stored values before copying from
        // it would lose them all.
        open.SetValues(open.GetValues());
        EXPECT_EQ("x,y,z", Texts(open));
        // An element of its own list may be inserted again.
        open.InsertValue(open.GetValues()[0]);
        EXPECT_EQ("x,y,z,x", Texts(open));

        ConnectionSetting processed(SETTING_PROCESSED);
        // A null is dropped without using up the single place, so "first" can still be stored;
        // "second" then finds the place taken and is ignored.
        processed.InsertValue(Variant());
        processed.InsertValue(Variant("first"));
        processed.InsertValue(Variant("second"));
        EXPECT_EQ("first", Texts(processed));
        // Two values are too many for a processed setting, so the list is refused whole rather
        // than cut to its first element. A list of exactly one replaces the old value, as the next
        // call shows.
        processed.SetValues({Variant("p"), Variant("q")});
        EXPECT_EQ("first", Texts(processed));
        processed.SetValues({Variant("only")});
        EXPECT_EQ("only", Texts(processed));
    }
}
