#pragma once
// The scroll on a pedestal: read once, it casts one of its spells.
