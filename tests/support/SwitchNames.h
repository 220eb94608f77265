// The raster-language switches that add capability bits to a printer's info,
// for tests that build languages with all of them set.
#pragma once

#include <string>
#include <vector>

namespace testsupport {

// Hands out one shared, read-only list of switch names that a test can loop over to set each
// switch. The function only supplies strings: it builds no language and sets nothing itself, so
// the caller turns the names into configuration.
inline const std::vector<std::string>& CapabilitySwitchNames()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and later calls cost no new allocation of the strings.
    static const std::vector<std::string> names = {
        "MarginTypeNoMarginsSupport",
        "MarginTypeSmallSupport",
        "MarginTypeExtendedSupport",
        "MarginTypeUserDefinedSupport",
        "MarginLayoutCommandSupport",
        "MarginLayoutCommandClipInsideSupport",
        "MarginLayoutCommandOverSizeSupport",
        "BorderlessMethodCommandSupport",
        "BorderlessMethodCommandAutofitSupport",
        "BorderlessMethodCommandCropSupport",
        "BorderlessMethodAutofitSupport",
        "BorderlessMethodCropSupport",
        "UnknownPageHeightSupport",
        "PrintAreaModeCommandSupport",
        "PrintAreaModeCommandInkedAreaSupport",
        "CommentsSupport",
        "CopiesSupport",
        "PJLCMYKSwColorTransformationSupport",
        "DifferentPageDimensionsSupport",
        "UnInkLimitedNativeSupport",
        "ContoneCMYKPathRegularSupport",
        "ContoneCMYKPathCMYKToRGBTransformSupport",
        "UserDefinedMaxDetailSupport",
        "UserDefinedEconomodeSupport",
    };
    return names;
}

} // namespace testsupport
