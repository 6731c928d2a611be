// The softness filter's row-walking schedules give, bit for bit, what
// filtering each column and each row on its own with BoxFilterLine gives, for
// random samples (zeros, negative zeros, infinities and NaN among them),
// whole and fractional radii, lines shorter and longer than the window, and
// blocks of any width; and the blur of alpha alone gives, bit for bit, the
// alphas of the four-channel blur.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "blur_columns.h"

using namespace Ombrix::DropShadow;

namespace {

std::vector<BlurSample> RandomSamples(std::mt19937& rng, std::size_t count, bool specials)
{
    std::uniform_real_distribution<double> value(0.0, 65025.0);
    std::vector<BlurSample> out(count);
    for (BlurSample& s : out) {
        double* c = &s.a;
        for (int i = 0; i < 4; ++i) {
            const unsigned pick = rng() % 16;
            if (pick < 4) c[i] = 0.0;
            else if (specials && pick == 4) c[i] = -0.0;
            else if (specials && pick == 5 && rng() % 8 == 0)
                c[i] = rng() % 2 ? std::numeric_limits<double>::infinity()
                                 : std::numeric_limits<double>::quiet_NaN();
            else c[i] = value(rng);
        }
    }
    return out;
}

// The same double: the same bits, so that -0 differs from +0, or NaN on
// both sides. Which NaN comes out of an operation on two NaNs depends on
// the order the compiler gives the operands (it differs between optimised
// and debug builds), and every NaN becomes 0 when the blur is written.
bool SameValue(double a, double b)
{
    return std::memcmp(&a, &b, sizeof(double)) == 0 || (std::isnan(a) && std::isnan(b));
}

bool SameSample(const BlurSample& a, const BlurSample& b)
{
    return SameValue(a.a, b.a) && SameValue(a.r, b.r) && SameValue(a.g, b.g) &&
           SameValue(a.b, b.b);
}

void ExpectSameBits(const std::vector<BlurSample>& got, const std::vector<BlurSample>& want,
                    const char* what, double d, int64_t n)
{
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i)
        ASSERT_TRUE(SameSample(got[i], want[i]))
            << what << " d " << d << " n " << n << " at " << i << ": " << got[i].a << " vs "
            << want[i].a;
}

const double kRadii[] = {1.0 / 3.0, 1.0, 4.0 / 3.0, 2.5, 10.0, 100.0 / 3.0};

TEST(SoftnessBlurSchedule, RowFilterMatchesTheLineFilterBitForBit)
{
    std::mt19937 rng(11);
    for (const double d : kRadii)
        for (const int64_t n : {1, 2, 3, 7, 24, 80, 301}) {
            for (const bool specials : {false, true}) {
                const auto in = RandomSamples(rng, std::size_t(n), specials);
                std::vector<BlurSample> want = in;
                std::vector<BlurSample> prefix(static_cast<std::size_t>(n));
                BoxFilterLine(want.data(), 1, n, d, prefix.data());
                std::vector<BlurSample> got(static_cast<std::size_t>(n));
                BoxFilterRow(in.data(), got.data(), n, d, prefix.data());
                ExpectSameBits(got, want, "row", d, n);
                // In place as well.
                std::vector<BlurSample> same = in;
                BoxFilterRow(same.data(), same.data(), n, d, prefix.data());
                ExpectSameBits(same, want, "row in place", d, n);
            }
        }
}

TEST(SoftnessBlurSchedule, ColumnBlocksMatchTheLineFilterDownEachColumn)
{
    std::mt19937 rng(5);
    for (const double d : kRadii)
        for (const int64_t height : {1, 2, 5, 19, 90, 260})
            for (const int32_t width : {1, 6, 13}) {
                const auto in = RandomSamples(rng, std::size_t(height) * width, true);
                std::vector<BlurSample> want = in;
                std::vector<BlurSample> prefix(static_cast<std::size_t>(height));
                for (int32_t x = 0; x < width; ++x)
                    BoxFilterLine(want.data() + x, width, height, d, prefix.data());
                // Blocks of 1, 4 and all columns, and the block width the
                // filter picks itself; rows filtered in place.
                for (const int32_t block : {1, 4, width, ColumnBoxFilter::BlockColumns(height, d)}) {
                    std::vector<BlurSample> got = in;
                    ColumnBoxFilter filter(height, d, block);
                    for (int32_t x0 = 0; x0 < width; x0 += block) {
                        const int32_t count = std::min(block, width - x0);
                        filter.Run(
                            count,
                            [&](int64_t k, BlurSample*) -> const BlurSample* {
                                return got.data() + k * width + x0;
                            },
                            [&](int64_t j) { return got.data() + j * width + x0; });
                    }
                    ExpectSameBits(got, want, "columns", d, height);
                }
            }
}

