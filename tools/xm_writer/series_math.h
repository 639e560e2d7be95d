// series_math.h — sine and exponential decay from short power series, for synthesising
// instruments: plain IEEE double arithmetic gives the same bits on every machine, where a
// library sine or exp may differ in its last digit (and with it the bytes of a song).
#pragma once
#include <cstdint>

inline constexpr double SeriesPi = 3.14159265358979323846;

// sin(2 pi turns) by a series on [-pi/2, pi/2].
inline double SeriesSine(double turns) {
  double t = turns - double(int64_t(turns));
  if (t < 0) t += 1.0;
  double x = t * 2 * SeriesPi;              // 0 .. 2 pi
  if (x > SeriesPi) x -= 2 * SeriesPi;      // -pi .. pi
  if (x > SeriesPi / 2) x = SeriesPi - x;
  if (x < -SeriesPi / 2) x = -SeriesPi - x;
  const double x2 = x * x;
  double term = x, sum = x;
  for (int k = 1; k <= 9; ++k) {
    term *= -x2 / double((2 * k) * (2 * k + 1));
    sum += term;
  }
  return sum;
}

// exp(-x) for 0 <= x, by squaring a short series six times; 0 past x = 60.
inline double SeriesDecay(double x) {
  if (x > 60) return 0;
  double y = x / 64.0, term = 1.0, sum = 1.0;
  for (int k = 1; k <= 10; ++k) {
    term *= -y / k;
    sum += term;
  }
  for (int k = 0; k < 6; ++k) sum *= sum;
  return sum;
}
