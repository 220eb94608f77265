// Row-group filter interface: a lossy stage that works in place on a window of
// rows owned by the pipeline that feeds it.
#pragma once

#include <cstdint>

#include "model/RasterFormat.h"

class IFilter
{
public:
    // Polymorphic base of the settings records; the filter copies what it needs
    // in Initialize and never keeps the record.
    struct _IFilterData
    {
        virtual ~_IFilterData() = default;
    };

    virtual ~IFilter() = default;

    // Rows in the window the pipeline must provide.
    virtual uint32_t GetWindowRows() = 0;

    // format: the pipeline's 32-bit working format; window: GetWindowRows row
    // pointers of widthPixels pixels each, owned by the pipeline. False, holding
    // nothing, when the format is not handled or memory is short.
    virtual bool Initialize(const TRasterFormat* format, uint32_t widthPixels,
                            uint32_t* const* window, const _IFilterData* settings) = 0;

    // Called after the pipeline has written the next row into the window slot
    // after the held ones. Returns the number of rows now ready to be coded,
    // oldest first (0, or the window size when a group is complete).
    virtual uint32_t AddRow() = 0;

    // Called after the pipeline has coded the oldest held row.
    virtual void RowConsumed() = 0;

    // Frees what the filter owns; true.
    virtual bool Release() = 0;
};
