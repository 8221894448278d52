/*
 * Makes the character's animations from hand-written poses and assembles them into one animator
 * controller. A Pose holds joint angles that mean the same on either side of the body; Keys turns
 * a list of timed poses into bone curves and applies the left and right signs. Clip and Gait wrap
 * that for single clips and for mirrored walk cycles, and the car clips add events and weight
 * curves on top. Build joins the clips into states and transitions, and
 * CharacterAnimatorController runs it once and shares the result.
 */
#include "content/characters/CharacterAnimations.hpp"

#include <vector>

#include "content/characters/HumanoidModel.hpp"
#include "engine/anim/AnimationClip.hpp"

namespace content {
namespace {
using namespace eng;
using B = HumanBodyBones;

// A pose in terms an animator thinks in, degrees from the T-pose.
struct Arm {
    // The short lists further down rely on this field order: {70, -40, 0, 80} is down 70, swing
    // -40, yaw 0, elbow 80. Positive values mean the same for both arms.
    float down = 75, swing = 0, yaw = 0, elbow = 12;  // down 0 is the T-pose, -90 straight up
};
// Lists follow the order swing, splay, knee, foot, so {30, 3, 5, -10} puts the thigh 30 degrees
// forward with the knee bent by 5.
struct Leg {
    float swing = 0, splay = 3, knee = 0, foot = 0;
};
// The defaults give a relaxed stand with arms lowered, not the T-pose, so a pose needs to set only
// what differs from standing.
struct Pose {
    Vector3 hips{0.f};  // offset from the rest height
    float hipsPitch = 0, hipsYaw = 0, hipsRoll = 0;
    float spinePitch = 0, spineYaw = 0, spineRoll = 0;
    float chestPitch = 0, chestYaw = 0;
    float headPitch = 0, headYaw = 0, headRoll = 0;
    Arm l, r;
    Leg ll, rl;
};

// Swaps the limbs whole and negates sideways offset, yaw and roll; pitch, height and depth are the
// same on both sides and stay. Limb angles need no sign change because Keys adds it per side.
// Walk's contact, with left leg 30, right leg -22 and spine yaw -6, becomes -22, 30 and 6. A new
// body field that has a side must be negated here too.
Pose Mirror(const Pose& p) {
    Pose m = p;
    m.l = p.r;
    m.r = p.l;
    m.ll = p.rl;
    m.rl = p.ll;
    m.hips.x = -p.hips.x;
    m.hipsYaw = -p.hipsYaw;
    m.hipsRoll = -p.hipsRoll;
    m.spineYaw = -p.spineYaw;
    m.spineRoll = -p.spineRoll;
    m.chestYaw = -p.chestYaw;
    m.headYaw = -p.headYaw;
    m.headRoll = -p.headRoll;
    return m;
}

struct PoseKey {
    float time;
    Pose pose;
};

// Writes the keyed poses into the clip as per-bone Euler curves.
void Keys(AnimationClip& clip, const std::vector<PoseKey>& keys) {
    // Builds one curve per bone with a key for each pose. Every clip therefore writes the same set
    // of bones, and a crossfade finds a value for each of them on both sides.
    auto track = [&](B bone, auto euler) {
        std::vector<Key<Vector3>> k;
        for (const auto& key : keys) k.push_back({key.time, euler(key.pose)});
        clip.SetRotationKeys(HumanBonePath(bone), std::move(k));
    };
    std::vector<Key<Vector3>> hips;
    // Poses store only an offset, so the rest height is added here: sitting at -0.45 puts the hips
    // at 0.5.
    for (const auto& key : keys) hips.push_back({key.time, Vector3(0, 0.95f, 0) + key.pose.hips});
    clip.SetPositionKeys(HumanBonePath(B::Hips), std::move(hips));
    track(B::Hips, [](const Pose& p) { return Vector3(p.hipsPitch, p.hipsYaw, p.hipsRoll); });
    track(B::Spine, [](const Pose& p) { return Vector3(p.spinePitch, p.spineYaw, p.spineRoll); });
    track(B::Chest, [](const Pose& p) { return Vector3(p.chestPitch, p.chestYaw, 0); });
    track(B::Head, [](const Pose& p) { return Vector3(p.headPitch, p.headYaw, p.headRoll); });
    // The arms point opposite ways in the T-pose, so yaw and down change sign on the right while
    // swing does not. A down of 75 becomes roll 75 on the left and -75 on the right.
    track(B::LeftUpperArm, [](const Pose& p) { return Vector3(-p.l.swing, p.l.yaw, p.l.down); });
    track(B::RightUpperArm, [](const Pose& p) { return Vector3(-p.r.swing, -p.r.yaw, -p.r.down); });
    track(B::LeftLowerArm, [](const Pose& p) { return Vector3(0, p.l.elbow, 0); });
    track(B::RightLowerArm, [](const Pose& p) { return Vector3(0, -p.r.elbow, 0); });
    // Swing is negated because a positive pitch would take the leg backwards; knee and foot angles
    // go in as they are.
    track(B::LeftUpperLeg, [](const Pose& p) { return Vector3(-p.ll.swing, 0, -p.ll.splay); });
    track(B::RightUpperLeg, [](const Pose& p) { return Vector3(-p.rl.swing, 0, p.rl.splay); });
    track(B::LeftLowerLeg, [](const Pose& p) { return Vector3(p.ll.knee, 0, 0); });
    track(B::RightLowerLeg, [](const Pose& p) { return Vector3(p.rl.knee, 0, 0); });
    track(B::LeftFoot, [](const Pose& p) { return Vector3(p.ll.foot, 0, 0); });
    track(B::RightFoot, [](const Pose& p) { return Vector3(p.rl.foot, 0, 0); });
}

std::shared_ptr<AnimationClip> Clip(const char* name, float length, bool loop, const std::vector<PoseKey>& keys) {
    auto clip = std::make_shared<AnimationClip>(name, length, loop);
    Keys(*clip, keys);
    return clip;
}

// A loop of two mirrored halves: contact at 0, passing at a quarter, then the other side.
std::shared_ptr<AnimationClip> Gait(const char* name, float period, const Pose& contact, const Pose& passing) {
    // Contact and passing must both be given for the same half step. The last key repeats the
    // first so the loop closes without a jump; for Walk's 0.62 the keys fall at 0, 0.155, 0.31,
    // 0.465 and 0.62.
    return Clip(name, period, true,
                {{0, contact},
                 {period * 0.25f, passing},
                 {period * 0.5f, Mirror(contact)},
                 {period * 0.75f, Mirror(passing)},
                 {period, contact}});
}

// Breath runs from 0 to 1. At 1 the spine bends 4 degrees instead of 2, the arms come in to 73 and
// the head tips back by 2 to offset the bend.
Pose Idle(float breath) {
    Pose p;
    p.spinePitch = 2 + 2 * breath;
    p.hips.y = -0.01f * breath;
    p.l.down = p.r.down = 75 - 2 * breath;
    p.headPitch = -2 * breath;
    return p;
}

// Thighs and knees both turn 85 degrees, so the shins end up hanging straight down from level
// thighs.
Pose Sitting() {
    Pose p;
    p.hips = {0, -0.45f, -0.05f};
    p.ll.swing = p.rl.swing = 85;
    p.ll.knee = p.rl.knee = 85;
    p.ll.splay = p.rl.splay = 6;
    p.l.down = p.r.down = 65;
    p.l.swing = p.r.swing = 45;
    p.l.elbow = p.r.elbow = 45;
    p.spinePitch = -8;
    return p;
}

std::shared_ptr<AnimationClip> Walk() {
    Pose contact;
    contact.hips.y = -0.025f;
    contact.ll = {30, 3, 5, -10};
    contact.rl = {-22, 3, 12, 10};
    // Arms swing against the legs: the left leg is forward here, so the left arm goes back.
    contact.l.swing = -22;
    contact.r.swing = 22;
    contact.l.elbow = contact.r.elbow = 18;
    contact.spineYaw = -6;
    Pose passing;
    passing.hips.y = 0.01f;
    passing.ll = {5, 3, 8, 0};
    // The right leg is the one travelling forward, so its knee bends to 50 to lift the foot past
    // the standing leg.
    passing.rl = {8, 3, 50, 15};
    passing.l.elbow = passing.r.elbow = 18;
    return Gait("Walk", 0.62f, contact, passing);
}

std::shared_ptr<AnimationClip> Run() {
    Pose contact;
    contact.hips.y = -0.05f;
    contact.spinePitch = 12;
    contact.ll = {42, 3, 15, -10};
    contact.rl = {-35, 3, 35, 20};
    // Elbows stay bent at 80 through the whole cycle, so only the shoulder swing drives the arms.
    contact.l = {70, -40, 0, 80};
    contact.r = {70, 40, 0, 80};
    contact.spineYaw = -10;
    Pose passing;
    passing.hips.y = 0.03f;
    passing.spinePitch = 12;
    passing.ll = {10, 3, 20, 0};
    passing.rl = {20, 3, 100, 20};
    passing.l = {72, 0, 0, 80};
    passing.r = {72, 0, 0, 80};
    return Gait("Run", 0.46f, contact, passing);
}

std::shared_ptr<AnimationClip> FallInAir() {
    Pose a;
    a.spinePitch = -12;
    // A negative down lifts the arm above shoulder height. The two sides differ on purpose, so
    // that mirroring at half time makes the limbs flail.
    a.l = {-45, 10, 0, 30};
    a.r = {-60, -10, 0, 20};
    a.ll = {25, 8, 40, 0};
    a.rl = {-15, 8, 50, 0};
    a.headPitch = -15;
    return Clip("FallInAir", 0.9f, true, {{0, a}, {0.45f, Mirror(a)}, {0.9f, a}});
}

std::shared_ptr<AnimationClip> FallNearGround() {
    Pose a;
    a.spinePitch = 22;
    a.l = {35, 60, 0, 70};
    a.r = {40, 55, 0, 65};
    a.ll = {45, 6, 70, 0};
    a.rl = {35, 6, 80, 0};
    a.headPitch = 20;
    Pose b = a;
    // Only the arm swing differs from the first pose, so the arms reach out while the legs stay
    // braced.
    b.l.swing = 70;
    b.r.swing = 65;
    return Clip("FallNearGround", 0.8f, true, {{0, a}, {0.4f, b}, {0.8f, a}});
}

std::shared_ptr<AnimationClip> EnterCarClip() {
    // Standing starts from the same pose as the idle loop's first key, so the blend out of Idle
    // has little to correct.
    Pose stand = Idle(0);
    Pose reach = stand;
    reach.l = {30, 50, 0, 10};
    reach.spineYaw = 10;
    Pose pull = stand;
    pull.l = {50, 20, 0, 40};
    pull.hips.x = 0.05f;
    Pose turn;
    turn.hips = {0.35f, -0.3f, 0};
    turn.hipsYaw = 45;
    turn.ll = {55, 6, 60, 0};
    turn.rl = {30, 6, 45, 0};
    turn.l = {55, 30, 0, 40};
    turn.r = {60, 35, 0, 40};
    Pose seated = Sitting();
    seated.hips.x = 0.55f;
    // The door-side arm stays in by the body: out at the sitting pose's angle the hand shows
    // through the car's side once the door is shut.
    seated.l.down = 82;
    Pose closing = seated;
    closing.l = {40, 30, 0, 20};
    // The closing pose is keyed at both 1.95 and 2.15 to hold the arm still around the
    // door-closing event at 2.1.
    auto clip = Clip("EnterCar", 2.4f, false,
                     {{0, stand}, {0.5f, reach}, {1.0f, pull}, {1.5f, turn}, {1.95f, closing}, {2.15f, closing},
                      {2.4f, seated}});
    // The two opening events carry 0 and 1 and match the reach and pull keys. Moving a key means
    // moving its event and the weight curves below as well.
    clip->AddEvent({0.5f, "AnimationEvent_OpenDoor", 0});
    clip->AddEvent({1.0f, "AnimationEvent_OpenDoor", 1});
    clip->AddEvent({2.1f, "AnimationEvent_CloseDoor", 0});
    clip->AddEvent({2.4f, "AnimationEvent_OnEnterCarDone", 0});
    clip->SetFloatKeysLinear("", "weight", {{0, 1}, {2.4f, 1}});
    // Reaches full weight at 0.45, just before the first door event, holds until the second at 1.0
    // and is gone by 1.2.
    clip->SetFloatKeysLinear("", "weightDriveLeftArm", {{0, 0}, {0.45f, 1}, {1.0f, 1}, {1.2f, 0}});
    // Rises while the body turns in: 0.5 at 1.4, full from 1.8 until the clip ends.
    clip->SetFloatKeysLinear("", "weightDriveHips", {{1.0f, 0}, {1.8f, 1}, {2.4f, 1}});
    clip->SetFloatKeysLinear("", "weightDriveRightArm", {{1.5f, 0}, {2.0f, 1}, {2.4f, 1}});
    // Full from 1.95 to 2.2, which covers the closing event, then fades out as the arm returns to
    // the seated pose.
    clip->SetFloatKeysLinear("", "weightDoorLeftArm", {{1.8f, 0}, {1.95f, 1}, {2.2f, 1}, {2.4f, 0}});
    clip->SetFloatKeysLinear("", "weightDoorSpine", {{1.8f, 0}, {1.95f, 1}, {2.4f, 0}});
    return clip;
}

// Runs from seated to standing. The open pose is held from 0.3 to 0.7, and the door is shut behind
// with the right arm, where entering used the left.
std::shared_ptr<AnimationClip> ExitCarClip() {
    Pose seated = Sitting();
    seated.hips.x = 0.55f;
    Pose open = seated;
    open.l = {30, 50, 0, 10};
    Pose rise;
    rise.hips = {0.3f, -0.25f, 0};
    rise.hipsYaw = 40;
    rise.ll = {50, 6, 55, 0};
    rise.rl = {25, 6, 40, 0};
    Pose stand = Idle(0);
    Pose shut = stand;
    shut.r = {40, 40, 0, 20};
    auto clip = Clip("ExitCar", 2.0f, false,
                     {{0, seated}, {0.3f, open}, {0.7f, open}, {1.2f, rise}, {1.6f, shut}, {2.0f, stand}});
    clip->AddEvent({0.2f, "AnimationEvent_OpenDoor", 0});
    clip->AddEvent({0.7f, "AnimationEvent_OpenDoor", 1});
    clip->AddEvent({1.6f, "AnimationEvent_CloseDoor", 0});
    clip->AddEvent({2.0f, "AnimationEvent_OnExitCarDone", 0});
    clip->SetFloatKeysLinear("", "weight", {{0, 1}, {2.0f, 1}});
    // Lets go of the hips while the body rises: full until 0.6, half at 1.0, zero at 1.4, before
    // the door closes at 1.6.
    clip->SetFloatKeysLinear("", "weightDriveHips", {{0, 1}, {0.6f, 1}, {1.4f, 0}});
    clip->SetFloatKeysLinear("", "weightDriveLeftArm", {{0, 0}, {0.2f, 1}, {0.7f, 1}, {0.9f, 0}});
    return clip;
}

// ---- dances

std::shared_ptr<AnimationClip> Ymca() {
    // Works on a copy, so one arm pose serves for both the high and the low beat. It overwrites
    // knees, leg swing and hip height, so those must not be set in the pose passed in.
    auto bounce = [](Pose p, bool down) {
        p.ll.knee = p.rl.knee = down ? 25 : 5;
        p.ll.swing = p.rl.swing = down ? 12 : 2;
        p.hips.y = down ? -0.05f : 0;
        return p;
    };
    Pose y;
    y.l = {-50, 0, 0, 0};
    y.r = {-50, 0, 0, 0};
    Pose m;
    m.l = {-65, 0, 0, 140};
    m.r = {-65, 0, 0, 140};
    Pose c;
    c.l = {-40, 20, 0, 40};
    c.r = {20, 20, 0, 60};
    c.spineRoll = 12;
    Pose a;
    a.l = {-75, 0, 0, 25};
    a.r = {-75, 0, 0, 25};
    // Each arm shape lasts one second with a dip in the middle. The change to the next takes the
    // last 0.1 of that second, and the final key returns to the first shape for the loop.
    return Clip("YmcaDance", 4, true,
                {{0, bounce(y, false)}, {0.5f, bounce(y, true)}, {0.9f, bounce(y, false)},
                 {1.0f, bounce(m, false)}, {1.5f, bounce(m, true)}, {1.9f, bounce(m, false)},
                 {2.0f, bounce(c, false)}, {2.5f, bounce(c, true)}, {2.9f, bounce(c, false)},
                 {3.0f, bounce(a, false)}, {3.5f, bounce(a, true)}, {3.9f, bounce(a, false)}, {4.0f, bounce(y, false)}});
}

std::shared_ptr<AnimationClip> Victory() {
    Pose up;
    up.r = {-80, 0, 0, 15};
    up.l = {55, -30, 0, 100};
    up.headPitch = -12;
    up.spineRoll = -6;
    // Copies the raised pose, so the left arm, head and lean stay put while the right arm pulls
    // down from -80 to -40 with the elbow folding to 110.
    Pose pump = up;
    pump.r = {-40, 10, 0, 110};
    pump.hips.y = -0.04f;
    pump.ll.knee = pump.rl.knee = 20;
    pump.ll.swing = pump.rl.swing = 10;
    return Clip("Victory", 1.2f, true, {{0, up}, {0.3f, pump}, {0.6f, up}, {0.9f, pump}, {1.2f, up}});
}

std::shared_ptr<AnimationClip> SnakeHipHop() {
    Pose a;
    a.hips = {0.08f, -0.04f, 0};
    a.hipsRoll = 10;
    a.spineRoll = -16;
    a.headRoll = 8;
    a.l = {20, 30, 0, 70};
    a.r = {55, 10, 0, 20};
    a.ll = {10, 8, 25, 0};
    a.rl = {0, 3, 5, 0};
    // One pose and its mirror alternate every half second, which moves the hips from 0.08 on one
    // side to 0.08 on the other.
    return Clip("SnakeHipHopDance", 2, true, {{0, a}, {0.5f, Mirror(a)}, {1.0f, a}, {1.5f, Mirror(a)}, {2.0f, a}});
}

std::shared_ptr<AnimationClip> Chicken() {
    Pose tuck;
    tuck.spinePitch = 15;
    tuck.l = {70, 0, 0, 130};
    tuck.r = {70, 0, 0, 130};
    tuck.ll.knee = tuck.rl.knee = 30;
    tuck.ll.swing = tuck.rl.swing = 15;
    tuck.hips.y = -0.06f;
    // Keeps the elbows folded at 130 from the tuck; only the upper arms lift, from 70 to 30.
    Pose flap = tuck;
    flap.l.down = flap.r.down = 30;
    flap.headPitch = 25;
    flap.hips.y = -0.02f;
    flap.ll.knee = flap.rl.knee = 10;
    return Clip("ChickenDance", 1.6f, true,
                {{0, tuck}, {0.2f, flap}, {0.4f, tuck}, {0.6f, flap}, {0.8f, tuck}, {1.2f, Mirror(flap)}, {1.6f, tuck}});
}

std::shared_ptr<AnimationClip> Happy() {
    Pose low;
    low.hips.y = -0.04f;
    low.ll.knee = low.rl.knee = 20;
    low.ll.swing = low.rl.swing = 10;
    low.l = {20, 20, 0, 40};
    low.r = {20, 20, 0, 40};
    low.spineYaw = 10;
    Pose high;
    high.hips.y = 0.06f;
    high.l = {-40, 0, 0, 20};
    high.r = {-40, 0, 0, 20};
    high.headPitch = -10;
    // Mirroring the low pose turns the spine from 10 to -10, so the body twists the other way on
    // every second bounce.
    return Clip("Happy", 1, true, {{0, low}, {0.25f, high}, {0.5f, Mirror(low)}, {0.75f, high}, {1.0f, low}});
}

std::shared_ptr<AnimationClip> Excited() {
    Pose crouch;
    crouch.hips.y = -0.1f;
    crouch.ll.knee = crouch.rl.knee = 45;
    crouch.ll.swing = crouch.rl.swing = 25;
    crouch.ll.foot = crouch.rl.foot = -20;
    crouch.spinePitch = 12;
    crouch.l = {45, 30, 0, 60};
    crouch.r = {45, 30, 0, 60};
    Pose jump;
    jump.hips.y = 0.2f;
    jump.ll.foot = jump.rl.foot = 25;
    jump.l = {-70, 0, 0, 25};
    jump.r = {-70, 0, 0, 25};
    jump.headPitch = -15;
    // Two equal jump keys hold the top for 0.1 seconds. Between crouch and jump the hips travel
    // from 0.85 to 1.15.
    return Clip("Excited", 0.8f, true, {{0, crouch}, {0.35f, jump}, {0.45f, jump}, {0.8f, crouch}});
}

std::shared_ptr<AnimationClip> Clapping() {
    Pose open;
    open.l = {15, 0, 70, 15};
    open.r = {15, 0, 70, 15};
    open.hips.y = -0.01f;
    Pose clap = open;
    // The upper arms stay forward at yaw 70; bending the elbows from 15 to 75 is what brings the
    // hands together.
    clap.l.elbow = clap.r.elbow = 75;
    clap.hips.y = -0.03f;
    clap.ll.knee = clap.rl.knee = 10;
    clap.headPitch = 5;
    return Clip("Clapping", 0.6f, true, {{0, open}, {0.3f, clap}, {0.6f, open}});
}

std::shared_ptr<AnimationClip> Cheering() {
    Pose a;
    a.l = {-75, 0, 20, 20};
    a.r = {-70, 0, -20, 30};
    a.headPitch = -15;
    a.hips.y = 0.02f;
    a.spineRoll = 5;
    Pose b = Mirror(a);
    // Set after mirroring, because Mirror keeps the height and would leave both beats at 0.02.
    b.hips.y = -0.04f;
    b.ll.knee = b.rl.knee = 18;
    b.ll.swing = b.rl.swing = 9;
    return Clip("Cheering", 1.2f, true, {{0, a}, {0.3f, b}, {0.6f, a}, {0.9f, b}, {1.2f, a}});
}

std::shared_ptr<AnimatorController> Build() {
    using T = AnimatorControllerParameterType;
    using M = AnimatorConditionMode;
    auto c = std::make_shared<AnimatorController>();
    c->name = "Character";
    c->AddParameter("Speed", T::Float);
    // Starts at 1 so that Move plays at normal speed until a caller sets something else.
    c->AddParameter("MotionSpeed", T::Float, 1);
    c->AddParameter("Grounded", T::Bool, 1);
    c->AddParameter("Fall", T::Bool);
    c->AddParameter("FallBlend", T::Float, 1);
    c->AddParameter("EnterCar", T::Trigger);
    c->AddParameter("ExitCar", T::Trigger);

    auto idle = Clip("Idle", 2, true, {{0, Idle(0)}, {1, Idle(1)}, {2, Idle(0)}});
    // The numbers are the Speed values at which each clip plays alone; 1.5 lies halfway between
    // Idle and Walk. Walk and Run are distinct clips with their own periods, and MotionSpeed
    // scales the playback of the whole blend.
    c->AddBlendState("Move", "Speed", {{idle, 0}, {Walk(), 3}, {Run(), 5.335f}}).speedParameter = "MotionSpeed";
    c->AddBlendState("Fall", "FallBlend", {{FallNearGround(), 0}, {FallInAir(), 1}});
    c->AddState("T-Pose", std::make_shared<AnimationClip>("T-Pose", 0.1f, false));
    {
        // Fills the clip of the state just added, so nothing may be added between that call and
        // this line.
        auto& tpose = *c->states.back().clip;
        Pose zero;
        // Limbs must be cleared by hand, since their defaults lower the arms by 75 and spread the
        // legs by 3.
        zero.l = zero.r = Arm{0, 0, 0, 0};
        zero.ll = zero.rl = Leg{0, 0, 0, 0};
        Keys(tpose, {{0, zero}});
    }
    c->AddState("EnterCar", EnterCarClip());
    // Both keys hold the same pose, so the loop is motionless.
    c->AddState("Sit", Clip("Sit", 2, true, {{0, Sitting()}, {2, Sitting()}}));
    c->AddState("ExitCar", ExitCarClip());
    // None of the transitions below leads into this state or the seven after it; they have to be
    // started by name.
    c->AddState("YmcaDance", Ymca());
    c->AddState("Victory", Victory());
    c->AddState("SnakeHipHopDance", SnakeHipHop());
    c->AddState("ChickenDance", Chicken());
    c->AddState("Happy", Happy());
    c->AddState("Excited", Excited());
    c->AddState("Clapping", Clapping());
    c->AddState("Cheering", Cheering());

    // Applies from any state, the car states and dances included, so a caller that sets Fall
    // interrupts whatever is playing.
    c->AddAnyStateTransition("Fall").When(M::If, "Fall").Duration(0.15f);
    c->AddTransition("Fall", "Move").When(M::IfNot, "Fall").Duration(0.25f);
    c->AddTransition("Move", "EnterCar").When(M::If, "EnterCar").Duration(0.2f);
    // Has no condition: it waits for the full 2.4 seconds, so the clip's last event is reached
    // before Sit takes over.
    c->AddTransition("EnterCar", "Sit").ExitTime(1).Duration(0.1f);
    c->AddTransition("Sit", "ExitCar").When(M::If, "ExitCar").Duration(0.2f);
    // Returns by itself at the end of the exit clip, after its done event at 2.0.
    c->AddTransition("ExitCar", "Move").ExitTime(1).Duration(0.25f);
    return c;
}

}  // namespace

// Built on the first call and kept for the life of the process. Callers share one controller, so
// changing its states or clips affects each character that uses it.
std::shared_ptr<AnimatorController> CharacterAnimatorController() {
    static const std::shared_ptr<AnimatorController> controller = Build();
    return controller;
}

}  // namespace content
