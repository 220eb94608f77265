// The two filters that keep a text from the host or the configuration inside
// one PJL line. They differ on purpose: the job title of the named job line
// must be plain ASCII, while every other value may carry bytes above 127.
#pragma once

#include <string>

// out = in with every byte outside 32..127, and every double quote, replaced by
// "-"; the length does not change. Used for the job title of the job start.
void ReplaceInvalidPJLChars(const std::string& in, std::string& out);

// out = in with every byte below 32 (line ends among them) and every double
// quote replaced by "-"; bytes above 127 pass. Used for every other value put
// into a PJL line, so that no value can end its line or its quotes early.
void ReplacePJLValueChars(const std::string& in, std::string& out);
