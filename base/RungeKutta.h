#pragma once
// The integrator step of the dynamics.

// Fills `derivatives` with the derivatives of `values` at x; nonzero on success.
using DerivativeFunction = int (*)(float x, const float* values, float* derivatives);

// One classical fourth-order Runge-Kutta step of n values from x over h; yout may be y.
// 1 on success. 0 when the derivative function fails or the main pool cannot supply the
// scratch arrays; yout is then left unchanged.
int RungeKuttaStep(const float* y, const float* dydx, int n, float x, float h, float* yout,
                   DerivativeFunction derivative);
