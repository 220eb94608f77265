// The margin type and the margin layout method of a job: the values that the
// job ticket's words stand for ("NoMargins" ... "UserDefined", "Excluded" ...
// "Crop"), as the job settings and the languages' page records hold them.
#pragma once

#include <cstdint>

constexpr int32_t kMarginTypeNoMargins = 0;
constexpr int32_t kMarginTypeSmall = 1;
constexpr int32_t kMarginTypeNormal = 2;
constexpr int32_t kMarginTypeExtended = 3;
constexpr int32_t kMarginTypeUserDefined = 4;

// A job ticket without a method gives kLayoutMethodNone.
constexpr int32_t kLayoutMethodNone = -1;
constexpr int32_t kLayoutMethodExcluded = 0;
constexpr int32_t kLayoutMethodIncluded = 1;
constexpr int32_t kLayoutMethodOverSize = 2;
constexpr int32_t kLayoutMethodAutofit = 3;
constexpr int32_t kLayoutMethodCrop = 4;
