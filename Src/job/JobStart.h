// The job start (CRasterJob::JobStart, in JobStart.cpp) and its work between
// the job's reset and its entry into the job state: the job info read into the
// job, the model checked, the print mode searched, the output objects created.
#pragma once

#include "vantrix.h"

class CRasterJob;

// Reads the job-info document into the job through the job-start parse
// context: the header elements, the model-name flags, the entry-level
// defaults, every job-ticket parser in its fixed order, then the model check
// and the print-mode search, which creates the job's sink, raw dump file and
// raster language and starts the language's job. 0, or the code of the first
// failure with the job's resources released. Holds jobParseLock, since the
// starts of all jobs share the parse context.
VANTRIX_RESULTCODE ReadJobInfoAndStartOutput(CRasterJob& job, const char* pJobInfoXML);
