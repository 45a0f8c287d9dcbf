#!/usr/bin/env python3
"""Writes the character content: the enemy skins (three kinds in three themes),
the player's hands, the weapon models, their materials, controllers and clips.

Proportions, colours and the ragdoll set-up live here, in one place; the files
it writes are committed beside it and must not be edited by hand.

  python3 tools/skingen/skingen.py            # rewrite the files under content/
  python3 tools/skingen/skingen.py --check    # exit 1 if a committed file differs
  python3 tools/skingen/skingen.py --content DIR

See docs/characters.md for the bones, states, parameters and events.
"""

import argparse
import json
import math
import os
import sys

THEMES = ["Desert", "Snow", "Night"]
KINDS = ["Rifle", "Thrower", "CloseCombat"]
RAGDOLL_LAYER = 9  # the ragdoll parts' physics layer (8 is the player's)

# --- colours -------------------------------------------------------------------------
# Per theme: uniform top, trousers, boots, skin; per kind a signature colour that stays
# the same in every theme, so a kind reads at a glance whatever the level looks like.
THEME_COLOURS = {
    "Desert": {"top": [0.70, 0.62, 0.38], "legs": [0.46, 0.33, 0.20], "boots": [0.26, 0.17, 0.10]},
    "Snow": {"top": [0.90, 0.92, 0.96], "legs": [0.42, 0.48, 0.58], "boots": [0.20, 0.22, 0.28]},
    "Night": {"top": [0.24, 0.28, 0.44], "legs": [0.14, 0.15, 0.22], "boots": [0.06, 0.06, 0.08]},
}
SIGNATURE = {"Rifle": [0.24, 0.52, 0.22], "Thrower": [0.92, 0.16, 0.14], "CloseCombat": [1.0, 0.55, 0.08]}
SHARED = {
    "skin": [0.97, 0.76, 0.64], "skinDark": [0.55, 0.36, 0.24], "metal": [0.32, 0.34, 0.38],
    "steel": [0.80, 0.83, 0.88], "wood": [0.50, 0.30, 0.14], "black": [0.08, 0.08, 0.09],
    "glove": [0.22, 0.20, 0.18], "sleeve": [0.26, 0.36, 0.22], "lens": [0.2, 0.6, 0.95],
    "grenade": [0.30, 0.42, 0.18],
}
MATERIALS = "materials/characters.json"


def mat(name):
    return MATERIALS + "#" + name


# --- the skeleton --------------------------------------------------------------------
# Bone: parent, pivot in the parent's frame, capsule (centre in the bone's frame,
# radius, length with caps, axis), mass, and the joint to its parent. Bones point
# down (legs, arms) or up (spine, head) from their pivot; the bind pose has no turn.
BONES = ["pelvis", "spine", "head", "upperArmL", "lowerArmL", "upperArmR", "lowerArmR",
         "upperLegL", "lowerLegL", "upperLegR", "lowerLegR"]
PARENT = {"spine": "pelvis", "head": "spine", "upperArmL": "spine", "lowerArmL": "upperArmL",
          "upperArmR": "spine", "lowerArmR": "upperArmR", "upperLegL": "pelvis", "lowerLegL": "upperLegL",
          "upperLegR": "pelvis", "lowerLegR": "upperLegR"}

BUILDS = {
    # height scale, width scale, limb thickness scale, mass scale
    "Rifle": (1.0, 1.0, 1.0, 1.0),
    "Thrower": (0.96, 0.84, 0.8, 0.8),
    "CloseCombat": (1.12, 1.4, 1.45, 1.5),
}


def skeleton(kind):
    h, w, t, m = BUILDS[kind]
    hip = 0.95 * h
    return {
        "pelvis": dict(pos=[0, hip, 0], c=[0, 0, 0], r=0.13 * t, len=0.30 * w, axis="X", mass=10 * m),
        "spine": dict(pos=[0, 0.08 * h, 0], c=[0, 0.25 * h, 0], r=0.15 * w, len=0.5 * h, axis="Y", mass=15 * m,
                      joint=dict(kind="Hinge", axis=[1, 0, 0], lo=-30, hi=60)),
        "head": dict(pos=[0, 0.52 * h, 0], c=[0, 0.14 * h, 0], r=0.12, len=0.28, axis="Y", mass=5 * m,
                     joint=dict(kind="ConeTwist", axis=[0, 1, 0], s1=45, s2=45, tw=60)),
        "upperArmL": dict(pos=[-0.24 * w, 0.42 * h, 0], c=[0, -0.16 * h, 0], r=0.055 * t, len=0.32 * h, axis="Y",
                          mass=3 * m, joint=dict(kind="ConeTwist", axis=[0, -1, 0], s1=80, s2=80, tw=30)),
        "lowerArmL": dict(pos=[0, -0.3 * h, 0], c=[0, -0.14 * h, 0], r=0.045 * t, len=0.28 * h, axis="Y",
                          mass=2 * m, joint=dict(kind="Hinge", axis=[-1, 0, 0], lo=0, hi=130)),
        "upperArmR": dict(pos=[0.24 * w, 0.42 * h, 0], c=[0, -0.16 * h, 0], r=0.055 * t, len=0.32 * h, axis="Y",
                          mass=3 * m, joint=dict(kind="ConeTwist", axis=[0, -1, 0], s1=80, s2=80, tw=30)),
        "lowerArmR": dict(pos=[0, -0.3 * h, 0], c=[0, -0.14 * h, 0], r=0.045 * t, len=0.28 * h, axis="Y",
                          mass=2 * m, joint=dict(kind="Hinge", axis=[-1, 0, 0], lo=0, hi=130)),
        "upperLegL": dict(pos=[-0.1 * w, -0.04, 0], c=[0, -0.225 * h, 0], r=0.075 * t, len=0.45 * h, axis="Y",
                          mass=7 * m, joint=dict(kind="ConeTwist", axis=[0, -1, 0], s1=45, s2=45, tw=0)),
        "lowerLegL": dict(pos=[0, -0.45 * h, 0], c=[0, -0.225 * h, 0], r=0.06 * t, len=0.45 * h, axis="Y",
                          mass=4 * m, joint=dict(kind="Hinge", axis=[1, 0, 0], lo=0, hi=120)),
        "upperLegR": dict(pos=[0.1 * w, -0.04, 0], c=[0, -0.225 * h, 0], r=0.075 * t, len=0.45 * h, axis="Y",
                          mass=7 * m, joint=dict(kind="ConeTwist", axis=[0, -1, 0], s1=45, s2=45, tw=0)),
        "lowerLegR": dict(pos=[0, -0.45 * h, 0], c=[0, -0.225 * h, 0], r=0.06 * t, len=0.45 * h, axis="Y",
                          mass=4 * m, joint=dict(kind="Hinge", axis=[1, 0, 0], lo=0, hi=120)),
    }


