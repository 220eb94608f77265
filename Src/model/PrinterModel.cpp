/*
 * Looks up a model's switches and raster languages, giving false, 0 or null on a miss and adding
 * no entry to the map.
 */
#include "model/PrinterModel.h"

bool TRasterLang::GetSwitchBool(const std::string& name) const
{
    const auto it = switches.find(name);
    return it != switches.end() && it->second.GetBool();
}

unsigned int TRasterLang::GetSwitchUInt(const std::string& name) const
{
    const auto it = switches.find(name);
    return it != switches.end() ? it->second.GetUInt() : 0u;
}

// Both indexes start at -1 because 0 would already name the first element.
CPrinterModel::CPrinterModel()
    : basicCaps(0), basicCaps2(0), defaultMediaSource(-1), defaultRasterLang(-1)
{}

CPrinterModel::CPrinterModel(const CPrinterModel& other) = default;
CPrinterModel::CPrinterModel(CPrinterModel&& other) noexcept = default;
CPrinterModel& CPrinterModel::operator=(const CPrinterModel& other) = default;
CPrinterModel& CPrinterModel::operator=(CPrinterModel&& other) noexcept = default;
CPrinterModel::~CPrinterModel() = default;

const TRasterLang* CPrinterModel::FindRasterLang(TRasterLangId id) const
{
    // The result points into rasterLangs, so it is valid only while that vector's elements stay in
    // place.
    for (const TRasterLang& lang : rasterLangs) {
        if (lang.id == id) {
            return &lang;
        }
    }
    return nullptr;
}
