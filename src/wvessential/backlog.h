// Keeps a large array sorted while entries arrive in any order.
//
// An insertion far from the gap moves a good share of the array, and a load that does so for each
// vertex takes quadratic time. Such an entry waits in a short sorted backlog instead, and a full
// backlog goes into the array in one sweep of the gap. A look-up searches both; whoever needs
// positions settles the backlog first. An array of up to `nearGap` entries never has one.
#pragma once

#include <algorithm>
#include <cstdint>

#include "wvessential/wvsearch.h"

namespace wv {

inline constexpr std::uint32_t nearGap = 1024;

/// The entry for which `compareWithKey(entry)` is 0, or null.
template <class Entries, class CompareWithKey>
auto findSorted(Entries& sorted, Entries& backlog, CompareWithKey compareWithKey)
    -> decltype(&sorted[0]) {
    for (Entries* entries : {&sorted, &backlog}) {
        const Place place = entries->search(compareWithKey);
        if (place.found) return &(*entries)[place.position];
    }
    return nullptr;
}

/// Of the entries for which `compareWithKey(entry)` is 0, the lowest, or null.
template <class Entries, class CompareWithKey>
auto findLowestSorted(Entries& sorted, Entries& backlog, CompareWithKey compareWithKey)
    -> decltype(&sorted[0]) {
    decltype(&sorted[0]) lowest = nullptr;
    for (Entries* entries : {&sorted, &backlog}) {
        const Place place = entries->search(compareWithKey);
        if (!place.found) continue;
        // Equal entries stand together, and the search may land on any of them.
        std::uint32_t first = place.position;
        while (first > 0 && compareWithKey((*entries)[first - 1]) == 0) --first;
        for (; first < entries->size() && compareWithKey((*entries)[first]) == 0; ++first) {
            if (!lowest || (*entries)[first] < *lowest) lowest = &(*entries)[first];
        }
    }
    return lowest;
}

/// Of the entries for which `compareWithKey(entry)` is not negative, the first in the order of
/// both, or null. `order(a, b)` compares two entries three ways.
template <class Entries, class CompareWithKey, class Order>
auto findFirstSortedFrom(Entries& sorted, Entries& backlog, CompareWithKey compareWithKey,
                         Order order) -> decltype(&sorted[0]) {
    decltype(&sorted[0]) first = nullptr;
    for (Entries* entries : {&sorted, &backlog}) {
        const std::uint32_t position = entries->search(compareWithKey).position;
        if (position == entries->size()) continue;
        auto* entry = &(*entries)[position];
        if (!first || order(*entry, *first) < 0) first = entry;
    }
    return first;
}

/// Empties the backlog into the array. `order(a, b)` compares two entries three ways.
template <class Entries, class Order>
void settleSorted(Entries& sorted, Entries& backlog, Order order) {
    if (backlog.isEmpty()) return;
    for (const auto& entry : backlog) {
        const Place place = sorted.search([&](const auto& other) { return order(other, entry); });
        sorted.insert(place.position, entry);
    }
    backlog.clear();
}

template <class Entries, class Order>
void insertSorted(Entries& sorted, Entries& backlog, typename Entries::Element entry, Order order) {
    const auto compareWithEntry = [&](const auto& other) { return order(other, entry); };
    const std::uint32_t position = sorted.search(compareWithEntry).position;
    if (std::max(position, sorted.firstpart) - std::min(position, sorted.firstpart) <= nearGap) {
        sorted.insert(position, entry);
        return;
    }
    backlog.insert(backlog.search(compareWithEntry).position, entry);

    // At a few times the root of the array's length, the sweeps cost what the insertions do.
    const std::uint64_t waiting = backlog.size();
    if (waiting * waiting / 16 > sorted.size()) settleSorted(sorted, backlog, order);
}

}  // namespace wv