# --- rotations, as the content reads them: Euler degrees [x, y, z] applied Z, then X, then Y ---

def q_mul(a, b):
    aw, ax, ay, az = a
    bw, bx, by, bz = b
    return (aw * bw - ax * bx - ay * by - az * bz, aw * bx + ax * bw + ay * bz - az * by,
            aw * by - ax * bz + ay * bw + az * bx, aw * bz + ax * by - ay * bx + az * bw)


def q_axis(axis, degrees):
    h = math.radians(degrees) / 2
    s = math.sin(h)
    return (math.cos(h), axis[0] * s, axis[1] * s, axis[2] * s)


def q_euler(e):
    return q_mul(q_axis((0, 1, 0), e[1]), q_mul(q_axis((1, 0, 0), e[0]), q_axis((0, 0, 1), e[2])))


def q_inv(q):
    return (q[0], -q[1], -q[2], -q[3])


def q_content(q):
    """A quaternion as content writes it: [x, y, z, w]."""
    w, x, y, z = q
    if w < 0:
        w, x, y, z = -w, -x, -y, -z
    return r4([x, y, z, w])


def held(arm_pose, world_euler):
    """The local turn under a hand whose arm is posed so, that gives `world_euler` in the skin's frame."""
    hand = q_mul(q_euler(arm_pose[0]), q_euler(arm_pose[1]))
    return q_content(q_mul(q_inv(hand), q_euler(world_euler)))


def r4(v):
    if isinstance(v, list):
        return [r4(x) for x in v]
    if isinstance(v, float):
        x = round(v, 4)
        return 0 if x == 0 else (int(x) if x == int(x) else x)
    return v


def piece(name, mesh, material, pos, scale, rot=None, active=True):
    t = {"position": r4(pos), "scale": r4(scale)}
    if rot:
        t["rotation"] = r4(rot)
    n = {"name": name, "transform": t, "components": [{"type": "MeshRenderer", "mesh": mesh, "material": mat(material)}]}
    if not active:
        n["active"] = False
    return n


def limb_piece(name, bone, material, thick=1.0):
    """A capsule the length of the bone, drawn over its collider."""
    r = bone["r"] * thick
    return piece(name, "Capsule", material, bone["c"], [2 * r, bone["len"] / 2, 2 * r])


# --- enemy skins ---------------------------------------------------------------------------

