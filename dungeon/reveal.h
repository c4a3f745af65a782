#pragma once
// Revealing and forgetting the layout of a floor: Floor::revealOrForgetLayout
// (core/floor.h), used by the scroll pedestal's spells.
