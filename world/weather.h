#pragma once
// The values of Floor::weather.

enum Weather : int {
    WeatherNone = 0,
    WeatherSnowing = 1,
    WeatherFreezingDrizzle = 2,
};
