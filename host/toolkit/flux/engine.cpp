/*
 * Adds two arrays of floats, item by item, into a third. Each operand is either a kxFlux or plain
 * memory, and run() does the sum whenever an operand is set, provided that all three are ready.
 * The engine registers itself as a reader with each flux that it takes as a source.
 */
#include "kx/engine.h"

#include "kx/notify.h"
#include "memory/classType.h"

KX_DEFINE_CLASS_TYPE(kxEngine, kxObject)

namespace {

kxFlux* asFlux(void* data) {
    return kx::cast<kxFlux>(kxMemory::getMemory(data));
}

}  // namespace

// Only stores the counts; they take effect at the next run.
void kxEngine::setIterations(int count, int items) {
    iterations_ = count;
    items_ = items;
}

void kxEngine::setSrc(int index, void* data, int offset, int stride) {
    Operand& source = sources_.at(index);
    // Both sources may read the same flux, which lists the engine just once, so the engine stays
    // registered while the other source still needs it.
    if (source.flux && source.flux != sources_[1 - index].flux) source.flux->removeReader(this);
    source.flux = asFlux(data);
    // A flux used as a source is not held here. Its destructor calls sourceDeleted, which clears
    // the pointer.
    source.held.replace(source.flux ? nullptr : data);
    source.offset = offset;
    source.stride = stride;
    if (source.flux) source.flux->addReader(this);
    run();
}

void kxEngine::setDst(void* data, int offset, int stride) {
    destination_.flux = asFlux(data);
    destination_.held.replace(data);
    destination_.offset = offset;
    destination_.stride = stride;
    run();
}

void kxEngine::sourceDeleted(kxFlux* source) {
    for (Operand& operand : sources_) {
        if (operand.flux == source) operand.flux = nullptr;
    }
}

/// Whether the operand is set and, as far as its size is known, has room for a run.
bool kxEngine::isReady(const Operand& operand) const {
    // Memory that kxMemory does not know has no known size, so it only has to be non-null.
    if (!operand.flux && !operand.held.memory()) return operand.held.get() != nullptr;
    const std::size_t size =
        operand.flux ? operand.flux->getDataSize() : operand.held.memory()->getSize();
    // The end of the last iteration, in floats: offset 2, stride 4, 3 iterations and 3 items need
    // 2 + 2 * 4 + 3 = 13. The 1LL makes the product 64 bits wide.
    const std::int64_t end = operand.offset + (iterations_ - 1LL) * operand.stride + items_;
    if (operand.offset >= 0 && operand.stride >= 0 &&
        std::cmp_less_equal(end, size / sizeof(float)))
        return true;
    kxNotify(KxNotifyWarning, KxNotifyUsage, "an engine's iterations overrun one of its arrays");
    return false;
}

void kxEngine::run() {
    if (iterations_ < 1 || !isReady(sources_[0]) || !isReady(sources_[1]) || !isReady(destination_))
        return;
    const auto valuesOf = [](const Operand& source) {
        return static_cast<const float*>(source.flux ? source.flux->getCurData()
                                                     : source.held.get());
    };
    const float* a = valuesOf(sources_[0]);
    const float* b = valuesOf(sources_[1]);
    // This has to come before getWritableData, which takes a buffer out of use until
    // writeComplete.
    if (!a || !b) return;

    kxFlux* flux = destination_.flux;
    auto* sums = static_cast<float*>(flux ? flux->getWritableData() : destination_.held.get());
    for (std::ptrdiff_t i = 0; i < iterations_; ++i) {
        const auto first = [i](const Operand& in) { return in.offset + i * in.stride; };
        for (int k = 0; k < items_; ++k) {
            sums[first(destination_) + k] = a[first(sources_[0]) + k] + b[first(sources_[1]) + k];
        }
    }
    if (flux) flux->writeComplete();
}
