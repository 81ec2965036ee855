// A palette that is a list of records, each of which states its own index.
#pragma once

#include "kx/list.h"
#include "libkxflt/common/firstFit.h"
#include "libkxflt/common/record.h"

namespace flt {

class PaletteList {
public:
    /// `positions` belongs with `records` and lasts as long.
    PaletteList(const kxList* records, FitIndex& positions, Field<std::int32_t> indexField)
        : records_(records), positions_(positions), indexField_(indexField) {}

    /// Null outside the list.
    const char* at(int position) const {
        return static_cast<const char*>(kxGet(records_, position));
    }

    /// The position of the first record with that index, or `noFit`.
    int positionOf(int index) const {
        return positions_.findKey(index, kxGetNum(records_),
                                  [this](int position) { return indexAt(position); });
    }

    /// The record with that index, or null. One that also stands at that position is preferred.
    const char* find(int index) const {
        return at(at(index) && indexAt(index) == index ? index : positionOf(index));
    }

private:
    int indexAt(int position) const { return Record(at(position)).get(indexField_); }

    const kxList* records_;
    FitIndex& positions_;
    Field<std::int32_t> indexField_;
};

}  // namespace flt
