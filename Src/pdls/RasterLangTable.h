// The raster languages of the library, one row each, and the dispatch from a
// raster-language id to its row. Everything that differs per language is read
// from the row, and nowhere else is a language id or name tested.
//
// A row is the language class itself, which carries its traits:
//   kId, kName                the raster-language id and its configuration word
//   TPageRecord               the page record the raster job fills for it
//   Create(dump, model, ms)   its factory (may throw std::bad_alloc)
//   GetCancelSequenceLength, BuildCancelSequence
//                             the abort sequence of its printer info
//   kNeedsPrinterModel        no language without the job's model record
//   kNamedInPrinterQueries    a printer query may name it
//   kWholeRows                one SendRasterRow call per row, every plane
//   kAbortReadsPCLSwitches    the abort flags 0x1 and 0x80 come from its
//                             ResetBeforeUEL and PCLCancelDriverwareSupport
//   kSwitchCapabilities       which switches add capability bits
//
// The table is a list of types, not an array of function pointers, because
// the raster job fills each row's own record type (its fills read the job and
// live in Src/job, which this folder cannot name): the job calls its overload
// FillPageRecord(const TPageSource&, TRecord&) from a generic lambda, so a row
// whose record has no fill does not compile. Adding a language is one row
// here and its own files.
#pragma once

#include "model/PrinterModel.h"
#include "pdls/Galvor/Galvorlang.h"
#include "pdls/ktgl2/KTGL2TessarLang.h"
#include "pdls/pcl3gui/PCL3GUIBriselLang.h"
#include "pdls/pcl3gui/PCL3GUITessarLang.h"

#include <cstdint>
#include <cstring>
#include <utility>

template <typename... TLangs> struct TRasterLangList
{};

// The first row is also the language of id 0 and of every id that names no
// language.
using TRasterLangs =
    TRasterLangList<CPCL3GUITessarLang, CPCL3GUIBriselLang, CKTGL2TessarLang, CGalvorlang>;

// What the dispatch hands to its function: the row's class as TLang.
template <typename TRowLang> struct TRasterLangRow
{
    using TLang = TRowLang;
};

namespace rasterlangtable {

template <typename TFallback, typename TFunction>
decltype(auto) Dispatch(int32_t, TRasterLangList<>, TFunction&& function)
{
    return function(TRasterLangRow<TFallback>());
}

template <typename TFallback, typename TLang, typename... TRest, typename TFunction>
decltype(auto) Dispatch(int32_t id, TRasterLangList<TLang, TRest...>, TFunction&& function)
{
    if (id == TLang::kId) {
        return function(TRasterLangRow<TLang>());
    }
    return Dispatch<TFallback>(id, TRasterLangList<TRest...>(), std::forward<TFunction>(function));
}

template <typename TFirst, typename... TRest, typename TFunction>
decltype(auto) WithRow(int32_t id, TRasterLangList<TFirst, TRest...> rows, TFunction&& function)
{
    return Dispatch<TFirst>(id, rows, std::forward<TFunction>(function));
}

template <typename... TLangs> constexpr bool DistinctIds(TRasterLangList<TLangs...>)
{
    const int32_t ids[] = {TLangs::kId...};
    for (const int32_t a : ids) {
        int same = 0;
        for (const int32_t b : ids) {
            same += a == b ? 1 : 0;
        }
        if (same != 1) {
            return false;
        }
    }
    return true;
}
static_assert(DistinctIds(TRasterLangs()), "one row per raster-language id");

template <typename... TLangs> bool IsId(int32_t id, TRasterLangList<TLangs...>)
{
    return ((id == TLangs::kId) || ...);
}

template <typename... TLangs>
bool IdOfName(const char* name, TRasterLangId* id, TRasterLangList<TLangs...>)
{
    return ((std::strcmp(name, TLangs::kName) == 0 ? (*id = TLangs::kId, true) : false) || ...);
}

} // namespace rasterlangtable

// Calls function(TRasterLangRow<L>()) for the language L of the id, or of the
// first row for an id that names none, and returns its result (every row's
// call must give the same type).
template <typename TFunction> decltype(auto) WithRasterLang(int32_t id, TFunction&& function)
{
    return rasterlangtable::WithRow(id, TRasterLangs(), std::forward<TFunction>(function));
}

// True when the id names a language of the table.
inline bool IsRasterLangId(int32_t id)
{
    return rasterlangtable::IsId(id, TRasterLangs());
}

// As WithRasterLang for an id that names a language; for any other id the
// function is not called. True when it was.
template <typename TFunction> bool WithKnownRasterLang(int32_t id, TFunction&& function)
{
    if (!IsRasterLangId(id)) {
        return false;
    }
    WithRasterLang(id, std::forward<TFunction>(function));
    return true;
}

// The id of the language whose name equals name exactly; false, leaving *id
// as it is, for NULL or a name of no language.
inline bool RasterLangIdOfName(const char* name, TRasterLangId* id)
{
    return name != nullptr && rasterlangtable::IdOfName(name, id, TRasterLangs());
}