def looks(kind, theme, bones):
    """The drawn pieces of each bone: uniform, kit and the kind's gear."""
    h, w, t, _ = BUILDS[kind]
    top, legs, boots, sig = theme + "_top", theme + "_legs", theme + "_boots", kind + "_signature"
    sp = bones["spine"]
    out = {b: [] for b in BONES}
    out["pelvis"] = [piece("Hips", "Cube", legs, [0, 0, 0], [0.34 * w, 0.2, 0.24 * w]),
                     piece("Belt", "Cube", "black" if kind != "Thrower" else sig, [0, 0.08, 0], [0.36 * w, 0.06, 0.26 * w])]
    out["spine"] = [piece("Torso", "Cube", top, [0, 0.27 * h, 0], [0.42 * w, 0.46 * h, 0.26 * w]),
                    piece("Collar", "Cube", top, [0, 0.5 * h, 0], [0.2 * w, 0.06, 0.16 * w])]
    out["head"] = [piece("Face", "Sphere", "skin", [0, 0.15, 0.0], [0.26, 0.3, 0.26]),
                   piece("Nose", "Cube", "skinDark", [0, 0.14, 0.13], [0.05, 0.07, 0.05])]
    for side in "LR":
        out["upperArm" + side] = [limb_piece("Sleeve", bones["upperArm" + side], top, 1.15)]
        out["lowerArm" + side] = [limb_piece("Forearm", bones["lowerArm" + side], top, 1.1)]
        out["upperLeg" + side] = [limb_piece("Thigh", bones["upperLeg" + side], legs, 1.1)]
        out["lowerLeg" + side] = [limb_piece("Shin", bones["lowerLeg" + side], legs, 1.05),
                                  piece("Boot", "Cube", boots, [0, -0.43 * h, 0.05], [0.13 * t + 0.03, 0.1, 0.26])]
    if kind == "Rifle":
        # A helmet with a brim and a chest rig: the rifleman's round top and square front.
        out["head"] += [piece("Helmet", "Sphere", sig, [0, 0.22, -0.01], [0.34, 0.24, 0.36]),
                        piece("Brim", "Cube", sig, [0, 0.17, 0.02], [0.36, 0.04, 0.38])]
        out["spine"] += [piece("Vest", "Cube", sig, [0, 0.3 * h, 0.02], [0.44, 0.3, 0.28]),
                         piece("Pouches", "Cube", "black", [0, 0.18 * h, 0.15], [0.3, 0.1, 0.06])]
    elif kind == "Thrower":
        # Light: a long red scarf and headband, knives along the belt.
        out["head"] += [piece("Headband", "Cube", sig, [0, 0.22, 0], [0.28, 0.06, 0.28]),
                        piece("BandTail", "Cube", sig, [0.04, 0.18, -0.17], [0.05, 0.16, 0.04], [20, 0, 10])]
        out["spine"] += [piece("Scarf", "Cube", sig, [0, 0.47 * h, 0.02], [0.3, 0.08, 0.3]),
                         piece("Sash", "Cube", sig, [0, 0.27 * h, 0.0], [0.44 * w, 0.06, 0.27 * w], [0, 0, 35])]
        for i, x in enumerate([-0.15, -0.05, 0.05, 0.15]):
            out["pelvis"].append(piece("BeltKnife%d" % i, "Cube", "steel", [x * w, -0.02, 0.14 * w], [0.03, 0.16, 0.015]))
    else:
        # Big: bare shoulders, a mask, shoulder plates in the signature colour.
        out["head"] += [piece("Mask", "Cube", "black", [0, 0.16, 0.09], [0.24, 0.14, 0.12]),
                        piece("Eyes", "Cube", sig, [0, 0.19, 0.15], [0.18, 0.04, 0.02])]
        for side, x in (("L", -1), ("R", 1)):
            out["upperArm" + side] = [limb_piece("Arm", bones["upperArm" + side], "skin", 1.1),
                                      piece("Pauldron", "Sphere", sig, [0.02 * x, -0.02, 0], [0.2, 0.16, 0.2])]
            out["lowerArm" + side] = [limb_piece("Forearm", bones["lowerArm" + side], "skin", 1.05),
                                      piece("Bracer", "Cylinder", sig, [0, -0.16 * h, 0], [0.12, 0.06, 0.12])]
    return out


def hand_node(side, kind, h):
    n = {"id": "hand" + side, "name": "hand" + side, "transform": {"position": r4([0, -0.28 * h, 0])},
         "children": [piece("Fist", "Sphere", "skin" if kind != "Rifle" else "glove", [0, -0.03, 0], [0.1, 0.11, 0.1])]}
    return n


# The rifleman's gun: slow pooled bullets the player can see coming, one point each.
ENEMY_RIFLE = {"type": "RangedWeapon", "id": "rifleWeapon", "bulletSpawns": ["@muzzle"],
               "shakeCameraOnFire": False,
               "data": {"power": 1, "fireRate": 1.5, "useProjectile": True, "projectileSpeed": 14,
                        "projectileLifeTime": 2, "projectileTemplate": "templates/weapons/Bullet.template.json",
                        "projectileLayer": 0}}

# The thrower's knives: pooled, one in the hand at a time, a throw every 2 s at most.
ENEMY_KNIFE = {"type": "ThrowableWeapon", "id": "knifeWeapon", "throwRotationOffset": [0, 0, 0],
               "data": {"power": 1, "projectileSpeed": 9, "projectileLifeTime": 3, "timeBetweenThrow": 2,
                        "projectileTemplate": "templates/weapons/Knife.template.json", "projectileLayer": 0}}

PLAYER_DATA = {"playerPosition": "data/player.json#playerPosition", "playerTransform": "data/player.json#playerTransform",
               "playerEyesLevel": "data/player.json#playerEyesLevel"}


def behaviour(kind):
    """The way each kind fights, off until its enemy picks it and its battle begins."""
    if kind == "Rifle":
        b = {"type": "RifleEnemyBehaviour", "id": "rifleBehaviour", "animator": "@animator", "animatorEvents": "@events",
             "rifleWeapon": "@rifleWeapon", "aimIk": "@aimIK", "leftHandIk": "@leftHandIK", "aimTarget": "@aimTarget",
             "fireDelay": 8}
    elif kind == "CloseCombat":
        b = {"type": "CloseCombatEnemyBehaviour", "id": "closeCombatBehaviour", "animator": "@animator",
             "animatorEvents": "@events", "closeCombatWeapon": "@blade", "chargeDuration": 2, "closeCombatDistance": 1.5,
             "onAttackHit": "data/combat.json#onPlayerStruck"}
    else:
        b = {"type": "ThrowableWeaponEnemyBehaviour", "id": "throwBehaviour", "animator": "@animator",
             "animatorEvents": "@events", "weapon": "@knifeWeapon", "throwDelay": 8}
    b["enabled"] = False
    b.update(PLAYER_DATA)
    return b


