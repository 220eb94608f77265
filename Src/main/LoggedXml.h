// The host's XML texts as the parameter lines of the job exports log them.
#pragma once

#include <string>

// The text with the content of every "PrivacyPin" element left out (the element's
// tags stay); an element without an end tag loses everything after its start tag.
// May throw std::bad_alloc.
std::string WithoutPrivacyPin(const char* xml);
