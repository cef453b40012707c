// The table-driven converters against the Unicode library's own, for the
// text shapes that cross the C interface: plain ASCII, two-byte scripts and
// CJK. The fast path is only worth having while it stays well ahead.

#include "support/IWStringConverter.h"
#include "support/Platform.h"
#include "support/kolvo_wstring.h"
#include "support/tools/kiconv.h"

#include <unicode/ucnv.h>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
    const size_t kBytes = 64 * 1024;

    // About kBytes of UTF-8 repeating the sample.
    std::string Repeat(const std::string& in_sample)
    {
        std::string text;
        // Whole samples are appended until the target is reached, so no multi-byte character is
        // cut. The 47-byte ASCII sample goes in 1395 times and gives 65565 bytes, a little over
        // 65536. An empty sample would never end the loop.
        while (text.size() < kBytes)
        {
            text += in_sample;
        }
        return text;
    }

    const std::string& Text(int in_shape)
    {
        // Built once, on the first call, and kept until the process ends, so the references handed
        // out stay valid. The benchmarks call this before their timed loop. The index is not
        // checked and must be 0 to 2.
        static const std::string shapes[] = {
            Repeat("SELECT name, amount FROM orders WHERE id = 42; "),
            Repeat("\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xD0\xBC\xD0\xB8\xD1\x80 "),
            Repeat("\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xAE\xE3\x83\x86\xE3\x82\xAD\xE3\x82\xB9\xE3\x83\x88"),
        };
        return shapes[in_shape];
    }

    void Utf8ToUtf16Fast(benchmark::State& state)
    {
        const std::string& text = Text(static_cast<int>(state.range(0)));
        // Twice the input is the worst case: an ASCII byte becomes one two-byte unit, while longer
        // sequences grow less or shrink.
        std::vector<unsigned char> out(text.size() * 2);
        for (auto _ : state)
        {
            // Fresh descriptors in each pass start the conversion at the beginning of both
            // buffers; making them is part of the measured time.
            BUF source = buf_map_const(reinterpret_cast<const unsigned char*>(text.data()),
                static_cast<uint32_t>(text.size()));
            BUF target = buf_map(out.data(), static_cast<uint32_t>(out.size()));
            benchmark::DoNotOptimize(utf8_utf16(&source, &target));
        }
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    }

    void Utf8ToUtf16Library(benchmark::State& state)
    {
        const std::string& text = Text(static_cast<int>(state.range(0)));
        // Counted in UTF-16 units, not bytes: a UTF-8 byte yields at most one unit. ASCII fills
        // the buffer exactly, and the missing terminator is only a warning to ICU.
        std::vector<UChar> out(text.size());
        UErrorCode status = U_ZERO_ERROR;
        // Opened once outside the timed loop, so the rate covers conversion alone.
        UConverter* converter = ucnv_open("UTF-8", &status);
        for (auto _ : state)
        {
            // ICU calls return at once when handed a failed status, so one left over would turn
            // the remaining passes into no-ops.
            status = U_ZERO_ERROR;
            benchmark::DoNotOptimize(ucnv_toUChars(converter, out.data(), static_cast<int32_t>(out.size()),
                text.data(), static_cast<int32_t>(text.size()), &status));
        }
        ucnv_close(converter);
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    }

    void Utf16ToUtf8Fast(benchmark::State& state)
    {
        const Kolvo::Support::kolvo_wstring text(Text(static_cast<int>(state.range(0))));
        const uint32_t bytes = static_cast<uint32_t>(text.GetLength() * 2);
        // A UTF-16 unit needs at most three UTF-8 bytes; a surrogate pair takes four for its two
        // units.
        std::vector<unsigned char> out(static_cast<size_t>(text.GetLength()) * 3);
        for (auto _ : state)
        {
            BUF source = buf_map_const(reinterpret_cast<const unsigned char*>(text.GetConstBuffer()), bytes);
            BUF target = buf_map(out.data(), static_cast<uint32_t>(out.size()));
            benchmark::DoNotOptimize(utf16_utf8(&source, &target));
        }
        // The rate counts UTF-16 input, so compare it with Utf16ToUtf8Library, not with the
        // opposite direction: 20 bytes of the Cyrillic sample count as 22 here, 24 of the CJK one
        // as 16.
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
    }

    void Utf16ToUtf8Library(benchmark::State& state)
    {
        const Kolvo::Support::kolvo_wstring text(Text(static_cast<int>(state.range(0))));
        std::vector<char> out(static_cast<size_t>(text.GetLength()) * 3);
        UErrorCode status = U_ZERO_ERROR;
        UConverter* converter = ucnv_open("UTF-8", &status);
        for (auto _ : state)
        {
            status = U_ZERO_ERROR;
            benchmark::DoNotOptimize(ucnv_fromUChars(converter, out.data(), static_cast<int32_t>(out.size()),
                text.GetConstBuffer(), text.GetLength(), &status));
        }
        ucnv_close(converter);
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.GetLength() * 2));
    }

    // A whole wide string from application text, through the platform.
    void WideStringFromUtf8(benchmark::State& state)
    {
        Kolvo::Support::Platform::InitializePlatform(false);
        const std::string& text = Text(static_cast<int>(state.range(0)));
        for (auto _ : state)
        {
            // Construction and destruction are both timed, and each string is gone before the
            // platform is shut down below.
            Kolvo::Support::kolvo_wstring wide(text);
            benchmark::DoNotOptimize(wide.GetConstBuffer());
        }
        Kolvo::Support::Platform::UninitializePlatform();
        state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
    }
}

// 0: ASCII, 1: Cyrillic (two-byte), 2: CJK (three-byte).
BENCHMARK(Utf8ToUtf16Fast)->DenseRange(0, 2);
BENCHMARK(Utf8ToUtf16Library)->DenseRange(0, 2);
BENCHMARK(Utf16ToUtf8Fast)->DenseRange(0, 2);
BENCHMARK(Utf16ToUtf8Library)->DenseRange(0, 2);
// The range must match the entries of the shapes array in Text.
BENCHMARK(WideStringFromUtf8)->DenseRange(0, 2);

BENCHMARK_MAIN();
