// The capability words of a printer model, basicCaps and basicCaps2: the
// meaning of each bit, and the names by which the configuration and the
// printer-info document give it. The configuration sets some bits; the
// printer-info structure adds others from the switches of the chosen raster
// language. A bit is named after its BasicCaps element in the printer-info
// document, or after its configuration element without "Has" where the
// document does not write it.
#pragma once

#include <cstddef>
#include <cstdint>

// Bits of basicCaps.
constexpr uint32_t kCapCutter = 0x1;
// This bit and the next two are independent masks, together 0xE. Nothing in the table makes them
// exclude each other, so a configuration can set several at once. Their configuration elements
// carry no "Has", unlike the other configured bits.
constexpr uint32_t kCapMediaTypeInPrintModeRequired = 0x2;
constexpr uint32_t kCapMediaTypeInPrintModeOptional = 0x4;
constexpr uint32_t kCapMediaTypeInPrintModeUnsupported = 0x8;
constexpr uint32_t kCapDryTime = 0x10;
constexpr uint32_t kCapInkVolume = 0x20;
constexpr uint32_t kCapRGBColorModeGrayscaleComposite = 0x40;
constexpr uint32_t kCapRGBColorModeGrayscaleBlackAndGrayInkOnly = 0x80;
constexpr uint32_t kCapRGBColorModeBlackAndWhite = 0x100;
constexpr uint32_t kCapRGBColorManagementDeviceRGB = 0x200;
constexpr uint32_t kCapRGBColorManagementSRGB = 0x400;
constexpr uint32_t kCapRGBColorManagementAdobeRGB = 0x800;
// The raster language's switches add the margin type bits. They do not line up with the values in
// MarginLayout.h: kMarginTypeNormal has no bit, and 0x1000 shifted left by kMarginTypeExtended (3)
// gives 0x8000, which is a layout method. Map each value by name. The user-defined type sits in
// basicCaps2, so a test for any margin type must look at both words.
constexpr uint32_t kCapMarginTypeNoMargins = 0x1000;
constexpr uint32_t kCapMarginTypeSmall = 0x2000;
constexpr uint32_t kCapMarginTypeExtended = 0x4000;
// The layout methods are split in the same way: the oversize bit is in basicCaps2, and the
// excluded method has no bit. Shifting 0x8000 by the method value less one works for included (1)
// but not for autofit (3), where it gives 0x20000, the crop bit.
constexpr uint32_t kCapMarginLayoutMethodIncluded = 0x8000;
constexpr uint32_t kCapMarginLayoutMethodAutofit = 0x10000;
constexpr uint32_t kCapMarginLayoutMethodCrop = 0x20000;
constexpr uint32_t kCapAccountingInfo = 0x40000;
constexpr uint32_t kCapUnknownPageHeight = 0x80000;
constexpr uint32_t kCapPrintAreaModeInkedArea = 0x100000;
constexpr uint32_t kCapComments = 0x200000;
constexpr uint32_t kCapJobSourceInfo = 0x400000;
constexpr uint32_t kCapCopies = 0x800000;
constexpr uint32_t kCapCMYKSwColorTransformation = 0x1000000;
constexpr uint32_t kCapExtraPasses = 0x2000000;
constexpr uint32_t kCapGlossEnhancer = 0x4000000;
constexpr uint32_t kCapCustomMediaTypes = 0x8000000;
constexpr uint32_t kCapDifferentPageDimensions = 0x10000000;
constexpr uint32_t kCapMediaTypeSendCommandSelection = 0x20000000;
// Bit order, document order and reading order are three different orders. This is bit 30, yet its
// element is read at place 16, before that of kCapCustomMediaTypes at place 17, which is bit 27.
constexpr uint32_t kCapEconoMode = 0x40000000;
// This takes the last free bit of basicCaps, so a further capability has to go into basicCaps2. It
// is also the sign bit of a 32-bit signed integer, so keep the word unsigned when it is stored,
// compared or shifted.
constexpr uint32_t kCapUnInkLimitedNative = 0x80000000;

