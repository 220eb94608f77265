/*
 * Turns a list of plane elements into component records in two passes: the first indexes the
 * elements by order value, the second walks them in that order and cuts the layout texts into runs
 * of equal letters. The previous letter carries over from one element to the next, so a run can
 * span elements. Components are appended to format.planes, which is not cleared first, so letters
 * already in it count as repeats.
 */
#include "config/RasterFormatXml.h"

#include "model/RasterFormat.h"
#include "xml/XmlElement.h"
#include "xml/XmlElementList.h"

#include <vector>

namespace {

constexpr unsigned kLayoutRoom = 1024;
constexpr unsigned kNoElement = ~0u;
constexpr int kNoLetter = -1;

} // namespace

bool BuildRasterFormatPlanes(const CXmlElementList& planes, bool planeMajor, TRasterFormat& format)
{
    const unsigned count = planes.GetCount();
    const bool planar = count >= 2;
    format.multiPlane = planar ? 1 : 0;

    // For each order value the first element that carries it. The search for a
    // value stops at an element without "order", so only the elements before
    // the first such one can be found.
    std::vector<unsigned> elementOfOrder(count, kNoElement);
    for (unsigned i = 0; i < count; ++i) {
        const CXmlElement* candidate = planes.GetAt(i);
        unsigned order = 0;
        if (candidate == nullptr || !candidate->GetAttributeUInt32("order", &order)) {
            break;
        }
        // There are as many slots as elements, so a duplicate or out-of-range value leaves a slot
        // empty and fails the second pass: orders 1, 0, 1 fill slots 0 and 1, but not 2.
        if (order < count && elementOfOrder[order] == kNoElement) {
            elementOfOrder[order] = i;
        }
    }

    int previousLetter = kNoLetter;
    for (unsigned k = 0; k < count; ++k) {
        if (elementOfOrder[k] == kNoElement) {
            return false;
        }
        const CXmlElement* plane = planes.GetAt(elementOfOrder[k]);
        unsigned hres = 0;
        unsigned vres = 0;
        char layout[kLayoutRoom];
        if (!plane->GetAttributeUInt32("hres", &hres) ||
            !plane->GetAttributeUInt32("vres", &vres) ||
            !plane->GetAttribute("layout", layout, kLayoutRoom)) {
            return false;
        }
        int previousInElement = kNoLetter;
        for (const char* p = layout; *p != '\0'; ++p) {
            // Going through unsigned char keeps the value at 0 or above, so it cannot equal
            // kNoLetter and the first letter starts a component before back() is used.
            const int letter = static_cast<unsigned char>(*p);
            if (letter != previousLetter) {
                if (letter != 'X') {
                    for (const TRasterPlane& component : format.planes) {
                        if (static_cast<unsigned char>(component.letter) == letter) {
                            return false;
                        }
                    }
                }
                TRasterPlane component{};
                component.letter = *p;
                component.bits = 0;
                component.bitSplit = planar && planeMajor ? 1 : 0;
                component.hres = hres;
                component.vres = vres;
                format.planes.push_back(component);
            } else {
                // Two elements with layout K each give one component of 2 bits with bitSplit 1;
                // one KK among several elements gives 2 bits with bitSplit 0.
                TRasterPlane& component = format.planes.back();
                if (planar) {
                    // Repeated within one element the bits travel together;
                    // continued from the element before, each is a plane.
                    component.bitSplit = letter == previousInElement ? 0 : 1;
                }
                if (component.hres != hres || component.vres != vres) {
                    return false;
                }
            }
            format.planes.back().bits += 1;
            previousLetter = letter;
            previousInElement = letter;
        }
    }
    // Layout K has 1 bit and gets bitSplit 1, KK gets 0; RGB has three components and keeps
    // multiPlane 0.
    if (count == 1 && format.planes.size() == 1 && format.planes[0].letter != 'I') {
        format.multiPlane = 1;
        format.planes[0].bitSplit = format.planes[0].bits < 2 ? 1 : 0;
    }
    return true;
}