def enemy_weapon(kind):
    """The weapon in the right hand; its forward is the hand's turn undone for the hold pose."""
    if kind == "Rifle":
        turn = held((ARMS["Rifle"]["upperArmR"], ARMS["Rifle"]["lowerArmR"]), [4, 0, 0])
        return {"id": "rifle", "name": "Rifle", "transform": {"position": [0, -0.06, 0.02], "rotation": turn},
                "children": [
                    piece("Body", "Cube", "metal", [0, 0.04, 0.12], [0.06, 0.1, 0.48]),
                    piece("Stock", "Cube", "wood", [0, 0.02, -0.2], [0.05, 0.12, 0.22]),
                    piece("Barrel", "Cylinder", "black", [0, 0.06, 0.5], [0.03, 0.16, 0.03], [90, 0, 0]),
                    piece("Magazine", "Cube", "black", [0, -0.06, 0.16], [0.04, 0.14, 0.07]),
                    {"id": "muzzle", "name": "Muzzle", "transform": {"position": [0, 0.06, 0.66]}},
                    {"id": "foreGrip", "name": "ForeGrip", "transform": {"position": [0, -0.02, 0.2]}}],
                "components": [ENEMY_RIFLE]}
    if kind == "Thrower":
        return {"id": "knife", "name": "Knife", "transform": {"position": [0, -0.06, 0.02], "rotation": [0, 0, 0]},
                "children": [piece("Blade", "Cube", "steel", [0, -0.12, 0], [0.02, 0.18, 0.05]),
                             piece("Handle", "Cube", "black", [0, 0.0, 0], [0.03, 0.08, 0.035])],
                "components": [ENEMY_KNIFE]}
    turn = held((ARMS["CloseCombat"]["upperArmR"], ARMS["CloseCombat"]["lowerArmR"]), [-55, 0, 0])
    return {"id": "blade", "name": "Blade", "transform": {"position": [0, -0.06, 0.02], "rotation": turn},
            "children": [piece("Edge", "Cube", "steel", [0, 0.0, 0.42], [0.03, 0.12, 0.7]),
                         piece("Guard", "Cube", "black", [0, 0.0, 0.06], [0.05, 0.22, 0.04]),
                         piece("Grip", "Cube", "wood", [0, 0.0, -0.04], [0.04, 0.05, 0.16])]}


def bone_node(name, kind, theme, bones, pieces):
    b = bones[name]
    comps = [{"type": "Rigidbody", "id": name + "Body", "mass": r4(b["mass"]), "drag": 0.05, "angularDrag": 1.9,
              "isKinematic": True},
             {"type": "CapsuleCollider", "id": name + "Collider", "enabled": False, "radius": r4(b["r"]),
              "height": r4(b["len"]), "direction": b["axis"], "center": r4(b["c"])}]
    j = b.get("joint")
    if j:
        axis = j["axis"]
        second = [0, 0, 1] if abs(axis[1]) > 0.5 else [0, 1, 0]
        joint = {"type": "Joint", "id": name + "Joint", "kind": j["kind"], "connectedBody": "@" + PARENT[name],
                 "anchor": [0, 0, 0], "axis": axis, "secondaryAxis": second,
                 "connectedAnchor": r4(b["pos"]), "connectedAxis": axis, "connectedSecondaryAxis": second}
        if j["kind"] == "Hinge":
            joint.update(lowerAngle=j["lo"], upperAngle=j["hi"])
        else:
            joint.update(swingSpan1=j["s1"], swingSpan2=j["s2"], twistSpan=j["tw"])
        comps.append(joint)
    return {"id": name, "name": name, "layer": RAGDOLL_LAYER, "transform": {"position": r4(b["pos"])},
            "components": comps, "children": list(pieces[name])}


def build_tree(kind, theme):
    bones = skeleton(kind)
    h = BUILDS[kind][0]
    pieces = looks(kind, theme, bones)
    nodes = {n: bone_node(n, kind, theme, bones, pieces) for n in BONES}
    for side in "LR":
        nodes["lowerArm" + side]["children"].append(hand_node(side, kind, h))
    nodes["lowerArmR"]["children"][-1]["children"].append(enemy_weapon(kind))
    # Hierarchy, children in a fixed order (FindBodies order follows it).
    for child in BONES[1:]:
        nodes[PARENT[child]]["children"].append(nodes[child])
    return nodes["pelvis"]


def paths():
    out = {}
    for b in BONES:
        chain = [b]
        while chain[-1] in PARENT:
            chain.append(PARENT[chain[-1]])
        out[b] = "/".join(reversed(chain))
    return out


def enemy_skin(kind, theme):
    root_id = "skin"
    components = [
        {"type": "Animator", "id": "animator", "controller": "animation/enemy/%sEnemy.controller.json" % kind},
        {"type": "EnemyAnimatorEvents", "id": "events"},
        {"type": "Ragdoll", "id": "ragdoll", "animator": "@animator", "layer": RAGDOLL_LAYER,
         "parts": [{"body": "@%sBody" % b, "collider": "@%sCollider" % b} for b in BONES]},
    ]
    if kind == "Rifle":
        components += [
            {"type": "AimIK", "id": "aimIK", "target": "@aimTarget", "aimTransform": "@muzzle", "axis": [0, 0, 1],
             "bones": [{"node": "@spine", "weight": 0.5}, {"node": "@upperArmR", "weight": 0.5}],
             "positionWeight": 0, "iterations": 2},
            {"type": "LimbIK", "id": "leftHandIK", "bone1": "@upperArmL", "bone2": "@lowerArmL", "bone3": "@handL",
             "target": "@foreGrip", "positionWeight": 1, "rotationWeight": 1},
        ]
    components.append(behaviour(kind))
    root = {"id": root_id, "name": "%sSkin_%s" % (kind, theme), "components": components,
            "children": [build_tree(kind, theme),
                         {"id": "aimTarget", "name": "AimTarget", "transform": {"position": [0, 1.45, 6]}}]}
    return {"nodes": [root]}


