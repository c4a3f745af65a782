#pragma once
// Usable dungeon features and prayer.
