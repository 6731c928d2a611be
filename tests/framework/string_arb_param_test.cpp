// The file-path parameter's value: making, copying, flattening,
// unflattening, interpolating, comparing and reading it, against a small
// host of handles that checks bounds, locks and leaks.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "framework/params/string_arb_param.h"

#ifdef OMBRIX_PROBE_PLUGIN
#include <functional>
#include <map>

#include "hostemu/host.h"
#include "hostemu/library.h"
#include "probe_hook.h"
#endif

namespace Ombrix {
namespace {

// --- a host of handles ------------------------------------------------------

struct FakeHandle {
    // The handle's contents; HandleSize reports this vector's size, and Text reads it only up to
    // the first NUL or its end, whichever comes first.
    std::vector<char> bytes;
    // Net lock count: LockHandle adds one on each successful lock and UnlockHandle takes one away,
    // so TearDown's check for zero on every live handle catches an unmatched lock.
    int locks = 0;
};

// State shared by the handle callbacks through g_handles; each StringArbTest fixture owns one, so
// every test starts with no live handles and no failure armed.
struct HandleHost {
    // Every handle NewHandle made and nobody disposed; LockHandle expects membership,
    // DisposeHandle fails on a handle missing from it, and the fixture's destructor reports and
    // frees whatever is left.
    std::set<FakeHandle*> live;
    // Each request decrements it while positive and the one that brings it to zero gets null: 1
    // fails the very next request, 2 lets one through and fails the second; afterwards it stays at
    // zero and nothing fails.
    int fail_new = 0;   // the nth host_new_handle from now gives nothing
    // While set, every lock returns null without counting a lock, so a failed lock never needs an
    // unlock.
    bool fail_lock = false;
    // Counts disposals that found a live handle, so a test can show that a call disposed nothing
    // at all.
    int disposals = 0;
};
// The fixture points this at its own HandleHost when built and clears it when destroyed; the
// callbacks are free functions with no context argument, so they can reach the state only through
// it.
HandleHost* g_handles = nullptr;

// A PF_Handle here is just a FakeHandle's address reinterpreted; the two overloads convert in each
// direction.
FakeHandle* Cast(PF_Handle h) { return reinterpret_cast<FakeHandle*>(h); }
PF_Handle Cast(FakeHandle* h) { return reinterpret_cast<PF_Handle>(h); }

// Every new byte is set to a non-zero filler, so a test that finds zeros after the text knows the
// code under test wrote them.
PF_Handle NewHandle(uint64_t size)
{
    // The armed failure is checked before anything is allocated, so a refused request leaves
    // nothing in live.
    if (g_handles->fail_new > 0 && --g_handles->fail_new == 0) return nullptr;
    auto* h = new FakeHandle;
    h->bytes.assign(size_t(size), char(0x5A));   // hosts promise nothing about new bytes
    g_handles->live.insert(h);
    return Cast(h);
}
// A handle that is not live is reported as a failure but still used; the pointer returned stays
// valid until disposal because nothing here resizes the bytes.
void* LockHandle(PF_Handle h)
{
    EXPECT_TRUE(g_handles->live.count(Cast(h)));
    if (g_handles->fail_lock) return nullptr;
    ++Cast(h)->locks;
    return Cast(h)->bytes.data();
}
// No check that the handle is live or locked; an unmatched unlock drives the count below zero,
// which TearDown then reports.
void UnlockHandle(PF_Handle h) { --Cast(h)->locks; }
// ASSERT_EQ returns from this void function on failure, so a handle not in live is reported and
// never deleted, which keeps a second dispose from deleting twice.
void DisposeHandle(PF_Handle h)
{
    ASSERT_EQ(g_handles->live.erase(Cast(h)), 1u) << "dispose of a handle not live";
    ++g_handles->disposals;
    delete Cast(h);
}
uint64_t HandleSize(PF_Handle h) { return Cast(h)->bytes.size(); }

// Builds a minimal PF_InData whose utils table points at the handle callbacks above, so
// NewStringArbHandle and StringArbCallback run against this small host.
class StringArbTest : public ::testing::Test {
protected:
    StringArbTest()
    {
        // Set before any callback can run, since every one of them goes through g_handles.
        g_handles = &host;
        utils.host_new_handle = NewHandle;
        utils.host_lock_handle = LockHandle;
        utils.host_unlock_handle = UnlockHandle;
        utils.host_dispose_handle = DisposeHandle;
        utils.host_get_handle_size = HandleSize;
        // The string copy in the ansi table is backed by the C library's strcpy; a captureless
        // lambda converts to the plain function pointer the table holds.
        utils.ansi.strcpy = [](char* d, const char* s) { return std::strcpy(d, s); };
        in_data.utils = &utils;
    }
    // Runs after TearDown: any handle still live is reported as a leak and deleted here, since
    // nothing else would free it.
    ~StringArbTest() override
    {
        for (FakeHandle* h : host.live) {
            ADD_FAILURE() << "handle of " << h->bytes.size() << " bytes not disposed";
            delete h;
        }
        g_handles = nullptr;
    }
    // Runs before the destructor frees leftovers, so a handle that is both leaked and locked is
    // reported for both.
    void TearDown() override
    {
        for (FakeHandle* h : host.live) EXPECT_EQ(h->locks, 0) << "handle left locked";
    }