# --- clips -----------------------------------------------------------------------------------

def clip(length, tracks, events=()):
    return {"type": "AnimationClip", "length": length,
            "tracks": [{"path": p, "rotation": [{"time": r4(t), "value": r4(v)} for t, v in keys]}
                       for p, keys in tracks],
            "events": [{"time": r4(t), "method": m} for t, m in events]}


def sway(path, axis, amp, length, phase=0.0, base=(0, 0, 0), steps=4):
    keys = []
    for i in range(steps + 1):
        t = length * i / steps
        a = amp * math.sin(2 * math.pi * (i / steps) + phase)
        v = list(base)
        v[axis] += a
        keys.append((t, v))
    return (path, keys)


def hold(path, value, length):
    return (path, [(0, value), (length, value)])


P = paths()
# Arm poses per kind (Euler degrees of the upper and lower arm, local).
ARMS = {
    # The rifle held across the chest, right hand at the grip, left hand reaching the fore-grip.
    "Rifle": {"upperArmR": [-10, -50, 0], "lowerArmR": [-100, 0, 0], "upperArmL": [-40, 40, 0],
              "lowerArmL": [-60, 0, 0]},
    "Thrower": {"upperArmR": [-20, 0, 12], "lowerArmR": [-40, 0, 0], "upperArmL": [-10, 0, -12],
                "lowerArmL": [-30, 0, 0]},
    "CloseCombat": {"upperArmR": [-35, 0, 18], "lowerArmR": [-60, 0, 0], "upperArmL": [-25, 0, -20],
                    "lowerArmL": [-50, 0, 0]},
}


def arms(kind, length):
    return [hold(P[b], v, length) for b, v in ARMS[kind].items()]


def idle_clip(kind):
    L = 2.0
    return clip(L, [sway(P["spine"], 0, 3, L), sway(P["head"], 1, 6, L, 1.0)] + arms(kind, L))


def walk_clip(kind, side=False):
    L = 1.0
    axis = 2 if side else 0
    amp = 18 if side else 30
    tr = [sway(P["upperLegL"], axis, amp, L), sway(P["upperLegR"], axis, -amp if not side else amp, L, 0),
          sway(P["lowerLegL"], 0, 20, L, -math.pi / 2, (20, 0, 0)), sway(P["lowerLegR"], 0, 12, L, math.pi / 2, (12, 0, 0)),
          sway(P["spine"], 1, 5, L)]
    if kind == "Rifle":
        tr += arms(kind, L)
    else:
        base = ARMS[kind]
        tr += [sway(P["upperArmL"], 0, -25, L, 0, base["upperArmL"]), sway(P["upperArmR"], 0, 25, L, 0, base["upperArmR"]),
               hold(P["lowerArmL"], base["lowerArmL"], L), hold(P["lowerArmR"], base["lowerArmR"], L)]
    return clip(L, tr)


def hit_clip(kind):
    L = 0.4
    tr = [(P["spine"], [(0, [0, 0, 0]), (0.1, [-18, 8, 0]), (L, [0, 0, 0])]),
          (P["head"], [(0, [0, 0, 0]), (0.1, [-20, 0, 0]), (L, [0, 0, 0])])] + arms(kind, L)
    return clip(L, tr, [(0.02, "OnHit")])


def fire_clip():
    L = 0.35
    tr = [(P["spine"], [(0, [0, 0, 0]), (0.06, [-6, 0, 0]), (L, [0, 0, 0])]),
          (P["upperArmR"], [(0, ARMS["Rifle"]["upperArmR"]), (0.06, [-18, -50, 0]), (L, ARMS["Rifle"]["upperArmR"])]),
          hold(P["lowerArmR"], ARMS["Rifle"]["lowerArmR"], L), hold(P["upperArmL"], ARMS["Rifle"]["upperArmL"], L),
          hold(P["lowerArmL"], ARMS["Rifle"]["lowerArmL"], L)]
    return clip(L, tr, [(0.04, "OnFire")])


def throw_clip():
    L = 0.7
    a = ARMS["Thrower"]
    tr = [(P["upperArmR"], [(0, a["upperArmR"]), (0.25, [-150, 0, 20]), (0.4, [-60, 0, 10]), (L, a["upperArmR"])]),
          (P["lowerArmR"], [(0, a["lowerArmR"]), (0.25, [-100, 0, 0]), (0.4, [-10, 0, 0]), (L, a["lowerArmR"])]),
          (P["spine"], [(0, [0, 0, 0]), (0.25, [-10, -25, 0]), (0.4, [15, 20, 0]), (L, [0, 0, 0])]),
          hold(P["upperArmL"], [-40, 0, -20], L), hold(P["lowerArmL"], a["lowerArmL"], L)]
    return clip(L, tr, [(0.36, "OnThrow"), (0.66, "OnThrowOver")])


def charge_clip():
    L = 0.6
    tr = [(P["spine"], [(0, [20, 0, 0]), (0.3, [24, 0, 0]), (L, [20, 0, 0])]),
          hold(P["upperArmR"], [-150, 0, 25], L), hold(P["lowerArmR"], [-70, 0, 0], L),
          hold(P["upperArmL"], [-40, 0, -30], L), hold(P["lowerArmL"], [-60, 0, 0], L),
          hold(P["upperLegL"], [-30, 0, 0], L), hold(P["lowerLegL"], [40, 0, 0], L),
          hold(P["upperLegR"], [10, 0, 0], L), hold(P["lowerLegR"], [30, 0, 0], L)]
    return clip(L, tr)


