// The printer-info structure and document of a printer model, as the printer
// queries and the raster job see them.
#pragma once

#include "model/PrinterModel.h"
#include "vantrix.h"

#include <cstdint>
#include <string>

// Length in bytes of the abort sequence that CPrinterModel::FillPrinterInfo
// builds for the model's raster language with that id (computed in 64 bits).
uint64_t GetAbortSequenceLength(const CPrinterModel& model, unsigned rasterLangId);

// The printer-info document of the model driven in the raster language with that
// id: one line, starting with the XML declaration and ending with the end tag of
// PrinterInfo. May throw std::bad_alloc.
void BuildPrinterInfoXML(const CPrinterModel& model, unsigned rasterLangId, std::string& doc);