// Bits of basicCaps2.
constexpr uint32_t kCap2ExtendedPM = 0x1;
// This has the same mask value as kCapMediaTypeInPrintModeRequired. Testing a mask against the
// wrong word compiles without complaint and answers for another capability.
constexpr uint32_t kCap2MarginTypeUserDefined = 0x2;
constexpr uint32_t kCap2ContoneCMYKPathRegular = 0x4;
constexpr uint32_t kCap2ContoneCMYKPathCMYKToRGBTransform = 0x8;
constexpr uint32_t kCap2MediaManagementInfo = 0x10;
constexpr uint32_t kCap2GenericMediaSupport = 0x20;
// This bit, kCap2InkLevel and kCap2VerticalResolution are set by the configuration but have a NULL
// documentName, so code that walks the table to write the document has to skip them.
constexpr uint32_t kCap2Bpp = 0x40;
constexpr uint32_t kCap2InkLevel = 0x80;
constexpr uint32_t kCap2VerticalResolution = 0x100;
constexpr uint32_t kCap2MediaFlexibilityCapacity = 0x200;
constexpr uint32_t kCap2CropMarks = 0x400;
constexpr uint32_t kCap2Speed = 0x800;
constexpr uint32_t kCap2WhiteInkSupport = 0x1000;
constexpr uint32_t kCap2InkSetSupport = 0x2000;
// The configuration spells this element "HasMediaMisMatchActionSupport", with a capital M inside
// "MisMatch", while the document writes "Mismatch". Take both names from the table and do not
// build one from the other.
constexpr uint32_t kCap2MediaMismatchActionSupport = 0x4000;
constexpr uint32_t kCap2ContoneMediaFlexibility = 0x8000;
constexpr uint32_t kCap2DualSidePrintingSupport = 0x10000;
// The configuration name of this bit and that of the inter-swath delay bit lack the final
// "Support" that their document names have.
constexpr uint32_t kCap2MediaManagementBowCompensationSupport = 0x20000;
constexpr uint32_t kCap2FrontPanelPrintPreviewSupport = 0x40000;
constexpr uint32_t kCap2MediaManagementInterSwathDelayOffsetSupport = 0x80000;
constexpr uint32_t kCap2UserDefinedMaxDetail = 0x100000;
constexpr uint32_t kCap2UserDefinedEconomode = 0x200000;
constexpr uint32_t kCap2MediaDestinationSupport = 0x400000;
constexpr uint32_t kCap2CollateScopeSupport = 0x800000;
constexpr uint32_t kCap2PrintingOrderSupport = 0x1000000;
constexpr uint32_t kCap2MarginLayoutMethodOverSize = 0x2000000;
constexpr uint32_t kCap2FolderSupport = 0x4000000;
// The configuration element is "HasInkdensity", with a small d, and it may be absent.
constexpr uint32_t kCap2InkDensity = 0x8000000;
constexpr uint32_t kCap2EfficiencyMode = 0x10000000;
constexpr uint32_t kCap2PrivacyPrintingSupport = 0x20000000;
// Only 0x80000000 is still unused in basicCaps2.
constexpr uint32_t kCap2ColorLevelSupport = 0x40000000;

// How the configuration reader takes the element of a bit.
enum TCapabilityRule : uint8_t
{
    // Entries with this rule have a NULL configurationName and kCapabilityNotRead as their place;
    // the check at the end of the file refuses any other combination. kCapCopies is one of them.
    CAPABILITY_SWITCHES = 0,  // no element: the raster language's switches add the bit
    // Forty of the 44 configured bits have this rule. Changing one to optional turns a missing
    // element from an error in the configuration into a clear bit.
    CAPABILITY_MANDATORY = 1, // the element and its "value" attribute must be there
    // Four bits have this rule: colour level, privacy printing, ink density and efficiency mode,
    // at places 35, 36, 41 and 42. They still occupy a reading place, so an absent element does
    // not move the places after it.
    CAPABILITY_OPTIONAL = 2   // an absent element, or one without "value", leaves it clear
};

// readingPlace of a bit that the configuration does not set.
constexpr uint8_t kCapabilityNotRead = 0xFF;

// One named bit.
struct TCapability
{
    // The mask alone does not identify a bit, because both words use the same values: mask 0x1 is
    // the cutter in word 0 and ExtendedPM in word 1.
    uint8_t word; // 0 basicCaps, 1 basicCaps2
    // Holds exactly one bit in each entry, so it can be OR-ed into the word or tested against it
    // directly.
    uint32_t mask;
    // Its BasicCaps element in the printer-info document; NULL: not written.
    const char* documentName;
    // Its element in the configuration's Capabilities; NULL: none.
    const char* configurationName;
    // Must agree with configurationName and readingPlace: the three together say either that the
    // element is read or that there is none.
    TCapabilityRule rule;
    // Where the configuration reader takes its element, counting from 0.
    uint8_t readingPlace;
};

