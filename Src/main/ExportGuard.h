// What every exported function shares: no exception crosses the boundary, and
// pointers are logged by their low 32 bits.
#pragma once

#include "common/LibraryData.h"
#include "ktlog/library_log.h"
#include "vantrix.h"

#include <cstdint>
#include <new>

// The low 32 bits of a pointer, as the "0x%0X" of the parameter lines shows it.
inline unsigned PointerBits(const void* p)
{
    return static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(p));
}

// Runs the body of an export. An allocation failure (or any other exception)
// becomes VANTRIX_RESULTCODE_OUT_OF_MEMORY with an Error line under the export's
// name; the locks that the body held are released by then.
template <typename TBody> VANTRIX_RESULTCODE RunExport(const char* function, TBody&& body) noexcept
{
    try {
        return body();
    } catch (...) {
        VANTRIX_LOG_ERROR(function, "Unable to allocate memory");
        return VANTRIX_RESULTCODE_OUT_OF_MEMORY;
    }
}
