// Small networks for the tests, and what must hold of every one.
#pragma once

#include <array>
#include <initializer_list>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "wvtin/tin.h"

using Ids = std::vector<TIN_Id>;
using Corners = std::array<TIN_Id, 3>;

constexpr TIN_Id nil = 0xffffffff;

/// Owns a network, and stands for its pointer.
class Network {
public:
    explicit Network(TIN_Tin* tin = TIN_NewTin(nullptr, nullptr, nullptr, 0.0))
        : tin_(tin, TIN_FreeTin) {}
    Network(std::initializer_list<G3D_Pt> points, std::initializer_list<Corners> triangles);

    operator TIN_Tin*() const { return tin_.get(); }
    TIN_Tin* operator->() const { return tin_.get(); }

private:
    std::unique_ptr<TIN_Tin, void (*)(TIN_Tin*)> tin_;
};

/// Unit cells, each cut from its lower left corner to its upper right. Vertices and cells are
/// numbered row by row; cell k has triangle 2k above its diagonal and 2k + 1 below.
Network grid(int columns, int rows);

/// A square grid with its inner vertices shaken and many edges flipped at random.
Network roughGrid(int side, unsigned seed);

/// An array of ids that frees itself.
struct IdList : IntArray {
    explicit IdList(const Ids& ids = {});
    IdList(const IdList&) = delete;
    ~IdList() { purge(); }
};

Ids idsIn(const IntArray& array);
Ids sorted(Ids ids);

/// Records the percentages, and asks to stop once one reaches `stopAt`.
struct Progress : WVRPT_Reporter {
    explicit Progress(int stopAt = 101);

    int stopAt;
    std::vector<int> seen;
};

Corners cornersOf(const TIN_Tin* tin, TIN_Id triId);
double areaOf(const TIN_Tin* tin, TIN_Id triId);
double liveArea(const TIN_Tin* tin);

/// Whether edges and triangles name each other, and the indexes and the lists of deleted elements
/// agree with them. Works on a copy, so as not to put the edge index in order for the next edit.
testing::AssertionResult isSound(const TIN_Tin* network);
