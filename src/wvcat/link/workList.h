// What a pass of the linker has yet to settle.
#pragma once

#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "wvcat/levels.h"

namespace cat {

/// Ids from 0 up, which each pass tries in order until they are settled. Where each edge of a long
/// row can only be told from the one before, a pass gets a single step further, and trying every
/// id in every pass would take the square of the row. So an id that was tried in vain sleeps until
/// it is woken. That changes no result, as long as each change wakes the ids that depend on it.
class WorkList {
public:
    void assign(std::size_t count) { states_.assign(count, State::Awake); }

    /// The id is tried again: in the current pass if that has yet to reach it. Takes nil.
    void wake(TIN_Id id) {
        if (id == nil || states_[id] != State::Asleep) return;
        states_[id] = State::Awake;
        woken_.insert(id);
    }

    void wakeAll() { tryAll_ = true; }

    /// `settle` returns whether the id is done with for good.
    template <class Settle>
    void runPass(Settle settle) {
        if (std::exchange(tryAll_, false)) {
            for (TIN_Id id = 0; id < states_.size(); ++id) attempt(id, settle);
            return;
        }
        for (auto next = woken_.begin(); next != woken_.end();) {
            const TIN_Id id = *next;
            attempt(id, settle);
            next = woken_.upper_bound(id);
        }
    }

private:
    enum class State : std::uint8_t { Awake, Asleep, Settled };

    template <class Settle>
    void attempt(TIN_Id id, Settle settle) {
        if (states_[id] == State::Settled) return;
        woken_.erase(id);
        states_[id] = State::Asleep;  // first, since what it changes may concern itself
        if (!settle(id)) return;
        states_[id] = State::Settled;
        woken_.erase(id);
    }

    std::vector<State> states_;
    std::set<TIN_Id> woken_;
    bool tryAll_ = true;
};

/// A list of ids for each id, all in two blocks.
class IdLists {
public:
    void assign(std::size_t count) { newest_.assign(count, nil); }

    void add(TIN_Id owner, TIN_Id id) {
        entries_.push_back({id, newest_[owner]});
        newest_[owner] = static_cast<TIN_Id>(entries_.size() - 1);
    }

    template <class Visit>
    void forEach(TIN_Id owner, Visit visit) const {
        for (TIN_Id at = newest_[owner]; at != nil; at = entries_[at].older) visit(entries_[at].id);
    }

private:
    struct Entry {
        TIN_Id id;
        TIN_Id older;
    };

    std::vector<TIN_Id> newest_;
    std::vector<Entry> entries_;
};

}  // namespace cat
