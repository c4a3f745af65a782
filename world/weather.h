#pragma once
// The values of Floor::weather.

enum Weather : int {
    WeatherNone = 0,
    WeatherSnowing = 1,
    WeatherFreezingDrizzle = 2,
};

struct MessageLog;

// The weather of the player's floor: it may stop or start, and while it
// falls it paints the floor, spreads slush, buries items, pelts the player
// with hail or soaks his clothes.
void updateWeather(MessageLog& log);
