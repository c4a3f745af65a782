#pragma once
// What the player reads when he steps onto a dungeon feature: the camp, the
// altar, the snow, the ice mirror, the hole in the ice, the spirit veil, the
// scroll pedestal, the adventurer's body and the blood stand. Each looks at
// the player's cell and says nothing for any other feature.

#include <cstdint>

struct MessageLog;
enum CommandCode : std::int32_t;

// "(Press 'u' to use.) ": the key bound to the command, then the verb words
// ("use.) ", "chat.) ").
void appendPressKeyHint(MessageLog& log, CommandCode command, const char* verbWords);

void describeCamp(MessageLog& log);
void describeAltar(MessageLog& log);
void describeSnowHeap(MessageLog& log);
void describeIceMirror(MessageLog& log);
void describeIceHole(MessageLog& log);
void describeSpiritVeil(MessageLog& log);
void describeScrollPedestal(MessageLog& log);
void describeAdventurerBody(MessageLog& log);
void describeBloodStand(MessageLog& log);
