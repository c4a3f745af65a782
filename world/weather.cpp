/*
 * Advances the weather on the player's floor by one step per call. The floor's weather value is
 * settled first and then read again, so weather that has just begun already acts in the same call
 * and weather that has just stopped does nothing more. Snow works on the floor and its items,
 * drizzle on the player.
 */
#include "world/weather.h"

#include "core/globals.h"
#include "core/message_words.h"
#include "core/output.h"
#include "dungeon/patches.h"

namespace {

// Stops falling weather or starts it on a clear floor, never both.
void changeWeather(MessageLog& log, Floor& floor) {
    // Each path in this branch returns, so a stop is never followed by a new start in the same
    // call.
    if (floor.weather != WeatherNone) {
        const int roll = rng.below(600);
        if (roll != 0) return;
        appendWords(log, floor.weather == WeatherSnowing ? "The snowing stops. " : "The raining stops. ");
        floor.weather = WeatherNone;
        waitForSpace();
        return;
    }
    const int roll = rng.below(40000);
    if (roll != 0) return;
    // The corner cell's colour stands for the walls of the whole floor and decides which weather
    // can start.
    const int walls = floor.at(0, 0).colour;
    int weather = WeatherNone;
    if (walls == 7) {
        const int drizzle = rng.below(2);
        weather = drizzle == 0 ? WeatherFreezingDrizzle : WeatherSnowing;
    } else if (walls == 15) {
        weather = WeatherFreezingDrizzle;
    } else if (walls == 3) {
        weather = WeatherSnowing;
    }
    // A floor of any other wall colour stays clear.
    if (weather == WeatherNone) return;
    floor.weather = weather;
    appendWords(log, weather == WeatherSnowing ? "It starts snowing through the roof. Weird. "
                                               : "It starts raining freezing drizzle through the roof. Weird. ");
    waitForSpace();
}

void snowfall(Floor& floor) {
    const int slush = rng.below(200);
    if (slush == 0) {
        floor.spreadSlush();
        return;
    }
    // Reached only when no slush was spread, so one call never does both.
    const int bury = rng.below(100);
    if (bury == 0) floor.buryItemsInSnow();
}

void drizzle(MessageLog& log) {
    const int hail = rng.below(150);
    if (hail == 0) {
        appendWords(log,
                    "You're caught in a passing hailstorm! You yelp when the hails hit you, they are hard as rocks "
                    "from their ice glazing. ");
        waitForSpace();
        // At level 3 the roll is 0 to 7, so the hail costs 1 to 8 hit points.
        const int damage = rng.below(2 * (player.level + 1));
        player.hitPoints -= 1 + damage;
        player.checkDeath("A passing hailstorm pounded him dead.", '#');
        return;
    }
    const int shower = rng.below(200);
    // The short circuit matters: wetWornClothes is called only on the one roll in 200 that brings
    // a shower, and its answer decides whether the message appears.
    if (shower != 0 || !player.wetWornClothes(50, 5)) return;
    appendWords(log, "A shower of icy cold water sweeps by and leaves you soaking wet. ");
    waitForSpace();
}

}  // namespace

void updateWeather(MessageLog& log) {
    Floor& floor = dungeon[player.floorIndex];
    changeWeather(log, floor);
    if (floor.weather == WeatherNone) return;
    const int patch = rng.below(3);
    if (patch == 0) floor.paintPatches(floor.weather == WeatherSnowing ? PatchSnow : PatchIce);
    if (floor.weather == WeatherSnowing)
        snowfall(floor);
    else
        drizzle(log);
}