// Every named bit, in the order of the printer-info document's BasicCaps
// element; the configuration reader takes its elements in readingPlace order.
inline constexpr TCapability kCapabilities[] = {
    {0, kCapCutter, "Cutter", "HasCutter", CAPABILITY_MANDATORY, 0},
    {0, kCapMediaTypeInPrintModeRequired, "MediaTypeInPrintModeRequired",
     "MediaTypeInPrintModeRequired", CAPABILITY_MANDATORY, 1},
    {0, kCapMediaTypeInPrintModeOptional, "MediaTypeInPrintModeOptional",
     "MediaTypeInPrintModeOptional", CAPABILITY_MANDATORY, 2},
    {0, kCapMediaTypeInPrintModeUnsupported, "MediaTypeInPrintModeUnsupported",
     "MediaTypeInPrintModeUnsupported", CAPABILITY_MANDATORY, 3},
    {0, kCapDryTime, "DryTime", "HasDryTime", CAPABILITY_MANDATORY, 4},
    {0, kCapInkVolume, "InkVolume", "HasInkVolume", CAPABILITY_MANDATORY, 5},
    {0, kCapRGBColorModeGrayscaleComposite, "RGBColorModeGrayscaleComposite",
     "HasRGBColorModeGrayscaleComposite", CAPABILITY_MANDATORY, 6},
    {0, kCapRGBColorModeGrayscaleBlackAndGrayInkOnly, "RGBColorModeGrayscaleBlackAndGrayInkOnly",
     "HasRGBColorModeGrayscaleBlackAndGrayInkOnly", CAPABILITY_MANDATORY, 7},
    {0, kCapRGBColorModeBlackAndWhite, "RGBColorModeBlackAndWhite", "HasRGBColorModeBlackAndWhite",
     CAPABILITY_MANDATORY, 8},
    {0, kCapRGBColorManagementDeviceRGB, "RGBColorManagementDeviceRGB",
     "HasRGBColorManagementDeviceRGB", CAPABILITY_MANDATORY, 9},
    {0, kCapRGBColorManagementSRGB, "RGBColorManagementSRGB", "HasRGBColorManagementSRGB",
     CAPABILITY_MANDATORY, 10},
    {0, kCapRGBColorManagementAdobeRGB, "RGBColorManagementAdobeRGB",
     "HasRGBColorManagementAdobeRGB", CAPABILITY_MANDATORY, 11},
    {0, kCapMarginTypeNoMargins, "MarginTypeNoMargins", nullptr, CAPABILITY_SWITCHES,
     kCapabilityNotRead},
    {0, kCapMarginTypeSmall, "MarginTypeSmall", nullptr, CAPABILITY_SWITCHES, kCapabilityNotRead},
    {0, kCapMarginTypeExtended, "MarginTypeExtended", nullptr, CAPABILITY_SWITCHES,
     kCapabilityNotRead},
    {1, kCap2MarginTypeUserDefined, "MarginTypeUserDefined", nullptr, CAPABILITY_SWITCHES,
     kCapabilityNotRead},
    {0, kCapMarginLayoutMethodIncluded, "MarginLayoutMethodIncluded", nullptr, CAPABILITY_SWITCHES,
     kCapabilityNotRead},
    {1, kCap2MarginLayoutMethodOverSize, "MarginLayoutMethodOverSize", nullptr, CAPABILITY_SWITCHES,
     kCapabilityNotRead},
    {0, kCapMarginLayoutMethodAutofit, "MarginLayoutMethodAutofit", nullptr, CAPABILITY_SWITCHES,
     kCapabilityNotRead},
    {0, kCapMarginLayoutMethodCrop, "MarginLayoutMethodCrop", nullptr, CAPABILITY_SWITCHES,
     kCapabilityNotRead},
    {0, kCapAccountingInfo, "AccountingInfo", "HasAccountingInfo", CAPABILITY_MANDATORY, 12},
    {0, kCapUnknownPageHeight, "UnknownPageHeight", nullptr, CAPABILITY_SWITCHES,
     kCapabilityNotRead},
    {0, kCapPrintAreaModeInkedArea, "PrintAreaModeInkedArea", nullptr, CAPABILITY_SWITCHES,
     kCapabilityNotRead},
    {0, kCapComments, "Comments", nullptr, CAPABILITY_SWITCHES, kCapabilityNotRead},
    {0, kCapJobSourceInfo, "JobSourceInfo", "HasJobSourceInfo", CAPABILITY_MANDATORY, 13},
    {0, kCapCopies, "Copies", nullptr, CAPABILITY_SWITCHES, kCapabilityNotRead},
    {0, kCapCMYKSwColorTransformation, "CMYKSwColorTransformation", nullptr, CAPABILITY_SWITCHES,
     kCapabilityNotRead},
    {0, kCapExtraPasses, "ExtraPasses", "HasExtraPasses", CAPABILITY_MANDATORY, 14},
    {0, kCapGlossEnhancer, "GlossEnhancer", "HasGlossEnhancer", CAPABILITY_MANDATORY, 15},
    {0, kCapEconoMode, "EconoMode", "HasEconoMode", CAPABILITY_MANDATORY, 16},
    {0, kCapCustomMediaTypes, "CustomMediaTypes", "HasCustomMediaTypes", CAPABILITY_MANDATORY, 17},
    {0, kCapDifferentPageDimensions, "DifferentPageDimensions", nullptr, CAPABILITY_SWITCHES,
     kCapabilityNotRead},
    {0, kCapMediaTypeSendCommandSelection, "MediaTypeSendCommandSelection",
     "HasMediaTypeSendCommandSelection", CAPABILITY_MANDATORY, 18},
    {0, kCapUnInkLimitedNative, "UnInkLimitedNative", nullptr, CAPABILITY_SWITCHES,
     kCapabilityNotRead},
    {1, kCap2ExtendedPM, "ExtendedPM", "HasExtendedPM", CAPABILITY_MANDATORY, 19},
    {1, kCap2Bpp, nullptr, "HasBpp", CAPABILITY_MANDATORY, 20},
    {1, kCap2InkLevel, nullptr, "HasInkLevel", CAPABILITY_MANDATORY, 21},
    {1, kCap2VerticalResolution, nullptr, "HasVerticalResolution", CAPABILITY_MANDATORY, 22},
    {1, kCap2MediaManagementInfo, "MediaManagementInfo", "HasMediaManagementInfo",
     CAPABILITY_MANDATORY, 23},
    {1, kCap2MediaFlexibilityCapacity, "MediaFlexibilityCapacity", "HasMediaFlexibilityCapacity",
     CAPABILITY_MANDATORY, 24},
    {1, kCap2MediaMismatchActionSupport, "MediaMismatchActionSupport",
     "HasMediaMisMatchActionSupport", CAPABILITY_MANDATORY, 26},
    {1, kCap2MediaDestinationSupport, "MediaDestinationSupport", "HasMediaDestinationSupport",
     CAPABILITY_MANDATORY, 27},
    {1, kCap2FolderSupport, "FolderSupport", "HasFolderSupport", CAPABILITY_MANDATORY, 28},
    {1, kCap2ColorLevelSupport, "ColorLevelSupport", "HasColorLevelSupport", CAPABILITY_OPTIONAL,
     35},
    {1, kCap2PrivacyPrintingSupport, "PrivacyPrintingSupport", "HasPrivacyPrintingSupport",
     CAPABILITY_OPTIONAL, 36},
    {1, kCap2GenericMediaSupport, "GenericMediaSupport", "HasGenericMediaSupport",
     CAPABILITY_MANDATORY, 25},
    {1, kCap2ContoneCMYKPathRegular, "ContoneCMYKPathRegular", nullptr, CAPABILITY_SWITCHES,
     kCapabilityNotRead},
    {1, kCap2ContoneCMYKPathCMYKToRGBTransform, "ContoneCMYKPathCMYKToRGBTransform", nullptr,
     CAPABILITY_SWITCHES, kCapabilityNotRead},
    {1, kCap2CropMarks, "CropMarks", "HasCropMarks", CAPABILITY_MANDATORY, 32},
    {1, kCap2Speed, "Speed", "HasSpeed", CAPABILITY_MANDATORY, 37},
    {1, kCap2WhiteInkSupport, "WhiteInkSupport", "HasWhiteInkSupport", CAPABILITY_MANDATORY, 38},
    {1, kCap2InkSetSupport, "InkSetSupport", "HasInkSetSupport", CAPABILITY_MANDATORY, 39},
    {1, kCap2ContoneMediaFlexibility, "ContoneMediaFlexibility", "HasContoneMediaFlexibility",
     CAPABILITY_MANDATORY, 40},
    {1, kCap2DualSidePrintingSupport, "DualSidePrintingSupport", "HasDualSidePrintingSupport",
     CAPABILITY_MANDATORY, 29},
    {1, kCap2MediaManagementBowCompensationSupport, "MediaManagementBowCompensationSupport",
     "HasMediaManagementBowCompensation", CAPABILITY_MANDATORY, 30},
    {1, kCap2FrontPanelPrintPreviewSupport, "FrontPanelPrintPreviewSupport",
     "HasFPPrintPreviewSupport", CAPABILITY_MANDATORY, 43},
    {1, kCap2MediaManagementInterSwathDelayOffsetSupport,
     "MediaManagementInterSwathDelayOffsetSupport", "HasMediaManagementInterSwathDelayOffset",
     CAPABILITY_MANDATORY, 31},
    {1, kCap2UserDefinedMaxDetail, "UserDefinedMaxDetail", nullptr, CAPABILITY_SWITCHES,
     kCapabilityNotRead},
    {1, kCap2UserDefinedEconomode, "UserDefinedEconomode", nullptr, CAPABILITY_SWITCHES,
     kCapabilityNotRead},
    {1, kCap2InkDensity, "InkDensity", "HasInkdensity", CAPABILITY_OPTIONAL, 41},
    {1, kCap2EfficiencyMode, "EfficiencyMode", "HasEfficiencyMode", CAPABILITY_OPTIONAL, 42},
    {1, kCap2CollateScopeSupport, "CollateScopeSupport", "HasCollateScopeSupport",
     CAPABILITY_MANDATORY, 33},
    {1, kCap2PrintingOrderSupport, "PrintingOrderSupport", "HasPrintingOrderSupport",
     CAPABILITY_MANDATORY, 34},
};

