// The record that carries a primitive into a builder.
#include <algorithm>
#include <cassert>
#include <utility>

#include "kx/builder.h"

namespace {

template <class T>
void resize(T*& array, int kept, int capacity) {
    // The parentheses value-initialise the elements, so growing from 4 to 6 copies 4 and leaves 2
    // blank. The old array is deleted after the copy, which ends pointers into it even when the
    // capacity stays the same.
    T* const resized = new T[capacity]();
    std::copy_n(array, kept, resized);
    delete[] std::exchange(array, resized);
}

}  // namespace

kxdBldrGeom* kxdNewGeom(int capacity) {
    auto* const geom = new kxdBldrGeom;
    kxdResizeGeom(geom, capacity);
    return geom;
}

void kxdResizeGeom(kxdBldrGeom* geom, int capacity) {
    assert(capacity >= 0);
    // Shrinking from 6 to 4 keeps the first 4 elements of each array and drops the rest.
    const int kept = std::min(geom->capacity, capacity);
    resize(geom->coords, kept, capacity);
    resize(geom->normals, kept, capacity);
    resize(geom->colors, kept, capacity);
    resize(geom->texCoords, kept, capacity);
    geom->capacity = capacity;
}

void kxdDelGeom(kxdBldrGeom* geom) {
    if (!geom) return;
    delete[] geom->coords;
    delete[] geom->normals;
    delete[] geom->colors;
    delete[] geom->texCoords;
    delete geom;
}