    // The arguments of one selector by role; Call puts them where the
    // host's record has them for that selector.
    struct ArbCall {
        PF_FunctionSelector which_function = 0;
        // The default matches Call's default index of 22; a test sets another id to show that a
        // call meant for a different parameter is left alone.
        A_long id = 22;
        PF_Handle arbH = nullptr;          // the value (the left, the first)
        PF_Handle other_arbH = nullptr;    // the right, the second
        PF_Handle* result_arbPH = nullptr;
        void* flat_dataPV = nullptr;
        A_u_long flat_buf_size = 0;
        A_u_long* flat_sizePLu = nullptr;
        double interp_t = 0;
        PF_ArbCompareResult* compareP = nullptr;
    };
    // Fills only the union member of the chosen selector; for a selector with no case, such as
    // scan or an unknown number, the union stays all zero.
    static PF_ArbParamsExtra HostRecord(const ArbCall& c)
    {
        PF_ArbParamsExtra arb{};
        arb.which_function = c.which_function;
        // Narrowed to A_short because that is the width the host's record gives the id.
        arb.id = A_short(c.id);
        switch (c.which_function) {
        case PF_Arbitrary_NEW_FUNC: arb.u.new_func_params.arbPH = c.result_arbPH; break;
        case PF_Arbitrary_DISPOSE_FUNC: arb.u.dispose_func_params.arbH = c.arbH; break;
        case PF_Arbitrary_COPY_FUNC:
            arb.u.copy_func_params.src_arbH = c.arbH;
            arb.u.copy_func_params.dst_arbPH = c.result_arbPH;
            break;
        case PF_Arbitrary_FLAT_SIZE_FUNC:
            arb.u.flat_size_func_params.arbH = c.arbH;
            arb.u.flat_size_func_params.flat_data_sizePLu = c.flat_sizePLu;
            break;
        case PF_Arbitrary_FLATTEN_FUNC:
            arb.u.flatten_func_params.arbH = c.arbH;
            arb.u.flatten_func_params.buf_sizeLu = c.flat_buf_size;
            arb.u.flatten_func_params.flat_dataPV = c.flat_dataPV;
            break;
        case PF_Arbitrary_UNFLATTEN_FUNC:
            arb.u.unflatten_func_params.buf_sizeLu = c.flat_buf_size;
            arb.u.unflatten_func_params.flat_dataPV = c.flat_dataPV;
            arb.u.unflatten_func_params.arbPH = c.result_arbPH;
            break;
        case PF_Arbitrary_INTERP_FUNC:
            arb.u.interp_func_params.left_arbH = c.arbH;
            arb.u.interp_func_params.right_arbH = c.other_arbH;
            arb.u.interp_func_params.tF = c.interp_t;
            arb.u.interp_func_params.interpPH = c.result_arbPH;
            break;
        case PF_Arbitrary_COMPARE_FUNC:
            arb.u.compare_func_params.a_arbH = c.arbH;
            arb.u.compare_func_params.b_arbH = c.other_arbH;
            arb.u.compare_func_params.compareP = c.compareP;
            break;
        case PF_Arbitrary_PRINT_SIZE_FUNC: arb.u.print_size_func_params.arbH = c.arbH; break;
        case PF_Arbitrary_PRINT_FUNC: arb.u.print_func_params.arbH = c.arbH; break;
        default: break;
        }
        return arb;
    }
    // Passes null for the parameter array and output world, so the callback is exercised without
    // either; index is the parameter the callback answers for.
    PF_Err Call(const ArbCall& call, int32_t index = 22)
    {
        PF_ArbParamsExtra arb = HostRecord(call);
        return StringArbCallback(&in_data, &out_data, nullptr, nullptr, &arb, index);
    }
    // Every field but the selector keeps the defaults of ArbCall.
    ArbCall Record(PF_FunctionSelector selector)
    {
        ArbCall call;
        call.which_function = selector;
        return call;
    }
    // Makes values with the plug-in's own constructor; an ASSERT cannot be used in a function that
    // returns a value, so a failure is only recorded and the handle, possibly null, is returned.
    PF_Handle Make(const std::string& text)
    {
        PF_Handle h = nullptr;
        EXPECT_EQ(NewStringArbHandle(&in_data, &h, text.c_str()), PF_Err_NONE);
        return h;
    }
    // A handle of any size with exactly these bytes, as a damaged project
    // or another host might hand over.
    PF_Handle Raw(const std::string& bytes)
    {
        // Goes straight to NewHandle rather than the plug-in, so the handle is exactly as long as
        // the bytes and no NUL is added after them.
        PF_Handle h = NewHandle(bytes.size());
        std::memcpy(Cast(h)->bytes.data(), bytes.data(), bytes.size());
        return h;
    }
    // strnlen bounds the read to the handle's size, so a handle with no NUL reads as its whole
    // contents rather than running past the end.
    static std::string Text(PF_Handle h)
    {
        const auto& b = Cast(h)->bytes;
        return std::string(b.data(), strnlen(b.data(), b.size()));
    }
    // Disposes through the plug-in's dispose selector, so that path, not the test, is what removes
    // the handle from live.
    void Dispose(PF_Handle h)
    {
        ArbCall arb = Record(PF_Arbitrary_DISPOSE_FUNC);
        arb.arbH = h;
        EXPECT_EQ(Call(arb), PF_Err_NONE);
    }

