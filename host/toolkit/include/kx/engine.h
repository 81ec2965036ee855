// Engines: small computations that keep one array up to date with others.
#pragma once

#include "kx/flux.h"
#include "kx/vector.h"

/// The only function: the sum of sources 0 and 1.
enum KxEngineFunction : int { KxEngineSum = 1 };

/// The one mode. It is kept for its getter, as is the range: an engine runs wherever the eye is.
enum KxEngineMode : int { KxEngineRangeCheck = 1 };

/// Runs as soon as both sources and the destination are set, and again whenever a source flux is
/// written. It holds a reference to its destination and to its plain sources. A source flux holds
/// one to the engine instead, which so lives as long as there is something to drive it.
class KX_CLASS kxEngine : public kxFluxReader {
public:
    /// The distances of the eye from `center` at which the result is worth having.
    struct Range {
        kxVec3 center{};
        float min = 0;
        float max = 0;
    };

    static kxType* getClassType();

    kxEngine() : kxFluxReader(getClassType()) {}
    kxEngine(const kxEngine&) = delete;

    /// A run works on `items` floats in a row, `count` times. Set this first.
    void setIterations(int count, int items);
    int getNumIterations() const { return iterations_; }
    int getNumItems() const { return items_; }

    /// `data` is an array of floats or a kxFlux of one. The items of iteration i begin at float
    /// `offset + i * stride`. What is replaced is released but not freed.
    void setSrc(int index, void* data, int offset, int stride);
    void setDst(void* data, int offset, int stride);

    void setMode(KxEngineMode, int value) { rangeCheck_ = value; }
    int getMode(KxEngineMode) const { return rangeCheck_; }

    Range evaluationRange;

    void sourceWritten(kxFlux*) override { run(); }
    void sourceDeleted(kxFlux* source) override;

private:
    struct Operand {
        kx::Hold held;
        kxFlux* flux = nullptr;
        int offset = 0;
        int stride = 0;
    };

    bool isReady(const Operand& operand) const;
    void run();

    std::array<Operand, 2> sources_;
    Operand destination_;
    int iterations_ = 0;
    int items_ = 0;
    int rangeCheck_ = 0;
};

inline kxEngine* kxNewEngine(KxEngineFunction, void* arena) {
    return new (arena) kxEngine;
}
inline void kxEngineIterations(kxEngine* engine, int count, int items) {
    engine->setIterations(count, items);
}
inline void kxEngineSrc(kxEngine* engine, int index, void* data, int offset, int stride) {
    engine->setSrc(index, data, offset, stride);
}
inline void kxEngineDst(kxEngine* engine, void* data, int offset, int stride) {
    engine->setDst(data, offset, stride);
}
inline void kxEngineEvaluationRange(kxEngine* engine, const kxVec3& center, float min, float max) {
    engine->evaluationRange = {center, min, max};
}
inline void kxEngineMode(kxEngine* engine, KxEngineMode mode, int value) {
    engine->setMode(mode, value);
}
