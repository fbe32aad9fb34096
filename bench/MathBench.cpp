// Scalar math and half conversions against their peers (libm, the F16C instructions), each
// peer timed in the same run over the same inputs. Every benchmark reports its own and the
// peer's nanoseconds per value and the ratio peer / vorn (above 1: vorn is faster).
#include "base/math/Half.h"
#include "base/math/ScalarMath.h"

#include <chrono>
#include <cmath>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>
#include <immintrin.h>

namespace
{

constexpr int kValueCount = 4096;

std::vector<float> RandomFloats(float low, float high)
{
    std::mt19937 rng(17);
    std::uniform_real_distribution<float> d(low, high);
    std::vector<float> values(kValueCount);
    for (float& v : values)
        v = d(rng);
    return values;
}

std::vector<Vorn::Half> RandomNormalHalves()
{
    std::mt19937 rng(18);
    std::vector<Vorn::Half> values(kValueCount);
    for (Vorn::Half& h : values)
        h.bits = uint16_t((rng() & 0x83FF) | ((1 + rng() % 30) << 10));
    return values;
}

// Times `op` over the inputs inside the benchmark loop, then the peer over the same inputs and
// the same number of iterations, and reports both and their ratio.
template <class Input, class Op, class Peer>
void RunAgainstPeer(benchmark::State& state, const std::vector<Input>& inputs, Op op, Peer peer)
{
    using Clock = std::chrono::steady_clock;
    auto start = Clock::now();
    for (auto _ : state)
        for (const Input& x : inputs)
            benchmark::DoNotOptimize(op(x));
    auto middle = Clock::now();
    for (benchmark::IterationCount i = 0; i < state.iterations(); ++i)
        for (const Input& x : inputs)
            benchmark::DoNotOptimize(peer(x));
    auto end = Clock::now();
    double values = double(state.iterations()) * double(inputs.size());
    double own = std::chrono::duration<double, std::nano>(middle - start).count() / values;
    double other = std::chrono::duration<double, std::nano>(end - middle).count() / values;
    state.counters["vorn_ns"] = own;
    state.counters["peer_ns"] = other;
    state.counters["peer_over_vorn"] = other / own;
    state.SetItemsProcessed(int64_t(values));
}

void FloatToHalfVsF16C(benchmark::State& state)
{
    std::vector<float> inputs = RandomFloats(-60000.0f, 60000.0f);
    RunAgainstPeer(
        state, inputs,
        [](float f) {
            Vorn::Half h;
            Vorn::FloatToHalf(h, f);
            return h.bits;
        },
        [](float f) { return uint16_t(_cvtss_sh(f, _MM_FROUND_TO_NEAREST_INT)); });
}
BENCHMARK(FloatToHalfVsF16C);

void HalfToFloatVsF16C(benchmark::State& state)
{
    std::vector<Vorn::Half> inputs = RandomNormalHalves();
    RunAgainstPeer(
        state, inputs, [](const Vorn::Half& h) { return Vorn::HalfToFloat(h); },
        [](const Vorn::Half& h) { return _cvtsh_ss(h.bits); });
}
BENCHMARK(HalfToFloatVsF16C);

void SqrtVsLibm(benchmark::State& state)
{
    std::vector<float> inputs = RandomFloats(0.0f, 1000.0f);
    RunAgainstPeer(
        state, inputs, [](float x) { return Vorn::Sqrt(x); }, [](float x) { return std::sqrt(x); });
}
BENCHMARK(SqrtVsLibm);

void InvSqrtVsLibm(benchmark::State& state)
{
    std::vector<float> inputs = RandomFloats(0.001f, 1000.0f);
    RunAgainstPeer(
        state, inputs, [](float x) { return Vorn::InvSqrt(x); }, [](float x) { return 1.0f / std::sqrt(x); });
}
BENCHMARK(InvSqrtVsLibm);

void SinVsLibm(benchmark::State& state)
{
    std::vector<float> inputs = RandomFloats(-100.0f, 100.0f);
    RunAgainstPeer(
        state, inputs, [](float x) { return Vorn::Sin(x); }, [](float x) { return std::sin(x); });
}
BENCHMARK(SinVsLibm);

void CosVsLibm(benchmark::State& state)
{
    std::vector<float> inputs = RandomFloats(-100.0f, 100.0f);
    RunAgainstPeer(
        state, inputs, [](float x) { return Vorn::Cos(x); }, [](float x) { return std::cos(x); });
}
BENCHMARK(CosVsLibm);

} // namespace