    HandleHost host;
    // Value-initialised, so every callback and field the constructor does not set is null or zero.
    PF_UtilCallbacks utils{};
    PF_InData in_data{};
    PF_OutData out_data{};
};

// --- making values ------------------------------------------------------------

TEST_F(StringArbTest, NewValueIsAnEmptyTextIn256Bytes)
{
    ArbCall arb = Record(PF_Arbitrary_NEW_FUNC);
    PF_Handle value = nullptr;
    arb.result_arbPH = &value;
    ASSERT_EQ(Call(arb), PF_Err_NONE);
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(HandleSize(value), 256u);
    EXPECT_EQ(Text(value), "");

    // The flat size is the handle's full 256 bytes, not the text's length, even for an empty text.
    A_u_long flat_size = 0;
    ArbCall size = Record(PF_Arbitrary_FLAT_SIZE_FUNC);
    size.arbH = value;
    size.flat_sizePLu = &flat_size;
    ASSERT_EQ(Call(size), PF_Err_NONE);
    EXPECT_EQ(flat_size, 256u);
    Dispose(value);
    // An empty live set shows that dispose freed the only handle made.
    EXPECT_TRUE(host.live.empty());
}

TEST_F(StringArbTest, TextIsCutAt255BytesOrAnInnerNul)
{
    struct Case {
        std::string text;
        std::string stored;
    };
    // A plain path, 300 bytes cut to 255, exactly 255 kept whole, an inner NUL that ends the text
    // at two bytes, and an empty text.
    const Case cases[] = {
        {"C:\\presets\\a.grd", "C:\\presets\\a.grd"},
        {std::string(300, 'p'), std::string(255, 'p')},
        {std::string(255, 'q'), std::string(255, 'q')},
        {std::string("ab\0cd", 5), "ab"},
        {"", ""},
    };
    for (const Case& c : cases) {
        PF_Handle h = nullptr;
        ASSERT_EQ(NewStringArbHandle(&in_data, &h, c.text.c_str()), PF_Err_NONE);
        EXPECT_EQ(Text(h), c.stored);
        // Nothing of the host's old bytes stays behind the text.
        const auto& bytes = Cast(h)->bytes;
        // Every byte after the text must be zero, so the plug-in overwrote NewHandle's filler
        // across the whole handle.
        for (size_t i = c.stored.size(); i < bytes.size(); ++i) ASSERT_EQ(bytes[i], 0) << i;
        // Freed through the host directly, bypassing the plug-in's dispose selector.
        DisposeHandle(h);
    }
}

TEST_F(StringArbTest, AValueTheHostCannotGiveIsReportedAsOutOfMemory)
{
    PF_Handle source = Make("x.grd");
    // A 256-byte flat buffer holding a short NUL-terminated text, read by the unflatten case.
    std::vector<char> flat(256, 0);
    std::memcpy(flat.data(), "y.grd", 6);
    // The four selectors that hand back a newly made value.
    for (PF_FunctionSelector selector : {PF_Arbitrary_NEW_FUNC, PF_Arbitrary_COPY_FUNC,
                                         PF_Arbitrary_UNFLATTEN_FUNC, PF_Arbitrary_INTERP_FUNC}) {
        for (bool lock_fails : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "selector " << selector << " lock " << lock_fails);
            ArbCall arb = Record(selector);
            // Starts non-null so the test can see the callback write null on failure.
            PF_Handle result = Cast(reinterpret_cast<FakeHandle*>(0x1));
            arb.result_arbPH = &result;
            arb.arbH = source;
            arb.other_arbH = source;
            arb.flat_dataPV = flat.data();
            arb.flat_buf_size = flat.size();
            // Copy and interpolation lock their source before the new value, so a failing lock
            // would stop them at the source; that case is the next test's, and only new and
            // unflatten are run here.
            if (lock_fails) {
                // The source is read first, so only the new value's lock fails.
                if (selector == PF_Arbitrary_NEW_FUNC || selector == PF_Arbitrary_UNFLATTEN_FUNC)
                    host.fail_lock = true;
                else
                    continue;
            } else {
                // Only the next handle request, the new value's, is refused.
                host.fail_new = 1;
            }
            // A refused handle and a refused lock both come back as out of memory.
            EXPECT_EQ(Call(arb), PF_Err_OUT_OF_MEMORY);
            EXPECT_EQ(result, nullptr);
            host.fail_lock = false;
            host.fail_new = 0;
            // After a failed lock the handle just made must have been disposed again, leaving only
            // the source.
            EXPECT_EQ(host.live.size(), 1u);   // only the source: nothing half made stays
        }
    }
    Dispose(source);
}

TEST_F(StringArbTest, AValueTheHostCannotLockIsAnErrorNeverAnEmptyText)
{
    PF_Handle source = Make("x.grd");
    for (PF_FunctionSelector selector : {PF_Arbitrary_COPY_FUNC, PF_Arbitrary_FLATTEN_FUNC,
                                         PF_Arbitrary_INTERP_FUNC, PF_Arbitrary_COMPARE_FUNC}) {
        SCOPED_TRACE(::testing::Message() << "selector " << selector);
        ArbCall arb = Record(selector);
        PF_Handle result = Cast(reinterpret_cast<FakeHandle*>(0x1));
        // Filled beforehand so any write by a failing flatten shows as a difference.
        std::vector<char> flat(256, char(0xAB));
        // Starts at -1 and must stay there, showing that no comparison result was written.
        PF_ArbCompareResult compared = -1;
        arb.result_arbPH = &result;
        arb.arbH = source;
        arb.other_arbH = source;
        arb.flat_dataPV = flat.data();
        arb.flat_buf_size = A_u_long(flat.size());
        arb.compareP = &compared;
        // Every lock now fails, including the source's, so each selector fails on reading its
        // input.
        host.fail_lock = true;
        EXPECT_EQ(Call(arb), PF_Err_OUT_OF_MEMORY);
        host.fail_lock = false;
        // No value handed back, nothing written, no answer given.
        if (selector != PF_Arbitrary_FLATTEN_FUNC && selector != PF_Arbitrary_COMPARE_FUNC)
            EXPECT_EQ(result, nullptr);
        // A failed flatten leaves the buffer as it was rather than writing an empty text into it.
        EXPECT_EQ(flat, std::vector<char>(256, char(0xAB)));
        EXPECT_EQ(compared, -1);
        EXPECT_EQ(host.live.size(), 1u);   // only the source
    }
    // The source handle's text is unchanged by all the failed calls.
    EXPECT_EQ(Text(source), "x.grd");
    Dispose(source);
}

TEST_F(StringArbTest, OtherParametersAndUnofferedSelectorsAreLeftAlone)
{
    PF_Handle value = Make("keep.grd");
    using Case = std::pair<A_long, PF_FunctionSelector>;
    // A dispose for id 3 while the callback answers for 22 is ignored; print size, print, scan, an
    // unlisted 11 and -1 all return no error and change nothing.
    for (auto [id, selector] : {Case{3, PF_Arbitrary_DISPOSE_FUNC},
                                Case{22, PF_Arbitrary_PRINT_SIZE_FUNC},
                                Case{22, PF_Arbitrary_PRINT_FUNC}, Case{22, PF_Arbitrary_SCAN_FUNC},
                                Case{22, 11}, Case{22, -1}}) {
        ArbCall arb = Record(selector);
        arb.id = id;
        arb.arbH = value;
        EXPECT_EQ(Call(arb), PF_Err_NONE);
        EXPECT_EQ(host.live.size(), 1u);
    }
    // No disposal at all proves the dispose meant for the other parameter did nothing.
    EXPECT_EQ(host.disposals, 0);
    Dispose(value);
}

// --- copies, comparison, interpolation -----------------------------------------

TEST_F(StringArbTest, ACopyComparesEqualAndDifferentTextsCompareNotEqual)
{
    PF_Handle a = Make("D:\\grd\\one.grd");
    PF_Handle copy = nullptr;
    ArbCall arb = Record(PF_Arbitrary_COPY_FUNC);
    arb.arbH = a;
    arb.result_arbPH = &copy;
    ASSERT_EQ(Call(arb), PF_Err_NONE);
    ASSERT_NE(copy, nullptr);
    // The copy is a new handle, not the source handed back.
    EXPECT_NE(copy, a);
    EXPECT_EQ(Text(copy), "D:\\grd\\one.grd");

    PF_Handle b = Make("D:\\grd\\two.grd");
    // One character shorter than a, so a comparison limited to the shared prefix would find the
    // two equal; the cases show it does not.
    PF_Handle prefix = Make("D:\\grd\\one.gr");
    struct Case {
        PF_Handle x, y;
        PF_ArbCompareResult expected;
    };
    // Each pair is compared both ways; the answers are only equal or not equal, never an order.
    for (const Case& c : {Case{a, copy, PF_ArbCompare_EQUAL}, Case{a, b, PF_ArbCompare_NOT_EQUAL},
                          Case{b, a, PF_ArbCompare_NOT_EQUAL},
                          Case{a, prefix, PF_ArbCompare_NOT_EQUAL},
                          Case{prefix, a, PF_ArbCompare_NOT_EQUAL}}) {
        PF_ArbCompareResult result = -1;
        ArbCall cmp = Record(PF_Arbitrary_COMPARE_FUNC);
        cmp.arbH = c.x;
        cmp.other_arbH = c.y;
        cmp.compareP = &result;
        ASSERT_EQ(Call(cmp), PF_Err_NONE);
        EXPECT_EQ(result, c.expected);
    }
    for (PF_Handle h : {a, copy, b, prefix}) Dispose(h);
}

TEST_F(StringArbTest, InterpolationGivesTheLeftValueAtAnyFraction)
{
    PF_Handle left = Make("left.grd");
    PF_Handle right = Make("right.grd");
    // Both ends and a fraction just below one; at every fraction the result holds the left text.
    for (double t : {0.0, 0.5, 0.999, 1.0}) {
        PF_Handle result = nullptr;
        ArbCall arb = Record(PF_Arbitrary_INTERP_FUNC);
        arb.arbH = left;
        arb.other_arbH = right;
        arb.interp_t = t;
        arb.result_arbPH = &result;
        ASSERT_EQ(Call(arb), PF_Err_NONE);
        EXPECT_EQ(Text(result), "left.grd") << t;
        // Each interpolated result is a new handle that this test owns and must dispose.
        Dispose(result);
    }
    Dispose(left);
    Dispose(right);
}

TEST_F(StringArbTest, CopiesReadNoFurtherThanTheSourceHandle)
{
    // A short handle without a NUL, and a long one whose text never ends.
    PF_Handle short_value = Raw("ABCDEFGH");
    // 400 bytes with no NUL: the copy keeps 255 of them and a terminator within its 256 bytes.
    PF_Handle long_value = Raw(std::string(400, 'z'));
    for (auto [source, expected] : {std::pair{short_value, std::string("ABCDEFGH")},
                                    std::pair{long_value, std::string(255, 'z')}}) {
        PF_Handle copy = nullptr;
        ArbCall arb = Record(PF_Arbitrary_COPY_FUNC);
        arb.arbH = source;
        arb.result_arbPH = &copy;
        ASSERT_EQ(Call(arb), PF_Err_NONE);
        EXPECT_EQ(Text(copy), expected);
        // In both cases the copy is 256 bytes, whatever the source handle's size.
        EXPECT_EQ(HandleSize(copy), 256u);
        Dispose(copy);
    }
    Dispose(short_value);
    Dispose(long_value);
}

// --- flat form ------------------------------------------------------------------

TEST_F(StringArbTest, FlatteningWritesTheTextThenZerosWithinTheBuffer)
{
    PF_Handle value = Make("proj/a.grd");
    struct Case {
        size_t buffer_size;
        std::string expected;   // up to and including the NUL
    };
    // With 256 bytes the whole text and its NUL fit; with 5 the text is cut to four characters and
    // a NUL; with 1 only the NUL fits.
    for (const Case& c : {Case{256, std::string("proj/a.grd\0", 11)},
                          Case{5, std::string("proj\0", 5)}, Case{1, std::string("\0", 1)}}) {
        // Guard bytes around the buffer catch any write past its end.
        std::vector<char> memory(c.buffer_size + 32, char(0xAA));
        // Sixteen guard bytes on each side, checked below for any write before or after the
        // buffer.
        char* buffer = memory.data() + 16;
        ArbCall arb = Record(PF_Arbitrary_FLATTEN_FUNC);
        arb.arbH = value;
        arb.flat_dataPV = buffer;
        arb.flat_buf_size = c.buffer_size;
        ASSERT_EQ(Call(arb), PF_Err_NONE);
        EXPECT_EQ(std::string(buffer, c.expected.size()), c.expected);
        // Every byte after the NUL up to the buffer's end must be zero.
        for (size_t i = c.expected.size(); i < c.buffer_size; ++i) ASSERT_EQ(buffer[i], 0) << i;
        for (size_t i = 0; i < 16; ++i) {
            ASSERT_EQ(memory[i], char(0xAA));
            ASSERT_EQ(buffer[c.buffer_size + i], char(0xAA));
        }
    }
    Dispose(value);
}

TEST_F(StringArbTest, UnflatteningStopsAtTheNul255BytesOrTheDataSize)
{
    struct Case {
        std::string flat;
        uint64_t size;
        std::string text;
    };
    // A path, its NUL, then junk out to 256 bytes; nothing after the NUL may reach the value.
    const std::string path_then_junk = std::string("a.grd\0junk", 10) + std::string(246, 'j');
    // Also 300 bytes with no NUL giving 255, a declared size of 7 over 20 bytes giving just those
    // 7, and a size of zero giving an empty text.
    const Case cases[] = {
        {path_then_junk, 256, "a.grd"},
        {std::string(300, 'w'), 300, std::string(255, 'w')},
        {std::string(20, 'v'), 7, "vvvvvvv"},   // no NUL within the data's size
        {std::string(), 0, ""},
    };
    for (const Case& c : cases) {
        std::vector<char> data(c.flat.begin(), c.flat.end());
        // Keeps the vector non-empty so data() is a real pointer even when the declared size is
        // zero.
        data.resize(std::max<size_t>(data.size(), 1));
        PF_Handle value = nullptr;
        ArbCall arb = Record(PF_Arbitrary_UNFLATTEN_FUNC);
        arb.flat_dataPV = data.data();
        arb.flat_buf_size = c.size;
        arb.result_arbPH = &value;
        ASSERT_EQ(Call(arb), PF_Err_NONE);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(Text(value), c.text);
        // Whatever the flat data's size, the value made is a 256-byte handle.
        EXPECT_EQ(HandleSize(value), 256u);
        Dispose(value);
    }
}

TEST_F(StringArbTest, FlattenThenUnflattenGivesAnEqualValue)
{
    // An empty text, a path with multi-byte UTF-8 characters, and a full 255 bytes; each must
    // survive the round trip exactly.
    for (const std::string& text : {std::string(""), std::string("C:\\x\\\xC3\xA9t\xC3\xA9.grd"),
                                    std::string(255, 'k')}) {
        PF_Handle value = Make(text);
        // Filled beforehand so bytes the flatten leaves unwritten would reach the unflattened
        // value and break the equality.
        std::vector<char> flat(256, char(0x77));
        ArbCall out = Record(PF_Arbitrary_FLATTEN_FUNC);
        out.arbH = value;
        out.flat_dataPV = flat.data();
        out.flat_buf_size = flat.size();
        ASSERT_EQ(Call(out), PF_Err_NONE);

        PF_Handle back = nullptr;
        ArbCall in = Record(PF_Arbitrary_UNFLATTEN_FUNC);
        in.flat_dataPV = flat.data();
        in.flat_buf_size = flat.size();
        in.result_arbPH = &back;
        ASSERT_EQ(Call(in), PF_Err_NONE);
        PF_ArbCompareResult result = -1;
        ArbCall cmp = Record(PF_Arbitrary_COMPARE_FUNC);
        cmp.arbH = value;
        cmp.other_arbH = back;
        cmp.compareP = &result;
        ASSERT_EQ(Call(cmp), PF_Err_NONE);
        EXPECT_EQ(result, PF_ArbCompare_EQUAL);
        Dispose(value);
        Dispose(back);
    }
}

// --- reading the value at render time -----------------------------------------------

struct StreamHost {
    PF_Err open_err = PF_Err_NONE;
    PF_Err value_err = PF_Err_NONE;
    // Each value request copies these bytes into a new handle from NewHandle, so handle failures
    // and leaks apply to it too.
    std::string bytes;   // the value handle's bytes
    // Each count rises on open and falls on dispose; ReadPathTest's destructor expects both back
    // at zero.
    int open_streams = 0, open_values = 0;
    // The time given with the last value request, kept so tests can check what time was asked for.
    A_Time asked{};
};
StreamHost* g_streams = nullptr;

// Clears the output first so a failure leaves null; every call is expected to ask for parameter
// index 22.
PF_Err GetStream(AEGP_PluginID, AEGP_EffectRefH, PF_ParamIndex index, AEGP_StreamRefH* s)
{
    *s = nullptr;
    EXPECT_EQ(index, 22);
    if (g_streams->open_err) return g_streams->open_err;
    ++g_streams->open_streams;
    *s = reinterpret_cast<AEGP_StreamRefH>(0x10);
    return PF_Err_NONE;
}
PF_Err DisposeStream(AEGP_StreamRefH)
{
    --g_streams->open_streams;
    return PF_Err_NONE;
}
// The time is recorded before any error is returned, so it is kept even for a failed request.
PF_Err GetValue(AEGP_PluginID, AEGP_StreamRefH, AEGP_LTimeMode, const A_Time* t, A_Boolean,
                AEGP_StreamValue2* v)
{
    g_streams->asked = *t;
    if (g_streams->value_err) return g_streams->value_err;
    PF_Handle h = NewHandle(g_streams->bytes.size());
    std::memcpy(Cast(h)->bytes.data(), g_streams->bytes.data(), g_streams->bytes.size());
    v->val.arbH = h;
    ++g_streams->open_values;
    return PF_Err_NONE;
}
// Frees the value's handle through DisposeHandle, so a value never disposed also shows as a leaked
// handle.
PF_Err DisposeValue(AEGP_StreamValue2* v)
{
    DisposeHandle(static_cast<PF_Handle>(v->val.arbH));
    --g_streams->open_values;
    return PF_Err_NONE;
}
// Only four entries are set; every other function of the suite stays null.
const AEGP_StreamSuite4 kStreams = [] {
    AEGP_StreamSuite4 s{};
    s.AEGP_GetNewEffectStreamByIndex = GetStream;
    s.AEGP_DisposeStream = DisposeStream;
    s.AEGP_GetNewStreamValue = GetValue;
    s.AEGP_DisposeStreamValue = DisposeValue;
    return s;
}();
// Serves only the stream suite, by its name and version 9; any other request gets the not-found
// error.
SPErr AcquireStreams(const char* name, int32_t version, const void** suite)
{
    if (std::string(name) != kAEGPStreamSuite || version != 9) return kSPSuiteNotFoundError;
    *suite = &kStreams;
    return kSPNoError;
}
SPErr ReleaseSuite(const char*, int32_t) { return kSPNoError; }
const SPBasicSuite kBasic{AcquireStreams, ReleaseSuite};

// The base constructor runs first, so g_handles is set before g_streams; this destructor checks
// that opens are balanced before the base one checks for leaked handles.
class ReadPathTest : public StringArbTest {
protected:
    ReadPathTest() { g_streams = &streams; }
    ~ReadPathTest() override
    {
        EXPECT_EQ(streams.open_streams, 0);
        EXPECT_EQ(streams.open_values, 0);
        g_streams = nullptr;
    }
    StreamHost streams;
};

TEST_F(ReadPathTest, ReadsTheTextBoundedByBufferAndHandle)
{
    struct Case {
        std::string bytes;
        size_t buffer_size;
        std::string text;
    };
    // A NUL ends the text; 300 bytes without one give 255; an 8-byte buffer gives 7 characters and
    // a NUL; a 5-byte handle with no NUL gives all 5.
    const Case cases[] = {
        {std::string("C:\\a.grd\0", 9) + std::string(247, 'x'), 256, "C:\\a.grd"},
        {std::string(300, 'y'), 256, std::string(255, 'y')},   // no NUL in the handle
        {std::string(300, 'y'), 8, std::string(7, 'y')},       // a small buffer
        {std::string(5, 'z'), 256, "zzzzz"},                   // a short handle
    };
    // The render time, which must reach the value request unchanged as 1500 over 3000.
    in_data.current_time = 1500;
    in_data.time_scale = 3000;
    for (const Case& c : cases) {
        streams.bytes = c.bytes;
        std::vector<char> memory(c.buffer_size + 16, char(0xAA));
        AEGP_SuiteHandler suites(&kBasic);
        ASSERT_EQ(ReadPathParam(77, &in_data, suites, nullptr, 22, memory.data(), c.buffer_size),
                  PF_Err_NONE);
        // Building a string from the buffer relies on the read writing a NUL inside it.
        EXPECT_EQ(std::string(memory.data()), c.text);
        // Nothing past buffer_size may be written.
        for (size_t i = c.buffer_size; i < memory.size(); ++i) ASSERT_EQ(memory[i], char(0xAA));
        EXPECT_EQ(streams.asked.value, 1500);
        EXPECT_EQ(streams.asked.scale, 3000u);
    }
}

TEST_F(ReadPathTest, AFailedReadLeavesAnEmptyText)
{
    // A stream that cannot be opened, a value that cannot be had, a value
    // whose handle cannot be locked (an error, not an empty path).
    for (int which : {0, 1, 2}) {
        streams.bytes = std::string("C:\\a.grd\0", 9);
        streams.open_err = which == 0 ? PF_Err_INVALID_INDEX : PF_Err_NONE;
        streams.value_err = which == 1 ? PF_Err_OUT_OF_MEMORY : PF_Err_NONE;
        host.fail_lock = which == 2;
        char buffer[256];
        std::memset(buffer, 'q', sizeof buffer);
        AEGP_SuiteHandler suites(&kBasic);
        // A stream that fails to open passes on its own error; a failed value or a failed lock
        // both come back as out of memory.
        EXPECT_EQ(ReadPathParam(77, &in_data, suites, nullptr, 22, buffer, sizeof buffer),
                  which == 0 ? PF_Err_INVALID_INDEX : PF_Err_OUT_OF_MEMORY);
        // Whatever failed, the buffer starts with a NUL, so callers read an empty text.
        EXPECT_EQ(buffer[0], '\0');
        host.fail_lock = false;
    }
}

// --- through the effect host -------------------------------------------------------------
//
// The probe plug-in hands every command to a hook of this test: its one
// parameter is a file-path parameter whose values the host keeps and asks
// for through command 22, also while another command runs.

#ifdef OMBRIX_PROBE_PLUGIN

constexpr int32_t kPathIndex = 1;

// Loads the probe plug-in into the emulated host and routes every command it gets to Command, so
// the plug-in's path parameter runs under the host's real selector traffic.
class HostPathTest : public ::testing::Test {
protected:
    using Body = std::function<PF_Err(PF_InData*, PF_OutData*, PF_ParamDef**)>;

