#pragma once
// The pack: picking up, the inventory and equipment screens, sorting, and
// the weight limit of a step.
