#pragma once
// The death of a monster.
