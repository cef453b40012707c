// The encodings of every character buffer that crosses a boundary of the
// driver: an index into one fixed table of converter names, with the facts
// that buffer sizing reads.
#ifndef KOLVO_SUPPORT_ENCODINGTYPE_H
#define KOLVO_SUPPORT_ENCODINGTYPE_H

// X(enumerator, converter name, code units per code point, ASCII-compatible)
//
// The units per code point are the sizing floor; for encodings that the
// fast converters do not handle EncodingInfo raises it to what the Unicode
// library reports. The names go to the Unicode library unchanged.
#define KOLVO_ENCODINGS(X) \
    X(ENC_UTF8, "UTF-8", 4, true) \
    X(ENC_UTF16_LE, "UTF-16LE", 2, false) \
    X(ENC_UTF16_BE, "UTF-16BE", 2, false) \
    X(ENC_UTF32_LE, "UTF-32LE", 1, false) \
    X(ENC_UTF32_BE, "UTF-32BE", 1, false) \
    X(ENC_LATIN1, "latin1", 1, true) \
    X(ENC_CP1252, "cp1252", 1, true) \
    X(ENC_US_ASCII, "US-ASCII", 1, true) \
    X(ENC_ISO_8859_2, "ISO-8859-2", 1, true) \
    X(ENC_ISO_8859_3, "ISO-8859-3", 1, true) \
    X(ENC_ISO_8859_4, "ISO-8859-4", 1, true) \
    X(ENC_ISO_8859_5, "ISO-8859-5", 1, true) \
    X(ENC_ISO_8859_6, "ISO-8859-6", 1, true) \
    X(ENC_ISO_8859_7, "ISO-8859-7", 1, true) \
    X(ENC_ISO_8859_8, "ISO-8859-8", 1, true) \
    X(ENC_ISO_8859_9, "ISO-8859-9", 1, true) \
    X(ENC_ISO_8859_10, "ISO-8859-10", 2, true) \
    X(ENC_ISO_2022_LOCALE_JA_VERSION_1, "ISO_2022,locale=ja,version=1", 2, false) \
    X(ENC_SJIS, "SJIS", 2, false) \
    X(ENC_EUC_JP, "EUC-JP", 2, false) \
    X(ENC_ISO_646_IRV_1991, "ISO_646.irv:1991", 2, true) \
    X(ENC_KS_C_5601, "KS-C-5601", 2, false) \
    X(ENC_ISO_2022_LOCALE_KO_VERSION_0, "ISO_2022,locale=ko,version=0", 2, false) \
    X(ENC_EUC_KR, "EUC-KR", 2, false) \
    X(ENC_ISO_2022_LOCALE_JA_VERSION_0, "ISO_2022,locale=ja,version=0", 2, false) \
    X(ENC_ISO_2022_LOCALE_JA_VERSION_2, "ISO_2022,locale=ja,version=2", 2, false) \
    X(ENC_GB_2312, "GB-2312", 2, false) \
    X(ENC_ISO_2022_CN, "ISO-2022-CN", 2, false) \
    X(ENC_ISO_2022_CN_EXT, "ISO-2022-CN-EXT", 2, false) \
    X(ENC_ISO_8859_13, "ISO-8859-13", 1, true) \
    X(ENC_ISO_8859_14, "ISO-8859-14", 1, true) \
    X(ENC_ISO_8859_15, "ISO-8859-15", 1, true) \
    X(ENC_GBK, "GBK", 2, false) \
    X(ENC_HP_ROMAN8, "HP-ROMAN8", 2, true) \
    X(ENC_CP850, "CP850", 1, true) \
    X(ENC_IBM852, "IBM852", 2, true) \
    X(ENC_IBM437, "IBM437", 1, true) \
    X(ENC_WINDOWS_31J, "Windows-31J", 2, false) \
    X(ENC_GB2312, "GB2312", 2, false) \
    X(ENC_BIG5, "BIG5", 2, false) \
    X(ENC_MACINTOSH, "macintosh", 1, true) \
    X(ENC_IBM037, "IBM037", 1, false) \
    X(ENC_IBM273, "IBM273", 1, false) \
    X(ENC_IBM277, "IBM277", 1, false) \
    X(ENC_IBM278, "IBM278", 1, false) \
    X(ENC_IBM280, "IBM280", 2, false) \
    X(ENC_IBM284, "IBM284", 1, false) \
    X(ENC_IBM285, "IBM285", 1, false) \
    X(ENC_IBM290, "IBM290", 1, false) \
    X(ENC_IBM297, "IBM297", 1, false) \
    X(ENC_IBM420, "IBM420", 1, false) \
    X(ENC_IBM424, "IBM424", 2, false) \
    X(ENC_IBM500, "IBM500", 1, false) \
    X(ENC_IBM851, "IBM851", 2, false) \
    X(ENC_IBM855, "IBM855", 2, true) \
    X(ENC_IBM857, "IBM857", 2, true) \
    X(ENC_IBM860, "IBM860", 2, true) \
    X(ENC_IBM861, "IBM861", 2, true) \
    X(ENC_IBM863, "IBM863", 2, true) \
    X(ENC_IBM864, "IBM864", 2, true) \
    X(ENC_IBM865, "IBM865", 2, true) \
    X(ENC_IBM869, "IBM869", 2, true) \
    X(ENC_IBM870, "IBM870", 1, false) \
    X(ENC_IBM871, "IBM871", 2, false) \
    X(ENC_IBM918, "IBM918", 2, false) \
    X(ENC_IBM1026, "IBM1026", 2, false) \
    X(ENC_KOI8_R, "KOI8-R", 1, false) \
    X(ENC_HZ_GB_2312, "HZ-GB-2312", 2, false) \
    X(ENC_IBM866, "IBM866", 1, true) \
    X(ENC_IBM775, "IBM775", 1, true) \
    X(ENC_IBM00858, "IBM00858", 2, true) \
    X(ENC_IBM01140, "IBM01140", 2, false) \
    X(ENC_IBM01141, "IBM01141", 2, false) \
    X(ENC_IBM01142, "IBM01142", 2, false) \
    X(ENC_IBM01143, "IBM01143", 2, false) \
    X(ENC_IBM01144, "IBM01144", 2, false) \
    X(ENC_IBM01145, "IBM01145", 2, false) \
    X(ENC_IBM01146, "IBM01146", 2, false) \
    X(ENC_IBM01147, "IBM01147", 2, false) \
    X(ENC_IBM01148, "IBM01148", 2, false) \
    X(ENC_IBM01149, "IBM01149", 2, false) \
    X(ENC_IBM1047, "IBM1047", 2, false) \
    X(ENC_CP1250, "cp1250", 1, true) \
    X(ENC_CP1251, "cp1251", 1, true) \
    X(ENC_CP1253, "cp1253", 1, false) \
    X(ENC_CP1254, "cp1254", 1, true) \
    X(ENC_CP1255, "cp1255", 1, true) \
    X(ENC_CP1256, "cp1256", 1, true) \
    X(ENC_CP1257, "cp1257", 1, true) \
    X(ENC_CP1258, "cp1258", 2, true) \
    X(ENC_WINDOWS_874, "windows-874", 2, false) \
    X(ENC_IBM_1250, "ibm-1250", 2, false) \
    X(ENC_IBM_5346, "ibm-5346", 2, false) \
    X(ENC_IBM_1251, "ibm-1251", 2, false) \
    X(ENC_IBM_5347, "ibm-5347", 2, false) \
    X(ENC_IBM_1252, "ibm-1252", 2, false) \
    X(ENC_IBM_5348, "ibm-5348", 2, false) \
    X(ENC_IBM_1253, "ibm-1253", 2, false) \
    X(ENC_IBM_5349, "ibm-5349", 2, false) \
    X(ENC_IBM_1254, "ibm-1254", 2, false) \
    X(ENC_IBM_5350, "ibm-5350", 2, false) \
    X(ENC_IBM_9447, "ibm-9447", 2, false) \
    X(ENC_IBM_5351, "ibm-5351", 2, false) \
    X(ENC_IBM_9448, "ibm-9448", 2, false) \
    X(ENC_IBM_5352, "ibm-5352", 2, false) \
    X(ENC_IBM_9449, "ibm-9449", 2, false) \
    X(ENC_IBM_5353, "ibm-5353", 2, false) \
    X(ENC_IBM_1258, "ibm-1258", 2, false) \
    X(ENC_IBM_5354, "ibm-5354", 2, false) \
    X(ENC_MS874, "MS874", 2, false) \
    X(ENC_IBM_874, "ibm-874", 2, false) \
    X(ENC_WINDOWS_949_2000, "windows-949-2000", 2, false) \
    X(ENC_IBM_1363_P11B_1998, "ibm-1363_P11B-1998", 2, false) \
    X(ENC_WINDOWS_936_2000, "windows-936-2000", 2, false) \
    X(ENC_IBM_1386, "ibm-1386", 2, false) \
    X(ENC_WINDOWS_950_2000, "windows-950-2000", 2, false) \
    X(ENC_IBM_1373, "ibm-1373", 2, false)

