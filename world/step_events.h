#pragma once
// The chance happenings of a step: a stray teleport, lights and masks,
// ambushes, cold, ice, falling snow and stone, winds, prayers and buried
// finds. Each takes the log it reports to.

struct MessageLog;

void rollRandomTeleport(MessageLog& log);
void enterLightBall(MessageLog& log);
void meetRotatingMask(MessageLog& log);
void rollMonsterAmbushEvent(MessageLog& log);
void rollCatchColdEvent(MessageLog& log);
void rollSlipOnIce(MessageLog& log);
void rollSnowHoleEvent(MessageLog& log);
void rollFallingStalactite(MessageLog& log);
void rollEarthquakeEvent(MessageLog& log);
void rollColdWindEvent(MessageLog& log);
void rollWarmBreezeEvent(MessageLog& log);
void rollPriestPrayerEvent(MessageLog& log);
void rollAvalancheEvent(MessageLog& log);
void rollBuriedItemFind(MessageLog& log);
