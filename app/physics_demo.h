#pragma once
// A headless run of physics, navigation and animation together, built in code:
// crates dropped on a floor, an agent walking round a wall with an animated
// walk and its footstep events. Prints what happened; 0 when all of it did.

int RunPhysicsDemo(int frames);
