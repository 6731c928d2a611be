// The softness blur streamed through bands of rows.
//
// The blur is three vertical passes, each followed by a horizontal one. A
// vertical pass keeps its columns' running sums in a ring of rows, so it
// can go down the buffer as far as its input reaches and stop there; a
// horizontal pass needs whole rows and nothing else. So the six passes run
// as a chain: the first vertical pass reads the source itself, each
// horizontal pass filters in place the rows its vertical pass has written,
// the next vertical pass takes those rows into its own sums, and the last
// horizontal pass writes the blur world. Rows travel from one pass to the
// next through "links", rings of a few rows, so that the running sums, the
// links and the blur world are all that exist at once, whatever the height.
//
// Every value gets the operations, in the order, of filtering each whole
// column and then each whole row, pass after pass (BoxFilterLine): a
// column's sums still start at its first row and a row's at its first
// column. Only the moment at which a row is visited changes.
//
// The chain advances in steps, each one call to the host's iteration. A
// step's column part runs the vertical passes down a block of columns, the
// last pass first, so that each frees link rows before the pass before it
// refills them; its row part filters along the rows the column part of the
// step before wrote. The two parts touch different rows, and a pass reads
// only rows the row part of an earlier step finished, so both run at once:
// columns are independent in the column part and rows in the row part, and
// either may be cut among threads in any way. Steps run one after another.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "blur_columns.h"
#include "framework/pixels/pixel.h"
#include "host_sdk.h"
#include "softness_blur.h"

namespace Ombrix::DropShadow {

// Which rows each pass takes and writes in one step. Pass i (0 to 2) is a
// vertical pass and the horizontal pass after it: the vertical pass takes
// its input rows into its running sums (pass 0 from the source, pass i
// from link i - 1) and writes its output rows into link i, where the next
// step's row part filters them along. Pure bookkeeping: no pixels.
class BlurStreamPlan {
public:
    static constexpr int kPasses = 3;

    struct Pass {
        int64_t taken = 0;      // input rows in the running sums
        int64_t written = 0;    // rows written into the link
        int64_t filtered = 0;   // rows filtered along (the last pass's: in the world)
        int64_t take_to = 0;    // the planned step's column part: its ends of
        int64_t write_to = 0;   // taken and written; its row part filters
                                // the rows from filtered to written
    };

    // height rows; reach = ceil(radius): output row j needs the input rows
    // up to j + reach. Each link holds link_rows rows (at least 1).
    BlurStreamPlan(int64_t height, int64_t reach, int64_t link_rows);

    // Plans the next step: the column part as far as every pass can go with
    // the filtered rows its input link holds and the room left in its
    // output link. False when the step would do nothing (every row in the
    // world, or nothing can move: a fault of the plan, which Done() tells
    // apart).
    bool Next();
    // The planned step has run: its ends become the passes' state.
    void Commit();
    bool Done() const { return pass_[kPasses - 1].filtered == height_; }

    const Pass& pass(int i) const { return pass_[i]; }
    int64_t height() const { return height_; }
    int64_t reach() const { return reach_; }
    int64_t link_rows() const { return link_rows_; }

private:
    int64_t height_;
    int64_t reach_;
    int64_t link_rows_;
    Pass pass_[kPasses];
};

// The memory and the two parts of a step for one blur of width x height
// samples (four channels, or alpha alone) with box radius d.
class BlurStream {
public:
    // link_rows 0 sizes the links for the width (about a megabyte each).
    BlurStream(int32_t width, int32_t height, double d, BlurChannels channels,
               int64_t link_rows = 0);
    // Takes the rings and links from the module's scratch memory; false
    // when the system refuses them (nothing is kept then).
    bool Allocate();
    // Bytes Allocate takes.
    std::size_t Bytes() const;

    BlurStreamPlan& plan() { return plan_; }
    const BlurStreamPlan& plan() const { return plan_; }
    int32_t width() const { return width_; }
    int32_t height() const { return height_; }
    int64_t ring_rows() const { return ring_rows_; }
    int32_t block_columns() const { return block_; }

    // The column part of the planned step over columns [x0, x1) of the
    // blur: the blur's sample (x, y) is the source's pixel (x + x_offset,
    // y + y_offset), 0 outside the source. poll: the host's abort is asked
    // after each block of columns (null: never).
    template <class Traits>
    PF_Err RunColumns(const PF_EffectWorld* source, int32_t x_offset, int32_t y_offset,
                      int32_t x0, int32_t x1, PF_InData* poll) const;

    // The row part: the rows the step before wrote, in units of one row
    // (four channels) or of up to kAlphaRows rows of one link (alpha alone).
    int64_t RowUnits() const;
    // Units [u0, u1) of the row part; the last pass writes its rows into
    // blur, a world of width x height. poll: the abort is asked after each
    // row.
    template <class Traits>
    PF_Err RunRows(PF_EffectWorld* blur, int64_t u0, int64_t u1, PF_InData* poll) const;

private:
    struct GiveBack {
        void operator()(double* block) const;
    };
    template <class Traits, class Sample>
    PF_Err ColumnsOf(const PF_EffectWorld* source, int32_t x_offset, int32_t y_offset,
                     int32_t x0, int32_t x1, PF_InData* poll) const;
    template <class Traits, class Sample>
    PF_Err RowsOf(PF_EffectWorld* blur, int64_t u0, int64_t u1, PF_InData* poll) const;
    // Unit u of the row part: its pass and its rows.
    void UnitRows(int64_t u, int* pass, int64_t* first, int* count) const;
    int RowsPerUnit() const;

    double* LinkRow(int i, int64_t row) const
    {
        return links_ + (std::size_t(i) * std::size_t(link_rows_) +
                         std::size_t(row % link_rows_)) * stride_;
    }

    int32_t width_;
    int32_t height_;
    double radius_;
    std::size_t lanes_;       // doubles a sample
    std::size_t stride_;      // doubles a row
    int64_t ring_rows_;
    int64_t link_rows_;
    int32_t block_;           // columns a block of the column part
    BlurStreamPlan plan_;
    std::unique_ptr<double[], GiveBack> memory_;
    double* links_ = nullptr;
    std::vector<ColumnSums> sums_;   // mutable through the pointers they hold
};

}  // namespace Ombrix::DropShadow
