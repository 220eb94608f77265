// The rows of a raster block: each handed to the language as pointers into the
// host's row, one per transmitted plane, without a copy and without an
// allocation.
#include "job/RasterJob.h"
#include "ktlog/library_log.h"
#include "pdls/IRasterLang.h"

#include <cstdint>
#include <limits>

VANTRIX_RESULTCODE CRasterJob::RasterRow(const unsigned char* pRowData)
{
    constexpr const char* kFunction = "CRasterJob::RasterRow";
    if (m_state != RASTERJOB_STATE_IN_RASTER) {
        VANTRIX_LOG_ERROR(kFunction, "Bad call sequence");
        return VANTRIX_RESULTCODE_BAD_CALL_SEQUENCE;
    }
    TRasterJobData& page = m_rasterJobData;
    // The block takes srcY rows (rows of the block, at its own resolution); a
    // block of open height takes every row.
    if (page.srcY != 0 && page.rowsInBlock >= page.srcY) {
        VANTRIX_LOG_INFO(
            kFunction,
            "Row skipped because number of expected rows for this blocks already received");
    } else {
        const std::vector<uint32_t>& planeBytes = m_rowLayout.planeBytes;
        const unsigned planes = static_cast<unsigned>(planeBytes.size());
        if (m_rowLayout.wholeRow) {
            m_pRasterLang->SendRasterRow(pRowData, planes);
        } else {
            const unsigned char* plane = pRowData;
            for (unsigned n = 0; n < planes; ++n) {
                m_pRasterLang->SendRasterRow(plane, n);
                plane += planeBytes[n];
            }
        }
    }
    if (page.rowsInBlock != std::numeric_limits<uint32_t>::max()) {
        ++page.rowsInBlock;
    }
    return m_pRasterLang->IsCancelled() ? VANTRIX_RESULTCODE_JOB_CANCELLED
                                        : VANTRIX_RESULTCODE_SUCCESS;
}
