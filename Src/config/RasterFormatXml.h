// The components of a raster format built from its Plane elements: the one rule
// by which the configuration file's raster formats and the host's raster-format
// documents are read.
#pragma once

class CXmlElementList;
struct TRasterFormat;

// Builds the components and multiPlane of format from the Plane elements,
// taken in the order of their "order" attribute (0, 1, ...; for each value the
// first element in document order that carries it). Each element gives "hres",
// "vres" and "layout" (one letter per bit, read into a buffer of 1024 bytes):
// a letter other than the one before it starts a component, which must not
// repeat the letter of an earlier component unless it is 'X'; the same letter
// continues the component, which must keep its resolutions. Two or more
// elements make the format planar; there a component starts with bitSplit
// planeMajor, loses it when its letter repeats within one element and gets it
// when it continues across elements. One element with one component other
// than 'I' makes a planar format too, bit-split when the component has one bit.
// False for a missing order value or attribute (every element looked at before
// the one found must carry "order"), a repeated letter or a resolution change;
// format then holds what was built so far. alignment and compression are left
// as they are; IsValid is not checked here. The work grows linearly with the
// number of elements.
bool BuildRasterFormatPlanes(const CXmlElementList& planes, bool planeMajor, TRasterFormat& format);
