#include "wvessential/wvarray.h"

namespace {

constexpr auto ascending = []<class T>(T a, T b) {
    if constexpr (std::is_same_v<T, String>) {
        return std::strcmp(a, b);
    } else if constexpr (std::is_same_v<T, VoidPtr>) {
        return wv::compare(reinterpret_cast<std::uintptr_t>(a),
                           reinterpret_cast<std::uintptr_t>(b));
    } else {
        return wv::compare(a, b);
    }
};

constexpr auto descending = [](auto a, auto b) { return ascending(b, a); };

template <class A, class Order>
int searchInOrder(const A* array, typename A::Element value, Order order, int* index) {
    WV_ASSERT(array);
    WV_ASSERT(index);
    return array->search([&](auto element) { return order(element, value); }).report(index);
}

// The gap only moves forward, so the deletions take linear time in all.
template <class A>
int makeUnique(A& array) {
    for (std::uint32_t pos = 1; pos < array.size();) {
        if (ascending(array[pos - 1], array[pos]) == 0) {
            array.erase(pos);
        } else {
            ++pos;
        }
    }
    return static_cast<int>(array.size());
}

}  // namespace

WV_DEFINE_ARRAY(CharArray)
WV_DEFINE_ARRAY(ShortArray)
WV_DEFINE_ARRAY(IntArray)
WV_DEFINE_ARRAY(LongArray)
WV_DEFINE_ARRAY(FloatArray)
WV_DEFINE_ARRAY(DoubleArray)
WV_DEFINE_ARRAY(PtrArray)
WV_DEFINE_ARRAY(StringArray)
WV_BASIC_ARRAY_FUNCTIONS(WV_DEFINE_FUNCTION)
