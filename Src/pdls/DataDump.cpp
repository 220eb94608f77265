#include "pdls/DataDump.h"

#include <cstring>
#include <new>

namespace {

// What an unbuffered sink hands the host when it has no bytes of its own: a
// valid pointer with a count of 0, so that only the close's end-of-data call
// ever carries a NULL pointer.
const unsigned char kNoBytes[1] = {0};

} // namespace

CDataDump::CDataDump(uint32_t capacity)
    : m_buffer(nullptr), m_capacity(capacity), m_used(0), m_dumpFile(nullptr), m_opened(false),
      m_sendEnabled(true), m_cancelled(false)
{}

CDataDump::~CDataDump() = default;

bool CDataDump::Open()
{
    if (m_capacity != 0 && m_buffer == nullptr) {
        m_ownBuffer.reset(new (std::nothrow) unsigned char[m_capacity]);
        if (m_ownBuffer == nullptr) {
            return false;
        }
        m_buffer = m_ownBuffer.get();
    }
    m_used = 0;
    m_opened = true;
    m_cancelled = false;
    return true;
}

bool CDataDump::Close()
{
    if (!m_opened) {
        return true;
    }
    if (m_buffer != nullptr) {
        if (m_used > 0) {
            Flush();
        }
        m_ownBuffer.reset();
        m_buffer = nullptr;
        m_used = 0;
    }
    m_opened = false;
    m_cancelled = false;
    return true;
}

bool CDataDump::Write(const unsigned char* data, uint32_t length)
{
    if (!m_opened) {
        return false;
    }
    if (m_capacity == 0) {
        // Unbuffered: the caller's bytes are handed over in place, one call
        // per write.
        m_buffer = const_cast<unsigned char*>(data != nullptr ? data : kNoBytes);
        m_capacity = m_used = data != nullptr ? length : 0;
        const bool ok = Flush();
        m_buffer = nullptr;
        m_capacity = m_used = 0;
        return ok;
    }
    bool ok = true;
    while (ok && length >= m_capacity - m_used) {
        const uint32_t room = m_capacity - m_used;
        if (m_used == 0) {
            // A whole buffer's worth of the caller's bytes is handed over in
            // place: the host sees the same calls, without the copy.
            unsigned char* const own = m_buffer;
            m_buffer = const_cast<unsigned char*>(data);
            m_used = m_capacity;
            ok = Flush();
            m_buffer = own;
        } else {
            std::memcpy(m_buffer + m_used, data, room);
            m_used = m_capacity;
            ok = Flush();
        }
        data += room;
        length -= room;
    }
    if (ok && length > 0) {
        std::memcpy(m_buffer + m_used, data, length);
        m_used += length;
    }
    return ok;
}

CCallbackDataDump::CCallbackDataDump(PrinterDataProcCallback callback, void* userData,
                                     uint32_t capacity)
    : CDataDump(capacity), m_callback(callback), m_userData(userData)
{}

CCallbackDataDump::~CCallbackDataDump() = default;

bool CCallbackDataDump::Open()
{
    return CDataDump::Open();
}

bool CCallbackDataDump::Flush()
{
    if (m_cancelled) {
        m_used = 0;
        return false;
    }
    if (!m_sendEnabled) {
        m_used = 0;
        return true;
    }
    const unsigned char* data = m_buffer != nullptr ? m_buffer : kNoBytes;
    const bool ok = m_callback != nullptr && m_callback(data, m_used, m_userData) > 0;
    if (m_dumpFile != nullptr && m_used > 0) {
        std::fwrite(data, 1, m_used, m_dumpFile);
    }
    m_cancelled = !ok;
    m_used = 0;
    return ok;
}

bool CCallbackDataDump::Close()
{
    if (!m_opened) {
        return true;
    }
    const bool wasCancelled = m_cancelled;
    CDataDump::Close();
    if (!wasCancelled && m_callback != nullptr) {
        m_callback(nullptr, 0, m_userData);
    }
    return true;
}
