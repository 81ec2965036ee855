/*
 * Adapts the template search to a C callback, passing the table and key through to it unchanged.
 */
#include "wvessential/wvsearch.h"

#include "wvessential/wvassert.h"

int WVSRCH_BSearch(const void* table, int count, const void* key, WVSRCH_CompareFunc compare,
                   int* pos) {
    WV_ASSERT(pos);
    if (count != 0) WV_ASSERT(table);
    return wv::search(count, [&](int at) { return compare(table, at, key); }).report(pos);
}
