// The one place where exceptions become host error codes: nothing may leave a
// call from the host as an exception.
#pragma once

#include <new>

#include "host_sdk.h"

namespace Ombrix {

// Runs fn() and returns its error code; a thrown host error code (a long) is
// returned as it is, memory exhaustion as 4 and anything else as 512.
template <class Fn>
PF_Err GuardHostErrors(Fn&& fn) noexcept
{
    try {
        return fn();
    } catch (long code) {
        return PF_Err(code);
    } catch (const std::bad_alloc&) {
        return PF_Err_OUT_OF_MEMORY;
    } catch (...) {
        return PF_Err_INTERNAL_STRUCT_DAMAGED;
    }
}

}  // namespace Ombrix
