/*
 * Gives each host function in the macro list a printable name and looks it up again by name, and
 * marks the per-pixel sampling functions as hot. It also holds the locked half of FaultTable. Arm,
 * ArmGroup, Clear and Check each take mutex_ and keep armed_ and count_hot_ in step with the two
 * lists, so the lock-free Hit in the header only calls Check while a failure is armed.
 */
#include "faults.h"

#include <algorithm>
#include <cstring>

namespace hostemu::detail {

namespace {
// Built from the same macro list as the enum, in the same order, so kNames[int(fn)] is the name of
// fn.
const char* const kNames[] = {
#define HOSTEMU_NAME(name) #name,
    HOSTEMU_FUNCTIONS(HOSTEMU_NAME)
#undef HOSTEMU_NAME
};
}  // namespace

const char* FnName(Fn fn) { return kNames[int(fn)]; }

bool FnByName(const std::string& name, Fn* fn)
{
    for (int i = 0; i < kFnCount; ++i) {
        if (name == kNames[i]) {
            *fn = Fn(i);
            return true;
        }
    }
    return false;
}

bool IsHot(Fn fn)
{
    switch (fn) {
    case Fn::nn_sample: case Fn::subpixel_sample: case Fn::nn_sample16:
    case Fn::subpixel_sample16: case Fn::nn_sample_float: case Fn::subpixel_sample_float:
        return true;
    default:
        return false;
    }
}

void FaultTable::Arm(Fn fn, int64_t nth, PF_Err err)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // The target is an absolute call number. With 5 calls already counted and nth 2, the entry
    // fires on call 7, the one Hit numbers 7.
    entries_.push_back({fn, calls_[int(fn)].load() + nth, err});
    armed_ = true;
    // If the armed function is hot, counting is switched on for it. Otherwise Hit would return
    // before counting it and the entry could never fire.
    UpdateHot();
}

void FaultTable::ArmGroup(const std::vector<Fn>& fns, int64_t nth, PF_Err err)
{
    std::lock_guard<std::mutex> lock(mutex_);
    groups_.push_back({fns, nth, err});
    UpdateArmed();
}

bool FaultTable::Pending()
{
    std::lock_guard<std::mutex> lock(mutex_);
    return !entries_.empty() || !groups_.empty();
}

void FaultTable::Clear()
{
    std::lock_guard<std::mutex> lock(mutex_);
    entries_.clear();
    groups_.clear();
    armed_ = false;
    UpdateHot();
}

void FaultTable::UpdateHot()
{
    bool hot = user_count_hot_;
    for (const Entry& e : entries_) hot = hot || IsHot(e.fn);
    count_hot_ = hot;
}

PF_Err FaultTable::Check(Fn fn, int64_t n)
{
    std::lock_guard<std::mutex> lock(mutex_);
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (entries_[i].fn == fn && entries_[i].at == n) {
            PF_Err err = entries_[i].err;
            entries_.erase(entries_.begin() + long(i));
            UpdateArmed();
            return err;
        }
    }
    for (size_t i = 0; i < groups_.size(); ++i) {
        Group& g = groups_[i];
        // Each call of any member function counts down remaining, and with nth 3 the third such
        // call fails. Entries are checked first, so a call that matches an entry does not count
        // toward a group.
        if (std::find(g.fns.begin(), g.fns.end(), fn) == g.fns.end() || --g.remaining > 0) continue;
        const PF_Err err = g.err;
        groups_.erase(groups_.begin() + long(i));
        UpdateArmed();
        return err;
    }
    return PF_Err_NONE;
}

}  // namespace hostemu::detail
