#pragma once
// Steps and stairs. The operations are Player members (core/player.h).