// Rows may also come from a loader that fills the scratch row (as the
// extraction does) and go to another buffer.
TEST(SoftnessBlurSchedule, ColumnFilterReadsThroughTheScratchRow)
{
    std::mt19937 rng(3);
    const int64_t height = 57;
    const int32_t width = 9;
    const double d = 7.0 / 3.0;
    const auto in = RandomSamples(rng, std::size_t(height) * width, false);
    std::vector<BlurSample> want = in;
    std::vector<BlurSample> prefix(static_cast<std::size_t>(height));
    for (int32_t x = 0; x < width; ++x)
        BoxFilterLine(want.data() + x, width, height, d, prefix.data());
    std::vector<BlurSample> got(in.size(), BlurSample{-1, -1, -1, -1});
    ColumnBoxFilter filter(height, d, width);
    int64_t loaded = 0;
    filter.Run(
        width,
        [&](int64_t k, BlurSample* scratch) -> const BlurSample* {
            EXPECT_EQ(k, loaded++);   // each row once, in order
            std::memcpy(scratch, in.data() + k * width, sizeof(BlurSample) * width);
            return scratch;
        },
        [&](int64_t j) { return got.data() + j * width; });
    EXPECT_EQ(loaded, height);
    ExpectSameBits(got, want, "scratch", d, height);
}

// The whole blur (vertical then horizontal, three times) of four channels
// and of alpha alone, each through the schedules the stage uses: the
// alphas agree bit for bit, whatever the height's remainder by kAlphaRows
// (rows of alpha go that many at a time), the group size and the column
// blocks.
TEST(SoftnessBlurSchedule, AlphaAloneGivesTheFourChannelBlursAlphas)
{
    std::mt19937 rng(17);
    for (const double d : kRadii)
        for (const int64_t height : {1, 3, 6, 21, 70})
            for (const int32_t width : {1, 5, 38}) {
                const auto in = RandomSamples(rng, std::size_t(height) * width, true);
                std::vector<BlurSample> all = in;
                std::vector<double> alpha(in.size());
                for (std::size_t i = 0; i < in.size(); ++i) alpha[i] = in[i].a;

                std::vector<BlurSample> prefix(std::size_t(std::max<int64_t>(height, width)));
                std::vector<double> alpha_prefix(std::size_t(width) * kAlphaRows);
                for (int round = 0; round < 3; ++round) {
                    const int32_t block = ColumnBoxFilter::BlockColumns(height, d);
                    ColumnBoxFilter columns(height, d, block);
                    for (int32_t x0 = 0; x0 < width; x0 += block) {
                        const int32_t count = std::min(block, width - x0);
                        columns.Run(
                            count,
                            [&](int64_t k, BlurSample*) -> const BlurSample* {
                                return all.data() + k * width + x0;
                            },
                            [&](int64_t j) { return all.data() + j * width + x0; });
                    }
                    for (int64_t y = 0; y < height; ++y)
                        BoxFilterRow(all.data() + y * width, all.data() + y * width, width, d,
                                     prefix.data());

                    const int32_t alpha_block = round == 1 ? 3 : ColumnBoxFilterOf<double>::BlockColumns(height, d);
                    ColumnBoxFilterOf<double> alpha_columns(height, d, alpha_block);
                    for (int32_t x0 = 0; x0 < width; x0 += alpha_block) {
                        const int32_t count = std::min(alpha_block, width - x0);
                        alpha_columns.Run(
                            count,
                            [&](int64_t k, double*) -> const double* {
                                return alpha.data() + k * width + x0;
                            },
                            [&](int64_t j) { return alpha.data() + j * width + x0; });
                    }
                    // Groups of every size up to kAlphaRows.
                    const int group = round == 2 ? 1 + int(rng() % kAlphaRows) : kAlphaRows;
                    for (int64_t y0 = 0; y0 < height; y0 += group) {
                        const int count = int(std::min<int64_t>(group, height - y0));
                        double* rows[kAlphaRows] = {};
                        for (int r = 0; r < count; ++r) rows[r] = alpha.data() + (y0 + r) * width;
                        BoxFilterAlphaRows(rows, count, width, d, alpha_prefix.data());
                    }
                }
                for (std::size_t i = 0; i < in.size(); ++i)
                    ASSERT_TRUE(SameValue(alpha[i], all[i].a))
                        << "d " << d << " " << width << " x " << height << " at " << i << ": "
                        << alpha[i] << " vs " << all[i].a;
            }
}

}  // namespace
