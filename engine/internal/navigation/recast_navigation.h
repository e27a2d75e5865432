// The Recast/Detour navigation of a game scene (makeRecastNavigation in engine/navigation.h):
// what the navigation mesh is made of, and how agents walk on it.
//
// The mesh, built once when a scene loads, for one walker size: radius 0.4, height 1.8, steps
// up to 0.4, slopes up to 45 degrees, on a 0.2-unit grid (heights in 1/16 units, so ground at a
// multiple of 1/16, like y = 0, comes out exact).
//   - Ground: every object active in the scene that has a Walkable component gives its box: its
//     BoxCollider (size and center) if it has one, else its Renderer's size; the object's world
//     position, rotation and scale place it. The upward faces of the box are walkable.
//   - Obstacles: every enabled, non-trigger BoxCollider of an object active in the scene that
//     has no Walkable, no NavAgent, no RigidBody and no script. Its box is cut out of the ground
//     under it and up to 1.8 below it, with a clearance of the walker's radius all round; its
//     top is not walkable. Whatever moves or acts (characters, bodies, scripted props) is left
//     out because the mesh never changes while the scene runs; capsules and spheres are never
//     obstacles (townspeople stand on the ground, and the character walks up to them).
//   - A scene with no Walkable at all has no mesh: available() is false and every walk order is
//     refused. A scene whose walkable surfaces give no mesh (too small for the walker, or
//     covered by obstacles) is a SceneError.
//
// Walking (every NavAgent of the scene; agents of objects added later join on first use):
//   - setDestination(target) makes the destination the mesh point nearest to the target,
//     searched within 2 x 4 x 2 units around it first, then anywhere on the mesh (a tap on a wall
//     top sends the character to the foot of the wall). The path is computed at once, from the
//     mesh point nearest to the agent; remainingDistance() is its length.
//   - Reachable destination: the agent walks the path and ends standing exactly on the
//     destination, with remainingDistance() exactly 0 and velocity 0.
//   - Unreachable destination (on a part of the mesh not connected to the agent's): the agent
//     walks to the reachable point nearest to it and stops there; remainingDistance() stays the
//     straight-line distance from there to the destination, above 0 for good, so nothing that
//     waits for the arrival ever runs.
//   - Agents accelerate with `acceleration` up to `speed`, brake to stop at the end, and turn to
//     face where they walk (about the vertical only). Agents do not avoid each other.
//   - An agent whose object is moved by someone else while it walks plans again from there.
//   - reachable(from, to) asks the same question without an agent: does the path from the mesh
//     point nearest to `from` end on the mesh point nearest to `to`? (The town's check asks it
//     of every zone and arrival point.)
//   - setEnabled(false) stops the agent and drops its path (remaining 0); setEnabled(true) puts
//     it on the mesh point nearest to where its object is now. warp() puts it on the mesh point
//     nearest to the given point and drops the path.
#pragma once

#include "engine/internal/navigation.h"