    void SetUp() override
    {
        std::string error;
        ASSERT_TRUE(host.Load(OMBRIX_PROBE_PLUGIN, &error)) << error;
        void* lib = hostemu::OpenLibrary(OMBRIX_PROBE_PLUGIN, nullptr);
        ASSERT_NE(lib, nullptr);
        // ProbeSetHook receives a pointer to the member hook, whose target is assigned just below,
        // before the host is started.
        auto set = reinterpret_cast<void (*)(ProbeHook*)>(hostemu::LibrarySymbol(lib, "ProbeSetHook"));
        ASSERT_NE(set, nullptr);
        set(&hook);
        hostemu::CloseLibrary(lib);
        hook = [this](PF_Cmd cmd, PF_InData* in, PF_OutData* out, PF_ParamDef** params,
                      PF_EffectWorld* output, void* extra) {
            return Command(cmd, in, out, params, output, extra);
        };
        // Started only after the hook is set, so global setup and parameter setup already reach
        // Command.
        ASSERT_EQ(host.Start(), PF_Err_NONE);
        ExpectClean("start");
    }
    void TearDown() override
    {
        EXPECT_EQ(host.Stop(), PF_Err_NONE);
        ExpectClean("stop");
        EXPECT_TRUE(host.Leaks().empty());
        hook = nullptr;
    }
    // Reports any problem text the host gathered since the last check, then clears it so the next
    // check starts empty.
    void ExpectClean(const std::string& after)
    {
        EXPECT_EQ(host.ProblemText(), "") << "after " << after;
        host.ClearProblems();
    }

