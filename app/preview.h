#pragma once
// `railstrike --preview LEVEL`: the level in the window under a free camera, with its
// logic drawn over it: the waypoint chain (white lines, battle waypoints red, jumps blue
// with a yellow line to where they land), each battle's direction (red arrows), the
// enemies' spots (orange discs) and the navigation ground (green slabs on the colliders'
// tops). Keys: W A S D move, Q E down and up, the arrows (or a mouse drag) turn, Shift
// hurries. The game stays in its menu: taps do not start the run.

namespace engine {
class Engine;
}

namespace app {

void InstallPreview(engine::Engine& engine);

}  // namespace app
