#include "base/RungeKutta.h"

#include "base/Memory.h"

#include <cmath>
#include <cstddef>
#include <memory>

namespace {

struct PoolDeleter {
    void operator()(float* p) const { PoolFree(p); }
};

using Scratch = std::unique_ptr<float[], PoolDeleter>;

Scratch TakeScratch(std::size_t n) {
    return Scratch(static_cast<float*>(PoolAlloc(n * sizeof(float))));
}

// out = y + h d, element by element.
void Advance(float* out, const float* y, const float* d, float h, int n) {
    for (int i = 0; i < n; ++i)
        out[i] = static_cast<float>(y[i] + static_cast<double>(h) * d[i]);
}

} // namespace

int RungeKuttaStep(const float* y, const float* dydx, int n, float x, float h, float* yout,
                   DerivativeFunction derivative) {
    if (n < 0)
        return 0;
    const auto count = static_cast<std::size_t>(n);
    // Held by owners so that the scratch goes back to the pool also when an allocation
    // jumps to the recovery point.
    Scratch yt = TakeScratch(count);
    Scratch dyt = TakeScratch(count);
    Scratch dym = TakeScratch(count);
    if (!yt || !dyt || !dym)
        return 0;

    const auto hh = static_cast<float>(0.5 * h);
    const auto h6 = static_cast<float>(h * 0.16666666666666666);
    const auto xh = static_cast<float>(static_cast<double>(x) + hh);

    Advance(yt.get(), y, dydx, hh, n);
    if (!derivative(xh, yt.get(), dyt.get()))
        return 0;

    Advance(yt.get(), y, dyt.get(), hh, n);
    if (!derivative(xh, yt.get(), dym.get()))
        return 0;

    Advance(yt.get(), y, dym.get(), h, n);
    for (int i = 0; i < n; ++i)
        dym[i] = static_cast<float>(static_cast<double>(dym[i]) + dyt[i]);
    if (!derivative(static_cast<float>(static_cast<double>(x) + h), yt.get(), dyt.get()))
        return 0;

    for (int i = 0; i < n; ++i) {
        const double sum = static_cast<double>(dydx[i]) + dyt[i] + 2.0 * dym[i];
        yout[i] = static_cast<float>(y[i] + h6 * sum);
    }
    return 1;
}
