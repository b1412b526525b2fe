// Speed, defence DM and agility, and the two procedures that turn a
// performance ratio into a speed.
#pragma once

namespace pd {

// r = 1; for i from (x - 4) / 2 to 1000 in steps of 1, i a single: stop when
// x < 2i, else r = 5i + 5. About 2.5x + 5; 1 above 2004.
float powerSpeed(float x);

// r = 1, s = 60; for i = 10 to 500 in steps of 5: s = s + 60; stop when
// i / 100 > x, else r = s. 1 below 0.10, 120 from 0.10, up to 6000 from 5.
float liftSpeed(float x);

}  // namespace pd
