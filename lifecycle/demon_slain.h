#pragma once
// The announcements when a named demon dies.

// Demon number 1..5 in the order Vir've, Ikuazz, Omuerp, Nonehes, Uramesiel.
void announceDemonSlain(int demonNumber);
