/*
 * Defines the string and pointer index arrays that the header declares.
 */
#include "wvessential/wvixarray.h"

const void* WVIXA_EltIsKey(const void* element) {
    return element;
}

WV_DEFINE_INDEX_ARRAY(StringIxArray)
WV_DEFINE_INDEX_ARRAY(PtrIxArray)