def release_clip():
    L = 0.6
    tr = [(P["upperArmR"], [(0, [-150, 0, 25]), (0.22, [-40, 0, -10]), (L, ARMS["CloseCombat"]["upperArmR"])]),
          (P["lowerArmR"], [(0, [-70, 0, 0]), (0.22, [-10, 0, 0]), (L, ARMS["CloseCombat"]["lowerArmR"])]),
          (P["spine"], [(0, [20, 0, 0]), (0.22, [30, 25, 0]), (L, [0, 0, 0])]),
          hold(P["upperArmL"], ARMS["CloseCombat"]["upperArmL"], L), hold(P["lowerArmL"], ARMS["CloseCombat"]["lowerArmL"], L)]
    return clip(L, tr, [(0.24, "OnAttackHit")])


# --- controllers ------------------------------------------------------------------------------

ENEMY_PARAMS = [("ForwardSpeed", "Float"), ("SideSpeed", "Float"), ("Fire", "Trigger"), ("Throw", "Trigger"),
                ("ChargeAttack", "Trigger"), ("Attack", "Trigger"), ("Hit", "Trigger")]


def params(named_types):
    return [{"name": n, "parameterType": t} for n, t in named_types]


def cond(mode, p, threshold=None):
    c = {"mode": mode, "parameter": p}
    if threshold is not None:
        c["threshold"] = threshold
    return c


def to(dest, conds=(), exit_time=None, duration=0.15, **extra):
    t = {"destination": dest, "conditions": list(conds), "duration": duration}
    if exit_time is not None:
        t.update(hasExitTime=True, exitTime=exit_time)
    t.update(extra)
    return t


def state(name, clip_path, transitions=(), loop=True, speed_param=None, behaviours=None):
    s = {"name": name, "clip": clip_path, "loop": loop, "transitions": list(transitions)}
    if speed_param:
        s["speedParameter"] = speed_param
    if behaviours:
        s["behaviours"] = behaviours
    return s


def moving(rest):
    """Into the walk or the strafe when the enemy moves; back to `rest` when it stops."""
    return ([to("Walk", [cond("Greater", "ForwardSpeed", 0.1)]), to("Strafe", [cond("Greater", "SideSpeed", 0.1)])],
            [to(rest, [cond("Less", "ForwardSpeed", 0.1), cond("Less", "SideSpeed", 0.1)])])


def enemy_controller(kind):
    c = "animation/enemy/%s/" % kind
    hit = to("Hit", [cond("If", "Hit")], duration=0.05)
    if kind == "CloseCombat":
        states = [
            state("Locomotion", c + "Walk.json", [to("Charge", [cond("If", "ChargeAttack")])], speed_param="ForwardSpeed"),
            state("Charge", c + "Charge.json", [to("Release", [cond("If", "Attack")], duration=0.05)]),
            state("Release", c + "Release.json", [to("Locomotion", exit_time=1.0)], loop=False),
            state("Hit", c + "Hit.json", [to("Locomotion", exit_time=1.0)], loop=False,
                  behaviours=[{"type": "ResetTriggerOnExit", "triggers": ["ChargeAttack", "Attack"]}]),
        ]
        default = "Locomotion"
    else:
        start, back = moving("Idle")
        action = (to("Fire", [cond("If", "Fire")], duration=0.05) if kind == "Rifle"
                  else to("Throw", [cond("If", "Throw")], duration=0.08))
        states = [state("Idle", c + "Idle.json", [action] + start),
                  state("Walk", c + "Walk.json", back, speed_param="ForwardSpeed"),
                  state("Strafe", c + "Strafe.json", back, speed_param="SideSpeed")]
        if kind == "Rifle":
            states.append(state("Fire", c + "Fire.json", [to("Idle", exit_time=1.0, duration=0.05)], loop=False))
        else:
            states.append(state("Throw", c + "Throw.json", [to("Idle", exit_time=1.0)], loop=False))
        states.append(state("Hit", c + "Hit.json", [to("Idle", exit_time=1.0)], loop=False,
                            behaviours=[{"type": "ResetTriggerOnExit", "triggers": ["Fire", "Throw"]}]))
        default = "Idle"
    return {"type": "AnimatorController", "parameters": params(ENEMY_PARAMS),
            "layers": [{"name": "Base Layer", "defaultState": default, "states": states,
                        "anyStateTransitions": [dict(hit, canTransitionToSelf=False)]}]}


def enemy_clips(kind):
    out = {"Hit": hit_clip(kind)}
    if kind == "CloseCombat":
        out.update(Walk=walk_clip(kind), Charge=charge_clip(), Release=release_clip())
    else:
        out.update(Idle=idle_clip(kind), Walk=walk_clip(kind), Strafe=walk_clip(kind, side=True))
        if kind == "Rifle":
            out["Fire"] = fire_clip()
        else:
            out["Throw"] = throw_clip()
    return out


# --- first-person hands and weapon models ------------------------------------------------------

WEAPONS = ["SniperRifle", "TapRifle", "Knife", "Grenade", "Sword"]
EQUIP = {"SniperRifle": "EquipSniper", "TapRifle": "EquipRifle", "Knife": "EquipKnife", "Grenade": "EquipGrenade",
         "Sword": "EquipSword"}
THROW = {"Knife": "ThrowKnife", "Grenade": "ThrowGrenade"}


