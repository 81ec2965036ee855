// Index arrays of strings, which are not owned, and of pointers.
#pragma once

#include <cstdint>
#include <cstring>

#include "wvessential/indexArrayTemplate.h"

/// The address of the key of an element that is its own key.
KX_API const void* WVIXA_EltIsKey(const void* element);

namespace wv {

struct StringCompare : ElementIsKey<String> {
    static int compare(const char* a, const char* b) { return std::strcmp(a, b); }
};

/// Pointers go as signed numbers.
struct PtrCompare : ElementIsKey<VoidPtr> {
    static int compare(const void* a, const void* b) {
        return wv::compare(reinterpret_cast<std::intptr_t>(a), reinterpret_cast<std::intptr_t>(b));
    }
};

}  // namespace wv

WV_DECLARE_INDEX_ARRAY(StringIxArray, StringArray, wv::StringCompare);
WV_DECLARE_INDEX_ARRAY(PtrIxArray, PtrArray, wv::PtrCompare);
