// A text dump of everything a configuration read stores, so that two databases
// can be compared whole.
#pragma once

#include <sstream>
#include <string>

#include "config/IConfigInfo.h"

namespace configtest {

// Walks a configuration from its flags and comments down to the printers, media sources, print
// modes, languages, formats and planes, and appends the values to one string stream. Dump drives
// the walk; for each print mode it calls DumpModeCommands, which hands the command values to
// DumpCommands and ends the line. Records go out in container order, so the same records in
// another order give a different text. Strings are written unescaped, since the text is compared
// and not parsed back.
inline void DumpCommands(std::ostringstream& out, const std::string& a, const std::string& b, int c,
                         int d, int e, int f, const std::string& g, const std::string& h,
                         const std::string& i, const std::string& j, const std::string& k,
                         const std::string& l, const std::string& m, const std::string& n,
                         const std::string& x)
{
    // Position alone tells the fifteen values apart, so a failed comparison has to be read by
    // counting the bars.
    out << " cmd[" << a << "|" << b << "|" << c << "|" << d << "|" << e << "|" << f << "|" << g
        << "|" << h << "|" << i << "|" << j << "|" << k << "|" << l << "|" << m << "|" << n << "|"
        << x << "]";
}

// A template so that the three print mode types can share it: each must offer these command
// fields, a ValidRasterFormatIds list and isGenericMedia.
template <typename T> void DumpModeCommands(std::ostringstream& out, const T& pm)
{
    // Arguments three to six are the integer values, the others are strings. Swapping two of the
    // same type still compiles and moves them on both sides of a comparison.
    DumpCommands(out, pm.pjlMediaTypeCommandValue, pm.pjlMediaTypeIndexCommandValue,
                 pm.pclMediaTypeCommandValue, pm.pclMediaTypeIndexCommandValue,
                 pm.ktglQualityCommandValue, pm.pclQualityCommandValue, pm.pjlMaxDetailCommandValue,
                 pm.pjlRETCommandValue, pm.pjlExtraPassesCommandValue,
                 pm.pjlGlossEnhancerCommandValue, pm.pjlEconoModeCommandValue,
                 pm.pjlUnidirectionalCommandValue, pm.ktglUnidirectionalCommandValue,
                 pm.pclUnidirectionalCommandValue, pm.pjlExtendedPMCommandValue);
    // A comma follows each id, the last one too: 1, 2, 3 prints as ids[1,2,3,] and an empty list
    // as ids[].
    out << " ids[";
    for (int id : pm.ValidRasterFormatIds) {
        out << id << ",";
    }
    out << "] generic=" << pm.isGenericMedia << "\n";
}

// The parentheses keep the three margin sets of a media source apart, because Dump writes them one
// after another without a blank.
inline void DumpMargins(std::ostringstream& out, const TMargins& m)
{
    out << "(" << m.left << "," << m.top << "," << m.right << "," << m.bottom << ")";
}

inline std::string Dump(const IConfigInfo& config)
{
    std::ostringstream out;
    // The five flags print as digits side by side: true, true, true, false, false gives 11100.
    out << "flags " << config.m_bLibraryVersion << config.m_bPrinterModel << config.m_bHostNumCPUs
        << config.m_bHostCPUArchitecture << config.m_bHostOperatingSystem << "\n";
    for (const std::string& c : config.m_comments) {
        out << "comment [" << c << "]\n";
    }
    for (const CPrinterModel& m : config.m_printerModels) {
        // std::hex stays set on the stream, so std::dec must follow the two capability words;
        // otherwise the later integers would print in hexadecimal.
        out << "printer [" << m.Name << "] [" << m.Manufacturer << "] [" << m.Family << "] caps "
            << std::hex << m.basicCaps << " " << m.basicCaps2 << std::dec << "\n";
        for (const std::string& a : m.aliases) {
            out << " alias [" << a << "]\n";
        }
        out << " defaultSource " << m.defaultMediaSource << " defaultLang " << m.defaultRasterLang
            << " overspray " << m.overspray.left << "," << m.overspray.top << ","
            << m.overspray.right << "," << m.overspray.bottom << "\n";
        for (const TMediaSource& s : m.mediaSources) {
            out << " source [" << s.id << "] " << s.type;
            DumpMargins(out, s.marginsSmall);
            DumpMargins(out, s.marginsNormal);
            DumpMargins(out, s.marginsExtended);
            out << " " << s.minWidth << " " << s.minLength << " " << s.maxWidth << " "
                << s.maxLength << " " << s.maxWidthTenthsMm << " [" << s.pjlMediaSourceCommandValue
                << "] " << s.pclMediaSourceCommandValue << "\n";
        }
        for (const CPrintModeStandard& pm : m.standardPrintModes) {
            out << " standard " << pm.kind << " [" << pm.mediaTypeId << "|" << pm.mediaTypeUniqueId
                << "|" << pm.qualityId << "] " << pm.extraPasses << pm.glossEnhancer << pm.econoMode
                << " [" << pm.extendedPM << "] " << pm.minRasterResolution << "-"
                << pm.maxRasterResolution << " " << pm.printerResolution;
            DumpModeCommands(out, pm);
        }
        for (const CPrintModeHalftone& pm : m.halftonePrintModes) {
            out << " halftone " << pm.kind << " [" << pm.mediaTypeId << "|" << pm.mediaTypeUniqueId
                << "] " << pm.passesNumber << " " << pm.direction << " [" << pm.Bpp << "] "
                << pm.InkLevel << " " << pm.VertResolution << " " << pm.extraPasses
                << pm.glossEnhancer << pm.econoMode << " [" << pm.extendedPM << "|" << pm.speed
                << "|" << pm.inkSet << "] " << pm.printerResolution;
            DumpModeCommands(out, pm);
        }
        for (const CPrintModeContone& pm : m.contonePrintModes) {
            out << " contone " << pm.kind << " [" << pm.mediaTypeId << "|" << pm.mediaTypeUniqueId
                << "|" << pm.Bpp << "] " << pm.color << " " << pm.EfficiencyMode << " ["
                << pm.InkDensity << "] " << pm.direction << " " << pm.econoMode << " "
                << pm.printerResolution << " " << pm.passesNumber << " " << pm.printQuality << " ["
                << pm.speed << "] " << pm.VertResolution << " [" << pm.pjlEfficiencyModeCommandValue
                << "|" << pm.pjlInkDensityCommandValue << "]";
            DumpModeCommands(out, pm);
        }
        for (const TRasterLang& l : m.rasterLangs) {
            out << " lang " << l.id << "\n";
            // Both readings of a switch are printed: a value of "0x20" is false as a bool but 32
            // as a number, so one reading would not show the whole value.
            for (const auto& sw : l.switches) {
                out << "  switch " << sw.first << "=" << sw.second.GetBool() << "/"
                    << sw.second.GetUInt() << "\n";
            }
            // The ids are kept in a list beside the formats, and this iterator advances once per
            // format to pair them up. A format without a matching id prints -9999, which also
            // prevents a dereference past the end.
            auto id = l.rasterFormatIds.begin();
            for (const TRasterFormat& f : l.rasterFormats) {
                out << "  format " << (id != l.rasterFormatIds.end() ? *id++ : -9999) << " mp "
                    << f.multiPlane << " al " << f.alignment << " method " << f.compression.method
                    << " " << f.compression.filterThresholdMin << "-"
                    << f.compression.filterThresholdMax << ":";
                for (const TRasterPlane& p : f.planes) {
                    out << " " << p.letter << p.bits << "/" << p.bitSplit << "@" << p.hres << "x"
                        << p.vres;
                }
                out << "\n";
            }
        }
        // The generated lists go in by size, so a difference inside an entry of these two lists
        // does not show in the dump.
        out << " generated " << m.generatedHalftoneModes.size() << " "
            << m.generatedRasterFormats.size() << "\n";
    }
    return out.str();
}

} // namespace configtest