def weapon_model(w):
    """A model's forward is +z, its grip at the origin."""
    if w == "SniperRifle":
        parts = [piece("Body", "Cube", "metal", [0, 0.02, 0.15], [0.05, 0.08, 0.42]),
                 piece("Stock", "Cube", "wood", [0, -0.01, -0.16], [0.045, 0.1, 0.24]),
                 piece("Barrel", "Cylinder", "black", [0, 0.04, 0.6], [0.022, 0.25, 0.022], [90, 0, 0]),
                 piece("Scope", "Cylinder", "black", [0, 0.1, 0.16], [0.045, 0.12, 0.045], [90, 0, 0]),
                 piece("ScopeLens", "Cylinder", "lens", [0, 0.1, 0.285], [0.04, 0.006, 0.04], [90, 0, 0]),
                 piece("Bolt", "Cube", "steel", [0.04, 0.04, 0.02], [0.04, 0.02, 0.02])]
        extra = [{"id": "muzzle", "name": "Muzzle", "transform": {"position": [0, 0.04, 0.86]}}]
    elif w == "TapRifle":
        parts = [piece("Body", "Cube", "metal", [0, 0.03, 0.12], [0.06, 0.1, 0.36]),
                 piece("Stock", "Cube", "black", [0, 0.0, -0.12], [0.05, 0.09, 0.16]),
                 piece("Barrel", "Cylinder", "black", [0, 0.05, 0.4], [0.025, 0.1, 0.025], [90, 0, 0]),
                 piece("Magazine", "Cube", "grenade", [0, -0.08, 0.16], [0.045, 0.16, 0.07], [-10, 0, 0]),
                 piece("Sight", "Cube", "steel", [0, 0.1, 0.1], [0.03, 0.03, 0.06])]
        extra = [{"id": "muzzle", "name": "Muzzle", "transform": {"position": [0, 0.05, 0.5]}}]
    elif w == "Knife":
        parts = [piece("Blade", "Cube", "steel", [0, 0, 0.12], [0.015, 0.04, 0.2]),
                 piece("Guard", "Cube", "black", [0, 0, 0.015], [0.02, 0.07, 0.015]),
                 piece("Handle", "Cube", "wood", [0, 0, -0.05], [0.025, 0.035, 0.1])]
        extra = []
    elif w == "Grenade":
        parts = [piece("Shell", "Sphere", "grenade", [0, 0, 0.02], [0.09, 0.11, 0.09]),
                 piece("Cap", "Cylinder", "steel", [0, 0.06, 0.02], [0.035, 0.015, 0.035]),
                 piece("Lever", "Cube", "steel", [0.0, 0.04, -0.02], [0.015, 0.08, 0.02], [-20, 0, 0])]
        extra = []
    else:
        parts = [piece("Blade", "Cube", "steel", [0, 0, 0.45], [0.02, 0.07, 0.8]),
                 piece("Tip", "Cube", "steel", [0, -0.015, 0.86], [0.02, 0.045, 0.05], [45, 0, 0]),
                 piece("Guard", "Cube", "black", [0, 0, 0.04], [0.04, 0.2, 0.035]),
                 piece("Grip", "Cylinder", "wood", [0, 0, -0.06], [0.035, 0.07, 0.035], [90, 0, 0])]
        extra = []
    root = {"id": "model", "name": w + "Model", "children": parts + extra}
    return {"nodes": [root]}


# The hands' renderers carry ids (sleeveR, gloveL, ...) so the weapon manager can hide
# them while a blade is held.
FINGERS = ["finger1", "finger2", "finger3", "finger4"]
HAND_RENDERERS = [p + side for side in ("R", "L") for p in ["sleeve", "cuff", "glove", "thumb"] + FINGERS]


def fingers(side, x):
    """Four fingers curled under the palm, round the grip, the index a little forward."""
    out = []
    for i, name in enumerate(FINGERS):
        across = (0.03 - 0.02 * i) * x   # index nearest the thumb's side
        reach = 0.075 - 0.006 * i        # the little finger shorter
        out.append(hand_piece(piece(name[0].upper() + name[1:], "Cube", "glove", [across, -0.035, reach],
                                    [0.018, 0.022, 0.05], [35 + 6 * i, 0, 0]), side))
    return out


def hand_piece(node, side):
    node["components"][0]["id"] = node["name"][0].lower() + node["name"][1:] + side
    return node


def hands():
    """Two forearms from below the view; the right holds the weapon at its grip."""
    arms = []
    for side, x in (("R", 1), ("L", -1)):
        grip = {"id": "grip" + side, "name": "grip" + side, "transform": {"position": [0, 0.0, 0.06]}}
        if side == "R":
            grip["children"] = [{"id": w[0].lower() + w[1:], "name": w, "template": "templates/weapons/models/%sModel.template.json" % w,
                                 "active": w == "TapRifle"} for w in WEAPONS]
        hand = {"id": "hand" + side, "name": "hand" + side, "transform": {"position": [0, 0, 0.36]},
                "children": [hand_piece(piece("Glove", "Cube", "glove", [0, 0, 0.02], [0.085, 0.06, 0.09]), side),
                             hand_piece(piece("Thumb", "Cube", "glove", [-0.045 * x, 0.02, 0.05], [0.022, 0.022, 0.06], [0, -25 * x, 0]), side)]
                            + fingers(side, x) + [grip]}
        arm = {"id": "arm" + side, "name": "arm" + side,
               "transform": {"position": [0.16 * x, -0.22, 0.0], "rotation": [-16, -18 * x, 0]},
               "children": [hand_piece(piece("Sleeve", "Capsule", "sleeve", [0, 0, 0.14], [0.1, 0.17, 0.1], [90, 0, 0]), side),
                            hand_piece(piece("Cuff", "Cylinder", "black", [0, 0, 0.3], [0.085, 0.012, 0.085], [90, 0, 0]), side),
                            hand]}
        arms.append(arm)
    root = {"id": "hands", "name": "Hands",
            "components": [{"type": "Animator", "id": "animator", "controller": "animation/hands/Hands.controller.json"},
                           {"type": "PlayerAnimationEvents", "id": "events"}],
            "children": arms}
    return {"nodes": [root]}