    PF_Err Command(PF_Cmd cmd, PF_InData* in, PF_OutData* out, PF_ParamDef** params,
                   PF_EffectWorld* output, void* extra)
    {
        switch (cmd) {
        // Gives the probe's version and flags and registers with AEGP; the id registration hands
        // back is not kept.
        case PF_Cmd_GLOBAL_SETUP: {
            out->my_version = kProbeVersion;
            out->out_flags = kProbeOutFlags;
            out->out_flags2 = kProbeOutFlags2;
            AEGP_SuiteHandler suites(in->pica_basicP);
            AEGP_PluginID id = 0;
            return suites.UtilitySuite3()->AEGP_RegisterWithAEGP(nullptr, "Probe", &id);
        }
        // One arbitrary-data parameter that cannot vary in time, whose default is an empty text
        // made by the plug-in; the count of two includes the input layer.
        case PF_Cmd_PARAMS_SETUP: {
            PF_ParamDef def{};
            def.param_type = PF_Param_ARBITRARY_DATA;
            std::strcpy(def.name, "Path");
            def.flags = PF_ParamFlag_CANNOT_TIME_VARY;
            def.uu.id = kPathIndex;
            def.u.arb_d.id = kPathIndex;
            // If the default cannot be made, its error is returned and the parameter is never
            // added.
            if (PF_Err err = NewStringArbHandle(in, &def.u.arb_d.dephault, "")) return err;
            out->num_params = 2;
            return in->inter.add_param(in->effect_ref, -1, &def);
        }
        case PF_Cmd_ARBITRARY_CALLBACK: {
            // Counts every selector the host sends before answering it, so tests can see which the
            // host asked for.
            ++selectors[static_cast<PF_ArbParamsExtra*>(extra)->which_function];
            return StringArbCallback(in, out, params, output, extra, kPathIndex);
        }
        default:
            // Only the command named by body_cmd runs the body, and only while one is set; every
            // other command succeeds doing nothing.
            return cmd == body_cmd && body ? body(in, out, params) : PF_Err_NONE;
        }
    }

