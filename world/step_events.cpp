#include "world/step_events.h"

// Nothing happens by chance on a step yet: each event is still a stand-in
// that draws no number.
void rollRandomTeleport(MessageLog&) {}
void enterLightBall(MessageLog&) {}
void meetRotatingMask(MessageLog&) {}
void rollMonsterAmbushEvent(MessageLog&) {}
void rollCatchColdEvent(MessageLog&) {}
void rollSlipOnIce(MessageLog&) {}
void rollSnowHoleEvent(MessageLog&) {}
void rollFallingStalactite(MessageLog&) {}
void rollEarthquakeEvent(MessageLog&) {}
void rollColdWindEvent(MessageLog&) {}
void rollWarmBreezeEvent(MessageLog&) {}
void rollPriestPrayerEvent(MessageLog&) {}
void rollAvalancheEvent(MessageLog&) {}
void rollBuriedItemFind(MessageLog&) {}
