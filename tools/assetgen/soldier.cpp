/*
 * Poses and paints the soldier figure with cairo. The pose functions fill a Pose with joint
 * positions for one frame. Hips, feet and rifle ends are placed by hand or taken from a keyframe
 * table, and knees and elbows are solved by a two-bone limb solver. DrawSoldier then paints that
 * Pose back to front in the colours and outline width of a SoldierLook, most parts as a stroked
 * path over a wider outline stroke. The walk, aim and fall poses index six-entry tables with their
 * frame number, so it must lie in 0..5. DrawMuzzleFlash is separate: a two-layer star painted at a
 * given point.
 */
#include "soldier.h"

#include <algorithm>
#include <cmath>

namespace assetgen {

namespace {

// Bone lengths in frame pixels. Equal thigh and shin put the knee on the perpendicular through the
// middle of the hip-to-foot line.
constexpr double kThigh = 5.6, kShin = 5.6, kUpperArm = 3.7, kForearm = 3.7;
constexpr double kFootY = 27.6;  // boot soles end on the bottom row

// Along gives a at t = 0 and b at t = 1; the poses use it to put hands at a share of the rifle's
// length.
Point Add(Point a, double dx, double dy) { return {a.x + dx, a.y + dy}; }
Point Along(Point a, Point b, double t) { return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; }

// Unit length direction; the 1e-6 floor keeps coincident points from dividing by zero, giving a
// zero vector instead.
Point Unit(Point from, Point to) {
  const double dx = to.x - from.x, dy = to.y - from.y;
  const double d = std::max(std::hypot(dx, dy), 1e-6);
  return {dx / d, dy / d};
}

// The middle joint of a two-bone limb from a to b; side chooses which way it
// bends (+1 turns clockwise from the a-to-b direction).
Point Joint(Point a, Point b, double l1, double l2, double side) {
  const double d = std::hypot(b.x - a.x, b.y - a.y);
  const Point u = Unit(a, b);
  // Out of reach, or exactly at full reach, the limb lies straight and the joint splits the line
  // in the ratio of the bones, so an over-long reach never takes the root of a negative.
  if (d >= l1 + l2) return Along(a, b, l1 / (l1 + l2));
  // Law of cosines: along is how far down the a-to-b line the joint's perpendicular meets it, h
  // its distance off that line. Hip (14,18) and foot (18.5,27.6) give d 10.60, along 5.30 (equal
  // bones always give d/2) and h 1.81.
  const double along = (l1 * l1 - l2 * l2 + d * d) / (2 * d);
  const double h = std::sqrt(std::max(0.0, l1 * l1 - along * along));
  // (-u.y, u.x) is the a-to-b direction turned a quarter, its sign chosen by side. For that hip
  // and foot with side -1 the knee lands near (17.9, 22.0), ahead of the straight line, so knees
  // bend forward and elbows, with side +1, bend the opposite way.
  return {a.x + u.x * along - u.y * h * side, a.y + u.y * along + u.x * h * side};
}

Point Knee(Point hip, Point foot) { return Joint(hip, foot, kThigh, kShin, -1); }
Point Elbow(Point shoulder, Point hand) { return Joint(shoulder, hand, kUpperArm, kForearm, 1); }

// grip and guard are shares of the butt-to-muzzle length: WalkPose's 0.32 puts the far hand about
// a third up the rifle and 0.64 the near hand about two thirds. Hands must be set before
// SetElbows, which solves from them.
void SetArms(Pose& p, double grip, double guard) {
  p.hand_far = Along(p.butt, p.muzzle, grip);
  p.hand_near = Along(p.butt, p.muzzle, guard);
}

// Needs the shoulder and both hands already set.
void SetElbows(Pose& p) {
  p.elbow_near = Elbow(p.shoulder, p.hand_near);
  p.elbow_far = Elbow(p.shoulder, p.hand_far);
}

// Builds the open path only; the caller strokes it, and the round join set in DrawSoldier rounds
// the bend at the middle point.
void Polyline(cairo_t* cr, Point a, Point b, Point c) {
  cairo_move_to(cr, a.x, a.y);
  cairo_line_to(cr, b.x, b.y);
  cairo_line_to(cr, c.x, c.y);
}

// Thigh and shin are one 3.0-wide stroke in the given uniform colour; the narrower foot-to-toe
// boot stroke is laid after it, so it sits over the end of the shin.
void Leg(cairo_t* cr, Point hip, Point knee, Point foot, Point toe, Rgb colour,
         const SoldierLook& look) {
  Polyline(cr, hip, knee, foot);
  OutlinedStroke(cr, colour, look.outline, 3.0, look.outline_width);
  Line(cr, foot, toe);
  OutlinedStroke(cr, look.boots, look.outline, 2.4, look.outline_width);
}

void Arm(cairo_t* cr, Point shoulder, Point elbow, Point hand, Rgb colour,
         const SoldierLook& look) {
  Polyline(cr, shoulder, elbow, hand);
  OutlinedStroke(cr, colour, look.outline, 2.3, look.outline_width);
}

// A skin dot of radius 1 with no outline, painted over the end of the arm.
void Hand(cairo_t* cr, Point hand, const SoldierLook& look) {
  cairo_arc(cr, hand.x, hand.y, 1.0, 0, 2 * M_PI);
  SetColour(cr, look.skin);
  cairo_fill(cr);
}

// Torso with the pack on its back and the belt across the hips.
void Torso(cairo_t* cr, const Pose& p, const SoldierLook& look) {
  // t runs up the body. back is t turned a quarter the other way, which for an upright torso (t
  // pointing up) points left, behind a figure facing right.
  const Point t = Unit(p.hip, p.shoulder);
  const Point back = {t.y, -t.x};
  // The pack goes first, with square caps, from 3.0 to 6.6 up the torso and 2.6 behind its centre
  // line, so the torso stroke that follows covers its front edge.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  Line(cr, Add(p.hip, t.x * 3.0 + back.x * 2.6, t.y * 3.0 + back.y * 2.6),
       Add(p.hip, t.x * 6.6 + back.x * 2.6, t.y * 6.6 + back.y * 2.6));
  OutlinedStroke(cr, look.gear, look.outline, 3.0, look.outline_width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  Line(cr, p.hip, p.shoulder);
  OutlinedStroke(cr, look.uniform, look.outline, 5.2, look.outline_width);
  // The belt is a thin 1.1-wide bar without outline, 1.3 above the hip, reaching 2.6 to each side
  // of the body line.
  const Point belt = Add(p.hip, t.x * 1.3, t.y * 1.3);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
  Line(cr, Add(belt, back.x * 2.6, back.y * 2.6), Add(belt, -back.x * 2.6, -back.y * 2.6));
  cairo_set_line_width(cr, 1.1);
  SetColour(cr, look.gear);
  cairo_stroke(cr);
  // Puts back the round cap DrawSoldier set, for the parts drawn after.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
}

// Head with the helmet dome on the side away from the neck, pushed a little
// back so the face shows in front.
void Head(cairo_t* cr, const Pose& p, const SoldierLook& look) {
  cairo_new_path(cr);
  // Face: a skin disc of radius 2.4.
  cairo_arc(cr, p.head.x, p.head.y, 2.4, 0, 2 * M_PI);
  FillOutlined(cr, look.skin, look.outline, 2 * look.outline_width);
  const Point up = Unit(p.shoulder, p.head);
  const Point back = {up.y, -up.x};
  // a is the angle of the neck's direction. The arc spans 1.75 rad, about 100 degrees, either side
  // of it, and closing the path adds the chord that forms the helmet's rim.
  const double a = std::atan2(up.y, up.x);
  // The dome's centre sits 0.7 beyond the head centre and 0.9 towards the back, and its radius of
  // 2.9 is larger than the face's. It therefore overhangs the back of the head and leaves the
  // front showing.
  const Point c = Add(p.head, up.x * 0.7 + back.x * 0.9, up.y * 0.7 + back.y * 0.9);
  cairo_new_path(cr);
  cairo_arc(cr, c.x, c.y, 2.9, a - 1.75, a + 1.75);
  cairo_close_path(cr);
  FillOutlined(cr, look.helmet, look.outline, 2 * look.outline_width);
}

// The rifle: outlines of all its parts first, so they join as one shape.
void Rifle(cairo_t* cr, const Pose& p, const SoldierLook& look) {
  // r runs butt to muzzle; down is r turned a quarter clockwise on screen, which is below the
  // barrel for a rifle pointing right.
  const Point r = Unit(p.butt, p.muzzle);
  const Point down = {-r.y, r.x};
  // The magazine hangs from 48% along the barrel, 2.4 below it and slanting 0.8 forward; the
  // wooden stock covers the first quarter from the butt.
  const Point mag_top = Along(p.butt, p.muzzle, 0.48);
  const Point mag_end = Add(mag_top, down.x * 2.4 + r.x * 0.8, down.y * 2.4 + r.y * 0.8);
  const Point stock_end = Along(p.butt, p.muzzle, 0.25);
  struct Part {
    Point a, b;
    double width;
    Rgb colour;
  };
  const Part parts[] = {{p.butt, p.muzzle, 1.3, look.metal},
                        {mag_top, mag_end, 1.2, look.metal},
                        {p.butt, stock_end, 2.1, look.wood}};
  for (const Part& part : parts) {
    Line(cr, part.a, part.b);
    // Each outline stroke is the part's width plus one outline width on each side. The colour pass
    // then paints every part at its own width, so the magazine and stock merge with the barrel
    // with no outline crossing between them.
    cairo_set_line_width(cr, part.width + 2 * look.outline_width);
    SetColour(cr, look.outline);
    cairo_stroke(cr);
  }
  for (const Part& part : parts) {
    Line(cr, part.a, part.b);
    cairo_set_line_width(cr, part.width);
    SetColour(cr, part.colour);
    cairo_stroke(cr);
  }
}

}  // namespace

SoldierLook EnemyLook() {
  // Fields in SoldierLook order: outline, uniform, uniform_far, helmet, skin, boots, gear, metal,
  // wood, then an outline width of 0.8.
  return {Rgb8(28, 30, 18),   Rgb8(102, 112, 58), Rgb8(66, 74, 38),   Rgb8(76, 88, 42),
          Rgb8(222, 172, 128), Rgb8(46, 36, 26),  Rgb8(122, 108, 66), Rgb8(44, 44, 42),
          Rgb8(92, 58, 32),   0.8};
}

SoldierLook SilhouetteLook(Rgb colour) {
  // With all nine colours alike the figure is one flat shape; the 0.3 outline only thickens its
  // edge a little.
  return {colour, colour, colour, colour, colour, colour, colour, colour, colour, 0.3};
}

void DrawSoldier(cairo_t* cr, const Pose& p, const SoldierLook& look) {
  cairo_save(cr);
  // Round caps and joins suit the limbs. The save and restore keep these and the colour changes
  // out of the caller's context.
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  // Painted back to front: far leg, far arm, torso, near leg, head. A held rifle comes after the
  // far hand and before the near arm, so the near arm crosses it; a dropped rifle, as in FallPose,
  // is painted last, over everything.
  Leg(cr, p.hip, p.knee_far, p.foot_far, p.toe_far, look.uniform_far, look);
  Arm(cr, p.shoulder, p.elbow_far, p.hand_far, look.uniform_far, look);
  Torso(cr, p, look);
  Leg(cr, p.hip, p.knee_near, p.foot_near, p.toe_near, look.uniform, look);
  Head(cr, p, look);
  if (p.rifle_under_arms) {
    Rifle(cr, p, look);
    Hand(cr, p.hand_far, look);
  }
  Arm(cr, p.shoulder, p.elbow_near, p.hand_near, look.uniform, look);
  Hand(cr, p.hand_near, look);
  if (!p.rifle_under_arms) Rifle(cr, p, look);
  cairo_restore(cr);
}

// A walk in place: each foot is planted ahead, pushed back under the body and
// swung forward again; the far leg runs half a cycle behind the near one.
Pose WalkPose(int frame) {
  // Six-frame tables indexed by frame, which must be 0..5: the foot's x offset from the hip, the
  // foot's lift off the ground, and the hip height. The hip is lowest (y 18.0) on frames 0 and 3,
  // where the feet are furthest apart.
  static constexpr double kStride[6] = {4.5, 1.5, -1.5, -4.5, -2.0, 2.5};
  static constexpr double kLift[6] = {0, 0, 0, 0.6, 2.8, 2.0};
  static constexpr double kHipY[6] = {18.0, 17.3, 17.3, 18.0, 17.3, 17.3};
  // Half a cycle behind: frame 0 gives far = 3, so the near foot is planted 4.5 ahead while the
  // far foot is 4.5 behind and lifting 0.6.
  const int far = (frame + 3) % 6;
  Pose p;
  p.hip = {14.0, kHipY[frame]};
  p.foot_near = {p.hip.x + kStride[frame], kFootY - kLift[frame]};
  p.foot_far = {p.hip.x + kStride[far], kFootY - kLift[far]};
  // The toe sits 2 ahead of the heel and drops by 0.3 of the lift, so a raised foot points its toe
  // down.
  p.toe_near = Add(p.foot_near, 2.0, kLift[frame] * 0.3);
  p.toe_far = Add(p.foot_far, 2.0, kLift[far] * 0.3);
  p.knee_near = Knee(p.hip, p.foot_near);
  p.knee_far = Knee(p.hip, p.foot_far);
  p.shoulder = Add(p.hip, 1.0, -7.2);
  p.head = Add(p.shoulder, 1.0, -3.4);
  // The rifle slopes up across the body: butt 3 behind and 4.6 below the shoulder, muzzle 10 ahead
  // at about shoulder height.
  p.butt = Add(p.shoulder, -3.0, 4.6);
  p.muzzle = Add(p.shoulder, 10.0, 0.2);
  SetArms(p, 0.32, 0.64);
  SetElbows(p);
  return p;
}

// Two shots in each six-frame cycle.
bool AimFires(int frame) { return frame == 0 || frame == 3; }

// Feet apart, leaning into the rifle; the shoulder takes the recoil on the
// firing frames and settles on the next.
Pose AimPose(int frame) {
  // Recoil pushes the shoulder back 0.8 on a firing frame and 0.3 on the next; (frame+5)%6 is the
  // frame before, so frames 1 and 4 get -0.3. Head, rifle, hands and elbows hang on the shoulder
  // and move with it, while hips and feet stay put.
  const double kick = AimFires(frame) ? -0.8 : AimFires((frame + 5) % 6) ? -0.3 : 0.0;
  Pose p;
  p.hip = {11.0, 18.6};
  p.foot_near = {15.2, kFootY};
  p.foot_far = {6.6, kFootY};
  p.toe_near = Add(p.foot_near, 2.0, 0);
  p.toe_far = Add(p.foot_far, 2.0, 0);
  p.knee_near = Knee(p.hip, p.foot_near);
  p.knee_far = Knee(p.hip, p.foot_far);
  p.shoulder = Add(p.hip, 1.8 + kick, -7.0);
  p.head = Add(p.shoulder, 1.9, -2.9);
  p.butt = Add(p.shoulder, -1.2, 0.7);
  p.muzzle = Add(p.shoulder, 13.6, 0.3);
  SetArms(p, 0.27, 0.6);
  SetElbows(p);
  return p;
}

// Hit, knees buckle, down on the knees, toppling forward, striking the
// ground, lying still; the rifle is dropped on the first frame.
Pose FallPose(int frame) {
  struct Key {
    Point hip, shoulder, head, knee_n, foot_n, toe_n, knee_f, foot_f, toe_f, hand_n, hand_f, butt,
        muzzle;
  };
  // Where the dropped rifle lies in keys 2 to 5, shared so it stays still on the ground while the
  // body falls.
  static constexpr Point kRifleDown[2] = {{12.0, 28.6}, {23.6, 28.3}};
  static constexpr Key kKeys[6] = {
      {{13.5, 17.6}, {12.2, 10.7}, {11.4, 7.4}, {15.2, 22.6}, {16.2, 27.6}, {18.2, 27.6},
       {12.6, 22.8}, {11.6, 27.6}, {13.6, 27.6}, {16.8, 6.6}, {15.4, 5.2}, {20.5, 17.0},
       {28.5, 11.0}},
      {{14.6, 20.6}, {16.0, 13.7}, {17.2, 10.4}, {18.6, 23.8}, {16.2, 27.6}, {18.2, 27.6},
       {16.8, 24.4}, {12.4, 27.6}, {14.4, 27.6}, {19.0, 19.2}, {17.6, 19.6}, {23.6, 22.0},
       {27.2, 12.2}},
      {{15.8, 22.0}, {19.8, 16.3}, {21.8, 13.5}, {18.6, 27.0}, {13.2, 27.6}, {11.6, 28.4},
       {16.6, 27.2}, {11.4, 27.8}, {9.8, 28.4}, {23.4, 26.2}, {22.2, 26.6}, kRifleDown[0],
       kRifleDown[1]},
      {{16.4, 23.2}, {22.8, 20.3}, {25.9, 19.0}, {18.8, 27.3}, {13.4, 27.6}, {11.8, 28.4},
       {17.0, 27.4}, {11.6, 27.8}, {10.0, 28.4}, {26.8, 26.6}, {25.6, 27.0}, kRifleDown[0],
       kRifleDown[1]},
      {{12.8, 25.4}, {19.8, 25.2}, {23.3, 24.4}, {7.4, 26.6}, {2.4, 25.2}, {2.6, 27.0},
       {7.8, 27.0}, {2.9, 25.8}, {3.1, 27.6}, {25.4, 27.6}, {24.4, 27.8}, kRifleDown[0],
       kRifleDown[1]},
      {{13.2, 26.4}, {20.4, 26.2}, {23.9, 25.6}, {7.6, 26.9}, {2.4, 26.0}, {2.6, 27.8},
       {7.9, 27.3}, {2.8, 26.4}, {3.0, 28.2}, {26.4, 27.6}, {25.6, 27.9}, kRifleDown[0],
       kRifleDown[1]},
  };
  // frame must be 0..5.
  const Key& k = kKeys[frame];
  // Positional fill in Pose member order. The two {} are the elbows, solved by SetElbows
  // afterwards, and the final false marks the rifle as lying apart, so DrawSoldier paints it last.
  Pose p{k.hip,    k.shoulder, k.head,   k.knee_n, k.foot_n, k.toe_n, k.knee_f, k.foot_f,
         k.toe_f,  {},         k.hand_n, {},       k.hand_f, k.butt,  k.muzzle, false};
  SetElbows(p);
  return p;
}

// One fist raised, the rifle held high in the other hand.
Pose CheerPose() {
  Pose p;
  p.hip = {15.0, 18.0};
  p.foot_near = {18.0, kFootY};
  p.foot_far = {11.4, kFootY};
  p.toe_near = Add(p.foot_near, 2.0, 0);
  p.toe_far = Add(p.foot_far, 2.0, 0);
  p.knee_near = Knee(p.hip, p.foot_near);
  p.knee_far = Knee(p.hip, p.foot_far);
  p.shoulder = Add(p.hip, 0.4, -7.2);
  p.head = Add(p.shoulder, 0.6, -3.4);
  // The elbows here are set directly, not solved by SetElbows, so they stay where placed whatever
  // the bone lengths.
  p.hand_near = Add(p.shoulder, 3.0, -7.0);
  p.elbow_near = Add(p.shoulder, 3.2, -3.4);
  // The rifle stands nearly upright: butt 4.2 behind the shoulder, muzzle 13 above it, with the
  // far hand 45% of the way up.
  p.butt = Add(p.shoulder, -4.2, -1.0);
  p.muzzle = Add(p.shoulder, -1.0, -13.0);
  p.hand_far = Along(p.butt, p.muzzle, 0.45);
  p.elbow_far = Add(p.shoulder, -3.0, -2.6);
  return p;
}

Pose FlagBearerPose() {
  Pose p;
  p.hip = {13.0, 18.8};
  p.foot_near = {18.6, kFootY};
  p.foot_far = {7.0, kFootY};
  p.toe_near = Add(p.foot_near, 2.0, 0);
  p.toe_far = Add(p.foot_far, 2.0, 0);
  p.knee_near = Knee(p.hip, p.foot_near);
  p.knee_far = Knee(p.hip, p.foot_far);
  p.shoulder = Add(p.hip, 2.6, -6.8);
  p.head = Add(p.shoulder, 1.4, -3.1);
  // hand_near is 4.4 ahead and 4.6 above the shoulder, hand_far 4 ahead and just below it. The
  // rifle ends run from behind the hip to above the shoulder, away from both hands.
  p.hand_near = Add(p.shoulder, 4.4, -4.6);
  p.hand_far = Add(p.shoulder, 4.0, 1.0);
  // The rifle is slung across the back; both hands hold the pole.
  p.butt = Add(p.hip, -3.4, -0.6);
  p.muzzle = Add(p.shoulder, -1.0, -5.0);
  SetElbows(p);
  return p;
}

void DrawMuzzleFlash(cairo_t* cr, Point muzzle, double size) {
  // Rays by angle (radians, clockwise from the aim) and length.
  static constexpr double kRays[][2] = {{0, 1.0},     {0.6, 0.55},  {1.5, 0.4},
                                        {3.14, 0.25}, {4.78, 0.4},  {5.68, 0.55}};
  constexpr int kCount = sizeof(kRays) / sizeof(kRays[0]);
  // The first layer is drawn at full size, then the second colour over it at 0.55 of the size.
  const Rgb layers[2] = {Rgb8(255, 150, 40), Rgb8(255, 246, 170)};
  for (int layer = 0; layer < 2; ++layer) {
    const double s = size * (layer == 0 ? 1.0 : 0.55);
    cairo_new_path(cr);
    for (int i = 0; i < kCount; ++i) {
      const double a = kRays[i][0];
      // Between each ray and the next, the outline dips to a notch at 0.16 of the size, halfway
      // between them in angle; the last ray's next is a full turn, closing back to the first. With
      // size 6 the forward ray reaches 6 and the notches sit at 0.96.
      const double next = i + 1 < kCount ? kRays[i + 1][0] : 2 * M_PI;
      const double between = (a + next) / 2;
      // On a fresh path cairo treats the first line_to as a move_to, so the star starts at the tip
      // of the first ray.
      cairo_line_to(cr, muzzle.x + std::cos(a) * s * kRays[i][1],
                    muzzle.y + std::sin(a) * s * kRays[i][1]);
      cairo_line_to(cr, muzzle.x + std::cos(between) * s * 0.16,
                    muzzle.y + std::sin(between) * s * 0.16);
    }
    cairo_close_path(cr);
    SetColour(cr, layers[layer]);
    cairo_fill(cr);
  }
}

}  // namespace assetgen
