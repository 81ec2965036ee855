// Arrays of the basic types, which can also be sorted and searched in their natural order.
#pragma once

#include "wvessential/arrayTemplate.h"

using VoidPtr = void*;
using String = char*;

WV_DECLARE_ARRAY(CharArray, unsigned char);
WV_DECLARE_ARRAY(ShortArray, short);
WV_DECLARE_ARRAY(IntArray, int);
WV_DECLARE_ARRAY(LongArray, long);
WV_DECLARE_ARRAY(FloatArray, float);
WV_DECLARE_ARRAY(DoubleArray, double);
WV_DECLARE_ARRAY(PtrArray, VoidPtr);
WV_DECLARE_ARRAY(StringArray, String);

// clang-format off

/// Strings go by strcmp and pointers by address; a NaN compares equal to anything. A search needs
/// the array sorted in its direction, and answers as WVSRCH_BSearch does.
#define WV_ORDER_FUNCTIONS(F, A)                                                                   \
    F(void, A##SortAscending, (A* array), wv::checkedArray(array).sort(ascending))                 \
    F(void, A##SortDescending, (A* array), wv::checkedArray(array).sort(descending))               \
    F(int, A##SearchAscending, (const A* array, A::Element value, int* index),                     \
      return searchInOrder(array, value, ascending, index))                                        \
    F(int, A##SearchDescending, (const A* array, A::Element value, int* index),                    \
      return searchInOrder(array, value, descending, index))

/// Keeps the first of each run of equal neighbours, and gives the new length.
#define WV_UNIQUE_FUNCTION(F, A)                                                                   \
    F(int, A##MakeUnique, (A* array), return makeUnique(wv::checkedArray(array)))

#define WV_BASIC_ARRAY_FUNCTIONS(F)                                                                \
    WV_ORDER_FUNCTIONS(F, CharArray)   WV_UNIQUE_FUNCTION(F, CharArray)                            \
    WV_ORDER_FUNCTIONS(F, ShortArray)  WV_UNIQUE_FUNCTION(F, ShortArray)                           \
    WV_ORDER_FUNCTIONS(F, IntArray)    WV_UNIQUE_FUNCTION(F, IntArray)                             \
    WV_ORDER_FUNCTIONS(F, LongArray)   WV_UNIQUE_FUNCTION(F, LongArray)                            \
    WV_ORDER_FUNCTIONS(F, FloatArray)  WV_UNIQUE_FUNCTION(F, FloatArray)                           \
    WV_ORDER_FUNCTIONS(F, DoubleArray) WV_UNIQUE_FUNCTION(F, DoubleArray)                          \
    WV_ORDER_FUNCTIONS(F, StringArray) WV_UNIQUE_FUNCTION(F, StringArray)                          \
    WV_ORDER_FUNCTIONS(F, PtrArray)

// clang-format on

WV_BASIC_ARRAY_FUNCTIONS(WV_DECLARE_FUNCTION)