# Per weapon: where each arm holds it (Euler of armR, armL; local positions of armL).
HOLD = {
    "SniperRifle": ([-4, -4, 0], [6, 14, 0]),
    "TapRifle": ([-6, -5, 0], [4, 16, 0]),
    "Knife": ([-12, -2, -10], [20, 10, 0]),
    "Grenade": ([-14, -4, 0], [22, 8, 0]),
    "Sword": ([-20, 0, -25], [24, 6, 0]),
}


def hands_clips():
    out = {}
    for w in WEAPONS:
        r, l = HOLD[w]
        out["Hold" + w] = clip(2.0, [sway("armR", 0, 1.5, 2.0, 0, r), sway("armL", 0, 1.5, 2.0, 0.7, l)])
        down_r = [r[0] + 45, r[1], r[2]]
        down_l = [l[0] + 45, l[1], l[2]]
        out["Equip" + w] = clip(0.5, [("armR", [(0, down_r), (0.45, r), (0.5, r)]), ("armL", [(0, down_l), (0.45, l), (0.5, l)])],
                                [(0.02, "OnBeginWeaponSwitch"), (0.45, "OnFinishedWeaponSwitch")])
        if w in THROW:
            out["Throw" + w] = clip(0.5, [("armR", [(0, r), (0.15, [r[0] - 35, r[1] + 10, r[2]]), (0.28, [r[0] + 30, r[1], r[2]]),
                                                    (0.5, r)]), hold("armL", l, 0.5)],
                                    [(0.26, "Throw"), (0.48, "ThrowOver")])
    return out


def hands_controller():
    c = "animation/hands/"
    ps = [(EQUIP[w], "Trigger") for w in WEAPONS] + [(THROW[w], "Trigger") for w in WEAPONS if w in THROW]
    states = [state("Idle", c + "HoldTapRifle.json")]
    anys = []
    for w in WEAPONS:
        states.append(state("Equip" + w, c + "Equip%s.json" % w, [to("Hold" + w, exit_time=1.0, duration=0.05)], loop=False))
        hold_t = []
        if w in THROW:
            hold_t.append(to("Throw" + w, [cond("If", THROW[w])], duration=0.05))
            states.append(state("Throw" + w, c + "Throw%s.json" % w, [to("Hold" + w, exit_time=1.0, duration=0.05)],
                                loop=False))
        states.append(state("Hold" + w, c + "Hold%s.json" % w, hold_t))
        anys.append(to("Equip" + w, [cond("If", EQUIP[w])], duration=0.05))
    return {"type": "AnimatorController", "parameters": params(ps),
            "layers": [{"name": "Base Layer", "defaultState": "Idle", "states": states, "anyStateTransitions": anys}]}


# --- materials --------------------------------------------------------------------------------

def materials():
    assets = {}
    for theme, cs in THEME_COLOURS.items():
        for part, c in cs.items():
            assets["%s_%s" % (theme, part)] = {"type": "Material", "color": c + [1]}
    for kind, c in SIGNATURE.items():
        assets[kind + "_signature"] = {"type": "Material", "color": c + [1]}
    for name, c in SHARED.items():
        assets[name] = {"type": "Material", "color": c + [1]}
    return {"assets": dict(sorted(assets.items()))}


# --- writing ----------------------------------------------------------------------------------

HEADER = "// Written by tools/skingen/skingen.py: change the generator, not this file.\n"


def outputs():
    files = {MATERIALS: materials()}
    for kind in KINDS:
        for theme in THEMES:
            files["templates/skins/%sSkin_%s.template.json" % (kind, theme)] = enemy_skin(kind, theme)
        files["animation/enemy/%sEnemy.controller.json" % kind] = enemy_controller(kind)
        for name, c in enemy_clips(kind).items():
            files["animation/enemy/%s/%s.json" % (kind, name)] = c
    files["templates/hands/Hands.template.json"] = hands()
    for w in WEAPONS:
        files["templates/weapons/models/%sModel.template.json" % w] = weapon_model(w)
    files["animation/hands/Hands.controller.json"] = hands_controller()
    for name, c in hands_clips().items():
        files["animation/hands/%s.json" % name] = c
    return files


def text(obj):
    return HEADER + json.dumps(obj, indent=1) + "\n"


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    here = os.path.dirname(os.path.abspath(__file__))
    ap.add_argument("--content", default=os.path.join(here, "..", "..", "content"))
    ap.add_argument("--check", action="store_true", help="compare with the files on disk; write nothing")
    a = ap.parse_args()
    stale = []
    for rel, obj in sorted(outputs().items()):
        path = os.path.join(a.content, rel)
        want = text(obj)
        have = None
        if os.path.exists(path):
            with open(path, encoding="utf-8") as f:
                have = f.read()
        if have == want:
            continue
        stale.append(rel)
        if not a.check:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(want)
    if a.check:
        for rel in stale:
            print("%s: differs from what tools/skingen/skingen.py writes" % rel)
        return 1 if stale else 0
    print("%d file(s) written" % len(stale))
    return 0


if __name__ == "__main__":
    sys.exit(main())