// The number of bits that configuration elements set.
constexpr std::size_t kConfiguredCapabilityCount = 44;

// The bit whose element the configuration reader takes at place (0 to
// kConfiguredCapabilityCount - 1).
constexpr const TCapability& ConfiguredCapability(std::size_t place)
{
    // The table is in document order, so the place cannot serve as an index and has to be searched
    // for. Place 25, for example, is kCap2GenericMediaSupport, which stands after the entries for
    // places 35 and 36.
    for (const TCapability& bit : kCapabilities) {
        // The range of place matters here: 0xFF would match the first entry marked
        // kCapabilityNotRead, kCapMarginTypeNoMargins, which has no configuration name.
        if (bit.readingPlace == place) {
            // The reference points into the constant table, so it stays valid for the whole run of
            // the program.
            return bit;
        }
    }
    // A place from 44 to 254 ends here and yields the cutter entry, the same as place 0, so a loop
    // that runs one step too far would take the cutter's element again without any sign of it.
    return kCapabilities[0]; // no place is missing: see below
}

// Every bit with a configuration element has a reading place of its own.
static_assert(
    [] {
        // Counts the entries that have a configuration name, for comparison with the constant at
        // the end.
        std::size_t named = 0;
        for (const TCapability& bit : kCapabilities) {
            const bool read = bit.configurationName != nullptr;
            // The name decides, and the place and the rule must both follow it. An entry with a
            // name but place kCapabilityNotRead gives true against false and stops the build, as
            // does a nameless entry marked mandatory.
            if (read != (bit.readingPlace != kCapabilityNotRead) ||
                read != (bit.rule != CAPABILITY_SWITCHES)) {
                return false;
            }
            named += read ? 1 : 0;
        }
        // Each place must have exactly one holder. Two entries at place 12 would count 2, and a
        // gap at 12 would count 0; both fail. Without this, ConfiguredCapability would hide the
        // second entry or return the cutter for the gap.
        for (std::size_t place = 0; place < kConfiguredCapabilityCount; ++place) {
            std::size_t holders = 0;
            for (const TCapability& bit : kCapabilities) {
                holders += bit.readingPlace == place ? 1 : 0;
            }
            if (holders != 1) {
                return false;
            }
        }
        // Catches a place beyond the range, which the loop above does not visit: a new entry at
        // place 44 makes named 45. To add a configured bit, give it the next place and raise
        // kConfiguredCapabilityCount with it.
        return named == kConfiguredCapabilityCount;
    }(),
    "each configuration element has one reading place");
