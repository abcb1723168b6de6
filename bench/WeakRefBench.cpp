// Weak references and handler calls beside the standard library's weak pointer and function
// doing the same work: reading the object, copying the reference, calling a member function.
#include <benchmark/benchmark.h>

#include <functional>
#include <memory>

#include "engine/base/Handler.h"
#include "engine/base/RefPtr.h"
#include "engine/base/WeakRef.h"

namespace {

class Target : public engine::Ref {
public:
    // The running sum is read after the timed loop, which gives the calls a result that is used.
    void hit(int value) { m_sum += value; }
    int sum() const { return m_sum; }

private:
    int m_sum = 0;
};

// Does the same addition as Target but has no engine::Ref base, since std::shared_ptr keeps its
// counts outside the object.
struct PlainTarget {
    void hit(int value) { sum += value; }
    int sum = 0;
};

void BM_WeakRefGet(benchmark::State& state) {
    auto target = engine::RefPtr<Target>::adopt(new Target());
    engine::WeakRef<Target> weak = target;
    for (auto _ : state) {
        // The strong reference in `target` lasts for the whole loop, so this times reading a live
        // object, not an expired one.
        benchmark::DoNotOptimize(weak.get());
    }
}
BENCHMARK(BM_WeakRefGet);

void BM_StdWeakPtrLock(benchmark::State& state) {
    auto target = std::make_shared<PlainTarget>();
    std::weak_ptr<PlainTarget> weak = target;
    for (auto _ : state) {
        // lock() returns a shared_ptr, so an iteration also pays for raising the strong count and
        // dropping it again.
        benchmark::DoNotOptimize(weak.lock());
    }
}
BENCHMARK(BM_StdWeakPtrLock);

void BM_WeakRefCopy(benchmark::State& state) {
    auto target = engine::RefPtr<Target>::adopt(new Target());
    engine::WeakRef<Target> weak = target;
    for (auto _ : state) {
        // The copy dies at the end of the iteration, so its destruction is timed along with its
        // construction.
        engine::WeakRef<Target> copy = weak;
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_WeakRefCopy);

void BM_StdWeakPtrCopy(benchmark::State& state) {
    auto target = std::make_shared<PlainTarget>();
    std::weak_ptr<PlainTarget> weak = target;
    for (auto _ : state) {
        std::weak_ptr<PlainTarget> copy = weak;
        benchmark::DoNotOptimize(copy);
    }
}
BENCHMARK(BM_StdWeakPtrCopy);

void BM_HandlerCall(benchmark::State& state) {
    auto target = engine::RefPtr<Target>::adopt(new Target());
    engine::Handler<int> handler(target.get(), &Target::hit);
    for (auto _ : state) {
        handler(1);
    }
    benchmark::DoNotOptimize(target->sum());
}
BENCHMARK(BM_HandlerCall);

void BM_StdFunctionCallThroughWeakPtr(benchmark::State& state) {
    auto target = std::make_shared<PlainTarget>();
    std::weak_ptr<PlainTarget> weak = target;
    // The weak pointer is captured by value and locked on every call: the object stays alive
    // during hit(), and an expired one makes the call do nothing.
    std::function<void(int)> call = [weak](int value) {
        if (auto alive = weak.lock()) {
            alive->hit(value);
        }
    };
    for (auto _ : state) {
        call(1);
    }
    benchmark::DoNotOptimize(target->sum);
}
BENCHMARK(BM_StdFunctionCallThroughWeakPtr);

}  // namespace

BENCHMARK_MAIN();
