// The output sink of a job: collects the bytes the raster language writes into
// a buffer of the job's callback cadence and hands each full buffer to the
// host's data callback, copying it to the raw dump file when one is set.
#pragma once

#include "vantrix.h"

#include <cstdint>
#include <cstdio>
#include <memory>

class CDataDump
{
public:
    // No buffer until Open; a capacity of 0 makes the sink unbuffered.
    explicit CDataDump(uint32_t capacity);
    // Frees a buffer still owned; never calls the host.
    virtual ~CDataDump();

    CDataDump(const CDataDump&) = delete;
    CDataDump& operator=(const CDataDump&) = delete;

    // Allocates the buffer (none with capacity 0), empties it, marks the sink
    // opened and not cancelled. False only when the buffer cannot be had.
    virtual bool Open();
    // Hands the collected bytes on. After a refusal: drops them, false. After
    // DisableSending: drops them, true.
    virtual bool Flush() = 0;
    // Hands over what remains, frees the buffer, clears opened and cancelled.
    // Does nothing on a sink that is not open.
    virtual bool Close();

    // Appends bytes, handing over every buffer that fills. False when a
    // hand-over during this write was refused or dropped for cancellation;
    // the rest of the write is then dropped.
    bool Write(const unsigned char* data, uint32_t length);
    // From now on every hand-over drops its bytes and succeeds.
    void DisableSending() { m_sendEnabled = false; }
    // Sets, or with NULL clears, the raw dump file; the sink never opens or
    // closes it.
    void SetDumpFile(std::FILE* file) { m_dumpFile = file; }
    bool IsOpened() const { return m_opened; }
    bool IsCancelled() const { return m_cancelled; }

protected:
    // The bytes a hand-over passes on: the sink's own buffer, or the caller's
    // bytes while a write hands them over in place.
    unsigned char* m_buffer;
    uint32_t m_capacity;
    uint32_t m_used;
    std::FILE* m_dumpFile;
    bool m_opened;
    bool m_sendEnabled;
    bool m_cancelled;

private:
    // The buffer of Open, held until Close.
    std::unique_ptr<unsigned char[]> m_ownBuffer;
};

// The sink every job uses: hands buffers to the host's PrinterDataProcCallback.
class CCallbackDataDump : public CDataDump
{
public:
    CCallbackDataDump(PrinterDataProcCallback callback, void* userData, uint32_t capacity);
    ~CCallbackDataDump() override;

    bool Open() override;
    bool Flush() override;
    // Also makes the end-of-data call (NULL, 0) unless the host had refused
    // data before the close began.
    bool Close() override;

private:
    PrinterDataProcCallback m_callback;
    void* m_userData;
};