    // Runs body inside an update-parameters-UI command of the instance.
    PF_Err Inside(const Body& b)
    {
        body = b;
        body_cmd = PF_Cmd_UPDATE_PARAMS_UI;
        const PF_Err err = host.effect().UpdateParamsUI();
        body = nullptr;
        return err;
    }

    // The host goes first, while the hook it may still call is alive.
    ProbeHook hook;
    Body body;
    PF_Cmd body_cmd = -1;
    // Counts per selector, cleared before each case so the counts cover one read.
    std::map<PF_FunctionSelector, int> selectors;
    hostemu::Host host;
};

TEST_F(HostPathTest, ThePathIsReadThroughACopyTheHostAsksFor)
{
    struct Case {
        std::string set;
        std::string read;
    };
    for (const Case& c : {Case{"", ""}, Case{"C:\\grd\\a.grd", "C:\\grd\\a.grd"},
                          Case{std::string(300, 'x'), std::string(255, 'x')}}) {
        host.effect().SetValue(kPathIndex, hostemu::Value::Text(c.set));
        selectors.clear();
        std::string read = "not read";
        const PF_Err err = Inside([&](PF_InData* in, PF_OutData*, PF_ParamDef** params) {
            // The parameter array carries the value the host keeps.
            EXPECT_NE(params[kPathIndex]->u.arb_d.value, nullptr);
            AEGP_SuiteHandler suites(in->pica_basicP);
            AEGP_EffectRefH effect = nullptr;
            PF_Err e = suites.PFInterfaceSuite1()->AEGP_GetNewEffectForEffect(
                hostemu::kRegisteredPluginId, in->effect_ref, &effect);
            if (e) return e;
            char buffer[kStringArbBytes];
            e = ReadPathParam(hostemu::kRegisteredPluginId, in, suites, effect, kPathIndex,
                              buffer, sizeof buffer);
            // Copied even when the read failed, since a failed read still leaves an empty text in
            // the buffer.
            read = buffer;
            suites.EffectSuite3()->AEGP_DisposeEffect(effect);
            return e;
        });
        ASSERT_EQ(err, PF_Err_NONE);
        EXPECT_EQ(read, c.read);
        // The stream value was a copy made and disposed by the plug-in.
        EXPECT_EQ(selectors[PF_Arbitrary_COPY_FUNC], 1);
        EXPECT_EQ(selectors[PF_Arbitrary_DISPOSE_FUNC], 1);
        ExpectClean("reading " + c.read);
    }
}

TEST_F(HostPathTest, ANewValueSetThroughTheStreamSuiteIsTheParameters)
{
    const PF_Err err = Inside([&](PF_InData* in, PF_OutData*, PF_ParamDef**) {
        AEGP_SuiteHandler suites(in->pica_basicP);
        const AEGP_StreamSuite4* streams = suites.StreamSuite4();
        AEGP_EffectRefH effect = nullptr;
        AEGP_StreamRefH stream = nullptr;
        PF_Err e = suites.PFInterfaceSuite1()->AEGP_GetNewEffectForEffect(
            hostemu::kRegisteredPluginId, in->effect_ref, &effect);
        if (!e)
            e = streams->AEGP_GetNewEffectStreamByIndex(hostemu::kRegisteredPluginId, effect,
                                                        kPathIndex, &stream);
        AEGP_StreamValue2 value{};
        // The current time of the command, used to ask for the value the host holds now.
        const A_Time now{in->current_time, in->time_scale};
        if (!e)
            e = streams->AEGP_GetNewStreamValue(hostemu::kRegisteredPluginId, stream,
                                                AEGP_LTimeMode_LayerTime, &now, false, &value);
        if (!e) {
            PF_Handle fresh = nullptr;
            e = NewStringArbHandle(in, &fresh, "D:\\new.grd");
            // Keeps every field of the value read but replaces its handle with the new text.
            AEGP_StreamValue2 update = value;
            update.val.arbH = fresh;
            if (!e) e = streams->AEGP_SetStreamValue(hostemu::kRegisteredPluginId, stream, &update);
            in->utils->host_dispose_handle(fresh);   // the host keeps its own copy
            const PF_Err d = streams->AEGP_DisposeStreamValue(&value);
            // A dispose error is returned only when nothing failed before it.
            if (!e) e = d;
        }
        if (stream) streams->AEGP_DisposeStream(stream);
        if (effect) suites.EffectSuite3()->AEGP_DisposeEffect(effect);
        return e;
    });
    ASSERT_EQ(err, PF_Err_NONE);
    ExpectClean("setting");
    // The host's value at time zero now holds the new text.
    EXPECT_EQ(host.effect().ValueAt(kPathIndex, 0).text, "D:\\new.grd");
    ExpectClean("reading");
}

#endif  // OMBRIX_PROBE_PLUGIN

}  // namespace
}  // namespace Ombrix
