// The soldier figure: a jointed body drawn limb by limb with dark outlines,
// in the 30 x 30 frame of the soldier kinds (facing right, feet on the
// bottom row). The title screens draw the same figure larger as a silhouette.
#pragma once
#include "paint.h"

namespace assetgen {

struct Pose {
  Point hip, shoulder, head;
  Point knee_near, foot_near, toe_near;
  Point knee_far, foot_far, toe_far;
  Point elbow_near, hand_near, elbow_far, hand_far;
  Point butt, muzzle;  // the rifle
  bool rifle_under_arms = true;  // false: it lies apart, drawn in front
};

struct SoldierLook {
  Rgb outline, uniform, uniform_far, helmet, skin, boots, gear, metal, wood;
  double outline_width;
};

SoldierLook EnemyLook();
// Drawn large, the figure keeps slimmer outlines.
SoldierLook SilhouetteLook(Rgb colour);

void DrawSoldier(cairo_t* cr, const Pose& pose, const SoldierLook& look);

// The frames of the three soldier kinds (frame 0..5).
Pose WalkPose(int frame);
Pose AimPose(int frame);
Pose FallPose(int frame);
// Title-screen poses: arms raised in victory, and a flag bearer whose raised
// hands hold the pole at hand_near.
Pose CheerPose();
Pose FlagBearerPose();

// The aiming frames that fire, and the flash drawn at their muzzle.
bool AimFires(int frame);
void DrawMuzzleFlash(cairo_t* cr, Point muzzle, double size);

}  // namespace assetgen