namespace Kolvo
{
namespace Support
{
// Keeps the first column of a row and drops the rest. FACTS in EncodingInfo.cpp expands the same
// rows for the last two columns, so a row is written once and an enumerator cannot get out of step
// with its facts. A macro passed to KOLVO_ENCODINGS must take all four columns, used or not; a new
// column has to be added to each of them. The name is undefined again after use, so that it does
// not spread into the files that include this header.
#define KOLVO_ENCODING_ENUMERATOR(name, converter, units, ascii) name,
    // The rows number themselves: after ENC_NONE at -1, ENC_UTF8 becomes 0, ENC_UTF16_LE 1,
    // ENC_CP1252 6 and the last, ENC_IBM_1373, 116. The number is the index into FACTS,
    // s_libraryUnits and ICUUtils::s_encodings, so those must follow the order of the rows.
    // HasFastPath takes everything up to ENC_CP1252 for an encoding of the fast converters: a row
    // put among the first seven would be treated as one. CheckEncodingType accepts plain 16-bit
    // numbers, so moving a row changes what a number means to its callers. ENC_NONE is no index:
    // test for it before reading a table.
    enum EncodingType
    {
        ENC_NONE = -1, // no character encoding (data that is not text)
        KOLVO_ENCODINGS(KOLVO_ENCODING_ENUMERATOR)
    };
#undef KOLVO_ENCODING_ENUMERATOR

    // The number of rows, 117, taken from the last enumerator. It sizes FACTS and s_libraryUnits
    // and is the upper bound in IsValid and CheckEncodingType. A row added at the end must be
    // named here in place of ENC_IBM_1373; until then FACTS has more initializers than elements
    // and does not compile. A row added further up needs no change here, since the last number
    // grows with it, but it shifts each encoding behind it by one.
    constexpr int ENCODING_TYPE_COUNT = ENC_IBM_1373 + 1;
}
}

#endif
