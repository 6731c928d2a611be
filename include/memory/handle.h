// A typed array of fixed-size records in one host memory handle, given back
// to the host when the holder goes.
#pragma once

#include <cassert>
#include <cstdint>
#include <limits>

#include "host_sdk.h"

namespace Ombrix {

template <class Record>
class HostHandle {
public:
    explicit HostHandle(PF_InData* in_data) : in_data_(in_data) {}
    ~HostHandle() { Release(); }
    HostHandle(const HostHandle&) = delete;
    HostHandle& operator=(const HostHandle&) = delete;

    // Frees what is held, then asks the host for count records (never for
    // zero bytes). No handle: 512.
    PF_Err Allocate(uint64_t count)
    {
        assert(in_data_ != nullptr && "in_data != nullptr");
        Release();
        if (count > std::numeric_limits<uint64_t>::max() / sizeof(Record))
            return PF_Err_INTERNAL_STRUCT_DAMAGED;
        const uint64_t bytes = count == 0 ? sizeof(Record) : count * sizeof(Record);
        handle_ = in_data_->utils->host_new_handle(bytes);
        if (handle_ == nullptr) return PF_Err_INTERNAL_STRUCT_DAMAGED;
        count_ = count;
        return PF_Err_NONE;
    }

    void Release()
    {
        if (handle_ == nullptr) return;
        Unlock();
        in_data_->utils->host_dispose_handle(handle_);
        handle_ = nullptr;
        count_ = 0;
    }

    // The records, locked until Unlock or Release; null without a handle or
    // when the host gives no data.
    Record* Lock()
    {
        if (handle_ == nullptr) return nullptr;
        if (!locked_) {
            data_ = static_cast<Record*>(in_data_->utils->host_lock_handle(handle_));
            locked_ = data_ != nullptr;
        }
        return data_;
    }
    // A lock that gave no data holds nothing to unlock.
    void Unlock()
    {
        if (!locked_) return;
        in_data_->utils->host_unlock_handle(handle_);
        locked_ = false;
        data_ = nullptr;
    }

    PF_Handle handle() const { return handle_; }
    uint64_t count() const { return count_; }

private:
    PF_InData* in_data_;
    PF_Handle handle_ = nullptr;
    uint64_t count_ = 0;
    Record* data_ = nullptr;
    bool locked_ = false;
};

}  // namespace Ombrix
